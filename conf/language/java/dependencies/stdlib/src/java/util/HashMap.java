package java.util;

import java.util.function.BiFunction;
import java.util.function.Function;

/**
 * A map over parallel arrays of its keys and values in insertion order, searched in
 * order with equals, with the keys' hash codes, which iterates as the JDK's hash table
 * does (see HashTables). Its key set, values and entries are views of it.
 */
public class HashMap<K, V> implements Map<K, V> {
    private Object[] keys;
    private Object[] values;
    private int[] hashes;
    private boolean[] hashed;
    private int size;
    private int tableLength;

    public HashMap() {
        keys = new Object[16];
        values = new Object[16];
        hashes = new int[16];
        hashed = new boolean[16];
        tableLength = 16;
    }

    public HashMap(int initialCapacity) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException("Illegal initial capacity: " + initialCapacity);
        }
        keys = new Object[initialCapacity];
        values = new Object[initialCapacity];
        hashes = new int[initialCapacity];
        hashed = new boolean[initialCapacity];
        tableLength = HashTables.lengthFor(initialCapacity);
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

    public boolean containsValue(Object value) {
        for (int i = 0; i < size; i++) {
            if (Objects.equals(value, values[i])) {
                return true;
            }
        }
        return false;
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
        int length = HashTables.lengthAfterAdding(keys, hashes, hashed, size, tableLength, key);
        if (size == keys.length) {
            grow();
        }
        keys[size] = key;
        values[size] = value;
        hashed[size] = false;
        size = size + 1;
        tableLength = length;
        return null;
    }

    public V putIfAbsent(K key, V value) {
        V v = get(key);
        if (v == null) {
            v = put(key, value);
        }
        return v;
    }

    public V computeIfAbsent(K key, Function<K, V> mappingFunction) {
        Objects.requireNonNull(mappingFunction);
        V old = get(key);
        if (old != null) {
            return old;
        }
        V v = mappingFunction.apply(key);
        if (v != null) {
            put(key, v);
        }
        return v;
    }

    /** A key mapped to null counts as absent, as in the JDK. */
    public V merge(K key, V value, BiFunction<V, V, V> remappingFunction) {
        if (value == null || remappingFunction == null) {
            throw new NullPointerException();
        }
        V old = get(key);
        if (old == null) {
            put(key, value);
            return value;
        }
        V v = remappingFunction.apply(old, value);
        if (v == null) {
            remove(key);
        } else {
            put(key, v);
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
            hashes[j] = hashes[j + 1];
            hashed[j] = hashed[j + 1];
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

    public Set<K> keySet() {
        return new MapView<K, V, K>(this, false, MapView.KEYS);
    }

    public Collection<V> values() {
        return new MapView<K, V, V>(this, false, MapView.VALUES);
    }

    public Set<Map.Entry<K, V>> entrySet() {
        return new MapView<K, V, Map.Entry<K, V>>(this, false, MapView.ENTRIES);
    }

    /** The positions of the entries in iteration order: the hash table's, or insertion order. */
    int[] order(boolean insertionOrder) {
        if (!insertionOrder) {
            return HashTables.order(keys, hashes, hashed, size, tableLength);
        }
        int[] ordered = new int[size];
        for (int i = 0; i < size; i++) {
            ordered[i] = i;
        }
        return ordered;
    }

    /** The keys' or the values' array, in insertion order below the size. */
    Object[] held(boolean ofKeys) {
        return ofKeys ? keys : values;
    }

    Object keyAt(int i) {
        return keys[i];
    }

    Object valueAt(int i) {
        return values[i];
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
        int[] biggerHashes = new int[keys.length * 2 + 1];
        boolean[] biggerHashed = new boolean[keys.length * 2 + 1];
        for (int i = 0; i < size; i++) {
            biggerKeys[i] = keys[i];
            biggerValues[i] = values[i];
            biggerHashes[i] = hashes[i];
            biggerHashed[i] = hashed[i];
        }
        keys = biggerKeys;
        values = biggerValues;
        hashes = biggerHashes;
        hashed = biggerHashed;
    }
}
