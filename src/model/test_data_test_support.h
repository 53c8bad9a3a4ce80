#pragma once
// Test support for the test-data records: the expression they hold in tests.

#include <string>

#include "model/ast/nodes.h"

namespace kelvatrix::model::testing {

/// An identifier as an expression, the value the test-data tests store.
inline ast::Ref<ast::Expression> Id(std::string name) {
  auto n = ast::MakeNode<ast::Identifier>();
  n->Name = std::move(name);
  return n;
}

}  // namespace kelvatrix::model::testing
