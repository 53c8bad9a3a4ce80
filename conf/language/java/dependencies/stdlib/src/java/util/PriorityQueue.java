package java.util;

/**
 * A priority queue as the JDK's binary heap: the same sifts in the same order, so that
 * its array, and with it iteration, holds the elements where the JDK's does.
 */
public class PriorityQueue<E> implements Queue<E> {
    private Object[] elementData;
    private int size;
    private final Comparator<E> comparator;

    public PriorityQueue() {
        elementData = new Object[11];
        comparator = null;
    }

    public PriorityQueue(int initialCapacity) {
        if (initialCapacity < 1) {
            throw new IllegalArgumentException();
        }
        elementData = new Object[initialCapacity];
        comparator = null;
    }

    public PriorityQueue(Comparator<E> comparator) {
        elementData = new Object[11];
        this.comparator = comparator;
    }

    public PriorityQueue(int initialCapacity, Comparator<E> comparator) {
        if (initialCapacity < 1) {
            throw new IllegalArgumentException();
        }
        elementData = new Object[initialCapacity];
        this.comparator = comparator;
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

    private int indexOf(Object o) {
        if (o != null) {
            for (int i = 0; i < size; i++) {
                if (o.equals(elementData[i])) {
                    return i;
                }
            }
        }
        return -1;
    }

    Object elementAt(int index) {
        return elementData[index];
    }

    public Iterator<E> iterator() {
        return new PriorityQueueIterator<E>(this);
    }

    public void clear() {
        for (int i = 0; i < size; i++) {
            elementData[i] = null;
        }
        size = 0;
    }

    public boolean add(E e) {
        return offer(e);
    }

    public boolean offer(E e) {
        if (e == null) {
            throw new NullPointerException();
        }
        int i = size;
        if (i >= elementData.length) {
            grow();
        }
        siftUp(i, e);
        size = i + 1;
        return true;
    }

    public E peek() {
        if (size == 0) {
            return null;
        }
        return (E) elementData[0];
    }

    public E element() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        return (E) elementData[0];
    }

    public E poll() {
        if (size == 0) {
            return null;
        }
        Object result = elementData[0];
        size = size - 1;
        int n = size;
        Object x = elementData[n];
        elementData[n] = null;
        if (n > 0) {
            siftDown(0, x, n);
        }
        return (E) result;
    }

    public E remove() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        Object first = poll();
        return (E) first;
    }

    public boolean remove(Object o) {
        int i = indexOf(o);
        if (i == -1) {
            return false;
        }
        size = size - 1;
        int s = size;
        if (s == i) {
            elementData[i] = null;
        } else {
            Object moved = elementData[s];
            elementData[s] = null;
            siftDown(i, moved, s);
            if (elementData[i] == moved) {
                siftUp(i, moved);
            }
        }
        return true;
    }

    // Natural order goes through Comparable, as the JDK's cast does (and fails).
    private int compare(Object a, Object b) {
        if (comparator != null) {
            return comparator.compare((E) a, (E) b);
        }
        return ((Comparable<E>) a).compareTo((E) b);
    }

    private void siftUp(int k, Object x) {
        if (comparator == null) {
            // The JDK casts even the first element, which has nothing to compare with.
            Comparable<E> key = (Comparable<E>) x;
        }
        while (k > 0) {
            int parent = (k - 1) >>> 1;
            Object e = elementData[parent];
            if (compare(x, e) >= 0) {
                break;
            }
            elementData[k] = e;
            k = parent;
        }
        elementData[k] = x;
    }

    private void siftDown(int k, Object x, int n) {
        int half = n >>> 1;
        while (k < half) {
            int child = (k << 1) + 1;
            Object c = elementData[child];
            int right = child + 1;
            if (right < n && compare(c, elementData[right]) > 0) {
                child = right;
                c = elementData[child];
            }
            if (compare(x, c) <= 0) {
                break;
            }
            elementData[k] = c;
            k = child;
        }
        elementData[k] = x;
    }

    private void grow() {
        Object[] bigger = new Object[elementData.length * 2 + 2];
        for (int i = 0; i < size; i++) {
            bigger[i] = elementData[i];
        }
        elementData = bigger;
    }
}
