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

    public static native String toString(double d);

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
