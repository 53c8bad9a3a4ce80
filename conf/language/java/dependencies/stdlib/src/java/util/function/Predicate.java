package java.util.function;

/** A condition on one argument. */
public interface Predicate<T> {
    boolean test(T t);
}
