package java.lang.annotation;

/** Marks an annotation that may be repeated. */
public @interface Repeatable {
    Class<? extends Annotation> value();
}
