package java.lang.annotation;

/** Marks an annotation that documentation shows. */
public @interface Documented {
}
