package java.util;

/** Walks a snapshot of a collection's elements in the order the collection gave them. */
class SetIterator<E> implements Iterator<E> {
    private final Object[] elements;
    private final int size;
    private int cursor;

    SetIterator(Object[] elements, int size) {
        this.elements = elements;
        this.size = size;
    }

    public boolean hasNext() {
        return cursor < size;
    }

    public E next() {
        if (cursor >= size) {
            throw new NoSuchElementException();
        }
        Object element = elements[cursor];
        cursor = cursor + 1;
        return (E) element;
    }
}
