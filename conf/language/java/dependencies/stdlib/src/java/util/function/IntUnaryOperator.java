package java.util.function;

/** A function from int to int. */
@FunctionalInterface
public interface IntUnaryOperator {
    int applyAsInt(int operand);
}
