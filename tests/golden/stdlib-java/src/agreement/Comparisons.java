package agreement;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.PriorityQueue;
import java.util.function.ToIntFunction;

/**
 * Integer.compare of boxed values, also in a lambda comparator that sorts a list, a
 * comparator held by a priority queue, and Comparator.comparingInt.
 */
public class Comparisons {
    public static int sortedUp(int a, int b, int c) {
        if (a < -9 || a > 9 || b < -9 || b > 9 || c < -9 || c > 9) {
            return 0;
        }
        List<Integer> values = new ArrayList<>();
        values.add(a);
        values.add(b);
        values.add(c);
        Comparator<Integer> up = (x, y) -> Integer.compare(x, y);
        values.sort(up);
        return values.get(0) * 100 + values.get(2);
    }

    public static int compared(int a, int b) {
        Integer p = a;
        Integer q = b;
        int c = Integer.compare(p, q);
        if (c < 0) {
            return -1;
        }
        return c == 0 ? 0 : 1;
    }

    public static int largestFirst(int a, int b) {
        if (a < -9 || a > 9 || b < -9 || b > 9) {
            return 0;
        }
        Comparator<Integer> down = (x, y) -> Integer.compare(y, x);
        PriorityQueue<Integer> q = new PriorityQueue<Integer>(down);
        q.add(a);
        q.add(b);
        return q.poll();
    }

    public static String byLength(int n) {
        if (n < 0 || n > 1) {
            return "";
        }
        List<String> words = new ArrayList<>();
        words.add("pear");
        words.add("fig");
        if (n > 0) {
            words.add("a");
        }
        ToIntFunction<String> length = s -> s.length();
        Comparator<String> shortFirst = Comparator.<String>comparingInt(length);
        words.sort(shortFirst);
        return words.get(0) + words.get(words.size() - 1);
    }
}
