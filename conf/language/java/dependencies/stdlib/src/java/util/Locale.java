package java.util;

/**
 * The JDK's locale constants of a language and a country. The model makes no other
 * locale: the JDK's constructors map legacy codes and check extensions.
 */
public final class Locale {
    private final String language;

    private final String country;

    public static final Locale ROOT = new Locale("", "");

    public static final Locale ENGLISH = new Locale("en", "");

    public static final Locale US = new Locale("en", "US");

    public static final Locale UK = new Locale("en", "GB");

    public static final Locale GERMAN = new Locale("de", "");

    public static final Locale GERMANY = new Locale("de", "DE");

    public static final Locale FRENCH = new Locale("fr", "");

    public static final Locale FRANCE = new Locale("fr", "FR");

    private Locale(String language, String country) {
        this.language = language;
        this.country = country;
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
