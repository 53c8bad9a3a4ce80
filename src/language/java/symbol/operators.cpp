// Assignments (plain and compound), binary operators with the masked shift distance,
// instanceof tests and unary operators.

#include "language/java/ast/boxed_types.h"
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

namespace {

// The primitive of a value's type, through a wrapper class; null for any other type.
std::pair<Ref<mast::TypePrimitive>, bool> primitiveOrWrapped(mast::Scope& scope, const Ref<mast::Expression>& value,
                                                             Error& err) {
  auto [type, terr] = mast::ResolveReferencesAndPointersExpressionType(scope, value);
  if (terr) {
    err = terr;
    return {nullptr, false};
  }
  if (auto primitive = mast::As<mast::TypePrimitive>(type)) return {primitive, false};
  auto named = mast::As<mast::TypeNamed>(type);
  if (!named) return {nullptr, false};
  const auto& boxes = jast::JavaBoxedTypeToPrimitiveType();
  auto wrapper = boxes.find(named->TypeName());
  if (wrapper == boxes.end()) return {nullptr, false};
  return {wrapper->second, true};
}

}  // namespace

Error Transpiler::maskShiftDistance(mast::ExpressionBinary& shift, const std::string& what) {
  if (shift.Operator != "<<" && shift.Operator != ">>" && shift.Operator != ">>>") return nullptr;
  Error err;
  auto [l, leftBoxed] = primitiveOrWrapped(Scope(), shift.X, err);
  if (err) return err;
  auto [r, rightBoxed] = primitiveOrWrapped(Scope(), shift.Y, err);
  if (err) return err;
  auto integral = [](const Ref<mast::TypePrimitive>& p) { return p && (p->Kind == "int" || p->Kind == "char"); };
  if (!integral(l) || !integral(r) || (l->Size > 32 && l->Size != 64)) {
    return NewInternalError(ErrUnsupportedType, reflect::Any(what));
  }
  // The mask is built here, after the frame has seen the operands: a boxed distance
  // is unboxed and a narrow one widened to int before it.
  if (rightBoxed) {
    auto unboxed = convertClassExpressionToPrimitiveExpression(shift.Y);
    if (unboxed.Err) return unboxed.Err;
    shift.Y = unboxed.Node;
  }
  if (r->Size < 32 || r->Kind == "char") {
    shift.Y = MakeNode<mast::ExpressionCast>(shift.Y, mast::TypeInteger32);
    r = mast::TypeInteger32;
  }
  // Java uses only the low five (six for a long) bits of the distance.
  shift.Y = MakeNode<mast::ExpressionBinary>(std::string("&"), shift.Y, mast::NewLiteralInteger(r, l->Size <= 32 ? "31" : "63"));
  return nullptr;
}

Handled<Ref<mast::Expression>> Transpiler::booleanLogicalOperation(const Ref<mast::ExpressionBinary>& operation) {
  if (operation->Operator != "&" && operation->Operator != "|") return {};
  Error err;
  auto [l, leftBoxed] = primitiveOrWrapped(Scope(), operation->X, err);
  if (err) return {nullptr, err};
  auto [r, rightBoxed] = primitiveOrWrapped(Scope(), operation->Y, err);
  if (err) return {nullptr, err};
  if (!l || !r || l->Kind != "bool" || r->Kind != "bool") return {};
  Ref<mast::Expression> x = operation->X;
  Ref<mast::Expression> y = operation->Y;
  for (auto [operand, boxed] : {std::pair<Ref<mast::Expression>*, bool>{&x, leftBoxed}, {&y, rightBoxed}}) {
    if (!boxed) continue;
    auto unboxed = convertClassExpressionToPrimitiveExpression(*operand);
    if (unboxed.Err) return unboxed;
    *operand = unboxed.Node;
  }
  const bool conjunction = operation->Operator == "&";
  Ref<mast::Expression> out;
  if (!hasSideEffects(y)) {
    // Skipping a right operand without effects changes nothing.
    out = MakeNode<mast::ExpressionBinary>(std::string(conjunction ? "&&" : "||"), x, y);
  } else if (!hasSideEffects(x)) {
    // Both evaluated once, in order: a & b is (a == b) && a, a | b is (a != b) || a.
    auto both = MakeNode<mast::ExpressionBinary>(std::string(conjunction ? "==" : "!="), x, y);
    out = MakeNode<mast::ExpressionBinary>(std::string(conjunction ? "&&" : "||"), both, x);
  } else {
    return {nullptr, NewInternalError(ErrUnsupportedASTNode, reflect::Any(operation->String()))};
  }
  out->SetCompactFileRange(operation->CompactFileRange);
  return {out, nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionAssignment(language::Context& ctx,
                                                                      const jast::Ref<jast::AssignExpr>& e) {
  auto target = handleExpression(ctx, e->Target).Node;
  auto range = location(ctx, e->Range);
  auto value = handleExpression(ctx, e->Value).Node;
  // A field's array initializer (`String[][] box = {{"a"}}`) reaches here as an
  // assignment of the initializer's values: they take the field's array type, nested
  // levels included.
  if (auto composite = mast::As<mast::LiteralComposite>(value); composite && !composite->Type && target) {
    auto [type, terr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), target);
    if (auto array = terr ? nullptr : mast::As<mast::TypeArray>(type)) inferNestedElementTypes(composite, array, false);
  }
  if (mast::As<mast::Make>(value) && target) {
    auto [type, terr] = mast::ExpressionTypeOf(Scope(), target);
    if (!terr) makeRawArrayAsTarget(value, type);
  }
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
  if (auto logical = booleanLogicalOperation(operation); logical.Err || logical.Node) {
    if (logical.Err) return logical;
    // The target is a boolean or a Boolean: the result boxes back where needed.
    auto back = javaCast(logical.Node, targetType);
    if (back.Err) return back;
    out->Y = back.Node;
    return {out, nullptr};
  }
  auto replacement = insertImplicitJavaCodeNode(ctx, operation);
  if (replacement.Err) return {nullptr, replacement.Err};
  if (replacement.Node) {
    auto converted = mast::As<mast::Expression>(replacement.Node);
    if (!converted) return {nullptr, NewInternalError(ErrNotAnExpression, nodeData(replacement.Node))};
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
  auto logical = booleanLogicalOperation(out);
  if (logical.Err || logical.Node) return logical;
  auto classes = compareClassNames(out);
  if (classes.Err || classes.Node) return classes;
  auto identity = compareReferenceIdentity(out, e.get());
  if (identity.Err || identity.Node) return identity;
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
      return {nullptr, NewInternalError(ErrUnsupportedASTNode, nodeData(literal))};
    }
  }
  auto out = MakeNode<mast::ExpressionUnary>(op->second, operand);
  out->SetCompactFileRange(location(ctx, e->Range));
  return {out, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
