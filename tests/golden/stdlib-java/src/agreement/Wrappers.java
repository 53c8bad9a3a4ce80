package agreement;

/** Boxing, unboxing and the wrappers' static members. */
public class Wrappers {
    public static String text(int i) {
        return Integer.toString(i);
    }

    public static String longText(long l) {
        return Long.toString(l);
    }

    public static int parse(String s) {
        return Integer.parseInt(s);
    }

    public static boolean parseBoolean(String s) {
        return Boolean.parseBoolean(s);
    }

    public static int compare(boolean a, boolean b) {
        return Boolean.compare(a, b);
    }

    public static int compareChars(char a, char b) {
        return Character.compare(a, b);
    }

    public static int unbox(Integer i) {
        return i;
    }

    public static boolean boxedEquals(int a, long b) {
        Integer x = a;
        Long y = b;
        return x.equals(y);
    }
}
