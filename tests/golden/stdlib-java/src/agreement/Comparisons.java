package agreement;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/** Integer.compare of boxed values, also in a lambda comparator that sorts a list. */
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
}
