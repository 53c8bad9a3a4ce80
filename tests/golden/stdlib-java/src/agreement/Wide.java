package agreement;

/** Chars above U+00FF in and out of strings: literals, char inputs, reads, searches, replacements, surrogates. */
public class Wide {
    public static String cjk() {
        return "" + '\u4e2d' + "\u6587";
    }

    public static String joined(char c) {
        if (c > '\u00ff') {
            return "wide " + c;
        }
        return "<" + c + ">";
    }

    public static int firstIsWide(String s) {
        if (s.length() != 1) {
            return -1;
        }
        if (s.charAt(0) == '\u4e2d') {
            return 1;
        }
        return 0;
    }

    public static char first(String s) {
        if (s.length() == 0 || s.length() > 2) {
            return '-';
        }
        return s.charAt(0);
    }

    public static int position(String s) {
        if (s.length() > 2) {
            return -2;
        }
        int at = s.indexOf('\u20ac');
        if (at == 1) {
            return 10;
        }
        return at;
    }

    public static String swapped(String s) {
        if (s.length() > 2) {
            return s;
        }
        if (s.length() == 2 && s.charAt(1) == '\u4e2d') {
            return "<" + s.replace('\u4e2d', '\u6587') + ">";
        }
        return s.replace('\u4e2d', '\u6587');
    }

    public static String lone() {
        return "a" + (char) 0xDFFF + '\uD800';
    }

    public static int loneInput(String s) {
        if (s.length() == 1 && s.charAt(0) == '\uDC00') {
            return 1;
        }
        return 0;
    }

    public static String pair() {
        return "\uD83D\uDE00";
    }

    public static int units(String s) {
        if (s.equals("\uD83D\uDE00")) {
            return s.length();
        }
        return 0;
    }

    public static String capitals(String s) {
        if (s.equals("\u00b5\u00ff")) {
            return s.toUpperCase();
        }
        return "";
    }
}
