package java.lang;

/** Marks a method that overrides another. */
public @interface Override {
}
