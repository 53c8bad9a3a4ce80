package java.util;

import java.util.function.BiFunction;
import java.util.function.Function;

/** Keys mapped to values. */
public interface Map<K, V> {
    int size();

    boolean isEmpty();

    boolean containsKey(Object key);

    boolean containsValue(Object value);

    V get(Object key);

    V getOrDefault(Object key, V defaultValue);

    V put(K key, V value);

    V remove(Object key);

    V putIfAbsent(K key, V value);

    V computeIfAbsent(K key, Function<K, V> mappingFunction);

    V merge(K key, V value, BiFunction<V, V, V> remappingFunction);

    void clear();

    Set<K> keySet();

    Collection<V> values();

    Set<Map.Entry<K, V>> entrySet();

    /** One key and its value. */
    interface Entry<K, V> {
        K getKey();

        V getValue();

        V setValue(V value);
    }
}
