package agreement;

import java.util.Objects;

/** The null-safe helpers of the model Objects. */
public class NullChecks {
    public static boolean same(String a, String b) {
        return Objects.equals(a, b);
    }

    public static int hash(String s) {
        return Objects.hashCode(s);
    }

    public static String text(Integer i) {
        return Objects.toString(i);
    }

    public static String orDefault(String s) {
        return Objects.toString(s, "none");
    }

    public static boolean missing(Object o) {
        return Objects.isNull(o);
    }

    public static boolean present(Object o) {
        return Objects.nonNull(o);
    }

    public static int length(String s) {
        return Objects.requireNonNull(s).length();
    }

    public static String required(String s) {
        return Objects.requireNonNull(s, "s is required");
    }
}
