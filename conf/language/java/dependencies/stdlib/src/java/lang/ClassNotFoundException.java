package java.lang;

/** Thrown when a class cannot be found by name. */
public class ClassNotFoundException extends ReflectiveOperationException {
    private Throwable ex;

    public ClassNotFoundException() {
        super();
    }

    public ClassNotFoundException(String s) {
        super(s);
    }

    public ClassNotFoundException(String s, Throwable ex) {
        super(s);
        this.ex = ex;
    }

    public Throwable getException() {
        return ex;
    }
}
