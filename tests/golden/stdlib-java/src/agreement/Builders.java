package agreement;

/** The model StringBuilder: appends of each kind, chained, and its reads. */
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
}
