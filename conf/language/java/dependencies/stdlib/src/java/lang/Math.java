package java.lang;

/** Arithmetic helpers. */
public final class Math {
    public static final double E = 2.718281828459045;
    public static final double PI = 3.141592653589793;

    private Math() {
    }

    public static int max(int a, int b) {
        if (a >= b) {
            return a;
        }
        return b;
    }

    public static long max(long a, long b) {
        if (a >= b) {
            return a;
        }
        return b;
    }

    public static int min(int a, int b) {
        if (a <= b) {
            return a;
        }
        return b;
    }

    public static long min(long a, long b) {
        if (a <= b) {
            return a;
        }
        return b;
    }

    public static int abs(int a) {
        if (a < 0) {
            return -a;
        }
        return a;
    }

    public static long abs(long a) {
        if (a < 0) {
            return -a;
        }
        return a;
    }

    public static double abs(double a) {
        // 0.0 - a: also -0.0 gives 0.0, and NaN stays NaN.
        if (a <= 0.0) {
            return 0.0 - a;
        }
        return a;
    }

    public static double max(double a, double b) {
        if (a != a) {
            return a;
        }
        if (b != b) {
            return b;
        }
        // Of two zeros the sum is -0.0 only when both are.
        if (a == 0.0 && b == 0.0) {
            return a + b;
        }
        if (a >= b) {
            return a;
        }
        return b;
    }

    public static double min(double a, double b) {
        if (a != a) {
            return a;
        }
        if (b != b) {
            return b;
        }
        // Of two zeros -0.0 wins when either is.
        if (a == 0.0 && b == 0.0) {
            return -(-a - b);
        }
        if (a <= b) {
            return a;
        }
        return b;
    }

    public static int floorDiv(int x, int y) {
        int q = x / y;
        if ((x % y != 0) && ((x ^ y) < 0)) {
            q--;
        }
        return q;
    }

    public static int floorMod(int x, int y) {
        int m = x % y;
        if ((m != 0) && ((m ^ y) < 0)) {
            m += y;
        }
        return m;
    }
}
