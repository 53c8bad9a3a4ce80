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
}
