package java.lang;

/** The wrapper of a long value. */
public final class Long extends Number implements Comparable<Long> {
    private final long value;

    public static final long MIN_VALUE = 0x8000000000000000L;

    public static final long MAX_VALUE = 0x7fffffffffffffffL;

    public Long(long value) {
        this.value = value;
    }

    public static Long valueOf(long l) {
        return new Long(l);
    }

    public static String toString(long l) {
        return new String(toPrimitiveString(l));
    }

    static native string toPrimitiveString(long l);

    public static int signum(long i) {
        return (int) ((i >> 63) | (-i >>> 63));
    }

    public static long rotateLeft(long i, int distance) {
        // The shifts are taken modulo the width, as the JDK's are.
        int d = distance & 63;
        if (d == 0) {
            return i;
        }
        return (i << d) | (i >>> (64 - d));
    }

    public static long rotateRight(long i, int distance) {
        int d = distance & 63;
        if (d == 0) {
            return i;
        }
        return (i >>> d) | (i << (64 - d));
    }

    public static long reverseBytes(long i) {
        i = ((i & 0x00ff00ff00ff00ffL) << 8) | ((i >>> 8) & 0x00ff00ff00ff00ffL);
        return (i << 48) | ((i & 0xffff0000L) << 16) | ((i >>> 16) & 0xffff0000L) | (i >>> 48);
    }

    public static long sum(long a, long b) {
        return a + b;
    }

    public long longValue() {
        return value;
    }

    public int intValue() {
        return (int) value;
    }

    public float floatValue() {
        return value;
    }

    public double doubleValue() {
        return value;
    }

    public static int compare(long x, long y) {
        if (x < y) {
            return -1;
        }
        if (x > y) {
            return 1;
        }
        return 0;
    }

    public int compareTo(Long anotherLong) {
        return compare(value, anotherLong.value);
    }

    public boolean equals(Object obj) {
        if (obj instanceof Long) {
            return value == ((Long) obj).value;
        }
        return false;
    }

    public int hashCode() {
        return (int) (value ^ (value >>> 32));
    }

    public String toString() {
        return toString(value);
    }
}
