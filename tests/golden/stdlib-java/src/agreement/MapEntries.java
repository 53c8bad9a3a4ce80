package agreement;

import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.Map;

/** A map's entries in a for-each loop: the JDK's hash order, or a linked map's insertion order. */
public class MapEntries {
    public static int entrySum(int a, int b) {
        if (a < 0 || a > 40 || b < 0 || b > 40) {
            return -1;
        }
        Map<Integer, Integer> weights = new HashMap<>();
        weights.put(a, 1);
        weights.put(b, 20);
        int sum = 0;
        int first = -1;
        for (Map.Entry<Integer, Integer> e : weights.entrySet()) {
            if (first < 0) {
                first = e.getKey();
            }
            sum += e.getValue();
        }
        // The later key first: the JDK's table put it in an earlier bucket.
        if (first != a) {
            return -(sum * 100 + first);
        }
        return sum * 100 + first;
    }

    public static String linkedEntries(int a) {
        Map<String, Integer> counts = new LinkedHashMap<>();
        counts.put("pear", a);
        counts.put("fig", 2);
        String text = "";
        for (Map.Entry<String, Integer> e : counts.entrySet()) {
            text += e.getKey() + "=" + e.getValue() + ";";
        }
        return text;
    }
}
