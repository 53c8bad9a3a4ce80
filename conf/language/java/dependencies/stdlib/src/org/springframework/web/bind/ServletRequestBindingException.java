package org.springframework.web.bind;

/** A request whose parameters cannot be bound to a handler's arguments. */
public class ServletRequestBindingException extends Exception {
    public ServletRequestBindingException(String msg) {
        super(msg);
    }

    public ServletRequestBindingException(String msg, Throwable cause) {
        super(msg, cause);
    }
}
