#pragma once
// The regular expressions of the comment and documentation rules, compiled for
// each run from its settings, and matching with Go's reading of invalid UTF-8: each
// invalid byte is U+FFFD (which RE2's `.` would not match), and submatches are mapped
// back to the original bytes. A table recorded from Go's regexp
// (tests/golden/lintpatterns) checks them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/kelvatrix-lint/golang/settings.h"

namespace re2 {
class RE2;
}

namespace kelvatrix::scripts::kelvatrix_lint::golang {

/// The seven patterns of one run.
struct Patterns {
  std::unique_ptr<re2::RE2> CodeTagFormatRe;
  std::unique_ptr<re2::RE2> CodeTagsCaseInsensitiveRe;
  std::unique_ptr<re2::RE2> LineOrBlockComment;
  std::unique_ptr<re2::RE2> MultipleSentencesRe;
  std::unique_ptr<re2::RE2> MultipleSpacesRe;
  std::unique_ptr<re2::RE2> URLNotAtTheEndRe;
  std::unique_ptr<re2::RE2> URLAtTheEndRe;

  Patterns();
  ~Patterns();
  Patterns(Patterns&&) noexcept;
};

/// Compiles the patterns with the settings' issue-URL pattern spliced in. A
/// pattern that does not compile is a programming error: a crash.
Patterns InitRules(const Settings& settings);

/// Whether `re` matches somewhere in `text`, as Go's MatchString.
bool Matches(const re2::RE2& re, std::string_view text);
/// Go's FindStringSubmatch: empty when there is no match, else the whole match and
/// every group (groups that took no part are empty), in the text's own bytes.
std::vector<std::string> FindSubmatch(const re2::RE2& re, std::string_view text);

/// The text as Go's regexp reads it: every byte of invalid UTF-8 becomes U+FFFD.
std::string AsGoReadsIt(std::string_view text);

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
