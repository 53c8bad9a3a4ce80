// Casts (with `(Super) this` as the select of the superclass part), class literals as
// creations of Class, conditional expressions, enum labels, and expressions
// translated against a known target type.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/ast/verify.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

// Translates the operand and the type, then tries the select of a superclass part if the operand
// is `this`; everything else, and a `this` for which no such part is found, goes to javaCast.
Handled<Ref<mast::Expression>> Transpiler::handleExpressionCast(language::Context& ctx, const jast::Ref<jast::CastExpr>& e) {
  const auto range = location(ctx, e->Range);
  auto operand = handleExpression(ctx, e->Expression).Node;
  auto type = handleType(ctx, e->Type);
  if (type.Err) return {nullptr, type.Err};
  // Compares the translated operand with the plain `this` node, so the superclass select is tried
  // for `this` itself and not for another expression of the same class.
  if (mast::CompareNodes(operand.raw(), jast::ThisIdentifier().raw()) == 0) {
    auto current = currentType();
    if (current.Err) return {nullptr, current.Err};
    auto ts = mast::As<mast::TypeStruct>(current.Node);
    if (!ts) return {nullptr, NewInternalError(ErrNotATypeStruct, nodeData(current.Node))};
    auto [target, terr] = mast::ResolveStruct(Scope(), type.Node);
    if (terr) {
      // A target type that is itself unsupported makes the cast an Unsupported node with no error
      // of its own; other failures to resolve the struct are passed on.
      if (ContainsError(terr, ErrEncounteredTypeUnsupportedNode)) {
        auto unsupported = MakeNode<mast::Unsupported>();
        unsupported->SetCompactFileRange(range);
        return {unsupported, nullptr};
      }
      return {nullptr, terr};
    }
    auto [access, aerr] = ts->ExpressionSuperTypeAccess(Scope(), operand, target);
    if (aerr) return {nullptr, aerr};
    // No access and no error means that the target is not reached by a select, so the cast
    // continues as an ordinary one.
    if (access) return {access, nullptr};
  }
  // Between a primitive and a wrapper the cast unboxes or boxes, as Java's does.
  auto cast = javaCast(operand, type.Node);
  if (cast.Err) return cast;
  // javaCast need not return a cast: boxing gives a creation of the wrapper, and a narrowing of a
  // double gives nested conditionals. The range is set here on a cast node alone.
  if (auto node = mast::As<mast::ExpressionCast>(cast.Node)) node->SetCompactFileRange(range);
  return cast;
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionClass(language::Context& ctx, const jast::Ref<jast::ClassExpr>& e) {
  // Literals of primitive and array types, such as int.class, are refused here because their type
  // is not a class or interface type.
  auto type = jast::As<jast::ClassOrInterfaceType>(e->Type);
  if (!type) return {nullptr, nodeError(ErrUnsupportedType, e.get())};
  const std::string simpleName = type->Name ? type->Name->Identifier : "";
  if (simpleName == "this") return {nullptr, nodeError(ErrNotAClassOrInterfaceType, type.get())};
  // The lookup uses the simple name alone, and what it finds must be a struct; its full name then
  // supplies the second argument.
  Ref<mast::Node> found = Scope().Get(simpleName);
  auto cls = mast::As<mast::TypeStruct>(found);
  if (!cls) return {nullptr, NewInternalError(ErrUnsupportedNode, reflect::Any(found ? found->String() : simpleName))};
  auto text = [&](const std::string& value) {
    auto literal = jast::MakeNode<jast::StringLiteralExpr>();
    literal->Value = value;
    // The made literals carry the range of the class literal, so that they have a position in the
    // source.
    literal->Range = e->Range;
    return jast::Ref<jast::Expression>(literal);
  };
  auto creation = jast::MakeNode<jast::ObjectCreationExpr>();
  creation->Range = e->Range;
  creation->Type = jast::MakeNode<jast::ClassOrInterfaceType>();
  creation->Type->Name = jast::MakeNode<jast::SimpleName>("Class");
  // The full name is turned from java/lang/String into java.lang.String.
  creation->Arguments = std::vector<jast::Ref<jast::Expression>>{
      text(simpleName), text(jast::ConvertPackagePathToJavaPackagePath(cls->Name)), text(simpleName)};
  return handleExpression(ctx, creation);
}

// Rewrites == and != between two Class values as a comparison of their names. An empty result,
// with neither node nor error, means that the comparison is not of this kind, so the caller must
// check for both.
Handled<Ref<mast::Expression>> Transpiler::compareClassNames(const Ref<mast::ExpressionBinary>& comparison) {
  if (comparison->Operator != "==" && comparison->Operator != "!=") return {};
  for (const auto& side : {comparison->X, comparison->Y}) {
    auto cls = resolveTypeClass(side, "java/lang/Class");
    // One operand of another type is enough to leave the comparison alone.
    if (cls.Err || !cls.Node) return {nullptr, cls.Err};
  }
  // Each class literal is a new object: two of the same class are equal by name.
  auto nameOf = [&](const Ref<mast::Expression>& side) -> Handled<Ref<mast::Expression>> {
    auto [type, err] = mast::ExpressionTypeOf(Scope(), side);
    if (err) return {nullptr, err};
    auto getName = getFunction(type, "java/lang/Class//getName", std::nullopt, {});
    if (getName.Err) return {nullptr, getName.Err};
    auto guarded = ensureNotNil(side);
    if (guarded.Err) return {nullptr, guarded.Err};
    auto call = MakeNode<mast::Call>(MakeNode<mast::ExpressionSelect>(guarded.Expression, mast::FunctionName(getName.Function->Name)),
                                     getName.TypeArguments, std::nullopt);
    // getName returns a String object. Without this conversion to a primitive string the
    // comparison would again be between two objects and not between their texts.
    return convertClassExpressionToPrimitiveExpression(call);
  };
  auto x = nameOf(comparison->X);
  if (x.Err) return x;
  auto y = nameOf(comparison->Y);
  if (y.Err) return y;
  // The operator is kept, so != on the classes becomes != on the names.
  auto out = MakeNode<mast::ExpressionBinary>(comparison->Operator, x.Node, y.Node);
  out->SetCompactFileRange(comparison->CompactFileRange);
  return {out, nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionConditional(language::Context& ctx,
                                                                       const jast::Ref<jast::ConditionalExpr>& e) {
  auto condition = handleExpression(ctx, e->Condition).Node;
  // A part that could not be translated has said why; typed beside it, the others
  // would only add problems that follow from it.
  auto unsupported = [&] {
    auto out = MakeNode<mast::Unsupported>();
    out->SetCompactFileRange(location(ctx, e->Range));
    return Handled<Ref<mast::Expression>>{out, nullptr};
  };
  if (mast::IsA<mast::Unsupported>(*condition)) return unsupported();
  // The condition may be a primitive boolean or a Boolean; only when both lookups find nothing is
  // it an error. A Boolean goes into the result as translated, since it is not unboxed here.
  auto primitive = resolveTypePrimitive(condition, "bool");
  if (primitive.Err) return {nullptr, primitive.Err};
  if (!primitive.Node) {
    auto boxed = resolveTypeClass(condition, "java/lang/Boolean");
    if (boxed.Err) return {nullptr, boxed.Err};
    if (!boxed.Node) {
      return {nullptr, NewProblemWithErrorSeverity(NewInternalError(ErrNotABooleanType, reflect::Any(condition->String())))};
    }
  }
  auto branch = [&](const jast::Ref<jast::Expression>& java) -> Handled<Ref<mast::Expression>> {
    auto translated = handleExpression(ctx, java).Node;
    // Each branch must give exactly one value. A call of a void method fails this check, and its
    // general error about the number of results is replaced by one that says what is wrong in a
    // conditional.
    if (Error err = mast::VerifyCallForExpression(Scope(), translated)) {
      if (ContainsError(err, ErrIncorrectAmountOfReturnArguments)) {
        return {nullptr, NewProblemWithErrorSeverity(
                             NewInternalError(ErrExpressionCantBeVoidMethod, reflect::Any(translated->String())))};
      }
      return {nullptr, err};
    }
    return {translated, nullptr};
  };
  auto then = branch(e->ThenExpr);
  // An error in the first branch returns before the second is translated, so problems of the
  // second are not reported then.
  if (then.Err) return then;
  auto otherwise = branch(e->ElseExpr);
  if (otherwise.Err) return otherwise;
  // Checked after both branches are translated, so that each unsupported branch has reported its
  // own problem.
  if (mast::IsA<mast::Unsupported>(*then.Node) || mast::IsA<mast::Unsupported>(*otherwise.Node)) return unsupported();
  auto out = MakeNode<mast::ExpressionConditional>(condition, then.Node, otherwise.Node);
  out->SetCompactFileRange(location(ctx, e->Range));
  return {out, nullptr};
}

// The label RED of the enum p/Color becomes &(composite(reference(p/Color), ["RED"])). The
// identifier is taken as written and is not looked up among the constants here.
Handled<Ref<mast::Expression>> Transpiler::desugarEnumLabel(language::Context& ctx, const jast::Ref<jast::Expression>& label,
                                                            const Ref<mast::TypeEnum>& enumType) {
  auto name = jast::As<jast::NameExpr>(label);
  if (!name || !name->Name) return {nullptr, nodeError(ErrUnsupportedASTNode, label.raw())};
  auto constant = MakeNode<mast::Literal>(mast::TypeString32WithUCS2, name->Name->Identifier);
  constant->SetCompactFileRange(location(ctx, label->NodeRange()));
  // The same value as the constant written with its enum's name: the address of the
  // composite, which compares equal to the selector's value.
  auto composite = MakeNode<mast::LiteralComposite>(MakeNode<mast::TypeReference>(enumType->Name),
                                                    std::vector<Ref<mast::Expression>>{constant});
  return {MakeNode<mast::ExpressionUnary>(std::string("&"), composite), nullptr};
}

// The target type is handed on to the lambda, whose parameter types Java can take from it. Other
// expressions get an error and no translation, so a caller must send them to handleExpression.
Handled<Ref<mast::Expression>> Transpiler::handleExpressionWithParent(language::Context& ctx,
                                                                      const jast::Ref<jast::Expression>& expression,
                                                                      const Ref<mast::Type>& target) {
  // Only a lambda is translated against its target type.
  if (auto lambda = jast::As<jast::LambdaExpr>(expression)) return handleExpressionLambda(ctx, lambda, target);
  return {nullptr, nodeError(ErrUnsupportedASTNode, expression.raw())};
}

}  // namespace kelvatrix::language::java::symbol
