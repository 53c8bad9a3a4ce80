package java.lang;

/** A string object wrapping the engine's primitive string. */
public final class String implements java.io.Serializable, Comparable<String>, CharSequence {
    private final string value;

    public String() {
        this.value = "";
    }

    public String(string value) {
        this.value = value;
    }

    public int length() {
        return value.length;
    }

    public boolean isEmpty() {
        return value.length == 0;
    }

    public char charAt(int index) {
        if (index < 0 || index >= value.length) {
            throw new StringIndexOutOfBoundsException();
        }
        return nativeCharAt(index);
    }

    public boolean startsWith(String prefix) {
        return nativeStartsWith(prefix.value);
    }

    public boolean endsWith(String suffix) {
        return nativeEndsWith(suffix.value);
    }

    public int indexOf(int ch) {
        return indexOf(ch, 0);
    }

    public int indexOf(int ch, int fromIndex) {
        if (ch < 0 || ch > 0x10FFFF) {
            return -1;
        }
        if (fromIndex < 0) {
            fromIndex = 0;
        }
        if (fromIndex >= value.length) {
            return -1;
        }
        if (ch < 0x10000) {
            return nativeIndexOfCharacter((char) ch, fromIndex);
        }
        // A supplementary code point is its pair of surrogates in UTF-16.
        char high = (char) ((ch >>> 10) + 0xD7C0);
        char low = (char) ((ch & 0x3FF) + 0xDC00);
        string pair = Character.toPrimitiveString(high) + Character.toPrimitiveString(low);
        return nativeIndexOfString(new String(pair), fromIndex);
    }

    public int indexOf(String str) {
        return indexOf(str, 0);
    }

    public int indexOf(String str, int fromIndex) {
        int length = str.value.length;
        if (fromIndex < 0) {
            fromIndex = 0;
        }
        if (fromIndex >= value.length) {
            if (length == 0) {
                return value.length;
            }
            return -1;
        }
        return nativeIndexOfString(str, fromIndex);
    }

    public boolean contains(String s) {
        return indexOf(s, 0) >= 0;
    }

    public String substring(int beginIndex) {
        return substring(beginIndex, value.length);
    }

    public String substring(int beginIndex, int endIndex) {
        if (beginIndex < 0 || endIndex > value.length || beginIndex > endIndex) {
            throw new StringIndexOutOfBoundsException();
        }
        return new String(nativeSubstring(beginIndex, endIndex));
    }

    public String replace(char oldChar, char newChar) {
        return new String(nativeReplace(oldChar, newChar));
    }

    public String replace(String target, String replacement) {
        string t = target.value;
        string r = replacement.value;
        if (t.length == 0) {
            // An empty target matches before every char and at the end.
            string spliced = r;
            for (int i = 0; i < value.length; i++) {
                spliced = spliced + Character.toPrimitiveString(nativeCharAt(i)) + r;
            }
            return new String(spliced);
        }
        return new String(nativeReplaceAll(t, r));
    }

    public String replace(CharSequence target, CharSequence replacement) {
        return replace(target.toString(), replacement.toString());
    }

    public String[] split(String regex) {
        return split(regex, 0);
    }

    public String[] split(String regex, int limit) {
        String literal = literalPattern(regex);
        if (literal == null) {
            Kelvatrix.unsupported();
        }
        int m = literal.length();
        // At most one piece more than there are chars; the matches taken are at most
        // limit - 1 when the limit is positive.
        String[] pieces = new String[value.length + 1];
        int count = 0;
        int from = 0;
        int at = nativeIndexOfString(literal, 0);
        while (at >= 0 && (limit <= 0 || count < limit - 1)) {
            pieces[count] = new String(nativeSubstring(from, at));
            count++;
            from = at + m;
            at = nativeIndexOfString(literal, from);
        }
        if (count == 0) {
            return new String[] {this};
        }
        pieces[count] = new String(nativeSubstring(from, value.length));
        int size = count + 1;
        if (limit == 0) {
            while (size > 0 && pieces[size - 1].value.length == 0) {
                size--;
            }
        }
        String[] out = new String[size];
        for (int i = 0; i < size; i++) {
            out[i] = pieces[i];
        }
        return out;
    }

    public String replaceAll(String regex, String replacement) {
        String literal = literalPattern(regex);
        if (literal == null) {
            Kelvatrix.unsupported();
        }
        // The replacement is read only at a match.
        if (indexOf(literal, 0) < 0) {
            return this;
        }
        if (replacement.indexOf('$') >= 0 || replacement.indexOf('\\') >= 0) {
            // Group references and escapes of the replacement are not modelled.
            Kelvatrix.unsupported();
        }
        return replace(literal, replacement);
    }

    // The text a regular expression matches when it is literal (no metachar, or one
    // char after a backslash that is no ASCII letter or digit), else null. Empty
    // patterns and surrogates, which match between and within code points, are left out.
    private static String literalPattern(String regex) {
        int n = regex.length();
        if (n == 2 && regex.charAt(0) == '\\') {
            char c = regex.charAt(1);
            boolean letterOrDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (letterOrDigit || Character.isSurrogate(c)) {
                return null;
            }
            return regex.substring(1);
        }
        if (n == 0) {
            return null;
        }
        for (int i = 0; i < n; i++) {
            char c = regex.charAt(i);
            if (".$|()[{^?*+\\".indexOf(c) >= 0 || Character.isSurrogate(c)) {
                return null;
            }
        }
        return regex;
    }

    public String concat(String str) {
        return new String(value + str.value);
    }

    public String trim() {
        int begin = 0;
        int end = value.length;
        while (begin < end) {
            if (nativeCharAt(begin) > ' ') {
                break;
            }
            begin++;
        }
        while (end > begin) {
            if (nativeCharAt(end - 1) > ' ') {
                break;
            }
            end--;
        }
        return new String(nativeSubstring(begin, end));
    }

    public String strip() {
        int begin = 0;
        int end = value.length;
        while (begin < end) {
            if (!Character.isWhitespace(nativeCharAt(begin))) {
                break;
            }
            begin++;
        }
        while (end > begin) {
            if (!Character.isWhitespace(nativeCharAt(end - 1))) {
                break;
            }
            end--;
        }
        return new String(nativeSubstring(begin, end));
    }

    public boolean isBlank() {
        for (int i = 0; i < value.length; i++) {
            if (!Character.isWhitespace(nativeCharAt(i))) {
                return false;
            }
        }
        return true;
    }

    public String toUpperCase() {
        string out = "";
        for (int i = 0; i < value.length; i++) {
            char c = nativeCharAt(i);
            if (c == 0xDF) {
                out = out + "SS";
            } else {
                out = out + Character.toPrimitiveString(Character.toUpperCase(c));
            }
        }
        return new String(out);
    }

    public String toLowerCase() {
        string out = "";
        for (int i = 0; i < value.length; i++) {
            out = out + Character.toPrimitiveString(Character.toLowerCase(nativeCharAt(i)));
        }
        return new String(out);
    }

    public String toUpperCase(java.util.Locale locale) {
        if (hasOwnCaseRules(locale)) {
            Kelvatrix.unsupported();
        }
        return toUpperCase();
    }

    public String toLowerCase(java.util.Locale locale) {
        if (hasOwnCaseRules(locale)) {
            Kelvatrix.unsupported();
        }
        return toLowerCase();
    }

    // Turkish, Azeri and Lithuanian map some letters as no other language does.
    private static boolean hasOwnCaseRules(java.util.Locale locale) {
        String language = locale.getLanguage();
        return language.equals("tr") || language.equals("az") || language.equals("lt");
    }

    public boolean equalsIgnoreCase(String anotherString) {
        if (anotherString == null || anotherString.length() != value.length) {
            return false;
        }
        for (int i = 0; i < value.length; i++) {
            if (!sameIgnoringCase(nativeCharAt(i), anotherString.charAt(i))) {
                return false;
            }
        }
        return true;
    }

    private static boolean sameIgnoringCase(char a, char b) {
        if (a == b) {
            return true;
        }
        char ua = Character.toUpperCase(a);
        char ub = Character.toUpperCase(b);
        return ua == ub || Character.toLowerCase(ua) == Character.toLowerCase(ub);
    }

    public boolean regionMatches(int toffset, String other, int ooffset, int len) {
        return regionMatches(false, toffset, other, ooffset, len);
    }

    public boolean regionMatches(boolean ignoreCase, int toffset, String other, int ooffset, int len) {
        int otherLength = other.length();
        // Offsets and lengths near the int limits: the ends are compared as longs.
        if (ooffset < 0 || toffset < 0 || toffset > (long) value.length - len || ooffset > (long) otherLength - len) {
            return false;
        }
        for (int i = 0; i < len; i++) {
            char a = nativeCharAt(toffset + i);
            char b = other.charAt(ooffset + i);
            if (a != b && (!ignoreCase || !sameIgnoringCase(a, b))) {
                return false;
            }
        }
        return true;
    }

    public int compareTo(String anotherString) {
        int length = anotherString.length();
        int shorter = Math.min(value.length, length);
        for (int i = 0; i < shorter; i++) {
            char a = nativeCharAt(i);
            char b = anotherString.charAt(i);
            if (a != b) {
                return a - b;
            }
        }
        return value.length - length;
    }

    public int lastIndexOf(int ch) {
        for (int i = value.length - 1; i >= 0; i--) {
            if (nativeCharAt(i) == ch) {
                return i;
            }
        }
        return -1;
    }

    public byte[] getBytes() {
        // The platform's charset: every default charset agrees with ASCII below 0x80,
        // and the path ends at a char beyond it.
        return encoded(0x80, false);
    }

    public byte[] getBytes(String charsetName) throws java.io.UnsupportedEncodingException {
        if (charsetName == null) {
            throw new NullPointerException("charsetName");
        }
        if (charsetName.equals("UTF-8") || charsetName.equalsIgnoreCase("UTF-8")) {
            return utf8();
        }
        if (charsetName.equals("ISO-8859-1") || charsetName.equalsIgnoreCase("ISO-8859-1")) {
            return encoded(0x100, true);
        }
        if (charsetName.equals("US-ASCII") || charsetName.equalsIgnoreCase("US-ASCII")) {
            return encoded(0x80, true);
        }
        // Aliases and the other charsets of the runtime are not modelled.
        Kelvatrix.unsupported();
        return null;
    }

    // One byte per char below `limit`; '?' for the others where `replaces`, or the path ends.
    private byte[] encoded(int limit, boolean replaces) {
        byte[] out = new byte[value.length];
        for (int i = 0; i < value.length; i++) {
            char c = nativeCharAt(i);
            if (c < limit) {
                out[i] = (byte) c;
            } else if (!replaces || Character.isSurrogate(c)) {
                // A surrogate pair is one unmappable char: not modelled.
                Kelvatrix.unsupported();
            } else {
                out[i] = (byte) '?';
            }
        }
        return out;
    }

    private byte[] utf8() {
        // Three bytes at most per char: a pair of surrogates takes four for two.
        byte[] buffer = new byte[3 * value.length];
        int at = 0;
        for (int i = 0; i < value.length; i++) {
            char c = nativeCharAt(i);
            if (c < 0x80) {
                buffer[at] = (byte) c;
                at = at + 1;
            } else if (c < 0x800) {
                buffer[at] = (byte) (0xC0 | (c >> 6));
                buffer[at + 1] = (byte) (0x80 | (c & 0x3F));
                at = at + 2;
            } else if (!Character.isSurrogate(c)) {
                buffer[at] = (byte) (0xE0 | (c >> 12));
                buffer[at + 1] = (byte) (0x80 | ((c >> 6) & 0x3F));
                buffer[at + 2] = (byte) (0x80 | (c & 0x3F));
                at = at + 3;
            } else if (pairAt(i)) {
                int cp = ((c - 0xD800) << 10) + (nativeCharAt(i + 1) - 0xDC00) + 0x10000;
                buffer[at] = (byte) (0xF0 | (cp >> 18));
                buffer[at + 1] = (byte) (0x80 | ((cp >> 12) & 0x3F));
                buffer[at + 2] = (byte) (0x80 | ((cp >> 6) & 0x3F));
                buffer[at + 3] = (byte) (0x80 | (cp & 0x3F));
                at = at + 4;
                i++;
            } else {
                // A lone surrogate is replaced.
                buffer[at] = (byte) '?';
                at = at + 1;
            }
        }
        byte[] out = new byte[at];
        System.arraycopy(buffer, 0, out, 0, at);
        return out;
    }

    // A high surrogate at i followed by a low one.
    private boolean pairAt(int i) {
        return Character.isHighSurrogate(nativeCharAt(i)) && i + 1 < value.length
                && Character.isLowSurrogate(nativeCharAt(i + 1));
    }

    public char[] toCharArray() {
        int n = length();
        char[] out = new char[n];
        for (int i = 0; i < n; i++) {
            out[i] = charAt(i);
        }
        return out;
    }

    public int lastIndexOf(String str) {
        int n = length();
        int m = str.length();
        for (int i = n - m; i >= 0; i--) {
            if (nativeSubstring(i, i + m) == str.value) {
                return i;
            }
        }
        return -1;
    }

    public String repeat(int count) {
        if (count < 0) {
            throw new IllegalArgumentException("count is negative: " + count);
        }
        string out = "";
        for (int i = 0; i < count; i++) {
            out = out + value;
        }
        return new String(out);
    }

    public boolean equals(Object anObject) {
        if (anObject instanceof String) {
            String other = (String) anObject;
            return value == other.value;
        }
        return false;
    }

    public int hashCode() {
        int h = 0;
        for (int i = 0; i < value.length; i++) {
            h = 31 * h + nativeCharAt(i);
        }
        return h;
    }

    public String toString() {
        return this;
    }

    public static String valueOf(Object obj) {
        return new String(internalToString(obj));
    }

    public static String valueOf(boolean b) {
        return Boolean.toString(b);
    }

    public static String valueOf(char c) {
        return Character.toString(c);
    }

    public static String valueOf(int i) {
        return Integer.toString(i);
    }

    public static String valueOf(long l) {
        return Long.toString(l);
    }

    public static String valueOf(float f) {
        return Float.toString(f);
    }

    public static String valueOf(double d) {
        return Double.toString(d);
    }

    public String internalConcat(String s) {
        return new String(value + internalToString(s));
    }

    public String internalConcat(Integer i) {
        return new String(value + internalToString(i));
    }

    public String internalConcat(Long l) {
        return new String(value + internalToString(l));
    }

    public String internalConcat(Short s) {
        return new String(value + internalToString(s));
    }

    public String internalConcat(Byte b) {
        return new String(value + internalToString(b));
    }

    public String internalConcat(Character c) {
        return new String(value + internalToString(c));
    }

    public String internalConcat(Double d) {
        return new String(value + internalToString(d));
    }

    public String internalConcat(Float f) {
        return new String(value + internalToString(f));
    }

    public String internalConcat(Boolean b) {
        return new String(value + internalToString(b));
    }

    public static string internalToString(String s) {
        if (s == null) {
            return "null";
        }
        return s.value;
    }

    public static string internalToString(Integer i) {
        if (i == null) {
            return "null";
        }
        return Integer.toPrimitiveString(i.intValue());
    }

    public static string internalToString(Long l) {
        if (l == null) {
            return "null";
        }
        return Long.toPrimitiveString(l.longValue());
    }

    public static string internalToString(Short s) {
        if (s == null) {
            return "null";
        }
        return Short.toPrimitiveString(s.shortValue());
    }

    public static string internalToString(Byte b) {
        if (b == null) {
            return "null";
        }
        return Byte.toPrimitiveString(b.byteValue());
    }

    public static string internalToString(Character c) {
        if (c == null) {
            return "null";
        }
        return Character.toPrimitiveString(c.charValue());
    }

    public static string internalToString(Double d) {
        if (d == null) {
            return "null";
        }
        return Double.toPrimitiveString(d.doubleValue());
    }

    public static string internalToString(Float f) {
        if (f == null) {
            return "null";
        }
        return Float.toPrimitiveString(f.floatValue());
    }

    public static string internalToString(Boolean b) {
        if (b == null) {
            return "null";
        }
        if (b.booleanValue()) {
            return "true";
        }
        return "false";
    }

    public static string internalToString(Object o) {
        if (o == null) {
            return "null";
        }
        return internalToString(o.toString());
    }

    private native char nativeCharAt(int index);

    private native boolean nativeEndsWith(string suffix);

    private native int nativeIndexOfCharacter(char ch, int fromIndex);

    private native int nativeIndexOfString(String str, int fromIndex);

    private native string nativeReplace(char oldChar, char newChar);

    private native string nativeReplaceAll(string target, string replacement);

    private native boolean nativeStartsWith(string prefix);

    private native string nativeSubstring(int beginIndex, int endIndex);
}
