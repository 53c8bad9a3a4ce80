package java.lang;

/** The root of the class hierarchy; its natives are the engine's own. */
public class Object {
    public native int hashCode();

    public native boolean equals(Object obj);

    public native String toString();
}
