package javax.xml.bind.annotation;

/** Maps a class to a root XML element. */
public @interface XmlRootElement {
    String namespace() default "##default";

    String name() default "##default";
}
