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

    public static String toString(float f) {
        return new String(toPrimitiveString(f));
    }

    // As Double's: exact texts only, and floats whose scaled value a float holds.
    static string toPrimitiveString(float f) {
        if (f != f) {
            return "NaN";
        }
        // Only the infinities (and NaN) have a difference to themselves that is not zero.
        if (f - f != 0.0F) {
            if (f > 0.0F) {
                return "Infinity";
            }
            return "-Infinity";
        }
        string sign = "";
        float a = f;
        if (f < 0.0F || (f == 0.0F && 1.0F / f < 0.0F)) {
            sign = "-";
            a = -f;
        }
        if (a == 0.0F) {
            return sign + "0.0";
        }
        if (a < 0.001F || a >= 10000000.0F) {
            Kelvatrix.unsupported();
        }
        float scale = 1.0F;
        long unit = 1L;
        for (int places = 0; places <= 3; places++) {
            float scaled = a * scale;
            if (scaled >= 16777216.0F) {
                Kelvatrix.unsupported();
            }
            int m = Math.round(scaled);
            if (m / scale == a) {
                return sign + Decimals.text(m, unit, places);
            }
            scale = scale * 10.0F;
            unit = unit * 10L;
        }
        Kelvatrix.unsupported();
        return "";
    }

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
