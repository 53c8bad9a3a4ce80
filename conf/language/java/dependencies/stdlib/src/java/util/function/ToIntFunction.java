package java.util.function;

/** A function to int. */
public interface ToIntFunction<T> {
    int applyAsInt(T value);
}
