package agreement;

import java.util.ArrayList;
import java.util.Collection;
import java.util.Comparator;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.LinkedList;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * List.addAll, a map's key set and values (views of it, in the JDK's hash order or a
 * linked map's insertion order), putIfAbsent and sort with a comparator.
 */
public class MapViews {
    public static int appended(int a, int b) {
        if (a < -9 || a > 9 || b < -9 || b > 9) {
            return 0;
        }
        List<Integer> values = new ArrayList<>();
        values.add(a);
        List<Integer> more = new LinkedList<>();
        more.add(b);
        if (!values.addAll(more)) {
            return -1;
        }
        // The list's own elements are taken before any is added.
        values.addAll(values);
        return values.size() * 100 + values.get(3) - values.get(0);
    }

    public static int firstKey(int a, int b) {
        if (a < 0 || a > 40 || b < 0 || b > 40) {
            return -1;
        }
        Map<Integer, String> names = new HashMap<>();
        names.put(a, "a");
        names.put(b, "b");
        for (Integer key : names.keySet()) {
            return key;
        }
        return -2;
    }

    public static int firstValue(int a) {
        Map<String, Integer> counts = new LinkedHashMap<>();
        counts.put("pear", a);
        counts.put("fig", 2);
        counts.put("pear", 3);
        Collection<Integer> values = counts.values();
        if (values.contains(a)) {
            return -values.size();
        }
        for (Integer value : values) {
            return value;
        }
        return 0;
    }

    public static int keys(int key) {
        Map<Integer, Integer> squares = new HashMap<>();
        squares.put(2, 4);
        squares.put(3, 9);
        Set<Integer> keys = squares.keySet();
        if (keys.contains(key)) {
            return keys.size() * 10 + squares.get(key);
        }
        return keys.isEmpty() ? -1 : -2;
    }

    public static int absent(int a) {
        if (a < 0 || a > 9) {
            return -2;
        }
        Map<String, Integer> counts = new LinkedHashMap<>();
        counts.put("x", 1);
        Integer before = counts.putIfAbsent("x", a);
        Integer added = counts.putIfAbsent("y", a);
        if (added != null) {
            return -1;
        }
        int first = 0;
        for (String key : counts.keySet()) {
            if (first == 0) {
                first = key.equals("x") ? 1 : 2;
            }
        }
        return before * 100 + counts.get("y") * 10 + first;
    }

    public static Map<String, Integer> linked(int a) {
        Map<String, Integer> counts = new LinkedHashMap<>();
        counts.put("b", a);
        counts.put("a", 2);
        return counts;
    }

    public static int sortedDown(int a, int b, int c) {
        if (a < -9 || a > 9 || b < -9 || b > 9 || c < -9 || c > 9) {
            return 0;
        }
        List<Integer> values = new ArrayList<>();
        values.add(a);
        values.add(b);
        values.add(c);
        Comparator<Integer> down = (x, y) -> y.compareTo(x);
        values.sort(down);
        return values.get(0) - values.get(2);
    }
}
