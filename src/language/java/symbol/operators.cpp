// Assignments (plain and compound), binary operators with the masked shift distance,
// instanceof tests and unary operators.

#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

Error Transpiler::maskShiftDistance(mast::ExpressionBinary& shift, const std::string& what) {
  if (shift.Operator != "<<" && shift.Operator != ">>" && shift.Operator != ">>>") return nullptr;
  auto [leftType, lerr] = mast::ResolveExpressionType(Scope(), shift.X);
  if (lerr) return lerr;
  auto [rightType, rerr] = mast::ResolveExpressionType(Scope(), shift.Y);
  if (rerr) return rerr;
  auto l = mast::As<mast::TypePrimitive>(leftType);
  auto r = mast::As<mast::TypePrimitive>(rightType);
  auto integral = [](const Ref<mast::TypePrimitive>& p) { return p && (p->Kind == "int" || p->Kind == "char"); };
  if (!integral(l) || !integral(r) || (l->Size > 32 && l->Size != 64)) {
    return NewInternalError(ErrUnsupportedType, reflect::Any(what));
  }
  // Java uses only the low five (six for a long) bits of the distance.
  shift.Y = MakeNode<mast::ExpressionBinary>(std::string("&"), shift.Y, mast::NewLiteralInteger(r, l->Size <= 32 ? "31" : "63"));
  return nullptr;
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionAssignment(language::Context& ctx,
                                                                      const jast::Ref<jast::AssignExpr>& e) {
  auto target = handleExpression(ctx, e->Target).Node;
  auto range = location(ctx, e->Range);
  auto value = handleExpression(ctx, e->Value).Node;
  auto out = MakeNode<mast::ExpressionBinary>(std::string("="), target, value);
  out->SetCompactFileRange(range);
  if (e->Operator.value == "=") return {out, nullptr};
  const auto& table = assignExprOperators();
  auto op = table.find(e->Operator.value);
  if (op == table.end()) return {nullptr, nodeError(ErrUnsupportedOperator, e.get())};
  // The target stands twice, as the place and as the left operand; what it computes
  // would run twice.
  if (hasSideEffects(target)) return {nullptr, nodeError(ErrUnsupportedASTNode, e.get())};
  auto [targetType, err] = mast::ExpressionTypeOf(Scope(), target);
  if (err) return {nullptr, err};
  auto operation = MakeNode<mast::ExpressionBinary>(op->second, target, value);
  operation->SetCompactFileRange(range);
  // A shift assignment masks its distance as the shift does.
  if (Error merr = maskShiftDistance(*operation, describe(e.get()))) return {nullptr, merr};
  auto replacement = insertImplicitJavaCodeNode(ctx, operation);
  if (replacement.Err) return {nullptr, replacement.Err};
  if (replacement.Node) {
    auto converted = mast::As<mast::Expression>(replacement.Node);
    if (!converted) return {nullptr, NewInternalError(ErrNotAnExpression, reflect::Any(replacement.Node))};
    out->Y = converted;
    return {out, nullptr};
  }
  // The result goes back into the target's type: a wrapper target gets a new box.
  auto back = javaCast(operation, targetType);
  if (back.Err) return {nullptr, back.Err};
  if (auto cast = mast::As<mast::ExpressionCast>(back.Node)) cast->SetCompactFileRange(range);
  out->Y = back.Node;
  return {out, nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionBinary(language::Context& ctx,
                                                                  const jast::Ref<jast::BinaryExpr>& e) {
  auto left = handleExpression(ctx, e->Left).Node;
  auto right = handleExpression(ctx, e->Right).Node;
  const auto& table = expressionBinaryOperators();
  auto op = table.find(e->Operator.value);
  if (op == table.end()) return {nullptr, NewInternalError(ErrUnsupportedOperator, reflect::Any(e->Operator.value))};
  auto out = MakeNode<mast::ExpressionBinary>(op->second, left, right);
  out->SetCompactFileRange(location(ctx, e->Range));
  if (Error err = maskShiftDistance(*out, describe(e.get()))) return {nullptr, err};
  return {out, nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionInstanceOf(language::Context& ctx,
                                                                      const jast::Ref<jast::InstanceOfExpr>& e) {
  auto operand = handleExpression(ctx, e->Expression).Node;
  auto [type, err] = mast::ExpressionTypeOf(Scope(), operand);
  if (err) return {nullptr, err};
  auto primitive = mast::As<mast::TypePrimitive>(type);
  if (primitive && primitive->Kind == "string") {
    // Wrapping a string primitive into a java/lang/String object comes with boxing.
    return {nullptr, nodeError(ErrUnsupportedASTNode, e.get())};
  }
  auto tested = handleReferenceType(ctx, e->Type);
  if (tested.Err) return {nullptr, tested.Err};
  return {MakeNode<mast::ExpressionInstanceOf>(operand, tested.Node), nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionUnary(language::Context& ctx,
                                                                 const jast::Ref<jast::UnaryExpr>& e) {
  static const std::map<std::string, std::string, std::less<>> operators{
      {"+", "+"},     {"-", "-"},     {"!", "!"},     {"~", "~"},
      {"pre++", "++x"}, {"pre--", "--x"}, {"post++", "x++"}, {"post--", "x--"},
  };
  auto operand = handleExpression(ctx, e->Expression).Node;
  auto op = operators.find(e->Operator.value);
  if (op == operators.end()) return {nullptr, nodeError(ErrUnknownOperator, e.get())};
  auto numeric = [](const Ref<mast::TypePrimitive>& t) {
    return t == mast::TypeFloat32 || t == mast::TypeFloat64 || t == mast::TypeInteger32 || t == mast::TypeInteger64;
  };
  if (auto literal = mast::As<mast::Literal>(operand); literal && (op->second == "-" || op->second == "+")) {
    if (numeric(literal->Type)) {
      if (op->second == "-" && !literal->Value.starts_with("-")) {
        literal->Value = "-" + literal->Value;
        return {literal, nullptr};
      }
    } else if (literal->Type != mast::TypeCharacterUnsigned16) {
      return {nullptr, NewInternalError(ErrUnsupportedASTNode, reflect::Any(Ref<mast::Node>(literal)))};
    }
  }
  auto out = MakeNode<mast::ExpressionUnary>(op->second, operand);
  out->SetCompactFileRange(location(ctx, e->Range));
  return {out, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
