package org.springframework.web.bind;

/** A request that lacks a required parameter. */
public class MissingServletRequestParameterException extends ServletRequestBindingException {
    private final String parameterName;
    private final String parameterType;

    public MissingServletRequestParameterException(String parameterName, String parameterType) {
        super("Required request parameter '" + parameterName + "' for method parameter type " + parameterType
                + " is not present");
        this.parameterName = parameterName;
        this.parameterType = parameterType;
    }

    public String getParameterName() {
        return parameterName;
    }

    public String getParameterType() {
        return parameterType;
    }
}
