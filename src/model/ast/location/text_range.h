#pragma once
// Spans given as byte offsets, and as both byte offsets and lines and columns.

#include <cstdint>

#include "model/ast/location/location.h"

namespace kelvatrix::model::ast::location {

/// A span of bytes.
struct ByteRange {
  uint64_t Start = 0;
  uint64_t End = 0;

  bool operator==(const ByteRange&) const = default;
  static const reflect::Type* ReflectType();
};

/// A span given both as bytes and as lines and columns; the range operations act on
/// the line and column part only.
struct TextRange {
  ::kelvatrix::model::ast::location::ByteRange ByteRange;
  ::kelvatrix::model::ast::location::Range Range;

  bool IsValid() const { return Range.IsValid(); }
  std::string String() const { return Range.String(); }
  int Compare(const ::kelvatrix::model::ast::location::Range& o) const { return Range.Compare(o); }
  Error Verify() const { return Range.Verify(); }
  bool Inside(const Location& l) const { return Range.Inside(l); }
  void Merge(const ::kelvatrix::model::ast::location::Range& o) { Range.Merge(o); }
  bool Overlap(const ::kelvatrix::model::ast::location::Range& o) const { return Range.Overlap(o); }

  bool operator==(const TextRange&) const = default;
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::model::ast::location
