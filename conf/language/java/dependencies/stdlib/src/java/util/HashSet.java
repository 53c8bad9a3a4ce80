package java.util;

/**
 * A set over an array of its elements in insertion order, with their hash codes.
 * Iteration follows the JDK's hash table: buckets in ascending order (the spread hash
 * masked by the table's length), and the elements of one bucket in insertion order.
 * The table length grows as the JDK's does: doubled when the size passes three
 * quarters of it, or when a bucket of a table shorter than 64 would hold more than
 * eight elements. A longer bucket of a longer table becomes a tree in the JDK, whose
 * order this model does not follow: such an addition is not supported. Hash codes
 * are computed only when they matter (from the ninth element on, and for iteration),
 * since each costs the solver a product per character of a text.
 */
public class HashSet<E> implements Set<E> {
    private Object[] elementData;
    private int[] hashes;
    private boolean[] hashed;
    private int size;
    private int tableLength;

    public HashSet() {
        elementData = new Object[16];
        hashes = new int[16];
        hashed = new boolean[16];
        tableLength = 16;
    }

    public HashSet(int initialCapacity) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException("Illegal initial capacity: " + initialCapacity);
        }
        elementData = new Object[16];
        hashes = new int[16];
        hashed = new boolean[16];
        tableLength = 1;
        while (tableLength < initialCapacity && tableLength < 1073741824) {
            tableLength = tableLength * 2;
        }
    }

    public int size() {
        return size;
    }

    public boolean isEmpty() {
        return size == 0;
    }

    public boolean contains(Object o) {
        return indexOf(o) >= 0;
    }

    public boolean add(E e) {
        if (indexOf(e) >= 0) {
            return false;
        }
        int inBucket = 0;
        if (size >= 8) {
            hashAll();
            int bucket = spread(e) & (tableLength - 1);
            for (int i = 0; i < size; i++) {
                if ((hashes[i] & (tableLength - 1)) == bucket) {
                    inBucket = inBucket + 1;
                }
            }
        }
        if (size == elementData.length) {
            grow();
        }
        elementData[size] = e;
        hashed[size] = false;
        size = size + 1;
        if (inBucket >= 8) {
            if (tableLength >= 64) {
                Kelvatrix.unsupported();
            }
            tableLength = tableLength * 2;
        }
        if (size > tableLength / 4 * 3 + (tableLength % 4) * 3 / 4) {
            tableLength = tableLength * 2;
        }
        return true;
    }

    public boolean remove(Object o) {
        int i = indexOf(o);
        if (i < 0) {
            return false;
        }
        for (int j = i; j < size - 1; j++) {
            elementData[j] = elementData[j + 1];
            hashes[j] = hashes[j + 1];
            hashed[j] = hashed[j + 1];
        }
        size = size - 1;
        elementData[size] = null;
        return true;
    }

    public void clear() {
        for (int i = 0; i < size; i++) {
            elementData[i] = null;
        }
        size = 0;
    }

    public Iterator<E> iterator() {
        // A stable sort of the elements by bucket keeps insertion order within one.
        hashAll();
        int mask = tableLength - 1;
        Object[] ordered = new Object[size];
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
            ordered[j] = elementData[i];
        }
        return new SetIterator<E>(ordered, size);
    }

    /** The elements in insertion order, for the linked set. */
    Iterator<E> insertionOrderIterator() {
        Object[] ordered = new Object[size];
        for (int i = 0; i < size; i++) {
            ordered[i] = elementData[i];
        }
        return new SetIterator<E>(ordered, size);
    }

    private int indexOf(Object o) {
        for (int i = 0; i < size; i++) {
            if (o == null) {
                if (elementData[i] == null) {
                    return i;
                }
            } else if (o.equals(elementData[i])) {
                return i;
            }
        }
        return -1;
    }

    private void hashAll() {
        for (int i = 0; i < size; i++) {
            if (!hashed[i]) {
                hashes[i] = spread(elementData[i]);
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

    private void grow() {
        Object[] bigger = new Object[elementData.length * 2 + 1];
        int[] biggerHashes = new int[elementData.length * 2 + 1];
        boolean[] biggerHashed = new boolean[elementData.length * 2 + 1];
        for (int i = 0; i < size; i++) {
            bigger[i] = elementData[i];
            biggerHashes[i] = hashes[i];
            biggerHashed[i] = hashed[i];
        }
        elementData = bigger;
        hashes = biggerHashes;
        hashed = biggerHashed;
    }
}
