package java.util;

/** The iterator of a Stack, from the first element on. */
class StackIterator<E> implements Iterator<E> {
    private final Stack<E> list;
    private int cursor;

    StackIterator(Stack<E> list) {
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
