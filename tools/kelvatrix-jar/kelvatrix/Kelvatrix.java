package kelvatrix;

/**
 * The support class of generated tests on the real JVM. Its public methods are those of
 * the model class the engine explores, where they become assumptions and assertions.
 */
public final class Kelvatrix {
    private Kelvatrix() {
    }

    /** Fails the test when the assumption it was generated under does not hold. */
    public static void assume(boolean condition) {
        if (!condition) {
            throw new AssertionError();
        }
    }

    /** Fails the test when the condition does not hold. */
    public static void assertTrue(boolean condition) {
        if (!condition) {
            throw new AssertionError();
        }
    }

    /** Marks where the engine stopped a path; nothing happens on the real JVM. */
    public static void evaluatePartialPath() {
    }
}
