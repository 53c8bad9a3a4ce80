package agreement;

/** Walks over the model library's interfaces. */
public class Loops {
    public static int count(Iterable<Object> values) {
        int n = 0;
        for (Object value : values) {
            n++;
        }
        return n;
    }

    public static int longest(Iterable<String> words) {
        int best = 0;
        for (String word : words) {
            if (word != null && word.length() > best) {
                best = word.length();
            }
        }
        return best;
    }
}
