package java.lang;

/** A task without arguments or result. */
public interface Runnable {
    void run();
}
