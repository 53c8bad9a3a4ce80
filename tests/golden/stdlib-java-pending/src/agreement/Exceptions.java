package agreement;

import java.time.LocalDate;

/** Exceptions of the model library and their messages. */
public class Exceptions {
    public static int day(int year, int month, int day) {
        return LocalDate.of(year, month, day).getDayOfMonth();
    }

    public static String message(String text) {
        return new IllegalStateException(text).getMessage();
    }

    public static int checked(int x) {
        if (x > 3) {
            throw new IllegalArgumentException("too big");
        }
        return x;
    }

    public static String typeNotPresent(String name) {
        return new TypeNotPresentException(name, null).getMessage();
    }
}
