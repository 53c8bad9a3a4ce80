package java.lang;

/** The wrapper of a float value. */
public final class Float extends Number implements Comparable<Float> {
    private final float value;

    public Float(float value) {
        this.value = value;
    }

    public static Float valueOf(float f) {
        return new Float(f);
    }

    public static native String toString(float f);

    public static boolean isNaN(float v) {
        return v != v;
    }

    public float floatValue() {
        return value;
    }

    public int intValue() {
        return (int) value;
    }

    public long longValue() {
        return (long) value;
    }

    public double doubleValue() {
        return (double) value;
    }

    public static int compare(float x, float y) {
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

    public int compareTo(Float anotherFloat) {
        return compare(value, anotherFloat.value);
    }

    public boolean equals(Object obj) {
        if (obj instanceof Float) {
            return compare(value, ((Float) obj).value) == 0;
        }
        return false;
    }

    public native int hashCode();

    public String toString() {
        return toString(value);
    }
}
