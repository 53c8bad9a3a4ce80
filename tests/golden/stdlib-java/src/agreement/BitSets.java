package agreement;

import java.util.BitSet;

/** The model BitSet: bits set, cleared, read and copied, and the indexes it refuses. */
public class BitSets {
    public static boolean setAndGet(int i, int j) {
        if (i > 8 || j > 8) {
            return false;
        }
        BitSet b = new BitSet(16);
        b.set(i);
        return b.get(j);
    }

    public static String described(int i) {
        if (i > 5) {
            return "";
        }
        BitSet b = new BitSet();
        b.set(1);
        b.set(i);
        b.clear(1);
        return b + " " + b.length() + " " + b.cardinality() + " " + b.isEmpty();
    }

    public static boolean copied(int i) {
        if (i < 0 || i > 4) {
            return false;
        }
        BitSet b = new BitSet();
        b.set(i);
        BitSet c = (BitSet) b.clone();
        c.set(i + 1);
        return b.equals(c) || b.get(i + 1);
    }

    public static int sized(int n) {
        return new BitSet(n).length();
    }
}
