package agreement;

/** Functions of plain Java whose explored results the real JDK must reproduce. */
public class Basics {
    public static int divide(int a, int b) {
        return a / b;
    }

    public static int at(int[] values, int index) {
        if (values == null) {
            return -1;
        }
        return values[index];
    }

    public static int sign(long x) {
        if (x < 0) {
            return -1;
        }
        if (x == 0) {
            return 0;
        }
        return 1;
    }
}
