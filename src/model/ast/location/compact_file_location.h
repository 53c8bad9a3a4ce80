#pragma once
// Packed 64-bit positions, embedded in every syntax-tree node: the file is an index
// into the package's `FileSet`, so nodes never hold file names.
//
// Layout: ((file << 48) | (line << 24) | column) + 1, so that 0 means no location.

#include <compare>
#include <cstdint>
#include <string>

#include "model/ast/location/file_location.h"
#include "model/ast/location/file_set.h"
#include "model/ast/location/location.h"

namespace kelvatrix::model::ast::location {

inline constexpr int64_t kMaxCompactFile = 65535;
inline constexpr int64_t kMaxCompactLine = 16777215;
inline constexpr int64_t kMaxCompactColumn = 16777214;

/// A packed position; 0 is no location, a file index of 0 means no file.
struct CompactFileLocation {
  uint64_t value = 0;

  constexpr CompactFileLocation() = default;
  constexpr explicit CompactFileLocation(uint64_t v) : value(v) {}

  bool IsValid() const { return value != 0; }
  /// The file index; 0 for none.
  int64_t File() const { return static_cast<int64_t>(value >> 48); }
  int64_t Line() const { return static_cast<int64_t>((value >> 24) & 0xFFFFFF); }
  /// The column; -1 for a value without location.
  int64_t Column() const { return static_cast<int64_t>(value & 0xFFFFFF) - 1; }
  ::kelvatrix::model::ast::location::Location Location() const { return {Line(), Column()}; }
  /// The position with its path from the file set; a value without file is a
  /// programming error (test `IsValid` first).
  ::kelvatrix::model::ast::location::FileLocation FileLocation(const FileSet& files) const;
  /// "<file index F>:L:C".
  std::string String() const;
  /// The Go source that rebuilds the value.
  std::string StringGo(bool viaPointer) const;

  auto operator<=>(const CompactFileLocation&) const = default;
  static const reflect::Type* ReflectType();
};

inline constexpr CompactFileLocation NoCompactFileLocation{};

/// The packed range that every syntax-tree node embeds.
struct CompactFileRange {
  CompactFileLocation Start;
  CompactFileLocation End;

  bool IsValid() const { return Start.IsValid(); }
  CompactFileRange* EmbeddedCompactFileRange() { return this; }
  const CompactFileRange* EmbeddedCompactFileRange() const { return this; }
  void SetCompactFileRange(const CompactFileRange& r) { *this = r; }
  /// Both ends unpacked to lines and columns, without validity check.
  ::kelvatrix::model::ast::location::Range Range() const { return {Start.Location(), End.Location()}; }
  /// Both ends unpacked through the file set; an end without file is a programming
  /// error.
  ::kelvatrix::model::ast::location::FileRange FileRange(const FileSet& files) const;
  std::string String() const;

  bool operator==(const CompactFileRange&) const = default;
  static const reflect::Type* ReflectType();
};

inline constexpr CompactFileRange NoCompactFileRange{};

/// Packs a position, adding the path to the file set first. A file index, line or
/// column beyond the packed limits is a programming error ("too many files", "too
/// many lines", "too many columns"); negative lines and columns count as beyond.
CompactFileLocation NewCompactFileLocation(FileSet& files, const std::string& file, int64_t line,
                                           int64_t column);

/// Packs a known file index. Accepts exactly what the unpacking operations give back
/// (column -1 for a value without column), so printed values rebuild themselves.
CompactFileLocation NewCompactFileLocationRaw(int64_t fileIndex, int64_t line, int64_t column);

}  // namespace kelvatrix::model::ast::location
