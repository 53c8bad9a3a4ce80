package kelvatrix;

/** A stand-in for the program's support archive in the tests of the Java test runs. */
public final class Kelvatrix {
	private Kelvatrix() {
	}

	public static void assertTrue(boolean condition) {
		if (!condition) {
			throw new AssertionError();
		}
	}
}
