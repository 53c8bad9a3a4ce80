package java.lang;

/** The base of everything thrown; it keeps the message only, no cause and no stack. */
public class Throwable implements java.io.Serializable {
    private String detailMessage;

    public Throwable() {
    }

    public Throwable(String message) {
        detailMessage = message;
    }

    public Throwable(String message, Throwable cause) {
        detailMessage = message;
    }

    public Throwable(Throwable cause) {
        if (cause != null) {
            detailMessage = cause.toString();
        }
    }

    public String getMessage() {
        return detailMessage;
    }

    public String getLocalizedMessage() {
        return getMessage();
    }
}
