package agreement;

/** Class literals of the library's and the user's classes. */
public class Classes {
    public static String names(boolean own) {
        if (own) {
            return Classes.class.getName() + " " + Classes.class.getSimpleName();
        }
        return String.class.getName() + " " + Integer.class.getSimpleName();
    }

    public static String described() {
        return String.class.toString();
    }

    public static int bounded(int bound) {
        return new java.util.Random(42L).nextInt(bound);
    }

    public static String nameOfString() {
        return nameOf(String.class);
    }

    private static String nameOf(Class<?> type) {
        return type.getName();
    }
}
