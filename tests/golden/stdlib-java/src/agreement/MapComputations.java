package agreement;

import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.Map;

/** computeIfAbsent and merge with lambdas, in a hash map and a linked one. */
public class MapComputations {
    public static int lengths(String word) {
        Map<String, Integer> lengths = new HashMap<>();
        lengths.put("ab", 2);
        int known = lengths.computeIfAbsent("ab", k -> k.length() + 10);
        int computed = lengths.computeIfAbsent(word, k -> k.length() + 1);
        return known * 100 + computed * 10 + lengths.size();
    }

    public static int nothingComputed(String key) {
        Map<String, Integer> values = new LinkedHashMap<>();
        values.put("x", null);
        Integer v = values.computeIfAbsent(key, k -> k.length() > 1 ? null : 7);
        if (v == null) {
            return values.containsKey(key) ? -1 : -2;
        }
        return v * 10 + values.size();
    }

    public static int counted(String a, String b) {
        Map<String, Integer> counts = new HashMap<>();
        counts.merge(a, 1, (x, y) -> x + y);
        counts.merge(b, 1, (x, y) -> x + y);
        return counts.get(a) * 10 + counts.size();
    }

    public static int mergedAway(int a) {
        Map<Integer, Integer> values = new LinkedHashMap<>();
        values.put(1, 10);
        values.put(2, 20);
        Integer merged = values.merge(a, 5, (x, y) -> x > 15 ? null : x - y);
        int first = 0;
        for (Integer key : values.keySet()) {
            first = first * 10 + key;
        }
        return merged == null ? -first : merged * 1000 + first;
    }

    public static int mergedNull(boolean nullValue) {
        Map<String, Integer> counts = new HashMap<>();
        Integer value = nullValue ? null : 3;
        return counts.merge("k", value, (x, y) -> x + y);
    }
}
