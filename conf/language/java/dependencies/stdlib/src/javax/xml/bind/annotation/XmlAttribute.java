package javax.xml.bind.annotation;

/** Maps a property to an XML attribute. */
public @interface XmlAttribute {
    String name() default "##default";

    boolean required() default false;

    String namespace() default "##default";
}
