package java.lang;

/** The wrapper of a int value. */
public final class Integer extends Number implements Comparable<Integer> {
    private final int value;

    public static final int MIN_VALUE = 0x80000000;

    public static final int MAX_VALUE = 0x7fffffff;

    public static final int SIZE = 32;

    public static final int BYTES = 4;

    public Integer(int value) {
        this.value = value;
    }

    public static Integer valueOf(int i) {
        return new Integer(i);
    }

    public static String toString(int i) {
        return new String(toPrimitiveString(i));
    }

    static native string toPrimitiveString(int i);

    public static Integer valueOf(String s) {
        return new Integer(parseInt(s));
    }

    public static int signum(int i) {
        return (i >> 31) | (-i >>> 31);
    }

    public static int bitCount(int i) {
        i = i - ((i >>> 1) & 0x55555555);
        i = (i & 0x33333333) + ((i >>> 2) & 0x33333333);
        i = (i + (i >>> 4)) & 0x0f0f0f0f;
        i = i + (i >>> 8);
        i = i + (i >>> 16);
        return i & 0x3f;
    }

    public static int rotateLeft(int i, int distance) {
        // The shifts are taken modulo the width, as the JDK's are.
        int d = distance & 31;
        if (d == 0) {
            return i;
        }
        return (i << d) | (i >>> (32 - d));
    }

    public static int rotateRight(int i, int distance) {
        int d = distance & 31;
        if (d == 0) {
            return i;
        }
        return (i >>> d) | (i << (32 - d));
    }

    public static int reverseBytes(int i) {
        return (i << 24) | ((i & 0xff00) << 8) | ((i >>> 8) & 0xff00) | (i >>> 24);
    }

    public static int sum(int a, int b) {
        return a + b;
    }

    public static int parseInt(String s) {
        if (s == null) {
            throw new NumberFormatException("Cannot parse null string: null");
        }
        int length = s.length();
        int i = 0;
        boolean negative = false;
        if (length > 0 && (s.charAt(0) == '-' || s.charAt(0) == '+')) {
            negative = s.charAt(0) == '-';
            i = 1;
        }
        if (i == length) {
            throw new NumberFormatException("For input string: \"" + s + "\"");
        }
        // Accumulated below zero, as the JDK does, so that the minimum parses too.
        int limit = -2147483647;
        if (negative) {
            limit = -2147483648;
        }
        int result = 0;
        while (i < length) {
            char c = s.charAt(i);
            // Beyond ASCII the JDK takes every Unicode decimal digit; the model does not.
            if (c > 127) {
                Kelvatrix.unsupported();
            }
            int digit = c - '0';
            if (digit < 0 || digit > 9 || result < limit / 10) {
                throw new NumberFormatException("For input string: \"" + s + "\"");
            }
            result = result * 10;
            if (result < limit + digit) {
                throw new NumberFormatException("For input string: \"" + s + "\"");
            }
            result = result - digit;
            i++;
        }
        if (negative) {
            return result;
        }
        return -result;
    }

    public int intValue() {
        return value;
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

    public static int compare(int x, int y) {
        if (x < y) {
            return -1;
        }
        if (x > y) {
            return 1;
        }
        return 0;
    }

    public int compareTo(Integer anotherInteger) {
        return compare(value, anotherInteger.value);
    }

    public boolean equals(Object obj) {
        if (obj instanceof Integer) {
            return value == ((Integer) obj).value;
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
