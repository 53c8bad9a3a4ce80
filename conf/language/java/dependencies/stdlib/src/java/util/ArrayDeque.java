package java.util;

/**
 * A deque in an array that grows, its head at index 0 (the JDK's is circular; no
 * caller sees where the head lies). It holds no null.
 */
public class ArrayDeque<E> implements Deque<E> {
    private Object[] elementData;
    private int size;

    public ArrayDeque() {
        elementData = new Object[16];
    }

    public ArrayDeque(int numElements) {
        // As the JDK's: any number is a hint, a negative one too.
        if (numElements < 1) {
            numElements = 1;
        }
        elementData = new Object[numElements];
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
        return new ArrayDequeIterator<E>(this);
    }

    public void addFirst(E e) {
        insert(0, Objects.requireNonNull(e));
    }

    public void addLast(E e) {
        insert(size, Objects.requireNonNull(e));
    }

    public boolean offerFirst(E e) {
        addFirst(e);
        return true;
    }

    public boolean offerLast(E e) {
        addLast(e);
        return true;
    }

    public boolean add(E e) {
        addLast(e);
        return true;
    }

    public boolean offer(E e) {
        addLast(e);
        return true;
    }

    public void push(E e) {
        addFirst(e);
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
}
