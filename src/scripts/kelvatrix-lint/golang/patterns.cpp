/*
 * Builds the regular expressions for comment checks and runs them over text that may hold invalid
 * UTF-8. InitRules compiles the set, splicing the issue URL pattern from the settings into three
 * of them. Matches and FindSubmatch first pass their input through ReadAsGo, so an invalid byte is
 * matched as U+FFFD. FindSubmatch then maps the groups back, so callers get the bytes of their own
 * text.
 */
#include "scripts/kelvatrix-lint/golang/patterns.h"

#include <re2/re2.h>

#include "model/errors/panic.h"
#include "strconv/utf8.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

std::unique_ptr<re2::RE2> Compile(const std::string& text) {
  re2::RE2::Options options;
  options.set_log_errors(false);
  auto re = std::make_unique<re2::RE2>(text, options);
  // A malformed issue URL pattern from the settings, such as "(unclosed", ends here in a panic
  // carrying RE2's message.
  if (!re->ok()) PanicWith("regexp: Compile(" + text + "): " + re->error());
  return re;
}

}  // namespace

Patterns::Patterns() = default;
Patterns::~Patterns() = default;
Patterns::Patterns(Patterns&&) noexcept = default;

Patterns InitRules(const Settings& settings) {
  const std::string& url = settings.ConfigurationIssueURLRe;
  Patterns p;
  // The URL pattern is group 4, so capturing groups of its own push the trailing-space group past
  // 5.
  p.CodeTagFormatRe = Compile(R"(^//(\s*)((?:FIXME|HACK|REMARK|TODO|WORKAROUND))(.+?)?()" + url + R"()?(\s*)$)");
  p.CodeTagsCaseInsensitiveRe = Compile(R"((?i)^// (?:FIXME|HACK|REMARK|TODO|WORKAROUND)\b)");
  p.LineOrBlockComment = Compile(R"(^/(/|\*)\s*(.*))");
  p.MultipleSentencesRe = Compile(R"(^.*?\. [A-Z].*)");
  p.MultipleSpacesRe = Compile(R"(\S\s\s+)");
  p.URLNotAtTheEndRe = Compile(url + "(.*)$");
  p.URLAtTheEndRe = Compile(url + "$");
  return p;
}

namespace {

// The text with every invalid byte replaced by U+FFFD, and for each offset of
// the result the offset of the original text (empty when nothing was replaced).
struct GoReading {
  std::string text;
  std::vector<std::size_t> original;
};

GoReading ReadAsGo(std::string_view text) {
  GoReading g;
  if (strconv::ValidString(text)) {
    g.text = std::string(text);
    return g;
  }
  g.text.reserve(text.size() + 8);
  g.original.reserve(text.size() + 9);
  for (std::size_t i = 0; i < text.size();) {
    auto [r, width] = strconv::DecodeRune(text.substr(i));
    std::size_t before = g.text.size();
    // A genuine U+FFFD in the input decodes with width 3 and is copied as it stands.
    if (r == strconv::kRuneError && width == 1) {
      strconv::AppendRune(g.text, r);
    } else {
      g.text.append(text.substr(i, width));
    }
    // Each output byte gets its source rune's offset: "a\xFFb" gives 0, 1, 1, 1, 2, and the end
    // entry 3.
    for (std::size_t k = before; k < g.text.size(); ++k) g.original.push_back(i);
    i += width;
  }
  g.original.push_back(text.size());
  return g;
}

}  // namespace

std::string AsGoReadsIt(std::string_view text) { return ReadAsGo(text).text; }

bool Matches(const re2::RE2& re, std::string_view text) {
  GoReading g = ReadAsGo(text);
  return re2::RE2::PartialMatch(g.text, re);
}

std::vector<std::string> FindSubmatch(const re2::RE2& re, std::string_view text) {
  GoReading g = ReadAsGo(text);
  const int n = re.NumberOfCapturingGroups() + 1;
  std::vector<re2::StringPiece> groups(static_cast<std::size_t>(n));
  if (!re.Match(g.text, 0, g.text.size(), re2::RE2::UNANCHORED, groups.data(), n)) return {};
  std::vector<std::string> out;
  out.reserve(groups.size());
  for (const auto& m : groups) {
    // A group that took no part stays as an empty string, keeping later indexes in place.
    if (!m.data()) {
      out.emplace_back();
      continue;
    }
    // Groups of the original bytes, as Go's regexp gives them.
    std::size_t start = static_cast<std::size_t>(m.data() - g.text.data());
    std::size_t end = start + m.size();
    if (!g.original.empty()) {
      start = g.original[start];
      end = g.original[end];
    }
    out.emplace_back(text.substr(start, end - start));
  }
  return out;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
