package agreement;

/** An enum's own methods over `this`, and enum values compared as objects. */
public enum Levels {
    LOW, MID, HIGH;

    public boolean isLow() {
        return this == LOW;
    }

    public int weight() {
        switch (this) {
            case LOW:
                return 1;
            case MID:
                return 5;
            default:
                return 10;
        }
    }

    public boolean same(Levels other) {
        return this == other;
    }

    public boolean equalTo(Levels other) {
        return equals(other);
    }

    public String text() {
        return "L:" + this;
    }

    public String viaObject() {
        Object o = this;
        return o.toString();
    }

    public static boolean isMid(Object o) {
        return o == MID;
    }

    public static int position(Levels l) {
        return l.ordinal();
    }
}
