package java.util;

/** An order on objects given apart from them. */
@FunctionalInterface
public interface Comparator<T> {
    int compare(T o1, T o2);
}
