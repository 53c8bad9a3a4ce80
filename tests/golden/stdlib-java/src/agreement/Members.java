package agreement;

/** Further members of the model String, the wrappers and Math. */
public class Members {
    public static boolean empty(String s) {
        return s.isEmpty();
    }

    public static String tail(String s, int begin) {
        return s.substring(begin);
    }

    public static String concat(String a, String b) {
        return a.concat(b);
    }

    public static String values(long l, char c, boolean b) {
        return String.valueOf(l) + String.valueOf(c) + String.valueOf(b);
    }

    public static String boxed(Short s, Byte b, Character c, Boolean z) {
        return "" + s + b + c + z;
    }

    public static String wrappersText(short s, byte b, char c, boolean z) {
        return Short.toString(s) + Byte.toString(b) + Character.toString(c) + Boolean.toString(z);
    }

    public static int clamp(int x, int lo, int hi) {
        return Math.max(lo, Math.min(x, hi));
    }

    public static long magnitude(long x) {
        return Math.abs(x);
    }

    public static int compareBoxed(Integer a, Integer b) {
        return a.compareTo(b);
    }

    public static boolean sameShort(short a, Object b) {
        Short x = a;
        return x.equals(b);
    }

    public static long widened(Integer i) {
        return i.longValue();
    }
}
