package agreement;

import java.util.Arrays;

/** System.arraycopy and the Arrays helpers. */
public class ArrayHelpers {
    public static int copied(int from, int to, int length) {
        int[] source = {1, 2, 3, 4};
        int[] target = new int[3];
        System.arraycopy(source, from, target, to, length);
        return target[0] * 100 + target[1] * 10 + target[2];
    }

    public static int shifted(boolean right) {
        int[] values = {1, 2, 3, 4, 5};
        System.arraycopy(values, right ? 0 : 2, values, right ? 1 : 1, 2);
        return values[0] * 10000 + values[1] * 1000 + values[2] * 100 + values[3] * 10 + values[4];
    }

    public static int[] grown(int length) {
        int[] values = {7, 8};
        return Arrays.copyOf(values, length);
    }

    public static int[] part(int to) {
        int[] values = {1, 2, 3};
        return Arrays.copyOfRange(values, 1, to);
    }

    public static char[] letters(int from, int to) {
        char[] values = {'x', 'y', 'z'};
        Arrays.fill(values, from, to, '-');
        return values;
    }

    public static long[] filled(long value) {
        long[] values = new long[2];
        Arrays.fill(values, value);
        return values;
    }

    public static boolean same(int a, int b) {
        int[] x = {a, 2};
        int[] y = {1, b};
        return Arrays.equals(x, y);
    }

    public static boolean sameDoubles(double a, double b) {
        double[] x = {a};
        double[] y = {b};
        return Arrays.equals(x, y);
    }

    public static String text(int a, int b) {
        int[] values = {a, b};
        return Arrays.toString(values);
    }

    public static String texts(int which) {
        switch (which) {
            case 0:
                return Arrays.toString((int[]) null);
            case 1:
                return Arrays.toString(new boolean[] {true, false});
            case 2:
                return Arrays.toString(new char[0]);
            default:
                return Arrays.toString(new Object[] {null, "x"});
        }
    }

    public static int[] sorted(int a, int b, int c) {
        int[] values = {a, b, c};
        Arrays.sort(values);
        return values;
    }
}
