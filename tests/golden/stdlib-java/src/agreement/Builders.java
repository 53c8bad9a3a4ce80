package agreement;

/** The model StringBuilder: appends of each kind, chained, its reads, and its edits in and out of range. */
public class Builders {
    public static String describe(String name, int count) {
        StringBuilder sb = new StringBuilder();
        sb.append(name).append(": ").append(count);
        return sb.toString();
    }

    public static String mixed(long l, char c, boolean b, Integer boxed) {
        return new StringBuilder("x").append(l).append(c).append(b).append(boxed).toString();
    }

    public static int length(String s) {
        StringBuilder sb = new StringBuilder(s);
        return sb.length();
    }

    public static char at(int i) {
        return new StringBuilder("abc").charAt(i);
    }

    public static String reversed(int n) {
        StringBuilder sb = new StringBuilder();
        if (n > 0) {
            sb.append("ab");
        }
        return sb.reverse().toString();
    }

    public static int sized(int capacity) {
        return new StringBuilder(capacity).length();
    }

    public static String setAt(String s, int i, char c) {
        if (s.length() > 3) {
            return s;
        }
        StringBuilder sb = new StringBuilder(s);
        sb.setCharAt(i, c);
        return sb.toString();
    }

    public static String deleteAt(String s, int i) {
        if (s.length() > 2) {
            return s;
        }
        return new StringBuilder(s).deleteCharAt(i).toString();
    }

    public static String lastDeleted(String s) {
        StringBuilder sb = new StringBuilder(s);
        if (sb.length() > 0) {
            sb.deleteCharAt(sb.length() - 1);
        }
        return sb.append('.').toString();
    }

    public static String edits() {
        StringBuilder sb = new StringBuilder("abcd");
        sb.setCharAt(1, 'X');
        sb.deleteCharAt(2);
        return sb + "|" + sb.substring(1) + "|" + sb.substring(0, 2) + "|" + sb.deleteCharAt(0).deleteCharAt(1);
    }

    public static String tail(String s, int start) {
        if (s.length() > 3) {
            return s;
        }
        return new StringBuilder(s).substring(start);
    }

    public static String chars(char a, char b) {
        char[] both = {a, b};
        return new StringBuilder("<").append(both).append(new char[0]).toString();
    }

    public static String charRange(int offset, int len) {
        char[] abc = {'a', 'b', 'c'};
        return new StringBuilder("-").append(abc, offset, len).toString();
    }

    public static String noChars(char[] cs) {
        return new StringBuilder().append(cs).toString();
    }

    public static String part(String s, int start, int end) {
        if (s.length() > 3) {
            return s;
        }
        return new StringBuilder(s).substring(start, end);
    }
}
