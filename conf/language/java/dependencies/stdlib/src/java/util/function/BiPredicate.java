package java.util.function;

/** A condition on two arguments. */
public interface BiPredicate<T, U> {
    boolean test(T t, U u);
}
