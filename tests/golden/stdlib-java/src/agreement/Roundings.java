package agreement;

/** Math's rounding, float forms and the exact powers. */
public class Roundings {
    public static double floor(double a) {
        return Math.floor(a);
    }

    public static double ceil(double a) {
        return Math.ceil(a);
    }

    public static long round(double a) {
        return Math.round(a);
    }

    public static int roundFloat(float a) {
        return Math.round(a);
    }

    public static double edges(int which) {
        switch (which) {
            case 0:
                return Math.floor(-0.5) + Math.ceil(-0.5);
            case 1:
                return Math.ceil(-0.0);
            case 2:
                return Math.round(-2.5) + Math.round(2.5) + Math.round(0.49999999999999994);
            case 3:
                return Math.floor(4503599627370497.0) - Math.ceil(-7.25);
            default:
                return Math.round(1.0e300) + Math.round(-1.0e300);
        }
    }

    public static float magnitude(float a) {
        return Math.abs(a);
    }

    public static float larger(float a, float b) {
        return Math.max(a, b);
    }

    public static float smaller(float a, float b) {
        return Math.min(a, b);
    }

    public static long longs(long a, long b) {
        return Math.max(a, b) - Math.min(a, b) + Math.abs(a);
    }

    public static double power(int a, int b) {
        return Math.pow(a, b);
    }

    public static double powers(int which) {
        switch (which) {
            case 0:
                return Math.pow(2.0, 10.0) + Math.pow(-3.0, 3.0);
            case 1:
                return Math.pow(-0.0, 3.0);
            case 2:
                return Math.pow(7.5, 0.0) + Math.pow(7.5, 1.0);
            default:
                return Math.pow(0.0 / 0.0, 2.0);
        }
    }
}
