/*
 * Writes a log entry as one line of JSON. Format assembles the object by hand and escapes only the
 * message, since level names and times contain nothing that needs it.
 */
#include <ctime>

#include "log/formatter.h"
#include "strconv/utf8.h"

namespace kelvatrix::log {

namespace {
constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned v) {
  out += "\\u";
  // Takes four bits at a time from the top, always giving four digits: 0x3C becomes 003c.
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
}
}  // namespace

void AppendJSONString(std::string& out, std::string_view s) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;  // as Go writes them since 1.22
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<':
        case '>':
        case '&': AppendUnicodeEscape(out, b); break;
        default:
          if (b < 0x20) AppendUnicodeEscape(out, b);
          else out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    auto [r, width] = strconv::DecodeRune(s.substr(i));
    // Width 1 marks an invalid byte; a properly encoded U+FFFD is three bytes wide and is copied
    // below. Only the bad byte is skipped, so decoding resumes at the next one.
    if (r == strconv::kRuneError && width == 1) {
      out += "\\ufffd";
    } else if (r == 0x2028 || r == 0x2029) {
      AppendUnicodeEscape(out, r);
    } else {
      out.append(s.substr(i, width));
    }
    i += width;
  }
  out += '"';
}

std::string FormatRFC3339(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  // Half a second before the epoch may convert to 0, which is later than t, so it becomes -1.
  if (std::chrono::system_clock::from_time_t(secs) > t) --secs;  // round towards the past
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[64];
  std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out(buf, n);
  long offset = tm.tm_gmtoff;
  if (offset == 0) return out + "Z";
  char sign = offset < 0 ? '-' : '+';
  // The sign is already taken, so the divisions work on a positive number: -12600 seconds gives
  // -03:30.
  if (offset < 0) offset = -offset;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, offset / 3600, (offset / 60) % 60);
  return out + buf;
}

std::string JSONFormatter::Format(const Entry& e) const {
  std::string out = "{\"level\":\"";
  out += LevelName(e.level);
  out += "\",\"msg\":";
  AppendJSONString(out, e.message);
  out += ",\"time\":\"";
  out += FormatRFC3339(e.time);
  out += "\"}\n";
  return out;
}

}  // namespace kelvatrix::log
