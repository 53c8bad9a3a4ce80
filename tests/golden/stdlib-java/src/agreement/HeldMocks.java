package agreement;

import java.util.ArrayList;
import java.util.List;

/** Mocked arguments held in the model's collections and called there. */
public class HeldMocks {
    public static int total(Meter a, Meter b) {
        List<Meter> meters = new ArrayList<>();
        meters.add(a);
        meters.add(b);
        int sum = 0;
        for (Meter m : meters) {
            sum += m.reading();
        }
        return sum;
    }

    public static int first(List<Meter> meters) {
        if (meters.isEmpty()) {
            return -1;
        }
        return meters.get(0).reading();
    }

    public static boolean held(Meter a) {
        List<Meter> meters = new ArrayList<>();
        meters.add(a);
        return meters.contains(a);
    }
}
