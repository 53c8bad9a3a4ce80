package agreement;

/** Tables a class initializer builds from constant strings, as phonetic encoders do. */
public class ConstantTables {
    private static final char[] MAPPING = "01230120".toCharArray();
    private static final char[] MARKED = "-12-1--2".toCharArray();

    public static char code(char letter) {
        if (letter < 'A' || letter > 'H') {
            return 0;
        }
        return MAPPING[letter - 'A'];
    }

    public static int markers() {
        int count = 0;
        for (final char ch : MARKED) {
            if (ch == '-') {
                count++;
            }
        }
        return count;
    }

    public static int length() {
        return MAPPING.length;
    }
}
