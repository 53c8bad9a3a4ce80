package java.lang;

/** The wrapper of a double value. */
public final class Double extends Number implements Comparable<Double> {
    private final double value;

    public Double(double value) {
        this.value = value;
    }

    public static Double valueOf(double d) {
        return new Double(d);
    }

    public static String toString(double d) {
        return new String(toPrimitiveString(d));
    }

    // The JDK's text where the model can make it exactly: NaN, the infinities, the
    // zeros, and the doubles from 10^-3 below 10^7 that a decimal of at most three
    // places denotes (the shortest such decimal is the JDK's text). Any other double
    // ends the path, since its digits would be a guess.
    static string toPrimitiveString(double d) {
        if (d != d) {
            return "NaN";
        }
        // Only the infinities (and NaN) have a difference to themselves that is not zero.
        if (d - d != 0.0) {
            if (d > 0.0) {
                return "Infinity";
            }
            return "-Infinity";
        }
        string sign = "";
        double a = d;
        if (d < 0.0 || (d == 0.0 && 1.0 / d < 0.0)) {
            sign = "-";
            a = -d;
        }
        if (a == 0.0) {
            return sign + "0.0";
        }
        if (a < 0.001 || a >= 10000000.0) {
            Kelvatrix.unsupported();
        }
        double scale = 1.0;
        long unit = 1L;
        for (int places = 0; places <= 3; places++) {
            long m = Math.round(a * scale);
            if (m / scale == a) {
                return sign + Decimals.text(m, unit, places);
            }
            scale = scale * 10.0;
            unit = unit * 10L;
        }
        Kelvatrix.unsupported();
        return "";
    }

    public static boolean isNaN(double v) {
        return v != v;
    }

    public double doubleValue() {
        return value;
    }

    public int intValue() {
        return (int) value;
    }

    public long longValue() {
        return (long) value;
    }

    public float floatValue() {
        return (float) value;
    }

    public static int compare(double x, double y) {
        if (x < y) {
            return -1;
        }
        if (x > y) {
            return 1;
        }
        // Equal, or unordered: NaN sorts above everything and -0.0 below 0.0.
        if (x != x) {
            if (y != y) {
                return 0;
            }
            return 1;
        }
        if (y != y) {
            return -1;
        }
        if (x == 0 && 1 / x < 1 / y) {
            return -1;
        }
        if (x == 0 && 1 / x > 1 / y) {
            return 1;
        }
        return 0;
    }

    public int compareTo(Double anotherDouble) {
        return compare(value, anotherDouble.value);
    }

    public boolean equals(Object obj) {
        if (obj instanceof Double) {
            return compare(value, ((Double) obj).value) == 0;
        }
        return false;
    }

    public native int hashCode();

    public String toString() {
        return toString(value);
    }
}
