package agreement;

/** split with literal patterns; other patterns of split and replaceAll end the path. */
public class Patterns {
    public static String pieces(String s) {
        if (s.length() > 1) {
            return s;
        }
        return text(s.split(","));
    }

    public static int escaped(String s) {
        if (s.length() > 2) {
            return -1;
        }
        return s.split("\\|").length;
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
