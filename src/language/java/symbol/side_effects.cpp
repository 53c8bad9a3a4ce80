/*
 * Walks an expression tree and reports whether it holds a call, an object creation, an assignment,
 * an increment or a decrement.
 */
#include "language/java/symbol/transpiler.h"

namespace kelvatrix::language::java::symbol {

bool hasSideEffects(const mast::Ref<mast::Expression>& expression) {
  if (!expression) return false;
  bool found = false;
  (void)expression->Walk(nullptr, false, [&](mast::Scope*, mast::Node& node) -> mast::WalkAnswer {
    // Without this guard a later binary or unary node would assign found again and could turn it
    // back to false.
    if (found) return {false, nullptr};
    if (mast::As<mast::Call>(node) || mast::As<mast::New>(node) || mast::As<mast::Make>(node)) {
      found = true;
    } else if (auto binary = mast::As<mast::ExpressionBinary>(node)) {
      found = binary->Operator == "=";
    } else if (auto unary = mast::As<mast::ExpressionUnary>(node)) {
      const auto& op = unary->Operator;
      found = op == "++x" || op == "--x" || op == "x++" || op == "x--";
    }
    return {!found, nullptr};
  });
  return found;
}

}  // namespace kelvatrix::language::java::symbol
