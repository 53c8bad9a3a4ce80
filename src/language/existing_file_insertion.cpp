/*
 * Merges added lines into a text by way of two line diffs: original against its printed form, and
 * that form against the extended one. Joining the two maps ties a line of the extended print to
 * its original line, if it has one. Unmatched lines are grouped into runs, each run is anchored to
 * a neighbour with a known original, and one forward pass then writes the original and the runs.
 * Failures return before that pass starts, so Text is still empty then.
 */
#include "language/existing_file_insertion.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvatrix::language {

namespace {

// Both views point into the string given to splitLines, which must outlive them.
struct Line {
  std::string_view Key;   // without its line ending
  std::string_view Whole; // with it
};

// "a\r\nb" gives the keys "a" and "b" with the wholes "a\r\n" and "b". A final newline opens no
// extra empty line, and an empty text has no lines.
std::vector<Line> splitLines(const std::string& text) {
  std::vector<Line> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t next = end == std::string::npos ? text.size() : end + 1;
    std::size_t keyEnd = end == std::string::npos ? text.size() : end;
    if (keyEnd > start && text[keyEnd - 1] == '\r') --keyEnd;
    out.push_back({std::string_view(text).substr(start, keyEnd - start), std::string_view(text).substr(start, next - start)});
    start = next;
  }
  return out;
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

/// The pairs of equal lines of a longest common subsequence (Myers' greedy algorithm);
/// none when more than `maxEdits` lines differ.
std::optional<Pairs> commonLines(const std::vector<Line>& a, const std::vector<Line>& b, long maxEdits) {
  const long n = static_cast<long>(a.size());
  const long m = static_cast<long>(b.size());
  const long max = std::min(n + m, maxEdits);
  const long offset = max + 1;
  // v[offset + k] is the furthest x reached on diagonal k = x - y. The spare cells let round 0
  // read diagonal 1 even when max is 0.
  std::vector<long> v(static_cast<std::size_t>(2 * max + 3), 0);
  std::vector<std::vector<long>> trace;
  long found = -1;
  for (long d = 0; d <= max && found < 0; ++d) {
    // Steps of two keep to diagonals of d's parity, so the neighbours read are still those of
    // round d - 1 although v is overwritten in place.
    for (long k = -d; k <= d; k += 2) {
      // Either a line of b is inserted (from k + 1, x stays) or a line of a is dropped (from k -
      // 1, x grows by one), whichever gets further.
      long x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      long y = x - k;
      while (x < n && y < m && a[x].Key == b[y].Key) ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) found = d;
    }
    // Keeps diagonals -d to d only, so diagonal kk of round d - 1 sits at index kk + d - 1 in the
    // walk back.
    trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
  }
  if (found < 0) return std::nullopt;
  Pairs out;
  long x = n, y = m;
  for (long d = found; d >= 0; --d) {
    long k = x - y;
    if (d == 0) {
      while (x > 0 && y > 0) out.emplace_back(--x, --y);
      break;
    }
    const auto& prev = trace[d - 1];
    auto at = [&](long kk) { return prev[kk + d - 1]; };
    // Must repeat the forward pass's choice exactly, ties included, or the walk leaves the path
    // that was found.
    long prevK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
    long prevX = at(prevK);
    long midX = prevK == k + 1 ? prevX : prevX + 1;
    long midY = midX - k;
    while (x > midX && y > midY) out.emplace_back(--x, --y);
    x = prevX;
    y = prevX - prevK;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// Insertions and deletions both count, so a replaced line costs two: at most 2000 replaced lines
// pass.
constexpr long kMaxChangedLines = 4000;

}  // namespace

InsertedLines InsertAddedLines(const std::string& original, const std::string& printedOriginal,
                               const std::string& printedWithAdditions) {
  InsertedLines out;
  if (original == printedOriginal) {
    // The printer gives the file back whole, so the printed file changes only what the
    // new nodes touch (a one-line class broken open for its first method).
    out.Text = printedWithAdditions;
    out.LineOf.resize(splitLines(printedWithAdditions).size());
    for (std::size_t i = 0; i < out.LineOf.size(); ++i) out.LineOf[i] = i + 1;
    return out;
  }
  auto o = splitLines(original);
  auto p0 = splitLines(printedOriginal);
  auto p1 = splitLines(printedWithAdditions);
  auto a = commonLines(o, p0, kMaxChangedLines);
  auto b = commonLines(p0, p1, kMaxChangedLines);
  if (!a || !b) {
    out.Err = NewError("too many lines differ between the file and its printed form");
    return out;
  }
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  // originalOf leads from p0 to o and printedOf from p1 to p0; chained, they lead from p1 to o.
  std::vector<std::size_t> originalOf(p0.size(), none);
  for (auto [i, j] : *a) originalOf[j] = i;
  std::vector<std::size_t> printedOf(p1.size(), none);
  std::vector<bool> kept(p0.size(), false);
  for (auto [i, j] : *b) {
    printedOf[j] = i;
    kept[i] = true;
  }
  // A blank line may vanish from the print, since the original's own blank lines are written out
  // regardless.
  for (std::size_t i = 0; i < p0.size(); ++i) {
    if (!kept[i] && !blank(p0[i].Key)) {
      out.Err = NewError("the new tests change line " + std::to_string(i + 1) + " of the file as printed");
      return out;
    }
  }
  std::string ending = "\n";
  if (auto first = original.find('\n'); first != std::string::npos && first > 0 && original[first - 1] == '\r') ending = "\r\n";

  // Runs of added lines, each to go before one line of the original.
  struct Run {
    std::size_t before;
    std::size_t from, to;  // lines of p1
  };
  std::vector<Run> runs;
  for (std::size_t s = 0; s < p1.size();) {
    if (printedOf[s] != none) {
      ++s;
      continue;
    }
    std::size_t e = s;
    while (e < p1.size() && printedOf[e] == none) ++e;
    // Where the run stands in the original: behind the original of the printed line
    // before it, or ahead of the original of the one after it.
    std::optional<std::size_t> after;  // index + 1 of the original line it follows
    if (s == 0) {
      after = 0;
    } else if (std::size_t q = originalOf[printedOf[s - 1]]; q != none) {
      after = q + 1;
    }
    std::optional<std::size_t> before;
    if (e == p1.size()) {
      before = o.size();
    } else if (std::size_t q = originalOf[printedOf[e]]; q != none) {
      before = q;
    }
    std::size_t at = 0;
    if (after && before) {
      if (*before < *after) {
        out.Err = NewError("the file's printed lines are out of order");
        return out;
      }
      // Only blank original lines may lie between the anchors. With after = 4 and before = 6, o[4]
      // and o[5] must be blank, and the run goes ahead of both.
      for (std::size_t i = *after; i < *before; ++i) {
        if (!blank(o[i].Key)) {
          out.Err = NewError("new lines fall between line " + std::to_string(*after) + " and line " +
                             std::to_string(*before + 1) + ", which the printer changes");
          return out;
        }
      }
      at = *after;
    } else if (after) {
      at = *after;
    } else if (before) {
      // If o[1] and o[2] were printed as one line and the run follows it, only the next kept line,
      // say o[3], gives the place: before = 3.
      at = *before;
    } else {
      out.Err = NewError("new lines fall inside lines that the printer changes, near line " + std::to_string(s + 1) +
                         " of the printed file");
      return out;
    }
    // The merge below passes over the runs once, so their places must not decrease; equal places
    // keep printed order.
    if (!runs.empty() && at < runs.back().before) {
      out.Err = NewError("the file's printed lines are out of order");
      return out;
    }
    runs.push_back({at, s, e});
    s = e;
  }

  out.LineOf.assign(p1.size(), 0);
  std::vector<std::size_t> lineOfOriginal(o.size(), 0);
  std::size_t line = 0;
  auto next = runs.begin();
  // The extra step at i == o.size() writes the runs that go behind the last original line.
  for (std::size_t i = 0; i <= o.size(); ++i) {
    for (; next != runs.end() && next->before == i; ++next) {
      // An original without a final newline would otherwise have the run glued to its last line.
      if (!out.Text.empty() && out.Text.back() != '\n') out.Text += ending;
      for (std::size_t j = next->from; j < next->to; ++j) {
        out.Text += p1[j].Key;
        bool last = j + 1 == p1.size();
        if (!last || p1[j].Whole.size() > p1[j].Key.size()) out.Text += ending;
        out.LineOf[j] = ++line;
      }
    }
    if (i < o.size()) {
      out.Text += o[i].Whole;
      lineOfOriginal[i] = ++line;
    }
  }
  // Kept lines whose printed form matches no original line stay at 0.
  for (std::size_t j = 0; j < p1.size(); ++j) {
    if (printedOf[j] == none) continue;
    std::size_t q = originalOf[printedOf[j]];
    if (q != none) out.LineOf[j] = lineOfOriginal[q];
  }
  return out;
}

}  // namespace kelvatrix::language
