package java.util.function;

/** An operation on one argument without result. */
@FunctionalInterface
public interface Consumer<T> {
    void accept(T t);
}
