package java.lang;

/** A class literal: the names of the class it stands for. */
public final class Class<T> {
    private final String simpleName;
    private final String name;
    private final String typeName;

    public Class(String simpleName, String name, String typeName) {
        this.simpleName = simpleName;
        this.name = name;
        this.typeName = typeName;
    }

    public String getSimpleName() {
        return simpleName;
    }

    public String getName() {
        return name;
    }

    public String toString() {
        return new String("class ").concat(name);
    }
}
