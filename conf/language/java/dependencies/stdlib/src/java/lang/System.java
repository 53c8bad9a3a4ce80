package java.lang;

import java.io.PrintStream;

/**
 * The standard streams and array copying. The JDK's arraycopy takes two Objects and
 * checks at run time that they are arrays of one kind; the model has one overload
 * per kind, which is what such a call resolves to.
 */
public final class System {
    public static final PrintStream out = new PrintStream();
    public static final PrintStream err = new PrintStream();

    private System() {
    }

    public static void arraycopy(int[] src, int srcPos, int[] dest, int destPos, int length) {
        checkCopy(src.length, srcPos, dest.length, destPos, length, "int");
        if (srcPos < destPos) {
            for (int i = length - 1; i >= 0; i--) {
                dest[destPos + i] = src[srcPos + i];
            }
        } else {
            for (int i = 0; i < length; i++) {
                dest[destPos + i] = src[srcPos + i];
            }
        }
    }

    public static void arraycopy(long[] src, int srcPos, long[] dest, int destPos, int length) {
        checkCopy(src.length, srcPos, dest.length, destPos, length, "long");
        if (srcPos < destPos) {
            for (int i = length - 1; i >= 0; i--) {
                dest[destPos + i] = src[srcPos + i];
            }
        } else {
            for (int i = 0; i < length; i++) {
                dest[destPos + i] = src[srcPos + i];
            }
        }
    }

    public static void arraycopy(short[] src, int srcPos, short[] dest, int destPos, int length) {
        checkCopy(src.length, srcPos, dest.length, destPos, length, "short");
        if (srcPos < destPos) {
            for (int i = length - 1; i >= 0; i--) {
                dest[destPos + i] = src[srcPos + i];
            }
        } else {
            for (int i = 0; i < length; i++) {
                dest[destPos + i] = src[srcPos + i];
            }
        }
    }

    public static void arraycopy(byte[] src, int srcPos, byte[] dest, int destPos, int length) {
        checkCopy(src.length, srcPos, dest.length, destPos, length, "byte");
        if (srcPos < destPos) {
            for (int i = length - 1; i >= 0; i--) {
                dest[destPos + i] = src[srcPos + i];
            }
        } else {
            for (int i = 0; i < length; i++) {
                dest[destPos + i] = src[srcPos + i];
            }
        }
    }

    public static void arraycopy(char[] src, int srcPos, char[] dest, int destPos, int length) {
        checkCopy(src.length, srcPos, dest.length, destPos, length, "char");
        if (srcPos < destPos) {
            for (int i = length - 1; i >= 0; i--) {
                dest[destPos + i] = src[srcPos + i];
            }
        } else {
            for (int i = 0; i < length; i++) {
                dest[destPos + i] = src[srcPos + i];
            }
        }
    }

    public static void arraycopy(boolean[] src, int srcPos, boolean[] dest, int destPos, int length) {
        checkCopy(src.length, srcPos, dest.length, destPos, length, "boolean");
        if (srcPos < destPos) {
            for (int i = length - 1; i >= 0; i--) {
                dest[destPos + i] = src[srcPos + i];
            }
        } else {
            for (int i = 0; i < length; i++) {
                dest[destPos + i] = src[srcPos + i];
            }
        }
    }

    public static void arraycopy(float[] src, int srcPos, float[] dest, int destPos, int length) {
        checkCopy(src.length, srcPos, dest.length, destPos, length, "float");
        if (srcPos < destPos) {
            for (int i = length - 1; i >= 0; i--) {
                dest[destPos + i] = src[srcPos + i];
            }
        } else {
            for (int i = 0; i < length; i++) {
                dest[destPos + i] = src[srcPos + i];
            }
        }
    }

    public static void arraycopy(double[] src, int srcPos, double[] dest, int destPos, int length) {
        checkCopy(src.length, srcPos, dest.length, destPos, length, "double");
        if (srcPos < destPos) {
            for (int i = length - 1; i >= 0; i--) {
                dest[destPos + i] = src[srcPos + i];
            }
        } else {
            for (int i = 0; i < length; i++) {
                dest[destPos + i] = src[srcPos + i];
            }
        }
    }

    public static void arraycopy(Object[] src, int srcPos, Object[] dest, int destPos, int length) {
        checkCopy(src.length, srcPos, dest.length, destPos, length, "object array");
        if (srcPos < destPos) {
            for (int i = length - 1; i >= 0; i--) {
                dest[destPos + i] = src[srcPos + i];
            }
        } else {
            for (int i = 0; i < length; i++) {
                dest[destPos + i] = src[srcPos + i];
            }
        }
    }

    // The JDK's checks in its order and words; copying from an array onto itself
    // goes as if through a temporary copy, which the direction of the loops gives.
    private static void checkCopy(int srcLength, int srcPos, int destLength, int destPos, int length, String kind) {
        if (srcPos < 0) {
            throw new ArrayIndexOutOfBoundsException("arraycopy: source index " + srcPos + " out of bounds for "
                    + kind + "[" + srcLength + "]");
        }
        if (destPos < 0) {
            throw new ArrayIndexOutOfBoundsException("arraycopy: destination index " + destPos
                    + " out of bounds for " + kind + "[" + destLength + "]");
        }
        if (length < 0) {
            throw new ArrayIndexOutOfBoundsException("arraycopy: length " + length + " is negative");
        }
        if (srcPos > srcLength - length) {
            throw new ArrayIndexOutOfBoundsException("arraycopy: last source index " + (srcPos + length)
                    + " out of bounds for " + kind + "[" + srcLength + "]");
        }
        if (destPos > destLength - length) {
            throw new ArrayIndexOutOfBoundsException("arraycopy: last destination index " + (destPos + length)
                    + " out of bounds for " + kind + "[" + destLength + "]");
        }
    }
}
