package java.util;

import java.util.function.BiFunction;
import java.util.function.Function;

/**
 * A map that iterates in insertion order; putting a key again keeps its place. It is a
 * hash map of its own, whose insertion order it walks. A value of the hash map is held as
 * Object before it is returned as this map's V, which the translator would take for
 * the hash map's own V.
 */
public class LinkedHashMap<K, V> implements Map<K, V> {
    private final HashMap<K, V> entries;

    public LinkedHashMap() {
        entries = new HashMap<K, V>();
    }

    public LinkedHashMap(int initialCapacity) {
        entries = new HashMap<K, V>(initialCapacity);
    }

    public int size() {
        return entries.size();
    }

    public boolean isEmpty() {
        return entries.isEmpty();
    }

    public boolean containsKey(Object key) {
        return entries.containsKey(key);
    }

    public boolean containsValue(Object value) {
        return entries.containsValue(value);
    }

    public V get(Object key) {
        Object v = entries.get(key);
        return (V) v;
    }

    public V getOrDefault(Object key, V defaultValue) {
        Object v = entries.getOrDefault(key, defaultValue);
        return (V) v;
    }

    public V put(K key, V value) {
        Object v = entries.put(key, value);
        return (V) v;
    }

    public V putIfAbsent(K key, V value) {
        Object v = entries.putIfAbsent(key, value);
        return (V) v;
    }

    public V computeIfAbsent(K key, Function<K, V> mappingFunction) {
        Object v = entries.computeIfAbsent(key, mappingFunction);
        return (V) v;
    }

    public V merge(K key, V value, BiFunction<V, V, V> remappingFunction) {
        Object v = entries.merge(key, value, remappingFunction);
        return (V) v;
    }

    public V remove(Object key) {
        Object v = entries.remove(key);
        return (V) v;
    }

    public void clear() {
        entries.clear();
    }

    public Set<K> keySet() {
        return new MapView<K, V, K>(entries, true, MapView.KEYS);
    }

    public Collection<V> values() {
        return new MapView<K, V, V>(entries, true, MapView.VALUES);
    }

    public Set<Map.Entry<K, V>> entrySet() {
        return new MapView<K, V, Map.Entry<K, V>>(entries, true, MapView.ENTRIES);
    }
}
