package java.lang.annotation;

/** Where an annotation may stand. */
public @interface Target {
    ElementType[] value();
}
