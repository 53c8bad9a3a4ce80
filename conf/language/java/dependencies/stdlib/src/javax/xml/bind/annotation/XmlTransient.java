package javax.xml.bind.annotation;

/** Keeps a property out of the XML form. */
public @interface XmlTransient {
}
