package java.lang;

/** The base of every enum's companion class: the constant's name and position. */
public abstract class Enum<E extends Enum<E>> {
    private final string name;
    private final int ordinal;

    protected Enum(string name, int ordinal) {
        this.name = name;
        this.ordinal = ordinal;
    }
}
