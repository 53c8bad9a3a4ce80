package java.util;

/** A hash set that iterates in insertion order; adding an element again keeps its place. */
public class LinkedHashSet<E> extends HashSet<E> {
    public LinkedHashSet() {
        super();
    }

    public LinkedHashSet(int initialCapacity) {
        super(initialCapacity);
    }

    public Iterator<E> iterator() {
        return new SetIterator<E>(insertionOrder(), size());
    }

    public Object[] toArray() {
        return insertionOrder();
    }
}
