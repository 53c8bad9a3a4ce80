package java.util;

/** The iterator of an ArrayDeque, from the first element on. */
class ArrayDequeIterator<E> implements Iterator<E> {
    private final ArrayDeque<E> list;
    private int cursor;

    ArrayDequeIterator(ArrayDeque<E> list) {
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
