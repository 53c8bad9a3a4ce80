package java.util;

/** The iterator of the list of Arrays.asList. */
class ArraysListIterator<E> implements Iterator<E> {
    private final ArraysList<E> list;
    private int cursor;

    ArraysListIterator(ArraysList<E> list) {
        this.list = list;
    }

    public boolean hasNext() {
        return cursor < list.size();
    }

    public E next() {
        if (cursor >= list.size()) {
            throw new NoSuchElementException();
        }
        Object element = list.get(cursor);
        cursor = cursor + 1;
        return (E) element;
    }
}
