package java.lang;

/** Asserts that a variadic method handles its array safely. */
public @interface SafeVarargs {
}
