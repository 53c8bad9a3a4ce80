package java.util.function;

/** A function of two arguments of one type to that type. */
@FunctionalInterface
public interface BinaryOperator<T> extends BiFunction<T, T, T> {
}
