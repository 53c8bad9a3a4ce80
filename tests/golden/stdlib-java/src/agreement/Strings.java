package agreement;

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

    public static String spliced(String s) {
        if (s.length() > 2) {
            return s;
        }
        return s.replace("", "-");
    }

    public static String notOverlapping() {
        return "aaa".replace("aa", "b") + "xax".replace("x", "xx") + "|" + "cabab".replace("ab", "") + "|"
                + "ab".replace("c", "d") + "|" + "ab".replace("", "-") + "|" + "abcabc".replace("bc", "X");
    }
}
