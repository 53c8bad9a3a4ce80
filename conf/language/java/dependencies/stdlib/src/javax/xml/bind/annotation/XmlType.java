package javax.xml.bind.annotation;

/** Maps a class to an XML schema type. */
public @interface XmlType {
    String name() default "##default";

    String[] propOrder() default {""};

    String namespace() default "##default";
}
