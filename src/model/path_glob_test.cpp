// The glob matcher against the plain way of matching that it replaces: expanding
// every brace group into its own pattern first. Both must agree on every pattern;
// the walk must not take the time of the expansion.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "model/path_glob.h"

namespace kelvatrix::model {
namespace {

// Empty segments are kept, so "" gives one empty segment and "a/" gives "a" and "". The views
// point into the text behind `s`, which has to outlive them.
std::vector<std::string_view> SplitSlash(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t i = s.find('/', start);
    if (i == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, i - start));
    start = i + 1;
  }
}

// Expands the outermost brace alternatives; false on unbalanced braces.
bool ExpandBraces(std::string_view p, std::vector<std::string>& out) {
  std::size_t open = std::string_view::npos;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\') {
      ++i;
      continue;
    }
    if (p[i] == '{') {
      open = i;
      break;
    }
    // A "}" with no open group before it is unbalanced. The recursion also finds a surplus one
    // here: "{a,b}}" first becomes "a}", which then fails.
    if (p[i] == '}') return false;
  }
  if (open == std::string_view::npos) {
    out.emplace_back(p);
    return true;
  }
  int depth = 0;
  std::vector<std::string_view> alternatives;
  std::size_t partStart = open + 1;
  std::size_t close = std::string_view::npos;
  for (std::size_t i = open; i < p.size(); ++i) {
    char c = p[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) {
        alternatives.push_back(p.substr(partStart, i - partStart));
        close = i;
        break;
      }
    } else if (c == ',' && depth == 1) {
      // Only commas at depth 1 cut, so "{{a,b},{c,d}}e" splits into "{a,b}" and "{c,d}", and the
      // inner groups wait for the recursion.
      alternatives.push_back(p.substr(partStart, i - partStart));
      partStart = i + 1;
    }
  }
  if (close == std::string_view::npos) return false;
  for (std::string_view alt : alternatives) {
    std::string combined(p.substr(0, open));
    combined += alt;
    combined += p.substr(close + 1);
    // The combined text is scanned again from its start, which expands groups nested in the
    // alternative as well as those behind it: "{a,b}{c,d}" goes through "a{c,d}" to "ac" and "ad",
    // then does the same for "b". On failure `out` may hold part of the expansions.
    if (!ExpandBraces(combined, out)) return false;
  }
  return true;
}

// Checks a character class starting after "[" and returns the index after "]", or
// npos when the class is malformed; `matched` tells whether `c` is in it.
std::size_t ReadClass(std::string_view p, std::size_t i, unsigned char c, bool& matched) {
  matched = false;
  bool negate = false;
  if (i < p.size() && (p[i] == '^' || p[i] == '!')) {
    negate = true;
    ++i;
  }
  bool first = true;
  for (;;) {
    if (i >= p.size()) return std::string_view::npos;
    // A "]" in first place is a byte of the class, also after "^" or "!". So "[]" never closes and
    // is malformed, while "[]a]" holds "]" and "a".
    if (p[i] == ']' && !first) {
      ++i;
      break;
    }
    first = false;
    auto readChar = [&](unsigned char& out) -> bool {
      if (i >= p.size()) return false;
      if (p[i] == '\\') {
        ++i;
        if (i >= p.size()) return false;
      }
      out = static_cast<unsigned char>(p[i++]);
      return true;
    };
    unsigned char lo = 0;
    if (!readChar(lo)) return std::string_view::npos;
    unsigned char hi = lo;
    // A "-" right before "]" is no range but a byte, read as the next item: "[a-]" holds "a" and
    // "-". An escaped "]" can still end a range, yet "[a-\]]" is malformed because "]" sorts below
    // "a".
    if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
      ++i;
      if (!readChar(hi)) return std::string_view::npos;
      if (hi < lo) return std::string_view::npos;
    }
    // The loop goes on after a hit, because the index behind "]" is needed and a later item may
    // still be malformed.
    if (lo <= c && c <= hi) matched = true;
  }
  if (negate) matched = !matched;
  return i;
}

// Validates one segment pattern.
bool ValidSegment(std::string_view p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\') {
      if (++i >= p.size()) return false;
    } else if (p[i] == '[') {
      bool m = false;
      // Only the returned index counts here; the byte 0 and `m` are placeholders.
      std::size_t next = ReadClass(p, i + 1, 0, m);
      if (next == std::string_view::npos) return false;
      // Stops on the "]" itself, as the loop's own increment steps past it.
      i = next - 1;
    }
  }
  return true;
}

// Matches one segment; the pattern is known to be valid.
bool MatchSegment(std::string_view p, std::string_view s) {
  // Stars are handled by backtracking to the latest one only. That is enough, since an earlier
  // star stopped at its shortest fit and so left the most text for what follows.
  std::size_t pi = 0, si = 0;
  std::size_t starP = std::string_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size()) {
      char c = p[pi];
      if (c == '*') {
        starP = ++pi;
        starS = si;
        continue;
      }
      if (c == '?') {
        ++pi;
        ++si;
        continue;
      }
      if (c == '[') {
        bool m = false;
        // The class is known to be valid, so `next` is a real index. A byte outside the class
        // falls through to the retry below.
        std::size_t next = ReadClass(p, pi + 1, static_cast<unsigned char>(s[si]), m);
        if (m) {
          pi = next;
          ++si;
          continue;
        }
      } else {
        char lit = c;
        std::size_t width = 1;
        if (c == '\\') {
          lit = p[pi + 1];
          width = 2;
        }
        if (lit == s[si]) {
          pi += width;
          ++si;
          continue;
        }
      }
    }
    if (starP == std::string_view::npos) return false;
    // The latest star takes one more byte and the pattern resumes behind it. For "*ab" on "aab"
    // the first try fails at the second "a"; with one byte given to the star, "ab" then fits.
    pi = starP;
    si = ++starS;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Once the text is used up, only stars may remain, as they can stand for nothing.
  return pi == p.size();
}

// Matches whole segments from `pi` and `si` on. Only a segment that is exactly "**" spans
// segments; "**a" or "***" goes to MatchSegment like other text.
bool MatchSegments(const std::vector<std::string_view>& p, std::size_t pi,
                   const std::vector<std::string_view>& s, std::size_t si) {
  while (pi < p.size()) {
    if (p[pi] == "**") {
      while (pi + 1 < p.size() && p[pi + 1] == "**") ++pi;
      if (pi + 1 == p.size()) return true;
      // `k` runs up to and including the segment count, so the "**" may take no segment or all the
      // rest.
      for (std::size_t k = si; k <= s.size(); ++k) {
        if (MatchSegments(p, pi + 1, s, k)) return true;
      }
      return false;
    }
    if (si >= s.size() || !MatchSegment(p[pi], s[si])) return false;
    ++pi;
    ++si;
  }
  return si == s.size();
}

// The reference result. All expansions are validated before one is matched, so a malformed
// alternative wins over a match: "[{z,a}-c]" gives ErrBadPattern for "b", although "[a-c]" alone
// would match it.
GlobMatchResult ExpandingMatch(std::string_view pattern, std::string_view path) {
  std::vector<std::string> patterns;
  if (!ExpandBraces(pattern, patterns)) return {false, ErrBadPattern};
  std::vector<std::vector<std::string_view>> split;
  for (const std::string& p : patterns) {
    // The views in `split` point into the strings of `patterns`, which must not change from here
    // on.
    split.push_back(SplitSlash(p));
    for (std::string_view seg : split.back()) {
      if (!ValidSegment(seg)) return {false, ErrBadPattern};
    }
  }
  std::vector<std::string_view> segments = SplitSlash(path);
  for (const auto& p : split) {
    if (MatchSegments(p, 0, segments, 0)) return {true, nullptr};
  }
  return {false, nullptr};
}

void ExpectSame(const std::string& pattern, const std::string& path) {
  GlobMatchResult want = ExpandingMatch(pattern, path);
  GlobMatchResult got = GlobMatch(pattern, path);
  // The error is compared as well as the match, so a malformed pattern must be rejected by both
  // sides.
  EXPECT_EQ(got.err, want.err) << pattern << " on " << path;
  EXPECT_EQ(got.matched, want.matched) << pattern << " on " << path;
}

// Braces that reach into classes, escapes and "/", and "**" made of groups.
TEST(PathGlobWalk, AgreesWithExpansionOnCorners) {
  // The expected result is not listed; ExpectSame takes it from the expansion.
  struct Case {
    std::string pattern;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"[{a,b}]", {"a", "b", "{", ","}},
      {"{[a,b]}", {"a", "b", "[a"}},
      {"{a/b,c}/d", {"a/b/d", "c/d", "a/d"}},
      {"{**,x}/y", {"y", "q/r/y", "x/y", "x"}},
      {"{*,x}*/y", {"a/y", "x/y", "a/b/y"}},
      {"a/{**}", {"a", "a/b/c", "b"}},
      {"{a,}{,b}", {"", "a", "b", "ab", "ba"}},
      {"\\{a,b\\}", {"{a,b}", "a"}},
      {"{a\\,b,c}", {"a,b", "c", "a"}},
      {"{a\\}", {"a"}},
      {"x\\/y", {"x/y"}},
      {"[a-{c,z}]", {"b", "y", "d"}},
      {"[{z,a}-c]", {"b", "z"}},
      {"[^{a,b}]x", {"ax", "cx"}},
      {"[]{a,]}]", {"]a]", "]]", "a"}},
      {"{[],x}", {"x"}},
      {"a-{b,c}-d", {"a-b-d"}},
      {"{a,b}}", {"a"}},
      {"}", {"}"}},
      {"a,b", {"a,b"}},
      {"{{a,b},{c,d}}e", {"ae", "de", "e"}},
      {"**/{a,b}/**", {"a", "x/b/y", "c"}},
      {"{x/**,y}", {"x", "x/z", "y", "y/z"}},
      {"", {"", "a"}},
      {"[a-]", {"a", "-", "b"}},
      {"[a-\\]]", {"]", "b"}},
      {"[\\", {"a"}},
      {"[!a]{b,}", {"b", "cb", "c"}},
  };
  for (const Case& c : cases) {
    for (const std::string& path : c.paths) ExpectSame(c.pattern, path);
  }
}

// The length runs from 0 to `max` inclusive, so empty patterns and paths turn up too.
std::string RandomText(std::mt19937& rng, std::string_view alphabet, std::size_t max) {
  std::string s;
  for (std::size_t n = rng() % (max + 1); n > 0; --n) s += alphabet[rng() % alphabet.size()];
  return s;
}

TEST(PathGlobWalk, AgreesWithExpansionOnRandomPatterns) {
  // A fixed seed gives the same cases on every run. The raw generator with "%" also gives them on
  // every standard library, which the standard distributions do not promise.
  std::mt19937 rng(23);
  for (int i = 0; i < 30000; ++i) {
    // The alphabet is mostly special characters so that short patterns often hit groups, classes
    // and escapes. Ten bytes keep the expansion small.
    std::string pattern = RandomText(rng, "ab/*?[]^-{},\\", 10);
    for (int k = 0; k < 3; ++k) ExpectSame(pattern, RandomText(rng, "ab/-]", 6));
  }
}

// Forty groups of two alternatives are 2^40 expanded patterns; the walk reads
// each position of the pattern a few times.
TEST(PathGlobWalk, GroupsDoNotMultiplyTheWork) {
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "{a,b}";
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(GlobMatch(pattern, "zzz").matched);
  // Needs at least forty bytes, so it must fail on two, however the groups are chosen.
  EXPECT_FALSE(GlobMatch(pattern + "*", "ab").matched);
  EXPECT_TRUE(GlobMatch(pattern, std::string(40, 'a')).matched);
  std::string nested = "x";
  // Every expansion is a run of stars ending in "x" or "y". "zzz" therefore fails, while "zzzx"
  // matches through the innermost "x", behind 200 stars.
  for (int i = 0; i < 200; ++i) nested = "*{" + nested + ",y}";
  EXPECT_FALSE(GlobMatch(nested, "zzz").matched);
  EXPECT_TRUE(GlobMatch(nested, "zzzx").matched);
  // Milliseconds when linear; 2^40 expansions would never end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
}  // namespace kelvatrix::model
