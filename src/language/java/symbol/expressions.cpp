// The expression frame: the handler of each Java expression kind, completion by the
// conversion step, and the failure rule that makes a failure an `Unsupported` node.

#include "language/java/symbol/nesting.h"
#include "language/java/symbol/body_problems.h"
#include "language/java/symbol/transpiler.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/ast/predefined.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

// Runs in three steps over one result r: the first matching node kind fills it, a successful node
// passes through the implicit conversion, and a failure becomes an Unsupported node. Err is
// therefore set on return only for the deferred call argument near the end; a caller cannot read
// from Err whether another expression failed.
Handled<Ref<mast::Expression>> Transpiler::translateExpression(language::Context& ctx,
                                                               const jast::Ref<jast::Expression>& expression) {
  // Stays alive until return, so it spans the handling of the children. TooDeep is asked before
  // any dispatch, because a long chain such as x + 1 + 1 nests once per operator and would
  // otherwise use up the stack.
  Nesting nesting(*this);
  Handled<Ref<mast::Expression>> r;
  const jast::Ref<jast::Expression>& e = expression;
  if (nesting.TooDeep()) {
    r.Err = nodeError(ErrUnsupportedASTNode, e.raw());
  } else if (!e) {
    // An empty reference has no kind to dispatch on, so it becomes an error here; the steps below
    // that read e for a position test it again for the same reason.
    r.Err = NewInternalError(ErrUnsupportedASTNode, reflect::Any(std::string("no expression")));
  } else if (auto access = jast::As<jast::ArrayAccessExpr>(e)) {
    auto array = handleExpression(ctx, access->Name).Node;
    auto index = handleExpression(ctx, access->Index).Node;
    auto out = MakeNode<mast::ExpressionIndex>(array, index);
    out->SetCompactFileRange(location(ctx, access->Range));
    r.Node = out;
  } else if (auto creation = jast::As<jast::ArrayCreationExpr>(e)) {
    r = handleExpressionArrayCreation(ctx, creation);
  } else if (auto initializer = jast::As<jast::ArrayInitializerExpr>(e)) {
    r = handleExpressionArrayInitializer(ctx, initializer);
  } else if (auto assign = jast::As<jast::AssignExpr>(e)) {
    r = handleExpressionAssignment(ctx, assign);
  } else if (auto binary = jast::As<jast::BinaryExpr>(e)) {
    r = handleExpressionBinary(ctx, binary);
  } else if (auto boolean = jast::As<jast::BooleanLiteralExpr>(e)) {
    auto range = location(ctx, boolean->Range);
    // The position is set only on a literal made here. Without a valid range the predefined
    // constant serves and stays unmarked.
    if (!range.IsValid()) {
      r.Node = boolean->Value ? mast::DefaultConstantTrue() : mast::DefaultConstantFalse();
    } else {
      auto literal = MakeNode<mast::Literal>(mast::TypeBoolean, std::string(boolean->Value ? "true" : "false"));
      literal->SetCompactFileRange(range);
      r.Node = literal;
    }
  } else if (auto character = jast::As<jast::CharLiteralExpr>(e)) {
    r = handleExpressionCharLiteral(ctx, character);
  } else if (auto floating = jast::As<jast::DoubleLiteralExpr>(e)) {
    r = handleExpressionDoubleLiteral(ctx, floating);
  } else if (auto enclosed = jast::As<jast::EnclosedExpr>(e)) {
    // Parentheses leave no node of their own, since the tree already holds the grouping: (x + 1)
    // prints as +(x, 1). The inner result still passes the conversion step below.
    r = handleExpression(ctx, enclosed->Inner);
  } else if (auto field = jast::As<jast::FieldAccessExpr>(e)) {
    r = handleExpressionFieldAccess(ctx, field);
  } else if (auto instanceOf = jast::As<jast::InstanceOfExpr>(e)) {
    r = handleExpressionInstanceOf(ctx, instanceOf);
  } else if (auto integer = jast::As<jast::IntegerLiteralExpr>(e)) {
    r = handleExpressionIntegerLiteral(ctx, integer);
  } else if (auto longLiteral = jast::As<jast::LongLiteralExpr>(e)) {
    r = handleExpressionLongLiteral(ctx, longLiteral);
  } else if (auto name = jast::As<jast::NameExpr>(e)) {
    r = handleExpressionName(ctx, name);
  } else if (auto null = jast::As<jast::NullLiteralExpr>(e)) {
    auto nil = MakeNode<mast::Nil>();
    nil->SetCompactFileRange(location(ctx, null->Range));
    r.Node = nil;
  } else if (auto string = jast::As<jast::StringLiteralExpr>(e)) {
    r = handleExpressionStringLiteral(ctx, string);
  } else if (auto super = jast::As<jast::SuperExpr>(e)) {
    r = handleExpressionSuper(ctx, super);
  } else if (auto self = jast::As<jast::ThisExpr>(e)) {
    r = handleExpressionThis(ctx, self);
  } else if (auto unary = jast::As<jast::UnaryExpr>(e)) {
    r = handleExpressionUnary(ctx, unary);
  } else if (auto call = jast::As<jast::MethodCallExpr>(e)) {
    r = handleExpressionMethodCall(ctx, call);
  } else if (auto creation = jast::As<jast::ObjectCreationExpr>(e)) {
    r = handleExpressionObjectCreationExpr(ctx, creation);
  } else if (auto cast = jast::As<jast::CastExpr>(e)) {
    r = handleExpressionCast(ctx, cast);
  } else if (auto classLiteral = jast::As<jast::ClassExpr>(e)) {
    r = handleExpressionClass(ctx, classLiteral);
  } else if (auto conditional = jast::As<jast::ConditionalExpr>(e)) {
    r = handleExpressionConditional(ctx, conditional);
  } else {
    // Lambdas come with the closures; method references, switch expressions and text
    // blocks are not supported.
    r.Err = nodeError(ErrUnsupportedASTNode, e.raw());
  }

  // A result without a replacement node keeps r.Node as it is; conversion is not tried on a failed
  // expression.
  if (r.Node && !r.Err) {
    auto replacement = insertImplicitJavaCodeNode(ctx, r.Node);
    if (replacement.Err) {
      // The translated node is dropped along with the failed conversion, so the failure rule below
      // treats it like a handler's own error.
      r = {nullptr, replacement.Err};
    } else if (replacement.Node) {
      // The caller receives an expression, so a replacement of another node family counts as an
      // internal error.
      if (auto x = mast::As<mast::Expression>(replacement.Node)) {
        r.Node = x;
      } else {
        r = {nullptr, NewInternalError(ErrNotAnExpression, nodeData(replacement.Node))};
      }
    }
  }
  // A call argument whose lambda waits for the outer call's parameter type goes back
  // to `handleArguments` unreported.
  if (r.Err && lambdaNeedsTarget_ && e && e.raw() == deferrableArgument_) return r;
  // The error ends here, which lets the code around it go on: for "x = 4294967296; x = 1;" the
  // first value is unsupported and the second assignment is still translated.
  if (r.Err) {
    // An error that carries ErrEncounteredTypeUnsupportedNode adds no problem of its own, but the
    // expression still becomes Unsupported.
    if (!ContainsError(r.Err, ErrEncounteredTypeUnsupportedNode)) {
      const auto& range = e ? e->NodeRange() : nullptr;
      addProblem(ctx, ClearBodyProblem(ctx, readableMemberName(), range ? range->BeginLine : 0, r.Err));
    }
    auto unsupported = MakeNode<mast::Unsupported>();
    // The node keeps the place of the expression it replaces; for an empty reference there is no
    // place to set.
    if (e) unsupported->SetCompactFileRange(location(ctx, e->NodeRange()));
    r = {unsupported, nullptr};
  }
  return r;
}

}  // namespace kelvatrix::language::java::symbol
