package java.lang;

/** The digits of a decimal with a few places, for the texts of Double and Float. */
final class Decimals {
    private Decimals() {
    }

    /** The text of m / unit, where unit is 10 to the power places. */
    static string text(long m, long unit, int places) {
        string whole = Long.toPrimitiveString(m / unit);
        if (places == 0) {
            return whole + ".0";
        }
        long rest = m % unit;
        string fraction = Long.toPrimitiveString(rest);
        for (long p = unit / 10L; p > rest && p > 1L; p = p / 10L) {
            fraction = "0" + fraction;
        }
        return whole + "." + fraction;
    }
}
