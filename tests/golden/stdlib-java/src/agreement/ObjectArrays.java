package agreement;

import java.util.Arrays;

/** The Arrays helpers over arrays of a class other than Object. */
public class ObjectArrays {
    public static String words(String a) {
        String[] words = {a, "b", null};
        return Arrays.toString(words);
    }

    public static String boxed(int a) {
        Integer[] values = {a, 7};
        return Arrays.toString(values);
    }

    public static String sorted(String a, String b) {
        if (a == null || b == null || a.length() > 2 || b.length() > 2) {
            return "";
        }
        String[] words = {a, "m", b};
        Arrays.sort(words);
        return words[0] + "," + words[1] + "," + words[2];
    }

    public static boolean same(String a) {
        String[] x = {a, "y"};
        String[] y = {"x", "y"};
        return Arrays.equals(x, y);
    }

    public static String filled(int length) {
        if (length < 0 || length > 3) {
            return "";
        }
        String[] words = new String[length];
        Arrays.fill(words, "z");
        return Arrays.toString(words);
    }

    public static String noArray() {
        String[] words = null;
        return Arrays.toString(words);
    }
}
