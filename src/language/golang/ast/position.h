#pragma once
// Positions in Go files the way go/token computes them: line and column from a
// file's line table, with //line directives applied on request.

#include <cstdint>
#include <string>
#include <vector>

#include "reflect/type.h"

namespace kelvatrix::language::golang::ast {

/// go/token.Position: file name, byte offset, line and column (both from 1); a
/// line of 0 means no position.
struct Position {
  std::string Filename;
  std::int64_t Offset = 0;
  int Line = 0;
  int Column = 0;

  bool IsValid() const { return Line > 0; }
  /// Go's form: "file:line:column", "file:line" without column, "-" when invalid.
  std::string String() const;
  bool operator==(const Position&) const = default;
  static const reflect::Type* ReflectType();
};

/// An alternative position that a //line directive sets from `Offset` on.
struct LineInfo {
  std::int64_t Offset = 0;
  std::string Filename;
  int Line = 0;
  int Column = 0;
  static const reflect::Type* ReflectType();
};

/// A file's line starts and line directives, which turn offsets into positions.
class LineTable {
 public:
  LineTable() = default;
  LineTable(std::string name, std::int64_t size, std::vector<std::int64_t> lines, std::vector<LineInfo> infos);

  const std::string& Name() const { return name_; }
  std::int64_t Size() const { return size_; }
  const std::vector<std::int64_t>& Lines() const { return lines_; }
  const std::vector<LineInfo>& Infos() const { return infos_; }

  /// The position of a file offset; with `adjusted`, //line directives apply (as
  /// go/token's PositionFor). An offset outside 0..Size() gives no position.
  Position PositionFor(std::int64_t offset, bool adjusted = true) const;

  /// `PositionFor` without copying the file name, which stays the table's (null
  /// outside 0..Size()).
  struct Place {
    const std::string* Filename = nullptr;
    int Line = 0;
    int Column = 0;
  };
  Place PlaceFor(std::int64_t offset, bool adjusted = true) const;

 private:
  std::string name_;
  std::int64_t size_ = 0;
  std::vector<std::int64_t> lines_;
  std::vector<LineInfo> infos_;
};

}  // namespace kelvatrix::language::golang::ast
