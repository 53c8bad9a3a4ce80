package java.util;

/**
 * A list in an array that grows on demand. Elements are held as Object, in locals
 * too, and cast to E only where a method returns one.
 */
public class ArrayList<E> implements List<E> {
    private Object[] elementData;
    private int size;

    public ArrayList() {
        elementData = new Object[10];
    }

    public ArrayList(int initialCapacity) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException("Illegal Capacity: " + initialCapacity);
        }
        elementData = new Object[initialCapacity];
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

    public int indexOf(Object o) {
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

    public E get(int index) {
        checkIndex(index);
        return (E) elementData[index];
    }

    public E set(int index, E element) {
        checkIndex(index);
        Object oldValue = elementData[index];
        elementData[index] = element;
        return (E) oldValue;
    }

    public boolean add(E e) {
        if (size == elementData.length) {
            grow();
        }
        elementData[size] = e;
        size = size + 1;
        return true;
    }

    public boolean addAll(Collection<E> c) {
        // The elements are taken first, so a list adds itself once.
        Object[] added = c.toArray();
        for (int i = 0; i < added.length; i++) {
            add((E) added[i]);
        }
        return added.length != 0;
    }

    public Object[] toArray() {
        Object[] out = new Object[size];
        for (int i = 0; i < size; i++) {
            out[i] = elementData[i];
        }
        return out;
    }

    public void add(int index, E element) {
        if (index < 0 || index > size) {
            throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + size);
        }
        if (size == elementData.length) {
            grow();
        }
        for (int i = size; i > index; i--) {
            elementData[i] = elementData[i - 1];
        }
        elementData[index] = element;
        size = size + 1;
    }

    public E remove(int index) {
        checkIndex(index);
        Object oldValue = elementData[index];
        for (int i = index; i < size - 1; i++) {
            elementData[i] = elementData[i + 1];
        }
        size = size - 1;
        elementData[size] = null;
        return (E) oldValue;
    }

    public boolean remove(Object o) {
        int i = indexOf(o);
        if (i < 0) {
            return false;
        }
        remove(i);
        return true;
    }

    public void clear() {
        for (int i = 0; i < size; i++) {
            elementData[i] = null;
        }
        size = 0;
    }

    public Iterator<E> iterator() {
        return new ArrayListIterator<E>(this);
    }

    private void checkIndex(int index) {
        if (index < 0 || index >= size) {
            throw new IndexOutOfBoundsException("Index " + index + " out of bounds for length " + size);
        }
    }

    private void grow() {
        Object[] bigger = new Object[elementData.length * 2 + 1];
        for (int i = 0; i < size; i++) {
            bigger[i] = elementData[i];
        }
        elementData = bigger;
    }

    public void sort(Comparator<E> c) {
        // Stable, as the JDK's merge sort is, so equal elements keep their order.
        for (int i = 1; i < size; i++) {
            Object key = elementData[i];
            int j = i - 1;
            while (j >= 0 && compareElements(elementData[j], key, c) > 0) {
                elementData[j + 1] = elementData[j];
                j--;
            }
            elementData[j + 1] = key;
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
