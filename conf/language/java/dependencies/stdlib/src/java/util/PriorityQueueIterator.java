package java.util;

/** The iterator of a PriorityQueue, from the first element on. */
class PriorityQueueIterator<E> implements Iterator<E> {
    private final PriorityQueue<E> list;
    private int cursor;

    PriorityQueueIterator(PriorityQueue<E> list) {
        this.list = list;
    }

    public boolean hasNext() {
        return cursor < list.size();
    }

    public E next() {
        if (cursor >= list.size()) {
            throw new NoSuchElementException();
        }
        Object element = list.elementAt(cursor);
        cursor = cursor + 1;
        return (E) element;
    }
}
