#pragma once
// The depth of statements and expressions being translated inside each other: a tree
// deeper than the model's walks take is refused instead of overflowing the stack.

#include "language/java/symbol/transpiler.h"
#include "model/ast/traverse.h"

namespace kelvatrix::language::java::symbol {

class Nesting {
 public:
  explicit Nesting(Transpiler& t) : t_(t) { ++t_.nesting_; }
  ~Nesting() { --t_.nesting_; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  bool TooDeep() const { return t_.nesting_ > mast::kMaxTraversalDepth; }

 private:
  Transpiler& t_;
};

}  // namespace kelvatrix::language::java::symbol
