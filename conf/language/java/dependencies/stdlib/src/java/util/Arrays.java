package java.util;

/**
 * Array helpers over each primitive kind and over arrays of objects. The latter are
 * generic in their element type, so that a String[] is taken as it is: the engine
 * holds no String[] as an Object[]. Sorting is an insertion sort: the JDK's order of
 * elements, not its algorithm, which no caller sees.
 */
public final class Arrays {
    private Arrays() {
    }

    public static int[] copyOf(int[] original, int newLength) {
        int[] copy = new int[newLength];
        System.arraycopy(original, 0, copy, 0, Math.min(original.length, newLength));
        return copy;
    }

    public static int[] copyOfRange(int[] original, int from, int to) {
        int newLength = to - from;
        if (newLength < 0) {
            throw new IllegalArgumentException(from + " > " + to);
        }
        int[] copy = new int[newLength];
        System.arraycopy(original, from, copy, 0, Math.min(original.length - from, newLength));
        return copy;
    }

    public static void fill(int[] a, int val) {
        for (int i = 0; i < a.length; i++) {
            a[i] = val;
        }
    }

    public static void fill(int[] a, int fromIndex, int toIndex, int val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(int[] a, int[] a2) {
        if (a == null || a2 == null) {
            return a == null && a2 == null;
        }
        if (a.length != a2.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != a2[i]) {
                return false;
            }
        }
        return true;
    }

    public static long[] copyOf(long[] original, int newLength) {
        long[] copy = new long[newLength];
        System.arraycopy(original, 0, copy, 0, Math.min(original.length, newLength));
        return copy;
    }

    public static long[] copyOfRange(long[] original, int from, int to) {
        int newLength = to - from;
        if (newLength < 0) {
            throw new IllegalArgumentException(from + " > " + to);
        }
        long[] copy = new long[newLength];
        System.arraycopy(original, from, copy, 0, Math.min(original.length - from, newLength));
        return copy;
    }

    public static void fill(long[] a, long val) {
        for (int i = 0; i < a.length; i++) {
            a[i] = val;
        }
    }

    public static void fill(long[] a, int fromIndex, int toIndex, long val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(long[] a, long[] a2) {
        if (a == null || a2 == null) {
            return a == null && a2 == null;
        }
        if (a.length != a2.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != a2[i]) {
                return false;
            }
        }
        return true;
    }

    public static short[] copyOf(short[] original, int newLength) {
        short[] copy = new short[newLength];
        System.arraycopy(original, 0, copy, 0, Math.min(original.length, newLength));
        return copy;
    }

    public static short[] copyOfRange(short[] original, int from, int to) {
        int newLength = to - from;
        if (newLength < 0) {
            throw new IllegalArgumentException(from + " > " + to);
        }
        short[] copy = new short[newLength];
        System.arraycopy(original, from, copy, 0, Math.min(original.length - from, newLength));
        return copy;
    }

    public static void fill(short[] a, short val) {
        for (int i = 0; i < a.length; i++) {
            a[i] = val;
        }
    }

    public static void fill(short[] a, int fromIndex, int toIndex, short val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(short[] a, short[] a2) {
        if (a == null || a2 == null) {
            return a == null && a2 == null;
        }
        if (a.length != a2.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != a2[i]) {
                return false;
            }
        }
        return true;
    }

    public static byte[] copyOf(byte[] original, int newLength) {
        byte[] copy = new byte[newLength];
        System.arraycopy(original, 0, copy, 0, Math.min(original.length, newLength));
        return copy;
    }

    public static byte[] copyOfRange(byte[] original, int from, int to) {
        int newLength = to - from;
        if (newLength < 0) {
            throw new IllegalArgumentException(from + " > " + to);
        }
        byte[] copy = new byte[newLength];
        System.arraycopy(original, from, copy, 0, Math.min(original.length - from, newLength));
        return copy;
    }

    public static void fill(byte[] a, byte val) {
        for (int i = 0; i < a.length; i++) {
            a[i] = val;
        }
    }

    public static void fill(byte[] a, int fromIndex, int toIndex, byte val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(byte[] a, byte[] a2) {
        if (a == null || a2 == null) {
            return a == null && a2 == null;
        }
        if (a.length != a2.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != a2[i]) {
                return false;
            }
        }
        return true;
    }

    public static char[] copyOf(char[] original, int newLength) {
        char[] copy = new char[newLength];
        System.arraycopy(original, 0, copy, 0, Math.min(original.length, newLength));
        return copy;
    }

    public static char[] copyOfRange(char[] original, int from, int to) {
        int newLength = to - from;
        if (newLength < 0) {
            throw new IllegalArgumentException(from + " > " + to);
        }
        char[] copy = new char[newLength];
        System.arraycopy(original, from, copy, 0, Math.min(original.length - from, newLength));
        return copy;
    }

    public static void fill(char[] a, char val) {
        for (int i = 0; i < a.length; i++) {
            a[i] = val;
        }
    }

    public static void fill(char[] a, int fromIndex, int toIndex, char val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(char[] a, char[] a2) {
        if (a == null || a2 == null) {
            return a == null && a2 == null;
        }
        if (a.length != a2.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != a2[i]) {
                return false;
            }
        }
        return true;
    }

    public static boolean[] copyOf(boolean[] original, int newLength) {
        boolean[] copy = new boolean[newLength];
        System.arraycopy(original, 0, copy, 0, Math.min(original.length, newLength));
        return copy;
    }

    public static boolean[] copyOfRange(boolean[] original, int from, int to) {
        int newLength = to - from;
        if (newLength < 0) {
            throw new IllegalArgumentException(from + " > " + to);
        }
        boolean[] copy = new boolean[newLength];
        System.arraycopy(original, from, copy, 0, Math.min(original.length - from, newLength));
        return copy;
    }

    public static void fill(boolean[] a, boolean val) {
        for (int i = 0; i < a.length; i++) {
            a[i] = val;
        }
    }

    public static void fill(boolean[] a, int fromIndex, int toIndex, boolean val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(boolean[] a, boolean[] a2) {
        if (a == null || a2 == null) {
            return a == null && a2 == null;
        }
        if (a.length != a2.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != a2[i]) {
                return false;
            }
        }
        return true;
    }

    public static float[] copyOf(float[] original, int newLength) {
        float[] copy = new float[newLength];
        System.arraycopy(original, 0, copy, 0, Math.min(original.length, newLength));
        return copy;
    }

    public static float[] copyOfRange(float[] original, int from, int to) {
        int newLength = to - from;
        if (newLength < 0) {
            throw new IllegalArgumentException(from + " > " + to);
        }
        float[] copy = new float[newLength];
        System.arraycopy(original, from, copy, 0, Math.min(original.length - from, newLength));
        return copy;
    }

    public static void fill(float[] a, float val) {
        for (int i = 0; i < a.length; i++) {
            a[i] = val;
        }
    }

    public static void fill(float[] a, int fromIndex, int toIndex, float val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(float[] a, float[] a2) {
        if (a == null || a2 == null) {
            return a == null && a2 == null;
        }
        if (a.length != a2.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (Float.compare(a[i], a2[i]) != 0 && !(a[i] != a[i] && a2[i] != a2[i])) {
                return false;
            }
        }
        return true;
    }

    public static double[] copyOf(double[] original, int newLength) {
        double[] copy = new double[newLength];
        System.arraycopy(original, 0, copy, 0, Math.min(original.length, newLength));
        return copy;
    }

    public static double[] copyOfRange(double[] original, int from, int to) {
        int newLength = to - from;
        if (newLength < 0) {
            throw new IllegalArgumentException(from + " > " + to);
        }
        double[] copy = new double[newLength];
        System.arraycopy(original, from, copy, 0, Math.min(original.length - from, newLength));
        return copy;
    }

    public static void fill(double[] a, double val) {
        for (int i = 0; i < a.length; i++) {
            a[i] = val;
        }
    }

    public static void fill(double[] a, int fromIndex, int toIndex, double val) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            a[i] = val;
        }
    }

    public static boolean equals(double[] a, double[] a2) {
        if (a == null || a2 == null) {
            return a == null && a2 == null;
        }
        if (a.length != a2.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (Double.compare(a[i], a2[i]) != 0 && !(a[i] != a[i] && a2[i] != a2[i])) {
                return false;
            }
        }
        return true;
    }

    public static String toString(int[] a) {
        if (a == null) {
            return "null";
        }
        String out = "[";
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                out = out + ", ";
            }
            out = out + a[i];
        }
        return out + "]";
    }

    public static String toString(long[] a) {
        if (a == null) {
            return "null";
        }
        String out = "[";
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                out = out + ", ";
            }
            out = out + a[i];
        }
        return out + "]";
    }

    public static String toString(short[] a) {
        if (a == null) {
            return "null";
        }
        String out = "[";
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                out = out + ", ";
            }
            out = out + a[i];
        }
        return out + "]";
    }

    public static String toString(byte[] a) {
        if (a == null) {
            return "null";
        }
        String out = "[";
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                out = out + ", ";
            }
            out = out + a[i];
        }
        return out + "]";
    }

    public static String toString(char[] a) {
        if (a == null) {
            return "null";
        }
        String out = "[";
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                out = out + ", ";
            }
            out = out + a[i];
        }
        return out + "]";
    }

    public static String toString(boolean[] a) {
        if (a == null) {
            return "null";
        }
        String out = "[";
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                out = out + ", ";
            }
            out = out + a[i];
        }
        return out + "]";
    }

    public static String toString(float[] a) {
        if (a == null) {
            return "null";
        }
        String out = "[";
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                out = out + ", ";
            }
            out = out + a[i];
        }
        return out + "]";
    }

    public static String toString(double[] a) {
        if (a == null) {
            return "null";
        }
        String out = "[";
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                out = out + ", ";
            }
            out = out + a[i];
        }
        return out + "]";
    }

    public static void sort(int[] a) {
        sort(a, 0, a.length);
    }

    public static void sort(int[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex + 1; i < toIndex; i++) {
            int key = a[i];
            int j = i - 1;
            while (j >= fromIndex && a[j] > key) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    public static void sort(long[] a) {
        sort(a, 0, a.length);
    }

    public static void sort(long[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex + 1; i < toIndex; i++) {
            long key = a[i];
            int j = i - 1;
            while (j >= fromIndex && a[j] > key) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    public static void sort(short[] a) {
        sort(a, 0, a.length);
    }

    public static void sort(short[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex + 1; i < toIndex; i++) {
            short key = a[i];
            int j = i - 1;
            while (j >= fromIndex && a[j] > key) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    public static void sort(byte[] a) {
        sort(a, 0, a.length);
    }

    public static void sort(byte[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex + 1; i < toIndex; i++) {
            byte key = a[i];
            int j = i - 1;
            while (j >= fromIndex && a[j] > key) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    public static void sort(char[] a) {
        sort(a, 0, a.length);
    }

    public static void sort(char[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex + 1; i < toIndex; i++) {
            char key = a[i];
            int j = i - 1;
            while (j >= fromIndex && a[j] > key) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    public static void sort(float[] a) {
        sort(a, 0, a.length);
    }

    public static void sort(float[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex + 1; i < toIndex; i++) {
            float key = a[i];
            int j = i - 1;
            while (j >= fromIndex && Float.compare(a[j], key) > 0) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    public static void sort(double[] a) {
        sort(a, 0, a.length);
    }

    public static void sort(double[] a, int fromIndex, int toIndex) {
        rangeCheck(a.length, fromIndex, toIndex);
        for (int i = fromIndex + 1; i < toIndex; i++) {
            double key = a[i];
            int j = i - 1;
            while (j >= fromIndex && Double.compare(a[j], key) > 0) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    public static <T> void fill(T[] a, T val) {
        for (int i = 0; i < a.length; i++) {
            a[i] = val;
        }
    }

    public static <T, U> boolean equals(T[] a, U[] a2) {
        if (a == null || a2 == null) {
            return a == null && a2 == null;
        }
        if (a.length != a2.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (!Objects.equals(a[i], a2[i])) {
                return false;
            }
        }
        return true;
    }

    public static <T> String toString(T[] a) {
        if (a == null) {
            return "null";
        }
        String out = "[";
        for (int i = 0; i < a.length; i++) {
            if (i > 0) {
                out = out + ", ";
            }
            out = out + String.valueOf(a[i]);
        }
        return out + "]";
    }

    public static <T> int hashCode(T[] a) {
        if (a == null) {
            return 0;
        }
        int result = 1;
        for (int i = 0; i < a.length; i++) {
            Object element = a[i];
            int h = 0;
            if (element != null) {
                h = element.hashCode();
            }
            result = 31 * result + h;
        }
        return result;
    }

    public static int hashCode(int[] a) {
        if (a == null) {
            return 0;
        }
        int result = 1;
        for (int i = 0; i < a.length; i++) {
            result = 31 * result + a[i];
        }
        return result;
    }

    public static <T> void sort(T[] a) {
        sort(a, null);
    }

    public static <T> void sort(T[] a, Comparator<T> c) {
        for (int i = 1; i < a.length; i++) {
            T key = a[i];
            int j = i - 1;
            while (j >= 0 && order(a[j], key, c) > 0) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    // The comparator's order, or with none the natural order through Comparable.
    private static <T> int order(T a, T b, Comparator<T> c) {
        if (c == null) {
            return ((Comparable<T>) a).compareTo(b);
        }
        return c.compare(a, b);
    }

    public static <T> List<T> asList(T... a) {
        return new ArraysList<T>(a);
    }

    private static void rangeCheck(int arrayLength, int fromIndex, int toIndex) {
        if (fromIndex > toIndex) {
            throw new IllegalArgumentException("fromIndex(" + fromIndex + ") > toIndex(" + toIndex + ")");
        }
        if (fromIndex < 0) {
            throw new ArrayIndexOutOfBoundsException("Array index out of range: " + fromIndex);
        }
        if (toIndex > arrayLength) {
            throw new ArrayIndexOutOfBoundsException("Array index out of range: " + toIndex);
        }
    }
}
