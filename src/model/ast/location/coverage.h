#pragma once
// The coverable structure of a function: its statements with their ranges, as the
// coverage mapping reads them.

#include <memory>
#include <optional>
#include <vector>

#include "model/ast/location/location.h"

namespace kelvatrix::model::ast::location {

/// One coverable statement and the statements nested in it.
struct Statement {
  Range Location;
  /// Absent and present-but-empty differ: an allocated empty list is malformed.
  std::optional<std::vector<std::shared_ptr<Statement>>> Statements;

  /// The first error of: the range check, an empty list, an absent element, the
  /// elements' own checks.
  Error Verify() const;

  static const reflect::Type* ReflectType();
};

/// The coverable structure of one function.
struct Function {
  Range Location;
  /// For every line number (the index), the column at which that line ends. The
  /// functions of one file share the file's table, which is never changed.
  std::shared_ptr<std::vector<Uint>> Lines;
  std::shared_ptr<Statement> Block;

  /// The range check, then the block's check when there is a block.
  Error Verify() const;

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::model::ast::location
