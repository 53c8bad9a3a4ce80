#pragma once
// Plain line and column positions and ranges of a source file.

#include <cstdint>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::model::ast::location {

/// One position in a file; line 0 with column 0 means no position.
struct Location {
  int64_t Line = 0;
  int64_t Column = 0;

  bool IsValid() const { return Line != 0 || Column != 0; }
  /// -1, 0 or 1: by line, then by column.
  int Compare(const Location& o) const;
  /// `ErrEmptyLineOrColumn` when the line or the column is 0.
  Error Verify() const;
  /// "line:column".
  std::string String() const;

  bool operator==(const Location&) const = default;
  static const reflect::Type* ReflectType();
};

inline constexpr Location NoLocation{};

/// A span from `Start` to `End`, both ends included.
struct Range {
  Location Start;
  Location End;

  /// Whether the start is valid; the end is not looked at.
  bool IsValid() const { return Start.IsValid(); }
  /// "start-end".
  std::string String() const;
  /// -1, 0 or 1: by start, then by end.
  int Compare(const Range& o) const;
  /// `ErrEmptyLineOrColumn` when the start, then the end, has a line or column of 0.
  Error Verify() const;
  bool Inside(const Location& l) const;
  /// Widens this range in place to cover `o` as well.
  void Merge(const Range& o);
  /// Whether the ranges share at least one position.
  bool Overlap(const Range& o) const;

  bool operator==(const Range&) const = default;
  static const reflect::Type* ReflectType();
};

/// A list of ranges sorted by `Range::Compare`.
class RangeByOrder : public std::vector<Range> {
 public:
  using std::vector<Range>::vector;

  std::size_t Len() const { return size(); }
  void Swap(std::size_t i, std::size_t j) { std::swap((*this)[i], (*this)[j]); }
  bool Less(std::size_t i, std::size_t j) const { return (*this)[i].Compare((*this)[j]) < 0; }
  /// Sorts the list in place by range order.
  void Sort();

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::model::ast::location
