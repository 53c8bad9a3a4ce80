package agreement;

/** Library members named through their packages, in static and instance code. */
public class QualifiedNames {
    private final int floor;

    public QualifiedNames(int floor) {
        this.floor = floor;
    }

    public static int larger(int a, int b) {
        return java.lang.Math.max(a, b);
    }

    public static boolean same(String a, String b) {
        return java.util.Objects.equals(a, b);
    }

    public static String language() {
        return java.util.Locale.ENGLISH.getLanguage();
    }

    public static boolean limit(int a) {
        return a == java.lang.Integer.MAX_VALUE;
    }

    public int atLeast(int a) {
        return java.lang.Math.max(a, floor) + java.lang.Math.abs(floor);
    }
}
