package java.util;

/**
 * One entry of a hash map as the map held it. The model keeps no second reference to
 * the map, so setting the value through the entry is not supported.
 */
class MapEntry<K, V> implements Map.Entry<K, V> {
    private final K key;
    private final V value;

    MapEntry(K key, V value) {
        this.key = key;
        this.value = value;
    }

    public K getKey() {
        return key;
    }

    public V getValue() {
        return value;
    }

    public V setValue(V value) {
        Kelvatrix.unsupported();
        return this.value;
    }
}
