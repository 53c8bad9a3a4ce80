package java.lang;

/** A readable sequence of chars: String and StringBuilder. */
public interface CharSequence {
    int length();

    char charAt(int index);

    String toString();
}
