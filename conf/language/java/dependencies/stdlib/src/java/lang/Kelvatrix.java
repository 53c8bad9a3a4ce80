package java.lang;

/** Hooks of the engine that generated stubs call. */
public final class Kelvatrix {
    public static native void evaluatePartialPath();

    public static native void unsupported();

    public static native Object unsupportedObject();
}
