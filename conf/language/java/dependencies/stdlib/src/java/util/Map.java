package java.util;

/** Keys mapped to values. */
public interface Map<K, V> {
    int size();

    boolean isEmpty();

    boolean containsKey(Object key);

    V get(Object key);

    V getOrDefault(Object key, V defaultValue);

    V put(K key, V value);

    V remove(Object key);

    V putIfAbsent(K key, V value);

    void clear();

    /** One key and its value. */
    interface Entry<K, V> {
        K getKey();

        V getValue();
    }
}
