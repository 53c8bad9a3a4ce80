package java.util.function;

/** A function of one argument. */
@FunctionalInterface
public interface Function<T, R> {
    R apply(T t);
}
