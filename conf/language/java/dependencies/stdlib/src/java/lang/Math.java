package java.lang;

/** Integer arithmetic helpers. */
public final class Math {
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
}
