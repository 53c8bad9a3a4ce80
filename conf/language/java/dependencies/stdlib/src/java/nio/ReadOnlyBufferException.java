package java.nio;

/** Thrown when a read-only buffer is written. */
public class ReadOnlyBufferException extends UnsupportedOperationException {
    public ReadOnlyBufferException() {
    }
}
