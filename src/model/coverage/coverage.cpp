/*
 * Relates covered source ranges to the lines and statements of a file. For lines, the text span of
 * each one is measured, spans outside given ranges can be blanked, and covered ranges are then
 * compared with what is left. For statements, one recursive walk over a function's tree serves
 * both the mapping to whole statements and the widening of ranges to whole lines. Covered ranges
 * should go through MergeRanges first, since the walk and the count depend on sorted, disjoint
 * ranges.
 */
#include "model/coverage/coverage.h"

#include <algorithm>
#include <set>

#include "model/errors/panic.h"
#include "model/ast/location/errors.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::coverage {

namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Unicode white space beyond ASCII that may lead or trail a line (U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000): its UTF-8 width at
// `i`, or 0.
std::size_t UnicodeSpaceAt(std::string_view s, std::size_t i) {
  // Bytes past the end read as 0, which matches no pattern below, so a sequence cut short is not
  // taken for a space.
  auto b = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  if (IsSpace(b(0))) return 1;
  if (b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;
  if (b(0) == 0xE2 && b(1) == 0x80 && ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
    return 3;
  if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;
  if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;
  return 0;
}

std::size_t TrailingSpaceWidth(std::string_view s) {
  if (s.empty()) return 0;
  for (std::size_t w : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    // The match must be exactly w bytes wide so that it ends with the text. For U+00A0 (C2 A0),
    // width 1 sees only A0 and fails, and width 2 matches.
    if (s.size() >= w && UnicodeSpaceAt(s, s.size() - w) == w) return w;
  }
  return 0;
}

struct Adapted {
  std::vector<Range> ranges;
  bool full = false;
};

// A leaf counts as covered when a covered range touches it. A statement with children returns its
// own range if they are all covered, otherwise the ranges of the covered parts. When partial is
// given, it collects the lines that must not be widened.
Adapted Adapt(const ast::location::Statement& s, const std::vector<Range>& covered, std::set<int64_t>* partial) {
  if (s.Statements && !s.Statements->empty()) {
    Adapted out;
    bool all = true;
    for (const auto& child : *s.Statements) {
      if (!child) continue;
      Adapted a = Adapt(*child, covered, partial);
      all = all && a.full;
      out.ranges.insert(out.ranges.end(), a.ranges.begin(), a.ranges.end());
    }
    if (all) return {{s.Location}, true};
    if (partial) {
      partial->insert(s.Location.Start.Line);
      partial->insert(s.Location.End.Line);
    }
    return out;
  }
  for (const Range& c : covered) {
    if (c.Overlap(s.Location)) return {{s.Location}, true};
    // In sorted, disjoint ranges, one that ends after the statement without overlapping it lies
    // wholly behind it, and so do the later ones.
    if (c.End.Compare(s.Location.End) > 0) break;
  }
  if (partial) {
    for (int64_t l = s.Location.Start.Line; l <= s.Location.End.Line; ++l) partial->insert(l);
  }
  return {};
}

}  // namespace

std::vector<Range> Ranges(std::string_view text) {
  std::vector<Range> out;
  int64_t line = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    std::string_view l = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    ++line;
    std::size_t lead = 0;
    while (lead < l.size()) {
      std::size_t w = UnicodeSpaceAt(l, lead);
      if (w == 0) break;
      lead += w;
    }
    std::string_view trimmed = l;
    while (!trimmed.empty()) {
      std::size_t w = TrailingSpaceWidth(trimmed);
      if (w == 0) break;
      trimmed.remove_suffix(w);
    }
    if (lead >= l.size()) {
      out.push_back(Range{});
    } else {
      // The end column is that of the last byte itself: "  a  " has lead 2 and trimmed size 3, so
      // its range runs from 3 to 3.
      out.push_back(Range{{line, static_cast<int64_t>(lead) + 1}, {line, static_cast<int64_t>(trimmed.size())}});
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

std::vector<Range>& MergeRanges(std::vector<Range>& ranges) {
  if (ranges.empty()) return ranges;
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.Compare(b) < 0; });
  std::size_t current = 0;
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].Overlap(ranges[current])) {
      if (ranges[i].Start.Compare(ranges[current].Start) < 0) ranges[current].Start = ranges[i].Start;
      if (ranges[i].End.Compare(ranges[current].End) > 0) ranges[current].End = ranges[i].End;
    } else {
      ranges[++current] = ranges[i];
    }
  }
  ranges.resize(current + 1);
  return ranges;
}

std::vector<Range>& UnsetUncoverableLines(std::vector<Range>& lines, const std::vector<Range>& ranges) {
  std::size_t j = 0, k = 0;
  while (j < lines.size() && k < ranges.size()) {
    if (static_cast<int64_t>(j) < ranges[k].Start.Line - 1) {
      lines[j++] = Range{};
    } else {
      j = static_cast<std::size_t>(std::max<int64_t>(ranges[k].End.Line, 0));
      ++k;
    }
  }
  for (; j < lines.size(); ++j) lines[j] = Range{};
  return lines;
}

std::vector<Range> AdaptCoverageToAST(const ast::location::Function& function, const std::vector<Range>& covered) {
  if (!function.Block) PanicWithError(ast::location::ErrBlockIsNil);
  Adapted a = Adapt(*function.Block, covered, nullptr);
  if (a.full) return {function.Location};
  return MergeRanges(a.ranges);
}

std::vector<Range> ExpandFullyCoveredLines(const ast::location::Function& function, std::vector<Range>& covered) {
  if (!function.Block) PanicWithError(ast::location::ErrBlockIsNil);
  std::set<int64_t> partial;
  Adapted a = Adapt(*function.Block, covered, &partial);
  if (a.full) {
    covered = {function.Location};
  } else if (a.ranges.empty()) {
    covered.clear();
  }
  for (Range& r : covered) {
    if (!partial.count(r.Start.Line)) r.Start.Column = 1;
    if (!partial.count(r.End.Line)) {
      auto line = static_cast<std::size_t>(r.End.Line);
      // Lines is indexed by the line number itself, and a number past its end leaves the column as
      // it was.
      if (function.Lines && line < function.Lines->size()) r.End.Column = static_cast<int64_t>((*function.Lines)[line]);
    }
  }
  return covered;
}

LineCount CoveredLineCount(const std::vector<Range>& lines, const std::vector<Range>& covered) {
  LineCount out;
  const auto n = static_cast<int64_t>(lines.size());
  std::vector<Range> beyond;
  auto blank = [](const Range& r) { return r == Range{}; };
  for (const Range& r : covered) {
    // The whole range is set aside, even the part within the file, which also keeps the indexing
    // below within bounds.
    if (r.Start.Line > n || r.End.Line > n || r.Start.Line < 1 || r.End.Line < 1) {
      beyond.push_back(r);  // counted as uncovered
      continue;
    }
    // Lines strictly inside the range need no column check, unlike the first and last line below.
    // Overlapping ranges would count a shared line twice.
    for (int64_t l = r.Start.Line + 1; l < r.End.Line; ++l) {
      if (!blank(lines[l - 1])) ++out.count;
    }
    const Range& first = lines[r.Start.Line - 1];
    const Range& last = lines[r.End.Line - 1];
    if (r.Start.Line == r.End.Line) {
      if (!blank(first) && r.Start.Column <= first.Start.Column && r.End.Column >= first.End.Column) ++out.count;
      continue;
    }
    if (!blank(first) && r.Start.Column <= first.Start.Column) ++out.count;
    if (r.End.Column >= last.End.Column) ++out.count;
  }
  if (!beyond.empty()) {
    out.err = NewInternalError(ast::location::ErrMalformedData,
                               std::vector<reflect::Any>{reflect::Any(static_cast<Int>(n)), reflect::Any(beyond)});
  }
  return out;
}

}  // namespace kelvatrix::model::coverage
