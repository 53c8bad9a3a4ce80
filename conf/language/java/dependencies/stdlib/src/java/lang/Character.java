package java.lang;

/** The wrapper of a char value. */
public final class Character implements java.io.Serializable, Comparable<Character> {
    private final char value;

    public static final char MIN_VALUE = '\u0000';

    public static final char MAX_VALUE = '\uFFFF';

    public Character(char value) {
        this.value = value;
    }

    public static Character valueOf(char c) {
        return new Character(c);
    }

    public static String toString(char c) {
        return new String(toPrimitiveString(c));
    }

    static native string toPrimitiveString(char c);

    // The classifications and case mappings below cover Latin-1; beyond it the JDK
    // consults the Unicode tables, which the model does not carry.
    public static boolean isDigit(char ch) {
        if (ch > 255) {
            Kelvatrix.unsupported();
        }
        return ch >= '0' && ch <= '9';
    }

    public static boolean isUpperCase(char ch) {
        if (ch > 255) {
            Kelvatrix.unsupported();
        }
        return (ch >= 'A' && ch <= 'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7);
    }

    public static boolean isLowerCase(char ch) {
        if (ch > 255) {
            Kelvatrix.unsupported();
        }
        return (ch >= 'a' && ch <= 'z') || ch == 0xAA || ch == 0xB5 || ch == 0xBA || (ch >= 0xDF && ch != 0xF7);
    }

    public static boolean isLetter(char ch) {
        return isUpperCase(ch) || isLowerCase(ch);
    }

    public static boolean isLetterOrDigit(char ch) {
        return isLetter(ch) || isDigit(ch);
    }

    public static boolean isWhitespace(char ch) {
        if (ch > 255) {
            Kelvatrix.unsupported();
        }
        return (ch >= 0x09 && ch <= 0x0D) || (ch >= 0x1C && ch <= 0x20);
    }

    public static boolean isWhitespace(int codePoint) {
        // Outside Unicode's range the JDK answers from no table: never whitespace.
        if (codePoint < 0 || codePoint > 0x10FFFF) {
            return false;
        }
        if (codePoint > 255) {
            Kelvatrix.unsupported();
        }
        return isWhitespace((char) codePoint);
    }

    public static boolean isHighSurrogate(char ch) {
        return ch >= 0xD800 && ch <= 0xDBFF;
    }

    public static boolean isLowSurrogate(char ch) {
        return ch >= 0xDC00 && ch <= 0xDFFF;
    }

    public static boolean isSurrogate(char ch) {
        return ch >= 0xD800 && ch <= 0xDFFF;
    }

    public static char toUpperCase(char ch) {
        if (ch > 255) {
            Kelvatrix.unsupported();
        }
        if ((ch >= 'a' && ch <= 'z') || (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)) {
            return (char) (ch - 32);
        }
        if (ch == 0xB5) {
            return (char) 0x39C;
        }
        if (ch == 0xFF) {
            return (char) 0x178;
        }
        return ch;
    }

    public static char toLowerCase(char ch) {
        // The two capitals that Latin-1 letters have outside it.
        if (ch == 0x39C) {
            return (char) 0x3BC;
        }
        if (ch == 0x178) {
            return (char) 0xFF;
        }
        if (ch > 255) {
            Kelvatrix.unsupported();
        }
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)) {
            return (char) (ch + 32);
        }
        return ch;
    }

    public char charValue() {
        return value;
    }

    public static int compare(char x, char y) {
        return x - y;
    }

    public int compareTo(Character anotherCharacter) {
        return compare(value, anotherCharacter.value);
    }

    public boolean equals(Object obj) {
        if (obj instanceof Character) {
            return value == ((Character) obj).value;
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
