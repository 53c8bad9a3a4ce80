package agreement;

import java.util.Locale;

/** Locale's constants: their parts, texts and equality. */
public class Locales {
    public static String name() {
        return Locale.US.toString();
    }

    public static String joined() {
        return "[" + Locale.ROOT + "]";
    }

    public static String parts() {
        return Locale.GERMAN.getLanguage() + Locale.UK.getCountry();
    }

    public static boolean same() {
        return Locale.FRANCE.equals(Locale.FRENCH);
    }

    public static String upper() {
        return "\u00e9".toUpperCase(Locale.FRENCH);
    }
}
