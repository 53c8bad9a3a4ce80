package java.lang;

/** Marks an element that should no longer be used. */
public @interface Deprecated {
    String since() default "";

    boolean forRemoval() default false;
}
