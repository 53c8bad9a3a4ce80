package java.util.function;

/** A condition on an int. */
public interface IntPredicate {
    boolean test(int value);
}
