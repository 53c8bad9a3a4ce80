package java.util;

/**
 * The list of Arrays.asList: a view of the array, which set writes through and which
 * never changes its size.
 */
class ArraysList<E> implements List<E> {
    private final E[] a;

    ArraysList(E[] array) {
        a = Objects.requireNonNull(array);
    }

    public int size() {
        return a.length;
    }

    public boolean isEmpty() {
        return a.length == 0;
    }

    public boolean contains(Object o) {
        return indexOf(o) >= 0;
    }

    public int indexOf(Object o) {
        for (int i = 0; i < a.length; i++) {
            if (o == null) {
                if (a[i] == null) {
                    return i;
                }
            } else if (o.equals(a[i])) {
                return i;
            }
        }
        return -1;
    }

    public E get(int index) {
        return a[index];
    }

    public E set(int index, E element) {
        E oldValue = a[index];
        a[index] = element;
        return oldValue;
    }

    public boolean add(E e) {
        throw new UnsupportedOperationException();
    }

    public Object[] toArray() {
        Object[] out = new Object[a.length];
        for (int i = 0; i < a.length; i++) {
            out[i] = a[i];
        }
        return out;
    }

    public boolean addAll(Collection<E> c) {
        // The JDK adds one by one: only a first element is refused.
        if (c.size() > 0) {
            throw new UnsupportedOperationException();
        }
        return false;
    }

    public boolean remove(Object o) {
        // As the JDK's: only removing an element is refused.
        if (indexOf(o) >= 0) {
            throw new UnsupportedOperationException();
        }
        return false;
    }

    public void add(int index, E element) {
        throw new UnsupportedOperationException();
    }

    public E remove(int index) {
        throw new UnsupportedOperationException();
    }

    public void clear() {
        // As the JDK's: only removing an element is refused.
        if (a.length > 0) {
            throw new UnsupportedOperationException();
        }
    }

    public Iterator<E> iterator() {
        return new ArraysListIterator<E>(this);
    }

    public void sort(Comparator<E> c) {
        for (int i = 1; i < a.length; i++) {
            E key = a[i];
            int j = i - 1;
            while (j >= 0 && compareElements(a[j], key, c) > 0) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    // The comparator's order, or with none the natural order through Comparable.
    private int compareElements(Object a, Object b, Comparator<E> c) {
        if (c == null) {
            return ((Comparable<E>) a).compareTo((E) b);
        }
        return c.compare((E) a, (E) b);
    }
}
