package agreement;

import java.util.Locale;

/** Locale's constants and the locales its constructors make: their parts, texts and equality. */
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

    public static String made(String language, String country) {
        if (language.length() > 2 || country.length() > 1) {
            return "";
        }
        return new Locale(language, country).toString();
    }

    public static boolean madeSame() {
        return new Locale("EN", "us").equals(Locale.US) && new Locale("de").equals(Locale.GERMAN)
                && new Locale("fr", "", "").equals(Locale.FRENCH);
    }
}
