/*
 * Converts between a time point and the RFC 3339 text of the mark. Formatting goes through the
 * process's local time zone, so the same instant gives different texts under different TZ values,
 * while parsing applies the written offset and needs no zone. The reader eats the text from the
 * front and stops at the first element that does not fit. Apart from the offset, ranges are
 * checked only after the whole text has the right shape.
 */
#include "cmd/kelvatrix-local/cmd/update_check_time.h"

#include <ctime>

#include "fmt/sprintf.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

using namespace std::chrono;

constexpr std::string_view kLayout = "2006-01-02T15:04:05Z07:00";

// Meant for 0 to 99; a negative value would get its zero before the minus sign.
std::string TwoDigits(long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Reads the time element by element, each as the layout names it in errors.
class TimeReader {
 public:
  // text_ stays whole for the error messages while rest_ shrinks. Both are views, so the caller's
  // text must outlive the reader.
  explicit TimeReader(std::string_view text) : text_(text), rest_(text) {}

  ParsedTime Read() {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The chain stops at the first element that fails, and that call has already set err_.
    if (!Number(4, "2006", year) || !Literal("-") || !Number(2, "01", month) || !Literal("-") ||
        !Number(2, "02", day) || !Literal("T") || !Number(2, "15", hour) || !Literal(":") ||
        !Number(2, "04", minute) || !Literal(":") || !Number(2, "05", second)) {
      return {{}, err_};
    }
    nanoseconds fraction{0};
    if (rest_.starts_with('.') || rest_.starts_with(',')) {
      std::size_t n = 1;
      long long ns = 0;
      int digits = 0;
      while (n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9') {
        // Digits after the ninth are consumed but dropped, not rounded, which also keeps ns below
        // one second.
        if (digits < 9) ns = ns * 10 + (rest_[n] - '0'), ++digits;
        ++n;
      }
      // A dot or comma without a digit after it fails with the separator still in the quoted rest.
      if (n == 1) return Fail("05");
      while (digits++ < 9) ns *= 10;
      // The loop above pads to nine digits: ".5" gives 5 with one digit, multiplied by ten eight
      // times to 500000000.
      fraction = nanoseconds(ns);
      rest_.remove_prefix(n);
    }
    seconds offset{0};
    if (rest_.starts_with('Z')) {
      rest_.remove_prefix(1);
    } else {
      int oh = 0, om = 0;
      bool negative = rest_.starts_with('-');
      if (!(rest_.starts_with('+') || negative)) return Fail("Z07:00");
      // Kept so that an error anywhere in the offset quotes it from its sign: "+5:30" is reported
      // whole, not as "5:30".
      std::string_view sign = rest_;
      rest_.remove_prefix(1);
      if (!Number(2, "Z07:00", oh, sign) || !Literal(":", sign) || !Number(2, "Z07:00", om, sign)) return {{}, err_};
      if (oh > 23 || om > 59) return Range("time zone offset");
      offset = hours(oh) + minutes(om);
      if (negative) offset = -offset;
    }
    // This comes before the range checks, so a text with month 13 and a trailing "x" is reported
    // for the extra text.
    if (!rest_.empty()) return {{}, NewError(fmt::Sprintf("parsing time %q: extra text: %q", text_, rest_))};
    if (month < 1 || month > 12) return Range("month");
    year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                        std::chrono::day(static_cast<unsigned>(day))};
    // ok() knows month lengths and leap years, so February 30 is refused here.
    if (day < 1 || !date.ok()) return Range("day");
    if (hour > 23) return Range("hour");
    if (minute > 59) return Range("minute");
    // A leap second written as 60 is refused as well.
    if (second > 59) return Range("second");
    // Subtracting the offset gives UTC: 14:56:53+05:30 becomes 09:26:53.
    SystemTime t = sys_days(date) + hours(hour) + minutes(minute) + seconds(second) - offset;
    return {time_point_cast<system_clock::duration>(t + fraction), nullptr};
  }

 private:
  // Leaves out and rest_ untouched on failure. A non-empty failAt replaces the current position in
  // the error.
  bool Number(std::size_t width, std::string_view element, int& out, std::string_view failAt = {}) {
    std::string_view at = failAt.empty() ? rest_ : failAt;
    if (rest_.size() < width) return FailBool(element, at);
    int v = 0;
    for (std::size_t i = 0; i < width; ++i) {
      if (rest_[i] < '0' || rest_[i] > '9') return FailBool(element, at);
      v = v * 10 + (rest_[i] - '0');
    }
    out = v;
    rest_.remove_prefix(width);
    return true;
  }
  bool Literal(std::string_view lit, std::string_view failAt = {}) {
    // With failAt set the literal is the colon inside the offset, so the error names the whole
    // offset element.
    if (!rest_.starts_with(lit)) return FailBool(failAt.empty() ? lit : "Z07:00", failAt.empty() ? rest_ : failAt);
    rest_.remove_prefix(lit.size());
    return true;
  }
  bool FailBool(std::string_view element, std::string_view at) {
    err_ = NewError(fmt::Sprintf("parsing time %q as %q: cannot parse %q as %q", text_, kLayout, at, element));
    return false;
  }
  ParsedTime Fail(std::string_view element) {
    FailBool(element, rest_);
    return {{}, err_};
  }
  ParsedTime Range(std::string_view what) {
    return {{}, NewError(fmt::Sprintf("parsing time %q: %s out of range", text_, what))};
  }

  std::string_view text_;
  std::string_view rest_;
  Error err_;
};

}  // namespace

std::string FormatRFC3339Nano(SystemTime t) {
  auto ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
  time_t secs = static_cast<time_t>(ns / 1000000000);
  long frac = static_cast<long>(ns % 1000000000);
  // Division truncates toward zero, so half a second before 1970 gives 0 seconds and -500000000.
  // This turns it into -1 and 500000000.
  if (frac < 0) frac += 1000000000, --secs;
  std::tm tm{};
  ::localtime_r(&secs, &tm);
  std::string out = std::to_string(tm.tm_year + 1900) + "-" + TwoDigits(tm.tm_mon + 1) + "-" + TwoDigits(tm.tm_mday) +
                    "T" + TwoDigits(tm.tm_hour) + ":" + TwoDigits(tm.tm_min) + ":" + TwoDigits(tm.tm_sec);
  if (frac != 0) {
    std::string digits = std::to_string(frac);
    // Leading zeros carry the value: 500000 ns becomes "000500000", then "0005" once the trailing
    // zeros are gone.
    digits.insert(0, 9 - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    out += "." + digits;
  }
  long offset = tm.tm_gmtoff;
  if (offset == 0) return out + "Z";
  out += offset < 0 ? "-" : "+";
  offset = offset < 0 ? -offset : offset;
  // For 19800 seconds this gives 5 hours and 330 % 60 = 30 minutes, so "+05:30".
  return out + TwoDigits(offset / 3600) + ":" + TwoDigits(offset / 60 % 60);
}

ParsedTime ParseRFC3339(std::string_view text) { return TimeReader(text).Read(); }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
