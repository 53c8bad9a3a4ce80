package java.lang;

/** A growable string kept as the engine's primitive string. */
public final class StringBuilder implements CharSequence {
    private string value;

    public StringBuilder() {
        this.value = "";
    }

    public StringBuilder(int capacity) {
        if (capacity < 0) {
            throw new NegativeArraySizeException();
        }
        this.value = "";
    }

    public StringBuilder(String str) {
        if (str == null) {
            throw new NullPointerException();
        }
        this.value = String.internalToString(str);
    }

    public StringBuilder append(String str) {
        value = value + String.internalToString(str);
        return this;
    }

    public StringBuilder append(Object obj) {
        value = value + String.internalToString(obj);
        return this;
    }

    public StringBuilder append(StringBuilder sb) {
        if (sb == null) {
            value = value + "null";
        } else {
            value = value + sb.value;
        }
        return this;
    }

    public StringBuilder append(char[] str) {
        return append(str, 0, str.length);
    }

    public StringBuilder append(char[] str, int offset, int len) {
        int end = offset + len;
        if (offset < 0 || offset > end || end > str.length) {
            throw new IndexOutOfBoundsException("start " + offset + ", end " + end + ", length " + str.length);
        }
        for (int i = offset; i < end; i++) {
            value = value + Character.toPrimitiveString(str[i]);
        }
        return this;
    }

    public StringBuilder append(int i) {
        value = value + Integer.toPrimitiveString(i);
        return this;
    }

    public StringBuilder append(long l) {
        value = value + Long.toPrimitiveString(l);
        return this;
    }

    public StringBuilder append(char c) {
        value = value + Character.toPrimitiveString(c);
        return this;
    }

    public StringBuilder append(boolean b) {
        if (b) {
            value = value + "true";
        } else {
            value = value + "false";
        }
        return this;
    }

    public int length() {
        return value.length;
    }

    public boolean isEmpty() {
        return value.length == 0;
    }

    public char charAt(int index) {
        return toString().charAt(index);
    }

    public void setCharAt(int index, char ch) {
        String current = toString();
        if (index < 0 || index >= value.length) {
            throw new StringIndexOutOfBoundsException();
        }
        value = String.internalToString(current.substring(0, index)) + Character.toPrimitiveString(ch)
                + String.internalToString(current.substring(index + 1));
    }

    public StringBuilder deleteCharAt(int index) {
        String current = toString();
        if (index < 0 || index >= value.length) {
            throw new StringIndexOutOfBoundsException();
        }
        value = String.internalToString(current.substring(0, index))
                + String.internalToString(current.substring(index + 1));
        return this;
    }

    public String substring(int start) {
        return toString().substring(start);
    }

    public String substring(int start, int end) {
        return toString().substring(start, end);
    }

    public int indexOf(String str) {
        return toString().indexOf(str);
    }

    public StringBuilder reverse() {
        String current = toString();
        string reversed = "";
        for (int i = current.length() - 1; i >= 0; i--) {
            reversed = reversed + Character.toPrimitiveString(current.charAt(i));
        }
        value = reversed;
        return this;
    }

    public String toString() {
        return new String(value);
    }
}
