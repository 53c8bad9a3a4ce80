package java.util;

/** A list and deque; the model keeps its elements in an array that grows. */
public class LinkedList<E> implements List<E>, Deque<E> {
    private Object[] elementData;
    private int size;

    public LinkedList() {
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
        return new LinkedListIterator<E>(this);
    }

    public E get(int index) {
        checkElementIndex(index);
        return (E) elementData[index];
    }

    public E set(int index, E element) {
        checkElementIndex(index);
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
            throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + size);
        }
        insert(index, element);
    }

    public E remove(int index) {
        checkElementIndex(index);
        Object removed = delete(index);
        return (E) removed;
    }

    public void addFirst(E e) {
        insert(0, e);
    }

    public void addLast(E e) {
        insert(size, e);
    }

    public boolean offerFirst(E e) {
        insert(0, e);
        return true;
    }

    public boolean offerLast(E e) {
        insert(size, e);
        return true;
    }

    public boolean offer(E e) {
        insert(size, e);
        return true;
    }

    public void push(E e) {
        insert(0, e);
    }

    public E removeFirst() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        Object removed = delete(0);
        return (E) removed;
    }

    public E removeLast() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        Object removed = delete(size - 1);
        return (E) removed;
    }

    public E pollFirst() {
        if (size == 0) {
            return null;
        }
        Object removed = delete(0);
        return (E) removed;
    }

    public E pollLast() {
        if (size == 0) {
            return null;
        }
        Object removed = delete(size - 1);
        return (E) removed;
    }

    public E getFirst() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        return (E) elementData[0];
    }

    public E getLast() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        return (E) elementData[size - 1];
    }

    public E peekFirst() {
        if (size == 0) {
            return null;
        }
        return (E) elementData[0];
    }

    public E peekLast() {
        if (size == 0) {
            return null;
        }
        return (E) elementData[size - 1];
    }

    public E remove() {
        Object first = removeFirst();
        return (E) first;
    }

    public E poll() {
        Object first = pollFirst();
        return (E) first;
    }

    public E element() {
        Object first = getFirst();
        return (E) first;
    }

    public E peek() {
        Object first = peekFirst();
        return (E) first;
    }

    public E pop() {
        Object first = removeFirst();
        return (E) first;
    }

    private void checkElementIndex(int index) {
        if (index < 0 || index >= size) {
            throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + size);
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
