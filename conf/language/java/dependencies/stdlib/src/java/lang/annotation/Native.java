package java.lang.annotation;

/** Marks a constant that native code may read. */
public @interface Native {
}
