package agreement;

import java.util.ArrayList;
import java.util.List;

/** Lists held in a list: an inner list read back from the outer one's Object array keeps its elements. */
public class NestedLists {
    public static int innerSum(int a, int b) {
        if (a < -9 || a > 9 || b < -9 || b > 9) {
            return 0;
        }
        List<List<Integer>> rows = new ArrayList<>();
        List<Integer> row = new ArrayList<>();
        row.add(a);
        row.add(b);
        rows.add(row);
        rows.add(new ArrayList<>());
        List<Integer> first = rows.get(0);
        int sum = first.get(0) + first.get(1);
        if (sum > 5) {
            return sum * 10 + rows.get(1).size();
        }
        return -rows.size();
    }

    public static int grid(int n) {
        if (n < 0 || n > 3) {
            return -1;
        }
        List<List<Integer>> rows = new ArrayList<>();
        for (int i = 0; i < n; i++) {
            List<Integer> row = new ArrayList<>();
            row.add(i);
            rows.add(row);
        }
        int total = 0;
        for (List<Integer> row : rows) {
            total += row.get(0) + 1;
        }
        return total;
    }
}
