/*
 * Turns byte offsets into lines and columns and describes Position and LineInfo for reflection.
 * PlaceFor does the work: a binary search over the line starts gives the raw place, and a second
 * one over the directives adjusts it. PositionFor copies that place into a Position that no longer
 * depends on the table. Both searches need line starts and directives in ascending order of
 * offset, which the constructor neither sorts nor checks.
 */
#include "language/golang/ast/position.h"

#include <algorithm>

#include "reflect/record.h"

namespace kelvatrix::language::golang::ast {

const reflect::Type* Position::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Position>("kelvatrix/language/golang/ast", "Position")
                                      .Field<&Position::Filename>("Filename", {.json = "filename"})
                                      .Field<&Position::Offset>("Offset", {.json = "offset"})
                                      .Field<&Position::Line>("Line", {.json = "line"})
                                      .Field<&Position::Column>("Column", {.json = "column"})
                                      .Build();
  return t;
}

const reflect::Type* LineInfo::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<LineInfo>("kelvatrix/language/golang/ast", "LineInfo")
                                      .Field<&LineInfo::Offset>("Offset", {.json = "offset"})
                                      .Field<&LineInfo::Filename>("Filename", {.json = "filename"})
                                      .Field<&LineInfo::Line>("Line", {.json = "line"})
                                      .Field<&LineInfo::Column>("Column", {.json = "column"})
                                      .Build();
  return t;
}

// Gives "a.go:3:5", "a.go:3" for column 0 and "3:5" without a file name. An invalid position that
// still has a name prints just that name; "-" remains for one with neither.
std::string Position::String() const {
  std::string s = Filename;
  if (IsValid()) {
    if (!s.empty()) s += ':';
    s += std::to_string(Line);
    if (Column != 0) s += ':' + std::to_string(Column);
  }
  if (s.empty()) s = "-";
  return s;
}

LineTable::LineTable(std::string name, std::int64_t size, std::vector<std::int64_t> lines,
                     std::vector<LineInfo> infos)
    : name_(std::move(name)), size_(size), lines_(std::move(lines)), infos_(std::move(infos)) {}

namespace {

// Index of the last line start <= offset, or -1.
int LineIndex(const std::vector<std::int64_t>& lines, std::int64_t offset) {
  // With starts 0, 10 and 25, offset 10 finds the entry 25 and yields index 1, so a line's first
  // byte belongs to that line.
  auto it = std::upper_bound(lines.begin(), lines.end(), offset);
  return static_cast<int>(it - lines.begin()) - 1;
}

}  // namespace

LineTable::Place LineTable::PlaceFor(std::int64_t offset, bool adjusted) const {
  Place p;
  // An offset equal to the size is allowed, so the end of the file has a position.
  if (offset < 0 || offset > size_) return p;
  // Points into the table, so a Place must not outlive it.
  p.Filename = &name_;
  if (int i = LineIndex(lines_, offset); i >= 0) {
    p.Line = i + 1;
    p.Column = static_cast<int>(offset - lines_[i]) + 1;
  }
  if (!adjusted || infos_.empty()) return p;
  // Finds the last directive at or before the offset; places ahead of the first one stay raw.
  auto it = std::upper_bound(infos_.begin(), infos_.end(), offset,
                             [](std::int64_t off, const LineInfo& info) { return off < info.Offset; });
  if (it == infos_.begin()) return p;
  const LineInfo& alt = *(it - 1);
  p.Filename = &alt.Filename;
  if (int i = LineIndex(lines_, alt.Offset); i >= 0) {
    int d = p.Line - (i + 1);  // lines from the directive's base
    p.Line = alt.Line + d;
    if (alt.Column == 0) {
      p.Column = 0;  // an unknown base column leaves every column unknown
    } else if (d == 0) {
      // Only the base line itself shifts its columns; later lines keep the raw column.
      p.Column = alt.Column + static_cast<int>(offset - alt.Offset);
    }
  }
  return p;
}

Position LineTable::PositionFor(std::int64_t offset, bool adjusted) const {
  Position p;
  // Repeats the check of PlaceFor because the file name pointer is null for such offsets and is
  // dereferenced below.
  if (offset < 0 || offset > size_) return p;
  Place at = PlaceFor(offset, adjusted);
  p.Offset = offset;
  p.Filename = *at.Filename;
  p.Line = at.Line;
  p.Column = at.Column;
  return p;
}

}  // namespace kelvatrix::language::golang::ast
