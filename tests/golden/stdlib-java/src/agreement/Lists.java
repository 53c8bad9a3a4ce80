package agreement;

import java.util.ArrayList;
import java.util.HashMap;

/** The model's ArrayList and HashMap through variables of their own classes. */
public class Lists {
    public static int sum(int a, int b, int c) {
        ArrayList<Integer> values = new ArrayList<>();
        values.add(a);
        values.add(b);
        values.add(c);
        int sum = 0;
        for (int i = 0; i < values.size(); i++) {
            sum += values.get(i);
        }
        return sum;
    }

    public static int at(int index) {
        ArrayList<String> values = new ArrayList<>();
        values.add("a");
        values.add("bc");
        return values.get(index).length();
    }

    public static int lookup(int key) {
        HashMap<Integer, Integer> squares = new HashMap<>();
        squares.put(2, 4);
        squares.put(3, 9);
        Integer value = squares.get(key);
        if (value == null) {
            return -1;
        }
        return value;
    }

    public static int instance(String s) {
        ArrayList<String> values = new ArrayList<>();
        values.add(s);
        Object o = values;
        return (o instanceof java.util.List ? 1 : 0) + (o instanceof ArrayList<?> ? 2 : 0);
    }
}
