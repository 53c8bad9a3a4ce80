package java.util;

/** A map in insertion order, over two parallel arrays searched in order. */
public class LinkedHashMap<K, V> implements Map<K, V> {
    private Object[] keys;
    private Object[] values;
    private int size;

    public LinkedHashMap() {
        keys = new Object[16];
        values = new Object[16];
    }

    public LinkedHashMap(int initialCapacity) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException("Illegal initial capacity: " + initialCapacity);
        }
        keys = new Object[initialCapacity];
        values = new Object[initialCapacity];
    }

    public int size() {
        return size;
    }

    public boolean isEmpty() {
        return size == 0;
    }

    public boolean containsKey(Object key) {
        return indexOfKey(key) >= 0;
    }

    public V get(Object key) {
        int i = indexOfKey(key);
        if (i < 0) {
            return null;
        }
        return (V) values[i];
    }

    public V getOrDefault(Object key, V defaultValue) {
        int i = indexOfKey(key);
        if (i < 0) {
            return defaultValue;
        }
        return (V) values[i];
    }

    public V put(K key, V value) {
        int i = indexOfKey(key);
        if (i >= 0) {
            Object oldValue = values[i];
            values[i] = value;
            return (V) oldValue;
        }
        if (size == keys.length) {
            grow();
        }
        keys[size] = key;
        values[size] = value;
        size = size + 1;
        return null;
    }

    public V putIfAbsent(K key, V value) {
        V v = get(key);
        if (v == null) {
            v = put(key, value);
        }
        return v;
    }

    public V remove(Object key) {
        int i = indexOfKey(key);
        if (i < 0) {
            return null;
        }
        Object oldValue = values[i];
        for (int j = i; j < size - 1; j++) {
            keys[j] = keys[j + 1];
            values[j] = values[j + 1];
        }
        size = size - 1;
        keys[size] = null;
        values[size] = null;
        return (V) oldValue;
    }

    public void clear() {
        for (int i = 0; i < size; i++) {
            keys[i] = null;
            values[i] = null;
        }
        size = 0;
    }

    private int indexOfKey(Object key) {
        for (int i = 0; i < size; i++) {
            if (key == null) {
                if (keys[i] == null) {
                    return i;
                }
            } else if (key.equals(keys[i])) {
                return i;
            }
        }
        return -1;
    }

    private void grow() {
        Object[] biggerKeys = new Object[keys.length * 2 + 1];
        Object[] biggerValues = new Object[keys.length * 2 + 1];
        for (int i = 0; i < size; i++) {
            biggerKeys[i] = keys[i];
            biggerValues[i] = values[i];
        }
        keys = biggerKeys;
        values = biggerValues;
    }
}
