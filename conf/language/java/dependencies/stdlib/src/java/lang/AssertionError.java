package java.lang;

/** Thrown when an assertion fails. */
public class AssertionError extends Error {
    public AssertionError() {
    }

    public AssertionError(Object detailMessage) {
        super(String.valueOf(detailMessage));
    }
}
