package agreement;

import java.time.LocalDate;

/** Exceptions of the model library and their messages. */
public class Exceptions {
    public static int day(int year, int month, int day) {
        return LocalDate.of(year, month, day).getDayOfMonth();
    }

    public static String message(String text) {
        IllegalStateException e = new IllegalStateException(text);
        return e.getMessage();
    }

    public static int checked(int x) {
        if (x > 3) {
            throw new IllegalArgumentException("too big");
        }
        return x;
    }

    public static int quotient(int a, int b) {
        if (b == 0) {
            throw new IllegalArgumentException("cannot divide " + a + " by zero");
        }
        return a / b;
    }

    public static String typeNotPresent(String name) {
        TypeNotPresentException e = new TypeNotPresentException(name, null);
        return e.getMessage();
    }

    public static boolean leap(int year) {
        return LocalDate.of(year, 2, 1).isLeapYear();
    }

    public static boolean before(int d1, int d2) {
        return LocalDate.of(2024, 3, d1).isBefore(LocalDate.of(2024, 3, d2));
    }

    public static int[] sized(int n) {
        return new int[n];
    }

    public static String cast(Object o) {
        return (String) o;
    }

    public static void asserted(boolean b) {
        if (!b) {
            throw new AssertionError("must hold");
        }
    }

    public static String unsupported(int x) {
        if (x == 7) {
            throw new UnsupportedOperationException("seven");
        }
        return Integer.toString(x);
    }
}
