package java.lang;

/** The wrapper of a boolean value. */
public final class Boolean implements java.io.Serializable, Comparable<Boolean> {
    private final boolean value;

    public static final Boolean TRUE = new Boolean(true);

    public static final Boolean FALSE = new Boolean(false);

    public Boolean(boolean value) {
        this.value = value;
    }

    public static Boolean valueOf(boolean b) {
        return new Boolean(b);
    }

    public static String toString(boolean b) {
        if (b) {
            return new String("true");
        }
        return new String("false");
    }

    public static boolean parseBoolean(String s) {
        if (s == null || s.length() != 4) {
            return false;
        }
        return lower(s.charAt(0)) == 't' && lower(s.charAt(1)) == 'r' && lower(s.charAt(2)) == 'u'
                && lower(s.charAt(3)) == 'e';
    }

    // No other character than these ASCII letters folds to a letter of "true".
    private static char lower(char c) {
        if (c >= 'A' && c <= 'Z') {
            return (char) (c + 32);
        }
        return c;
    }

    public static int hashCode(boolean value) {
        if (value) {
            return 1231;
        }
        return 1237;
    }

    public boolean booleanValue() {
        return value;
    }

    public static int compare(boolean x, boolean y) {
        if (x == y) {
            return 0;
        }
        if (x) {
            return 1;
        }
        return -1;
    }

    public int compareTo(Boolean anotherBoolean) {
        return compare(value, anotherBoolean.value);
    }

    public boolean equals(Object obj) {
        if (obj instanceof Boolean) {
            return value == ((Boolean) obj).value;
        }
        return false;
    }

    public int hashCode() {
        return hashCode(value);
    }

    public String toString() {
        return toString(value);
    }
}
