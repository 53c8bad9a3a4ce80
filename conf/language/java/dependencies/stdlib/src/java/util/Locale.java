package java.util;

/**
 * Locales of a language and a country: the JDK's constants and the ones its
 * constructors make. Variants, the codes the JDK maps between old and new forms, and
 * the default locale (the machine's) end the path.
 */
public final class Locale {
    private final String language;

    private final String country;

    public static final Locale ROOT = new Locale("", "", true);

    public static final Locale ENGLISH = new Locale("en", "", true);

    public static final Locale US = new Locale("en", "US", true);

    public static final Locale UK = new Locale("en", "GB", true);

    public static final Locale GERMAN = new Locale("de", "", true);

    public static final Locale GERMANY = new Locale("de", "DE", true);

    public static final Locale FRENCH = new Locale("fr", "", true);

    public static final Locale FRANCE = new Locale("fr", "FR", true);

    // The constants' parts are in their cases already.
    private Locale(String language, String country, boolean cased) {
        this.language = language;
        this.country = country;
    }

    public Locale(String language) {
        this.language = languageOf(language);
        this.country = "";
    }

    public Locale(String language, String country) {
        this.language = languageOf(language);
        this.country = countryOf(country);
    }

    public Locale(String language, String country, String variant) {
        if (variant == null) {
            throw new NullPointerException();
        }
        if (!variant.isEmpty()) {
            Kelvatrix.unsupported();
        }
        this.language = languageOf(language);
        this.country = countryOf(country);
    }

    public static Locale getDefault() {
        // The machine's locale: no test can expect it.
        Kelvatrix.unsupported();
        return null;
    }

    // In ASCII lower case, as the JDK keeps a language.
    private static String languageOf(String language) {
        if (language == null) {
            throw new NullPointerException();
        }
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < language.length(); i++) {
            char c = language.charAt(i);
            if (c >= 'A' && c <= 'Z') {
                c = (char) (c + 32);
            }
            out.append(c);
        }
        String cased = out.toString();
        // The JDK maps he, yi and id and their old forms iw, ji and in between each other.
        if (cased.equals("he") || cased.equals("yi") || cased.equals("id") || cased.equals("iw") || cased.equals("ji")
                || cased.equals("in")) {
            Kelvatrix.unsupported();
        }
        return cased;
    }

    // In ASCII upper case, as the JDK keeps a country.
    private static String countryOf(String country) {
        if (country == null) {
            throw new NullPointerException();
        }
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < country.length(); i++) {
            char c = country.charAt(i);
            if (c >= 'a' && c <= 'z') {
                c = (char) (c - 32);
            }
            out.append(c);
        }
        return out.toString();
    }

    public String getLanguage() {
        return language;
    }

    public String getCountry() {
        return country;
    }

    public boolean equals(Object obj) {
        if (obj instanceof Locale) {
            // Through the getters: a call on a field would write the field back, and these
            // constants are shared.
            Locale other = (Locale) obj;
            return getLanguage().equals(other.getLanguage()) && getCountry().equals(other.getCountry());
        }
        return false;
    }

    public int hashCode() {
        // The JDK hashes its base locale's parts in its own way, which the model does not follow.
        Kelvatrix.unsupported();
        return 0;
    }

    public String toString() {
        String c = getCountry();
        if (c.isEmpty()) {
            return getLanguage();
        }
        return getLanguage() + "_" + c;
    }
}
