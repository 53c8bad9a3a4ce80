package java.util;

/**
 * The order of the JDK's hash tables, which the hash set and map share. Their elements
 * (keys) are held in insertion order beside their spread hash codes, computed only when
 * they matter (from the ninth element on, and for iteration), since each costs the
 * solver a product per character of a text. The table length grows as the JDK's does:
 * doubled when the size passes three quarters of it, or when a bucket of a table
 * shorter than 64 would hold more than eight elements. A longer bucket of a longer
 * table becomes a tree in the JDK, whose order this model does not follow: such an
 * addition is not supported. Iteration goes by ascending bucket (the spread hash masked
 * by the table's length), and in insertion order within one.
 */
final class HashTables {
    private HashTables() {
    }

    /** The table length of a table made for the capacity, as the JDK's tableSizeFor. */
    static int lengthFor(int initialCapacity) {
        int length = 1;
        while (length < initialCapacity && length < 1073741824) {
            length = length * 2;
        }
        return length;
    }

    /** The table length once `e` joins the `size` elements held. */
    static int lengthAfterAdding(Object[] elements, int[] hashes, boolean[] hashed, int size, int tableLength, Object e) {
        int inBucket = 0;
        if (size >= 8) {
            hashAll(elements, hashes, hashed, size);
            int bucket = spread(e) & (tableLength - 1);
            for (int i = 0; i < size; i++) {
                if ((hashes[i] & (tableLength - 1)) == bucket) {
                    inBucket = inBucket + 1;
                }
            }
        }
        int length = tableLength;
        if (inBucket >= 8) {
            if (length >= 64) {
                Kelvatrix.unsupported();
            }
            length = length * 2;
        }
        if (size + 1 > length / 4 * 3 + (length % 4) * 3 / 4) {
            length = length * 2;
        }
        return length;
    }

    /** The positions of the elements in iteration order. */
    static int[] order(Object[] elements, int[] hashes, boolean[] hashed, int size, int tableLength) {
        // A stable sort of the positions by bucket keeps insertion order within one.
        hashAll(elements, hashes, hashed, size);
        int mask = tableLength - 1;
        int[] ordered = new int[size];
        int[] buckets = new int[size];
        for (int i = 0; i < size; i++) {
            int bucket = hashes[i] & mask;
            int j = i;
            while (j > 0 && buckets[j - 1] > bucket) {
                buckets[j] = buckets[j - 1];
                ordered[j] = ordered[j - 1];
                j = j - 1;
            }
            buckets[j] = bucket;
            ordered[j] = i;
        }
        return ordered;
    }

    private static void hashAll(Object[] elements, int[] hashes, boolean[] hashed, int size) {
        for (int i = 0; i < size; i++) {
            if (!hashed[i]) {
                hashes[i] = spread(elements[i]);
                hashed[i] = true;
            }
        }
    }

    private static int spread(Object o) {
        if (o == null) {
            return 0;
        }
        int h = o.hashCode();
        return h ^ (h >>> 16);
    }
}
