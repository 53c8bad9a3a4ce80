package kelvatrix;

/** The support class of generated tests: assumptions and assertions the engine understands. */
public final class Kelvatrix {
    private Kelvatrix() {
    }

    public static void assume(boolean condition) {
        nativeAssume(condition);
    }

    public static void assertTrue(boolean condition) {
        nativeAssertTrue(condition);
    }

    public static void evaluatePartialPath() {
        nativeEvaluatePartialPath();
    }

    private static native void nativeAssume(boolean condition);

    private static native void nativeAssertTrue(boolean condition);

    private static native void nativeEvaluatePartialPath();
}
