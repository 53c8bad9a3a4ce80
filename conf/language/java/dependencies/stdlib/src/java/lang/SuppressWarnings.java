package java.lang;

/** Turns compiler warnings off. */
public @interface SuppressWarnings {
    String[] value();
}
