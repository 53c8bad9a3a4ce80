#pragma once
// The private records behind `Path`'s shared members, for its source files.

#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// One cell of the persistent path condition: the constraint and those before it.
struct Path::ConstraintCell {
  ast::Ref<ast::Node> node;
  std::shared_ptr<const ConstraintCell> prev;
  std::size_t size = 0;
  /// Releases a long chain without recursing.
  ~ConstraintCell();
};

/// The types added for the solver script; copied when written after a clone.
struct Path::TypeRegistry {
  std::set<std::string> types;
  std::map<std::string, std::map<std::string, ast::Ref<ast::Type>>> directInheritances;
  std::vector<ast::Ref<ast::Type>> sorted;
};

}  // namespace kelvatrix::symbolicexecution
