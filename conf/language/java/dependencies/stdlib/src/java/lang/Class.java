package java.lang;

/**
 * A class literal: the names of the class it stands for, kept as plain strings so that
 * a value of Class reads back as the class it names. Not generic: a class literal is
 * created raw.
 */
public final class Class {
    private final string simpleName;
    private final string name;
    private final string typeName;

    public Class(String simpleName, String name, String typeName) {
        this.simpleName = String.internalToString(simpleName);
        this.name = String.internalToString(name);
        this.typeName = String.internalToString(typeName);
    }

    public String getSimpleName() {
        return new String(simpleName);
    }

    public String getName() {
        return new String(name);
    }

    public String getTypeName() {
        return new String(typeName);
    }

    public String toString() {
        return new String("class ").concat(getName());
    }
}
