// The comparison rules: they look at binary expressions, match the syntax tree
// alone and return true for every node.

#include <string>
#include <string_view>

#include "model/errors/panic.h"
#include "scripts/kelvatrix-lint/golang/rules.h"
#include "scripts/kelvatrix-lint/golang/syntax_match.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

const ast::Node* Left(const ast::Node& n) { return n.Child(ast::Field::BinaryExpr_X); }
const ast::Node* Right(const ast::Node& n) { return n.Child(ast::Field::BinaryExpr_Y); }
std::string_view Op(const ast::Node& n) { return n.Text(ast::Field::BinaryExpr_Op); }

// The message of a length comparison for its kind; `what` names the written form.
std::string LengthMessage(std::string_view kind, std::string_view preferred, std::string_view what) {
  // Callers pass a kind only after finding it non-empty; a value other than these two panics
  // rather than ending up in a message.
  if (kind != "len" && kind != "cap") PanicWithError(ErrUnknownKind);
  return "Use " + std::string(preferred) + " rather than " + std::string(what) + " for `" + std::string(kind) +
         "` call comparisons";
}

// Identifiers of one name, or selections of one name from the same value; a
// call, index or literal is never the same value as anything.
bool SameValue(const ast::Node* a, const ast::Node* b) {
  if (!a || !b || a->Kind != b->Kind) return false;
  if (a->Is(ast::NodeKind::Ident)) return IdentName(a) == IdentName(b);
  if (!a->Is(ast::NodeKind::SelectorExpr)) return false;
  // Selections are compared from the last name inwards: for `a.b.c` first `c`, then `b`, then the
  // identifier `a`. A call further in, as in `f().b`, makes the whole comparison false.
  return IdentName(a->Child(ast::Field::SelectorExpr_Sel)) == IdentName(b->Child(ast::Field::SelectorExpr_Sel)) &&
         SameValue(a->Child(ast::Field::SelectorExpr_X), b->Child(ast::Field::SelectorExpr_X));
}

// A null node gives false, so operands can be passed in without a check of their own.
bool IsBinary(const ast::Node* n, std::string_view op) {
  return n && n->Is(ast::NodeKind::BinaryExpr) && Op(*n) == op;
}

}  // namespace

// Reports `len(x) < 1`, `len(x) != 0` and `len(x) <= 0`, and the same for `cap`. An empty kind
// means that the operand is no length call.
bool LenCapComparison(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::BinaryExpr)) return true;
  std::string_view op = Op(node);
  std::string_view kind = LengthCallKind(Left(node));
  if (op == "<") {
    if (!kind.empty() && IsIntegerLiteral(pass, Right(node), "1")) {
      pass.Report(node.Pos, LengthMessage(kind, "an equal-zero", "a smaller-one"));
    }
  } else if (op == "!=") {
    if (!kind.empty() && IsIntegerLiteral(pass, Right(node), "0")) {
      pass.Report(node.Pos, LengthMessage(kind, "a greater-zero", "a not-equal-zero"));
    }
    // `!=` reads the same both ways, so `0 != len(x)` is matched as well; for `<` and `<=` the
    // call has to be on the left.
    std::string_view swapped = LengthCallKind(Right(node));
    if (!swapped.empty() && IsIntegerLiteral(pass, Left(node), "0")) {
      pass.Report(node.Pos, LengthMessage(swapped, "a greater-zero", "a not-equal-zero"));
    }
  } else if (op == "<=") {
    if (!kind.empty() && IsIntegerLiteral(pass, Right(node), "0")) {
      pass.Report(node.Pos, LengthMessage(kind, "an equal-zero", "a smaller-equal-zero"));
    }
  }
  return true;
}

// Matches `len(x) == 0 && x != nil` and the same with `> 0`. Since `&&` groups to the left, `a &&
// len(x) == 0 && x != nil` has another `&&` as its left operand and is passed over.
bool NilCheckBeforeLengthCheck(const Pass& pass, const ast::Node& node) {
  if (!IsBinary(&node, "&&")) return true;
  const ast::Node* length = Left(node);
  const ast::Node* nilCheck = Right(node);
  if (!length || !length->Is(ast::NodeKind::BinaryExpr) || (Op(*length) != "==" && Op(*length) != ">")) return true;
  const ast::Node* call = Left(*length);
  if (!call || !call->Is(ast::NodeKind::CallExpr) || IdentName(call->Child(ast::Field::CallExpr_Fun)) != "len") {
    return true;
  }
  const auto& args = call->Children(ast::Field::CallExpr_Args);
  // The count is tested before `args[0]` is read below.
  if (args.size() != 1 || !IsLiteralWritten(pass, Right(*length), "0")) return true;
  // The measured value and the one compared with nil must be the same: `len(a.b) > 0 && a.b !=
  // nil` is reported, `len(f()) > 0 && f() != nil` is not.
  if (IsBinary(nilCheck, "!=") && IdentName(Right(*nilCheck)) == "nil" && SameValue(Left(*nilCheck), args[0])) {
    pass.Report(node.Pos,
                "List check expression such as `len(x) == 0 && x != nil` should be written as `x != nil && len(x) == "
                "0`, such that nil check is first.");
  }
  return true;
}

bool PreventYodaConditions(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::BinaryExpr)) return true;
  std::string_view op = Op(node);
  if (op != "==" && op != "!=" && op != "<" && op != ">" && op != "<=" && op != ">=") return true;
  const ast::Node* x = Left(node);
  const ast::Node* y = Right(node);
  // Only a basic literal counts as the constant: `3 == n` is reported, but `nil == p` is not, as
  // `nil` is an identifier. Two literals, as in `1 == 2`, are left alone because swapping them
  // would change nothing.
  if (x && x->Is(ast::NodeKind::BasicLit) && !(y && y->Is(ast::NodeKind::BasicLit))) {
    pass.Report(node.Pos, "Constant portion of the expression should be on the right side of the conditional statement");
  }
  return true;
}

bool ReverseLoopCondition(const Pass& pass, const ast::Node& node) {
  if (!IsBinary(&node, ">")) return true;
  const ast::Node* y = Right(node);
  // `-1` is a unary minus over the literal `1`, so the shape of the operand is tested first and
  // the digit is then read from inside it.
  if (IsNegatedIntegerLiteral(y) && IsIntegerLiteral(pass, y->Child(ast::Field::UnaryExpr_X), "1")) {
    pass.Report(node.Pos, "Use >= 0 instead of > -1 since it is more readable");
  }
  return true;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
