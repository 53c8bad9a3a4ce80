package java.util;

/**
 * The keys, values or entries of a hash map (or of a linked one) as the map held them
 * when the view was taken, in the map's iteration order. The model keeps no second
 * reference to the map, so removing through the view is not supported.
 */
class MapView<K, V, E> implements Set<E> {
    static final int KEYS = 0;
    static final int VALUES = 1;
    static final int ENTRIES = 2;

    private final HashMap<K, V> map;
    private final boolean insertionOrder;
    private final int kind;

    MapView(HashMap<K, V> map, boolean insertionOrder, int kind) {
        this.map = map;
        this.insertionOrder = insertionOrder;
        this.kind = kind;
    }

    public int size() {
        return map.size();
    }

    public boolean isEmpty() {
        return map.size() == 0;
    }

    public boolean contains(Object o) {
        if (kind == KEYS) {
            return map.containsKey(o);
        }
        if (kind == VALUES) {
            return map.containsValue(o);
        }
        if (!(o instanceof Map.Entry)) {
            return false;
        }
        Map.Entry<K, V> e = (Map.Entry<K, V>) o;
        Object key = e.getKey();
        return map.containsKey(key) && Objects.equals(map.get(key), e.getValue());
    }

    public boolean add(E e) {
        throw new UnsupportedOperationException();
    }

    public boolean addAll(Collection<E> c) {
        throw new UnsupportedOperationException();
    }

    public boolean remove(Object o) {
        Kelvatrix.unsupported();
        return false;
    }

    public void clear() {
        Kelvatrix.unsupported();
    }

    public Iterator<E> iterator() {
        if (kind == ENTRIES) {
            return new MapEntryIterator<K, V, E>(ordered(KEYS), ordered(VALUES));
        }
        if (insertionOrder) {
            // The map's arrays are in insertion order already, and values in the engine.
            return new SetIterator<E>(map.held(kind == KEYS), map.size());
        }
        Object[] ordered = toArray();
        return new SetIterator<E>(ordered, ordered.length);
    }

    /**
     * The keys or values in iteration order. Entries are not held in an Object array: one
     * read back from it would lose its class on the path, so that path ends.
     */
    public Object[] toArray() {
        if (kind == ENTRIES) {
            Kelvatrix.unsupported();
        }
        return ordered(kind);
    }

    private Object[] ordered(int part) {
        int[] order = map.order(insertionOrder);
        Object[] ordered = new Object[order.length];
        for (int i = 0; i < order.length; i++) {
            if (part == KEYS) {
                ordered[i] = map.keyAt(order[i]);
            } else {
                ordered[i] = map.valueAt(order[i]);
            }
        }
        return ordered;
    }
}
