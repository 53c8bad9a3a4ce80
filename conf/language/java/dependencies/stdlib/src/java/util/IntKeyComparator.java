package java.util;

import java.util.function.ToIntFunction;

/** The order of Comparator.comparingInt: by the int key each object gives. */
class IntKeyComparator<T> implements Comparator<T> {
    private final ToIntFunction<T> key;

    IntKeyComparator(ToIntFunction<T> key) {
        this.key = key;
    }

    public int compare(T a, T b) {
        return Integer.compare(key.applyAsInt(a), key.applyAsInt(b));
    }
}
