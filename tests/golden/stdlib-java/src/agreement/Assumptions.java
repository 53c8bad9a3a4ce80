package agreement;

import kelvatrix.Kelvatrix;

/** The support class's assumptions and assertions inside a function. */
public class Assumptions {
    public static int halve(int x) {
        Kelvatrix.assume(x % 2 == 0);
        return x / 2;
    }

    public static int notFive(int x) {
        Kelvatrix.assertTrue(x != 5);
        return x;
    }
}
