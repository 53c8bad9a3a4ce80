package javax.xml.bind.annotation;

/** Maps a property to an XML element. */
public @interface XmlElement {
    String name() default "##default";

    boolean nillable() default false;

    boolean required() default false;

    String namespace() default "##default";

    String defaultValue() default "\u0000";
}
