#pragma once
// Positions and ranges that name their file.

#include <cstdint>
#include <string>

#include "model/ast/location/location.h"

namespace kelvatrix::model::ast::location {

/// A position together with the path of its file.
struct FileLocation {
  std::string File;
  int64_t Line = 0;
  int64_t Column = 0;

  bool IsValid() const { return !File.empty() || Line != 0 || Column != 0; }
  /// "file", "file:line" or "file:line:column", leaving out what is 0.
  std::string String() const;
  ::kelvatrix::model::ast::location::Location Location() const { return {Line, Column}; }
  /// -1, 0 or 1: by file path (byte-wise), then line, then column.
  int Compare(const FileLocation& o) const;

  bool operator==(const FileLocation&) const = default;
  static const reflect::Type* ReflectType();
};

inline const FileLocation NoFileLocation{};

/// A span whose ends name their file(s).
struct FileRange {
  FileLocation Start;
  FileLocation End;

  bool IsValid() const { return Start.IsValid(); }
  /// "start-end"; the file is repeated at both ends.
  std::string String() const;
  /// -1, 0 or 1: by start, then by end.
  int Compare(const FileRange& o) const;

  bool operator==(const FileRange&) const = default;
  static const reflect::Type* ReflectType();
};

inline const FileRange NoFileRange{};

}  // namespace kelvatrix::model::ast::location
