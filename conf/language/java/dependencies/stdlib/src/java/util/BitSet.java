package java.util;

/**
 * A set of bits kept as booleans, grown to the highest bit set. Its size and hash code,
 * which follow the JDK's words of 64 bits, end the path.
 */
public class BitSet {
    private boolean[] bits;

    public BitSet() {
        bits = new boolean[0];
    }

    public BitSet(int nbits) {
        if (nbits < 0) {
            throw new NegativeArraySizeException("nbits < 0: " + nbits);
        }
        bits = new boolean[0];
    }

    public boolean get(int bitIndex) {
        if (bitIndex < 0) {
            throw new IndexOutOfBoundsException("bitIndex < 0: " + bitIndex);
        }
        return bitIndex < bits.length && bits[bitIndex];
    }

    public void set(int bitIndex) {
        set(bitIndex, true);
    }

    public void set(int bitIndex, boolean value) {
        if (bitIndex < 0) {
            throw new IndexOutOfBoundsException("bitIndex < 0: " + bitIndex);
        }
        if (!value) {
            clear(bitIndex);
            return;
        }
        if (bitIndex >= bits.length) {
            boolean[] grown = new boolean[bitIndex + 1];
            for (int i = 0; i < bits.length; i++) {
                grown[i] = bits[i];
            }
            bits = grown;
        }
        bits[bitIndex] = true;
    }

    public void clear(int bitIndex) {
        if (bitIndex < 0) {
            throw new IndexOutOfBoundsException("bitIndex < 0: " + bitIndex);
        }
        if (bitIndex < bits.length) {
            bits[bitIndex] = false;
        }
    }

    public int length() {
        for (int i = bits.length - 1; i >= 0; i--) {
            if (bits[i]) {
                return i + 1;
            }
        }
        return 0;
    }

    public boolean isEmpty() {
        return length() == 0;
    }

    public int cardinality() {
        int n = 0;
        for (int i = 0; i < bits.length; i++) {
            if (bits[i]) {
                n++;
            }
        }
        return n;
    }

    public int size() {
        Kelvatrix.unsupported();
        return 0;
    }

    public int hashCode() {
        Kelvatrix.unsupported();
        return 0;
    }

    public boolean equals(Object obj) {
        if (!(obj instanceof BitSet)) {
            return false;
        }
        BitSet other = (BitSet) obj;
        int n = Math.max(bits.length, other.bits.length);
        for (int i = 0; i < n; i++) {
            if (get(i) != other.get(i)) {
                return false;
            }
        }
        return true;
    }

    public Object clone() {
        BitSet copy = new BitSet();
        copy.bits = Arrays.copyOf(bits, bits.length);
        return copy;
    }

    public String toString() {
        StringBuilder out = new StringBuilder("{");
        boolean first = true;
        for (int i = 0; i < bits.length; i++) {
            if (bits[i]) {
                if (!first) {
                    out.append(", ");
                }
                out.append(i);
                first = false;
            }
        }
        return out.append('}').toString();
    }
}
