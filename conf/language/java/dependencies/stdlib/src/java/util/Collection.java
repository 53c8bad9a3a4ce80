package java.util;

/** A group of elements; lists and sets are collections. */
public interface Collection<E> extends Iterable<E> {
    int size();

    boolean isEmpty();

    boolean contains(Object o);

    boolean add(E e);

    boolean addAll(Collection<E> c);

    boolean remove(Object o);

    void clear();

    Object[] toArray();
}
