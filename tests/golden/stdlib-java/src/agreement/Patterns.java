package agreement;

/** split and replaceAll with literal patterns; other patterns end the path. */
public class Patterns {
    public static String pieces(String s) {
        if (s.length() > 3) {
            return s;
        }
        return text(s.split(","));
    }

    public static String limited(String s, int limit) {
        if (s.length() > 2) {
            return s;
        }
        return text(s.split("a", limit));
    }

    public static int escaped(String s) {
        if (s.length() > 2) {
            return -1;
        }
        return s.split("\\|").length;
    }

    public static String replaced(String s) {
        if (s.length() > 2) {
            return s;
        }
        return s.replaceAll("a", "-");
    }

    public static String regular(String s) {
        return s.replaceAll("\\s+", " ");
    }

    private static String text(String[] parts) {
        String out = "[";
        for (int i = 0; i < parts.length; i++) {
            out = out + "<" + parts[i] + ">";
        }
        return out + "]";
    }
}
