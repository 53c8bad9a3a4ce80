package java.time;

/** A date of the proleptic Gregorian calendar. */
public final class LocalDate {
    private final int year;
    private final int month;
    private final int day;

    private LocalDate(int year, int month, int dayOfMonth) {
        this.year = year;
        this.month = month;
        this.day = dayOfMonth;
    }

    public static LocalDate of(int year, int month, int dayOfMonth) {
        if (year < -999999999 || year > 999999999) {
            throw new DateTimeException("Invalid value for Year (valid values -999999999 - 999999999): " + year);
        }
        if (month < 1 || month > 12) {
            throw new DateTimeException("Invalid value for MonthOfYear (valid values 1 - 12): " + month);
        }
        if (dayOfMonth < 1 || dayOfMonth > 31) {
            throw new DateTimeException("Invalid value for DayOfMonth (valid values 1 - 28/31): " + dayOfMonth);
        }
        if (dayOfMonth > 28 && dayOfMonth > lengthOfMonth(year, month)) {
            if (dayOfMonth == 29) {
                throw new DateTimeException("Invalid date 'February 29' as '" + year + "' is not a leap year");
            }
            throw new DateTimeException("Invalid date '" + monthName(month) + " " + dayOfMonth + "'");
        }
        return new LocalDate(year, month, dayOfMonth);
    }

    public int getYear() {
        return year;
    }

    public int getMonthValue() {
        return month;
    }

    public int getDayOfMonth() {
        return day;
    }

    public boolean isLeapYear() {
        return isLeapYear(year);
    }

    public int lengthOfMonth() {
        return lengthOfMonth(year, month);
    }

    public boolean isBefore(LocalDate other) {
        return compareTo(other) < 0;
    }

    public boolean isAfter(LocalDate other) {
        return compareTo(other) > 0;
    }

    public int compareTo(LocalDate other) {
        int cmp = year - other.year;
        if (cmp == 0) {
            cmp = month - other.month;
            if (cmp == 0) {
                cmp = day - other.day;
            }
        }
        return cmp;
    }

    public boolean equals(Object obj) {
        if (obj instanceof LocalDate) {
            return compareTo((LocalDate) obj) == 0;
        }
        return false;
    }

    public int hashCode() {
        return (year & 0xFFFFF800) ^ ((year << 11) + (month << 6) + day);
    }

    private static boolean isLeapYear(long year) {
        return (year & 3) == 0 && (year % 100 != 0 || year % 400 == 0);
    }

    private static int lengthOfMonth(int year, int month) {
        if (month == 2) {
            if (isLeapYear(year)) {
                return 29;
            }
            return 28;
        }
        if (month == 4 || month == 6 || month == 9 || month == 11) {
            return 30;
        }
        return 31;
    }

    // The names of the months that can be too short for a day of 29 to 31.
    private static String monthName(int month) {
        if (month == 2) {
            return "FEBRUARY";
        }
        if (month == 4) {
            return "APRIL";
        }
        if (month == 6) {
            return "JUNE";
        }
        if (month == 9) {
            return "SEPTEMBER";
        }
        return "NOVEMBER";
    }
}
