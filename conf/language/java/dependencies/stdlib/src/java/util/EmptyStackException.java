package java.util;

/** What Stack's pop and peek throw on an empty stack. */
public class EmptyStackException extends RuntimeException {
    public EmptyStackException() {
        super();
    }
}
