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
}
