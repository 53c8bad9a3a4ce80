package agreement;

/** A reading that a test mocks. */
public interface Meter {
    int reading();
}
