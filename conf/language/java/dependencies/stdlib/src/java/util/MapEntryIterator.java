package java.util;

/**
 * Walks the entries of a map view: each entry is made from the keys and values taken
 * with the view, in the map's iteration order.
 */
class MapEntryIterator<K, V, E> implements Iterator<E> {
    private final Object[] keys;
    private final Object[] values;
    private int cursor;

    MapEntryIterator(Object[] keys, Object[] values) {
        this.keys = keys;
        this.values = values;
    }

    public boolean hasNext() {
        return cursor < keys.length;
    }

    public E next() {
        if (cursor >= keys.length) {
            throw new NoSuchElementException();
        }
        Map.Entry<K, V> entry = new MapEntry<K, V>((K) keys[cursor], (V) values[cursor]);
        cursor = cursor + 1;
        return (E) entry;
    }
}
