package javax.xml.bind.annotation;

/** Which members of a class are mapped to XML by default. */
public enum XmlAccessType {
    PROPERTY,
    FIELD,
    PUBLIC_MEMBER,
    NONE
}
