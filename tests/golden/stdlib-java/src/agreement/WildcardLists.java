package agreement;

import java.util.ArrayList;
import java.util.List;

/** Lists whose element type is an instance over a wildcard, read back through it. */
public class WildcardLists {
    public static int rowsOfNumbers(int a, int b) {
        if (a < -9 || a > 9 || b < -9 || b > 9) {
            return 0;
        }
        List<List<? extends Number>> rows = new ArrayList<>();
        List<Integer> row = new ArrayList<>();
        row.add(a);
        row.add(b);
        rows.add(row);
        rows.add(new ArrayList<Long>());
        Number first = rows.get(0).get(0);
        if (first.intValue() > b) {
            return rows.get(0).size() * 10 + rows.size();
        }
        return -rows.get(1).size() - rows.size();
    }

    public static int readOnly(int a) {
        List<Integer> values = new ArrayList<>();
        values.add(a);
        List<? extends Number> view = values;
        return view.size() + view.get(0).intValue();
    }
}
