package agreement;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** The model's lists and maps. */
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
}
