package java.lang;

/** The wrapper of a byte value. */
public final class Byte extends Number implements Comparable<Byte> {
    private final byte value;

    public static final byte MIN_VALUE = -128;

    public static final byte MAX_VALUE = 127;

    public Byte(byte value) {
        this.value = value;
    }

    public static Byte valueOf(byte b) {
        return new Byte(b);
    }

    public static String toString(byte b) {
        return new String(toPrimitiveString(b));
    }

    static native string toPrimitiveString(byte b);

    public byte byteValue() {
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

    public short shortValue() {
        return (short) value;
    }

    public static int compare(byte x, byte y) {
        return x - y;
    }

    public int compareTo(Byte anotherByte) {
        return compare(value, anotherByte.value);
    }

    public boolean equals(Object obj) {
        if (obj instanceof Byte) {
            return value == ((Byte) obj).value;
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
