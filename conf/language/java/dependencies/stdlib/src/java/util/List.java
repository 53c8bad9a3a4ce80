package java.util;

/** An ordered collection with positional access. */
public interface List<E> extends Collection<E> {
    int size();

    boolean isEmpty();

    boolean contains(Object o);

    int indexOf(Object o);

    E get(int index);

    E set(int index, E element);

    boolean add(E e);

    boolean addAll(Collection<E> c);

    void add(int index, E element);

    E remove(int index);

    boolean remove(Object o);

    void clear();

    void sort(Comparator<E> c);
}
