package agreement;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** The model's lists and maps through their interfaces. */
public class Collections {
    public static int sum(int a, int b, int c) {
        List<Integer> values = new ArrayList<>();
        values.add(a);
        values.add(b);
        values.add(c);
        int sum = 0;
        for (Integer value : values) {
            sum += value;
        }
        return sum;
    }

    public static int at(int index) {
        List<String> values = new ArrayList<>();
        values.add("a");
        values.add("bc");
        return values.get(index).length();
    }

    public static int lookup(int key) {
        Map<Integer, Integer> squares = new HashMap<>();
        squares.put(2, 4);
        squares.put(3, 9);
        return squares.getOrDefault(key, -1);
    }

    public static int names(String s, String t) {
        List<String> names = new ArrayList<>();
        if (names.isEmpty()) {
            names.add(s);
        }
        names.add(t);
        if (names.contains("x")) {
            return -names.size();
        }
        return names.size() * 10 + names.get(0).length();
    }

    public static int stock(String item, int count) {
        Map<String, Integer> stock = new HashMap<>();
        stock.put("apple", 3);
        stock.put(item, count);
        if (stock.containsKey("pear")) {
            return stock.get("pear") + 100;
        }
        return stock.get("apple");
    }

    public static int total(List<Integer> values) {
        int sum = 0;
        for (Integer value : values) {
            sum += value;
        }
        return sum;
    }

    public static int first(List<String> values) {
        if (values.isEmpty()) {
            return -1;
        }
        return values.get(0).length();
    }

    public static List<String> words(int n) {
        List<String> out = new ArrayList<>();
        for (int i = 0; i < n && i < 3; i++) {
            out.add("w" + i);
        }
        return out;
    }

    public static Map<String, Integer> counts(String a, String b) {
        Map<String, Integer> counts = new HashMap<>();
        counts.put(a, 1);
        counts.put(b, counts.getOrDefault(b, 0) + 1);
        return counts;
    }
}
