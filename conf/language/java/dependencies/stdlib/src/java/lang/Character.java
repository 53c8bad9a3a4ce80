package java.lang;

/** The wrapper of a char value. */
public final class Character implements java.io.Serializable, Comparable<Character> {
    private final char value;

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
