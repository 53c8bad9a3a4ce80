package agreement;

import java.io.UnsupportedEncodingException;
import java.util.Arrays;

/** Calls of the model String's members. */
public class Strings {
    public static int length(String s) {
        return s.length();
    }

    public static char charAt(String s, int index) {
        return s.charAt(index);
    }

    public static int indexOf(String s, int ch) {
        return s.indexOf(ch);
    }

    public static int indexOfString(String s, String part, int from) {
        return s.indexOf(part, from);
    }

    public static boolean startsWith(String s, String prefix) {
        return s.startsWith(prefix);
    }

    public static boolean endsWith(String s, String suffix) {
        return s.endsWith(suffix);
    }

    public static String substring(String s, int begin, int end) {
        return s.substring(begin, end);
    }

    public static String replace(String s, char oldChar, char newChar) {
        return s.replace(oldChar, newChar);
    }

    public static boolean same(String a, Object b) {
        return a.equals(b);
    }

    public static String joined(String s, int i, boolean b, char c) {
        return s + i + b + c;
    }

    public static String ofNull(Object o) {
        return "value: " + o;
    }

    public static int hash(String s) {
        return s.hashCode();
    }

    public static String replaceText(String s, String target, String replacement) {
        if (s.length() > 4 || target.length() > 2 || replacement.length() > 2) {
            return s;
        }
        return s.replace(target, replacement);
    }

    public static int removed(String s) {
        String t = s.replace("ab", "");
        if (t.length() + 4 == s.length()) {
            return 1;
        }
        return t.length();
    }

    public static String bySequence(String s, String target, String replacement) {
        if (s.length() > 3 || target.length() > 1) {
            return s;
        }
        return s.replace(new StringBuilder(target), replacement);
    }

    public static boolean region(String s, int toffset, String other, int ooffset, int len) {
        if (s.length() > 3 || other.length() > 2) {
            return false;
        }
        return s.regionMatches(toffset, other, ooffset, len);
    }

    public static boolean regionIgnoringCase(String s, boolean ignoreCase, int toffset, String other, int len) {
        if (s.length() > 2 || other.length() > 2) {
            return false;
        }
        return s.regionMatches(ignoreCase, toffset, other, 0, len);
    }

    public static String regions() {
        String s = "Hello";
        return "" + s.regionMatches(1, "ell", 0, 3) + s.regionMatches(true, 0, "hE", 0, 2)
                + s.regionMatches(0, "hE", 0, 2) + s.regionMatches(-1, "H", 0, 1) + s.regionMatches(4, "o", 0, -5)
                + s.regionMatches(true, 0, "\u00e4", 0, 0) + "\u00e4\u00ff".regionMatches(true, 0, "\u00c4\u00ff", 0, 2)
                + s.regionMatches(Integer.MAX_VALUE, "o", 0, Integer.MIN_VALUE);
    }

    public static String bytes(String s) {
        if (s.length() > 1) {
            return s;
        }
        return Arrays.toString(s.getBytes());
    }

    public static String encoded(String s, int charset) throws UnsupportedEncodingException {
        if (s.length() > 1) {
            return s;
        }
        String[] names = {"UTF-8", "iso-8859-1", "US-ASCII", "UTF-16", null};
        if (charset < 0 || charset >= names.length) {
            return s;
        }
        return Arrays.toString(s.getBytes(names[charset]));
    }

    public static String utf8(String s) throws UnsupportedEncodingException {
        if (s.length() > 2) {
            return s;
        }
        return Arrays.toString(s.getBytes("UTF-8"));
    }

    public static String spliced(String s) {
        if (s.length() > 2) {
            return s;
        }
        return s.replace("", "-");
    }

    public static String notOverlapping() {
        return "aaa".replace("aa", "b") + "xax".replace("x", "xx") + "|" + "cabab".replace("ab", "") + "|"
                + "ab".replace("c", "d") + "|" + "ab".replace("", "-") + "|" + "abcabc".replace("bc", "X") + "|"
                + "aabb".replace("ab", "") + "|" + "".replace("", "x") + "|" + "abab".replace(new StringBuilder("ba"), "-");
    }
}
