package java.util.function;

/** A function from int to int. */
public interface IntUnaryOperator {
    int applyAsInt(int operand);
}
