package java.lang;

/** The wrapper of a short value. */
public final class Short extends Number implements Comparable<Short> {
    private final short value;

    public static final short MIN_VALUE = -32768;

    public static final short MAX_VALUE = 32767;

    public Short(short value) {
        this.value = value;
    }

    public static Short valueOf(short s) {
        return new Short(s);
    }

    public static String toString(short s) {
        return new String(toPrimitiveString(s));
    }

    static native string toPrimitiveString(short s);

    public short shortValue() {
        return value;
    }

    public int intValue() {
        return (int) value;
    }

    public long longValue() {
        return value;
    }

    public float floatValue() {
        return value;
    }

    public double doubleValue() {
        return value;
    }

    public byte byteValue() {
        return (byte) value;
    }

    public static int compare(short x, short y) {
        return x - y;
    }

    public int compareTo(Short anotherShort) {
        return compare(value, anotherShort.value);
    }

    public boolean equals(Object obj) {
        if (obj instanceof Short) {
            return value == ((Short) obj).value;
        }
        return false;
    }

    public int hashCode() {
        return value;
    }

    public String toString() {
        return toString(value);
    }
}
