package agreement;

import java.util.Objects;

/** Integer's bits, Boolean's constants, Objects.hash and the texts of doubles and floats. */
public class NumberTexts {
    public static int bits(int i) {
        return Integer.bitCount(i) + Integer.SIZE;
    }

    public static Boolean flag(boolean b) {
        if (b) {
            return Boolean.TRUE;
        }
        return Boolean.FALSE;
    }

    public static int hash(int a, String s) {
        return Objects.hash(a, s);
    }

    public static String joined(double d) {
        return "d=" + d;
    }

    public static String joinedFloat(float f) {
        return "f=" + f;
    }

    public static String text(double d) {
        return String.valueOf(d);
    }

    public static String floatText(float f) {
        return String.valueOf(f);
    }

}
