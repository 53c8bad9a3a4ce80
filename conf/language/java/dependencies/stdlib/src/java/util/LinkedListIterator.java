package java.util;

/** The iterator of a LinkedList, from the first element on. */
class LinkedListIterator<E> implements Iterator<E> {
    private final LinkedList<E> list;
    private int cursor;

    LinkedListIterator(LinkedList<E> list) {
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
