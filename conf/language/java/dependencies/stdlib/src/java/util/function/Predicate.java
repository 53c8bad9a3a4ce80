package java.util.function;

/** A condition on one argument. */
@FunctionalInterface
public interface Predicate<T> {
    boolean test(T t);
}
