package agreement;

import java.util.NoSuchElementException;
import java.util.Optional;

/** The model Optional: present and empty values, and what asking an empty one throws. */
public class Optionals {
    public static boolean present(String s) {
        return Optional.ofNullable(s).isPresent();
    }

    public static boolean absent(String s) {
        return Optional.ofNullable(s).isEmpty();
    }

    public static int length(String s) {
        return Optional.of(s).get().length();
    }

    public static String value(String s) {
        return Optional.ofNullable(s).get();
    }

    public static String orDefault(String s) {
        return Optional.ofNullable(s).orElse("none");
    }

    public static String required(String s) {
        return Optional.ofNullable(s).orElseThrow();
    }

    public static boolean emptyIsEmpty() {
        return Optional.empty().isEmpty() && !Optional.empty().isPresent();
    }

    public static boolean oneEmpty(String s) {
        return Optional.ofNullable(s) == Optional.<String>empty();
    }

    public static boolean itself(String s) {
        Optional<String> o = Optional.ofNullable(s);
        return o.equals(o);
    }

    public static boolean notNull(String s) {
        return Optional.ofNullable(s).equals(null);
    }

    public static String missing(String s) {
        try {
            return Optional.ofNullable(s).get();
        } catch (NoSuchElementException e) {
            return e.getMessage();
        }
    }

    public static String missingThrown(String s) {
        try {
            return Optional.ofNullable(s).orElseThrow();
        } catch (NoSuchElementException e) {
            return "thrown " + e.getMessage();
        }
    }

    public static int hash(String s) {
        return Optional.ofNullable(s).hashCode();
    }

    public static String text(Integer i) {
        return Optional.ofNullable(i).toString();
    }

    public static int sum(Integer a, Integer b) {
        return Optional.ofNullable(a).orElse(0) + Optional.ofNullable(b).orElse(0);
    }

    public static boolean instance(String s) {
        Object o = Optional.ofNullable(s);
        return o instanceof Optional;
    }

    public static boolean instanceOfAny(String s) {
        Object o = Optional.ofNullable(s);
        return o instanceof Optional<?>;
    }

    public static boolean sameValue(String a, String b) {
        return Optional.ofNullable(a).equals(Optional.ofNullable(b));
    }

    public static boolean otherInstance(String s, Integer i) {
        return Optional.ofNullable(s).equals(Optional.ofNullable(i));
    }

    public static boolean againstAnObject(String s, String t) {
        Object o = t;
        return Optional.ofNullable(s).equals(o);
    }
}
