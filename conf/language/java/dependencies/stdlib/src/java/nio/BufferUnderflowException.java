package java.nio;

/** Thrown when a buffer operation goes past the buffer's limit. */
public class BufferUnderflowException extends RuntimeException {
    public BufferUnderflowException() {
    }
}
