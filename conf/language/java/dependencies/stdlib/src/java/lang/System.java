package java.lang;

import java.io.PrintStream;

/** The standard streams. */
public final class System {
    public static final PrintStream out = new PrintStream();
    public static final PrintStream err = new PrintStream();

    private System() {
    }
}
