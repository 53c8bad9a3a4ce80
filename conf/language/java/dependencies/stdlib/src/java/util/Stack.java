package java.util;

/**
 * A last-in-first-out stack over a list, its top the last element. Out of range it
 * throws what the JDK's Vector below it throws.
 */
public class Stack<E> implements List<E> {
    private Object[] elementData;
    private int size;

    public Stack() {
        elementData = new Object[10];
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

    public void clear() {
        for (int i = 0; i < size; i++) {
            elementData[i] = null;
        }
        size = 0;
    }

    private void grow() {
        Object[] bigger = new Object[elementData.length * 2 + 1];
        for (int i = 0; i < size; i++) {
            bigger[i] = elementData[i];
        }
        elementData = bigger;
    }

    private void insert(int index, Object element) {
        if (size == elementData.length) {
            grow();
        }
        for (int i = size; i > index; i--) {
            elementData[i] = elementData[i - 1];
        }
        elementData[index] = element;
        size = size + 1;
    }

    private Object delete(int index) {
        Object oldValue = elementData[index];
        for (int i = index; i < size - 1; i++) {
            elementData[i] = elementData[i + 1];
        }
        size = size - 1;
        elementData[size] = null;
        return oldValue;
    }
    Object elementAt(int index) {
        return elementData[index];
    }
    public Iterator<E> iterator() {
        return new StackIterator<E>(this);
    }

    public E push(E item) {
        insert(size, item);
        return item;
    }

    public E pop() {
        if (size == 0) {
            throw new EmptyStackException();
        }
        Object removed = delete(size - 1);
        return (E) removed;
    }

    public E peek() {
        if (size == 0) {
            throw new EmptyStackException();
        }
        return (E) elementData[size - 1];
    }

    public boolean empty() {
        return size == 0;
    }

    public int search(Object o) {
        for (int i = size - 1; i >= 0; i--) {
            if (o == null ? elementData[i] == null : o.equals(elementData[i])) {
                return size - i;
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
        insert(size, e);
        return true;
    }

    public Object[] toArray() {
        Object[] out = new Object[size];
        for (int i = 0; i < size; i++) {
            out[i] = elementData[i];
        }
        return out;
    }

    public boolean addAll(Collection<E> c) {
        Object[] added = c.toArray();
        for (int i = 0; i < added.length; i++) {
            insert(size, added[i]);
        }
        return added.length != 0;
    }

    public boolean remove(Object o) {
        int i = indexOf(o);
        if (i >= 0) {
            delete(i);
        }
        return i >= 0;
    }

    public void add(int index, E element) {
        if (index < 0 || index > size) {
            throw new ArrayIndexOutOfBoundsException(index + " > " + size);
        }
        insert(index, element);
    }

    public E remove(int index) {
        checkIndex(index);
        Object removed = delete(index);
        return (E) removed;
    }

    private void checkIndex(int index) {
        if (index < 0 || index >= size) {
            throw new ArrayIndexOutOfBoundsException("Array index out of range: " + index);
        }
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
