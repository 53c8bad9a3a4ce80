package javax.xml.bind.annotation;

/** Chooses which members are mapped by default. */
public @interface XmlAccessorType {
    XmlAccessType value() default XmlAccessType.PUBLIC_MEMBER;
}
