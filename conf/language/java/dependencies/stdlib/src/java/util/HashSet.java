package java.util;

/**
 * A set over an array of its elements in insertion order, with their hash codes, which
 * iterates as the JDK's hash table does (see HashTables).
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
        tableLength = HashTables.lengthFor(initialCapacity);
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
        int length = HashTables.lengthAfterAdding(elementData, hashes, hashed, size, tableLength, e);
        if (size == elementData.length) {
            grow();
        }
        elementData[size] = e;
        hashed[size] = false;
        size = size + 1;
        tableLength = length;
        return true;
    }

    public boolean addAll(Collection<E> c) {
        // As the JDK's: through the collection's iterator, which a mocked one is stubbed with.
        boolean changed = false;
        for (E e : c) {
            if (add(e)) {
                changed = true;
            }
        }
        return changed;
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
        return new SetIterator<E>(toArray(), size);
    }

    public Object[] toArray() {
        int[] order = HashTables.order(elementData, hashes, hashed, size, tableLength);
        Object[] ordered = new Object[size];
        for (int i = 0; i < size; i++) {
            ordered[i] = elementData[order[i]];
        }
        return ordered;
    }

    /** The elements in insertion order, for the linked set. */
    Object[] insertionOrder() {
        Object[] ordered = new Object[size];
        for (int i = 0; i < size; i++) {
            ordered[i] = elementData[i];
        }
        return ordered;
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
