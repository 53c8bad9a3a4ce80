/*
 * Turns dotted decimal text into a version record, and prints, matches and orders such records.
 * Parsing checks the shape with one regular expression and then converts the captured digits; a
 * failure in either step gives the same error. Matching skips omitted numbers while ordering
 * counts them as 0, so "11" matches "11.0.2" and yet sorts before it.
 */
#include "parser/semantic_version.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::parser {

namespace {

const RE2& SemanticVersionMatch() {
  static const RE2 re(R"(^(\d+)(?:\.(\d+)(?:\.(\d+)((?:\.\d+)+)?)?)?$)");
  return re;
}

bool ToUint(const std::string& s, uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The digits may still exceed 64 bits, which from_chars reports through ec.
  return ec == std::errc() && p == s.data() + s.size();
}

// The appendix number at i, 0 past the end.
uint64_t At(const std::optional<std::vector<uint64_t>>& a, size_t i) {
  return a && i < a->size() ? (*a)[i] : 0;
}

}  // namespace

SemanticVersionResult ParseSemanticVersion(const std::string& versionRaw) {
  std::string major, minor, patch, rest;
  auto malformed = [&] {
    return SemanticVersionResult{{}, NewInternalError(ErrMalformedData, versionRaw)};
  };
  if (!RE2::FullMatch(versionRaw, SemanticVersionMatch(), &major, &minor, &patch, &rest))
    return malformed();
  SemanticVersion v;
  // The flags are cleared only once a number is read. An empty capture means an omitted part,
  // since \d+ needs at least one digit.
  v.IsMinorOmitted = v.IsPatchOmitted = true;
  if (!ToUint(major, v.Major)) return malformed();
  if (!minor.empty()) {
    if (!ToUint(minor, v.Minor)) return malformed();
    v.IsMinorOmitted = false;
  }
  if (!patch.empty()) {
    if (!ToUint(patch, v.Patch)) return malformed();
    v.IsPatchOmitted = false;
  }
  if (!rest.empty()) {
    std::vector<uint64_t> appendix;
    // For ".292.1", i is 1 and dot 4, giving 292; then i is 5 and dot 6, giving 1; i becomes 7 and
    // the loop ends.
    size_t i = 1;  // past the first dot
    while (i <= rest.size()) {
      size_t dot = rest.find('.', i);
      if (dot == std::string::npos) dot = rest.size();
      uint64_t n;
      if (!ToUint(rest.substr(i, dot - i), n)) return malformed();
      appendix.push_back(n);
      i = dot + 1;
    }
    v.Appendix = std::move(appendix);
  }
  return {v, nullptr};
}

std::string SemanticVersion::String() const {
  std::string s = MajorMinorPatchString();
  if (Appendix)
    for (uint64_t n : *Appendix) s += "." + std::to_string(n);
  return s;
}

std::string SemanticVersion::MajorMinorString() const {
  return std::to_string(Major) + "." + std::to_string(Minor);
}

std::string SemanticVersion::MajorMinorPatchString() const {
  return MajorMinorString() + "." + std::to_string(Patch);
}

// Not transitive: "1.8" matches both "1.8.0" and "1.8.5", which do not match each other, so this
// cannot serve as equality.
bool SemanticVersion::Matches(const SemanticVersion& o) const {
  if (Major != o.Major) return false;
  if (Minor != o.Minor && !IsMinorOmitted && !o.IsMinorOmitted) return false;
  if (Patch != o.Patch && !IsPatchOmitted && !o.IsPatchOmitted) return false;
  if (!Appendix || !o.Appendix) return true;
  size_t n = std::min(Appendix->size(), o.Appendix->size());
  return std::equal(Appendix->begin(), Appendix->begin() + n, o.Appendix->begin());
}

bool SemanticVersionLess(const SemanticVersion& a, const SemanticVersion& b) {
  if (a.Major != b.Major) return a.Major < b.Major;
  if (a.Minor != b.Minor) return a.Minor < b.Minor;
  if (a.Patch != b.Patch) return a.Patch < b.Patch;
  size_t n = std::max(a.Appendix ? a.Appendix->size() : 0, b.Appendix ? b.Appendix->size() : 0);
  for (size_t i = 0; i < n; ++i)
    if (At(a.Appendix, i) != At(b.Appendix, i)) return At(a.Appendix, i) < At(b.Appendix, i);
  return false;
}

void BySemanticVersion::Sort() { std::stable_sort(begin(), end(), SemanticVersionLess); }

}  // namespace kelvatrix::parser
