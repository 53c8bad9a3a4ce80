package java.util.function;

/** A function of two ints to an int. */
public interface IntBinaryOperator {
    int applyAsInt(int left, int right);
}
