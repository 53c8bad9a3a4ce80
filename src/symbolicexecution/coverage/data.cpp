/*
 * Collects coverage counts in blocks and turns them into line maps, a percentage and JSON.
 * AddCoverage files each count under the text of its range, so equal ranges share one block, and
 * the readers walk that one map. A block counts as covered once one of its goals has a count above
 * zero; a zero count still leaves the block in place as known but not covered. For JSON, the
 * nested counts are flattened into rows, sorted and written with a string escaper that keeps to
 * Go's form.
 */
#include "symbolicexecution/coverage/data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "strconv/utf8.h"

namespace kelvatrix::symbolicexecution::coverage {

namespace {

// Go's encoding/json string form with HTML escaping.
void AppendJSONString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b >= 0x20 && b != '"' && b != '\\' && b != '<' && b != '>' && b != '&') {
        out += char(b);
      } else if (b == '"' || b == '\\') {
        out += '\\';
        out += char(b);
      } else if (b == '\n') {
        out += "\\n";
      } else if (b == '\r') {
        out += "\\r";
      } else if (b == '\t') {
        out += "\\t";
      } else {
        out += "\\u00";
        out += hex[b >> 4];
        out += hex[b & 0xF];
      }
      ++i;
      continue;
    }
    auto r = strconv::DecodeRune(s.substr(i));
    // Width 1 marks a byte that is not valid UTF-8. A properly encoded U+FFFD is three bytes wide
    // and is copied unchanged below.
    if (r.rune == 0xFFFD && r.width == 1) {
      out += "\\ufffd";
    } else if (r.rune == 0x2028 || r.rune == 0x2029) {
      out += r.rune == 0x2028 ? "\\u2028" : "\\u2029";
    } else {
      out.append(s.substr(i, r.width));
    }
    i += r.width;
  }
  out += '"';
}

}  // namespace

bool Block::IsCovered() const {
  // An entry with count 0 does not cover the block, so having entries is not enough.
  return std::any_of(Coverages.begin(), Coverages.end(), [](auto& e) { return e.second > 0; });
}

int BlockUnfolded::Compare(const BlockUnfolded& o) const {
  if (int c = FileRange.compare(o.FileRange)) return c < 0 ? -1 : 1;
  if (int c = CoverageType.compare(o.CoverageType)) return c < 0 ? -1 : 1;
  if (Count != o.Count) return Count < o.Count ? -1 : 1;
  return 0;
}

std::string Data::Key(const FileRange& r) { return r.Start.String() + "-" + r.End.String(); }

void Data::AddCoverage(const FileRange& r, NodeCoverage goal, uint64_t count) {
  // An existing block is left as it is; the range is stored just once, when the key is new.
  auto [it, added] = blocks_.try_emplace(Key(r));
  if (added) it->second.FileRange = r;
  // A new goal starts at zero. Adding 0 still creates the entry, and with it a JSON row with
  // "Count":0.
  it->second.Coverages[goal] += count;
}

std::map<int64_t, bool> Data::CoveredLines(const std::string& filePath) const {
  std::map<int64_t, bool> lines;
  for (const auto& [key, b] : blocks_) {
    if (b.FileRange.Start.File != filePath) continue;
    bool covered = b.IsCovered();
    for (int64_t l = b.FileRange.Start.Line; l <= b.FileRange.End.Line; ++l) lines[l] = covered;
  }
  return lines;
}

std::set<std::string> Data::FilePaths() const {
  std::set<std::string> paths;
  for (const auto& [key, b] : blocks_) paths.insert(b.FileRange.Start.File);
  return paths;
}

double Data::SummaryAsPercentage() const {
  // Guards the division below, which would otherwise have zero as its divisor.
  if (blocks_.empty()) return std::numeric_limits<double>::quiet_NaN();
  size_t covered = 0;
  for (const auto& [key, b] : blocks_) covered += b.IsCovered();
  return 100.0 * double(covered) / double(blocks_.size());
}

std::string Data::MarshalJSON() const {
  if (blocks_.empty()) return "null";
  std::vector<BlockUnfolded> rows;
  for (const auto& [key, b] : blocks_)
    for (const auto& [goal, count] : b.Coverages) rows.push_back({key, String(goal), count});
  // The map already orders the ranges, but its goals run by number. Sorting by goal text puts
  // NodeCoverageFalse (2) before NodeCoverageTrue (1).
  std::stable_sort(rows.begin(), rows.end(),
                   [](const BlockUnfolded& a, const BlockUnfolded& b) { return a.Compare(b) < 0; });
  std::string out = "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out += ',';
    out += "{\"FileRange\":";
    AppendJSONString(out, rows[i].FileRange);
    out += ",\"CoverageType\":";
    AppendJSONString(out, rows[i].CoverageType);
    out += ",\"Count\":" + std::to_string(rows[i].Count) + "}";
  }
  out += ']';
  return out;
}

Error Data::WriteJSON(std::ostream& out) const {
  std::string text = MarshalJSON();
  out.write(text.data(), std::streamsize(text.size()));
  if (!out) return NewError("write error: coverage data could not be written");
  return nullptr;
}

}  // namespace kelvatrix::symbolicexecution::coverage
