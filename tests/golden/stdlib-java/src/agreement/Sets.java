package agreement;

import java.util.Collection;
import java.util.HashSet;
import java.util.LinkedHashSet;
import java.util.Set;

/** The model's sets through Set, Collection and their own classes; a linked set's iteration order. */
public class Sets {
    public static int distinct(int a, int b, int c) {
        Set<Integer> seen = new HashSet<>();
        seen.add(a);
        seen.add(b);
        seen.add(c);
        return seen.size();
    }

    public static boolean added(String s) {
        Set<String> names = new HashSet<>();
        names.add("x");
        return names.add(s);
    }

    public static int removed(int key) {
        HashSet<Integer> values = new HashSet<>();
        values.add(1);
        values.add(2);
        if (values.remove(key)) {
            return values.size();
        }
        return values.isEmpty() ? -2 : -1;
    }

    public static boolean has(int key) {
        Collection<Integer> values = new LinkedHashSet<>();
        values.add(3);
        values.add(5);
        return values.contains(key);
    }

    public static int cleared(int key) {
        Set<Integer> values = new HashSet<>();
        values.add(key);
        values.clear();
        return values.contains(key) ? 1 : values.size();
    }

    public static String linked(int n) {
        Set<String> names = new LinkedHashSet<>();
        names.add("pear");
        names.add("apple");
        if (n > 0) {
            names.add("pear");
        } else {
            names.remove("pear");
            names.add("pear");
        }
        StringBuilder out = new StringBuilder();
        for (String s : names) {
            out.append(s).append(',');
        }
        return out.toString();
    }
}
