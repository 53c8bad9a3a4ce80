package java.util;

import java.util.function.ToIntFunction;

/** An order on objects given apart from them. */
@FunctionalInterface
public interface Comparator<T> {
    int compare(T o1, T o2);

    static <T> Comparator<T> comparingInt(ToIntFunction<T> keyExtractor) {
        Objects.requireNonNull(keyExtractor);
        return new IntKeyComparator<T>(keyExtractor);
    }
}
