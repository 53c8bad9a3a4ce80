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

    public static float abs(float a) {
        if (a <= 0.0F) {
            return 0.0F - a;
        }
        return a;
    }

    public static float max(float a, float b) {
        if (a != a) {
            return a;
        }
        if (b != b) {
            return b;
        }
        if (a == 0.0F && b == 0.0F) {
            return a + b;
        }
        if (a >= b) {
            return a;
        }
        return b;
    }

    public static float min(float a, float b) {
        if (a != a) {
            return a;
        }
        if (b != b) {
            return b;
        }
        if (a == 0.0F && b == 0.0F) {
            return -(-a - b);
        }
        if (a <= b) {
            return a;
        }
        return b;
    }

    public static double floor(double a) {
        // NaN, the infinities, the zeros and every double from 2^52 on are integers already.
        if (a != a || a == 0.0 || a >= 4503599627370496.0 || a <= -4503599627370496.0) {
            return a;
        }
        double t = (long) a;
        if (t > a) {
            return t - 1.0;
        }
        return t;
    }

    public static double ceil(double a) {
        // Also the sign: ceil(-0.5) is -0.0.
        return -floor(-a);
    }

    public static long round(double a) {
        if (a != a) {
            return 0L;
        }
        if (a >= 9.223372036854775807E18) {
            return Long.MAX_VALUE;
        }
        if (a <= -9.223372036854775808E18) {
            return Long.MIN_VALUE;
        }
        if (a >= 4503599627370496.0 || a <= -4503599627370496.0) {
            return (long) a;
        }
        double f = floor(a);
        // Exact below 2^52; ties go up, as the JDK rounds.
        if (a - f >= 0.5) {
            return (long) f + 1L;
        }
        return (long) f;
    }

    public static int round(float a) {
        if (a != a) {
            return 0;
        }
        if (a >= 2147483648.0F) {
            return Integer.MAX_VALUE;
        }
        if (a <= -2147483648.0F) {
            return Integer.MIN_VALUE;
        }
        if (a >= 8388608.0F || a <= -8388608.0F) {
            return (int) a;
        }
        float t = (int) a;
        if (t > a) {
            t = t - 1.0F;
        }
        if (a - t >= 0.5F) {
            return (int) t + 1;
        }
        return (int) t;
    }

    /** Correctly rounded, as IEEE 754 and the solver's square root are. */
    public static native double sqrt(double a);

    public static double pow(double a, double b) {
        if (b == 0.0) {
            return 1.0;
        }
        if (a != a || b != b) {
            return a + b;
        }
        if (b == 1.0) {
            return a;
        }
        // The JDK is exact only where both are integers and a double holds the power;
        // anywhere else its result is within an ulp, which no test may assert.
        if (b > 0.0 && b <= 64.0 && b == floor(b) && a == floor(a) && a < 9007199254740992.0
                && a > -9007199254740992.0) {
            int n = (int) b;
            double r = 1.0;
            for (int i = 0; i < n; i++) {
                r = r * a;
                if (r >= 9007199254740992.0 || r <= -9007199254740992.0) {
                    Kelvatrix.unsupported();
                }
            }
            return r;
        }
        Kelvatrix.unsupported();
        return 0.0;
    }
}
