package agreement;

import java.util.Locale;

/** String's case, trimming and comparison members, Character's classes, the wrappers' bounds. */
public class Texts {
    public static String trimmed(String s) {
        if (s.length() > 3) {
            return s;
        }
        return "[" + s.trim() + "]";
    }

    public static boolean blank(String s) {
        if (s.length() > 2) {
            return false;
        }
        return s.isBlank();
    }

    public static String upper(String s) {
        if (s.length() > 2) {
            return s;
        }
        return s.toUpperCase();
    }

    public static String lower(String s) {
        if (s.length() > 2) {
            return s;
        }
        return s.toLowerCase();
    }

    public static String upperEnglish(String s) {
        if (s.length() > 2) {
            return s;
        }
        return s.toUpperCase(Locale.ENGLISH);
    }

    public static String lowerRoot(String s) {
        if (s.length() > 2) {
            return s;
        }
        return s.toLowerCase(Locale.ROOT);
    }

    public static boolean sameIgnoringCase(String a, String b) {
        if (a.length() > 2) {
            return false;
        }
        return a.equalsIgnoreCase(b);
    }

    public static int order(String a, String b) {
        if (a.length() > 2 || b.length() > 2) {
            return 0;
        }
        return a.compareTo(b);
    }

    public static int last(String s, char c) {
        if (s.length() > 3) {
            return -2;
        }
        return s.lastIndexOf(c);
    }

    public static String repeated(String s, int n) {
        if (n > 2) {
            return s;
        }
        return s.repeat(n);
    }

    public static boolean letter(char c) {
        return Character.isLetterOrDigit(c);
    }

    public static char upperChar(char c) {
        return Character.toUpperCase(c);
    }

    public static boolean space(char c) {
        return Character.isWhitespace(c);
    }

    public static boolean spaceCode(int codePoint) {
        if (codePoint < 0) {
            return Character.isWhitespace(codePoint);
        }
        if (codePoint > 0x10FFFF) {
            return Character.isWhitespace(codePoint);
        }
        return Character.isWhitespace(codePoint);
    }

    public static String spaceCodes() {
        return "" + Character.isWhitespace(32) + Character.isWhitespace(0x1F) + Character.isWhitespace(9)
                + Character.isWhitespace(0x85) + Character.isWhitespace(0xA0) + Character.isWhitespace((int) 'a');
    }

    public static boolean spaceByte(byte b) {
        return Character.isWhitespace(b);
    }

    public static int signs(int i, long l) {
        return Integer.signum(i) * 10 + Long.signum(l);
    }

    public static boolean bounds(int i, long l, short s, byte b) {
        return i == Integer.MAX_VALUE || i == Integer.MIN_VALUE || l == Long.MIN_VALUE || s == Short.MIN_VALUE
                || b == Byte.MAX_VALUE;
    }
}
