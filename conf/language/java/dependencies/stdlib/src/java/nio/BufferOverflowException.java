package java.nio;

/** Thrown when a buffer operation goes past the buffer's limit. */
public class BufferOverflowException extends RuntimeException {
    public BufferOverflowException() {
    }
}
