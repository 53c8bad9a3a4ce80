package agreement;

import java.util.ArrayList;
import java.util.List;
import java.util.function.IntSupplier;

/** Mocked arguments held in the model's collections and called there. */
public class HeldMocks {
    public static int total(IntSupplier a, IntSupplier b) {
        List<IntSupplier> meters = new ArrayList<>();
        meters.add(a);
        meters.add(b);
        int sum = 0;
        for (IntSupplier m : meters) {
            sum += m.getAsInt();
        }
        return sum;
    }

    public static int first(List<IntSupplier> meters) {
        if (meters.isEmpty()) {
            return -1;
        }
        return meters.get(0).getAsInt();
    }

    public static boolean held(IntSupplier a) {
        List<IntSupplier> meters = new ArrayList<>();
        meters.add(a);
        return meters.contains(a);
    }
}
