// Local variable declarations: one declaration statement for all declarators, each
// name visible from the end of its own declarator on.

#include "language/java/ast/default_values.h"
#include "language/java/ast/modifier_flags.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

Handled<Ref<mast::Statement>> Transpiler::handleExpressionVariableDeclaration(
    language::Context& ctx, const jast::Ref<jast::VariableDeclarationExpr>& e) {
  auto declaration = MakeNode<mast::StatementDeclaration>();
  declaration->SetCompactFileRange(location(ctx, e->Range));
  declaration->Name.emplace();
  declaration->NameLocation.emplace();
  declaration->Location.emplace();
  declaration->Type.emplace();
  declaration->Value.emplace();
  auto modifier = handleModifier(ctx, e->Modifiers, mast::ModifierVisibilityPublic, jast::ModifierFinal, false,
                                 mast::ModifierVisibilityPublic);
  if (modifier.Err) return {nullptr, modifier.Err};
  declaration->Modifier = modifier.Node;
  // Java makes each name visible right after its own declarator (int a = 1, b = a;);
  // a declaration that fails leaves none of its names behind.
  std::vector<std::string> entered;
  auto fail = [&](Error err) -> Handled<Ref<mast::Statement>> {
    for (const auto& name : entered) Scope().UnsafeRemoveLocal(name);
    return {nullptr, std::move(err)};
  };
  for (const auto& declarator : e->Variables.value_or(std::vector<jast::Ref<jast::VariableDeclarator>>{})) {
    const std::string name = declarator->Name ? declarator->Name->Identifier : "";
    declaration->Location->push_back(location(ctx, declarator->Range));
    declaration->Name->push_back(name);
    declaration->NameLocation->push_back(location(ctx, declarator->Name ? declarator->Name->Range : nullptr));
    auto type = handleType(ctx, declarator->Type);
    if (type.Err) return fail(type.Err);
    declaration->Type->push_back(type.Node);
    Ref<mast::Expression> value;
    if (mast::As<mast::TypeUnsupported>(type.Node)) {
      auto unsupported = MakeNode<mast::Unsupported>();
      unsupported->SetCompactFileRange(location(ctx, declarator->Range));
      value = unsupported;
    } else if (jast::As<jast::LambdaExpr>(declarator->Initializer)) {
      auto lambda = handleExpressionWithParent(ctx, declarator->Initializer, type.Node);
      if (lambda.Err) return fail(lambda.Err);
      value = lambda.Node;
    } else if (declarator->Initializer) {
      value = handleExpressionGivenTo(ctx, declarator->Initializer, type.Node).Node;
      auto array = mast::As<mast::TypeArray>(type.Node);
      auto composite = mast::As<mast::LiteralComposite>(value);
      if (array && composite) inferNestedElementTypes(composite, array, false);
    } else if (auto primitive = mast::As<mast::TypePrimitive>(type.Node)) {
      auto [zero, zerr] = jast::ZeroValue(*primitive);
      if (zerr) return fail(zerr);
      // The model's string holds its characters, not Java's quotes around them.
      if (primitive->Kind == "string") zero.clear();
      value = MakeNode<mast::Literal>(primitive, zero);
    } else {
      value = mast::DefaultNil();
    }
    declaration->Value->push_back(value);
    auto variable = MakeNode<mast::Variable>();
    variable->SetCompactFileRange(location(ctx, declarator->Range));
    variable->Name = name;
    variable->Type = type.Node;
    variable->Modifier = modifier.Node;
    // A final local with a literal is a constant: it narrows like the literal.
    if (modifier.Node.Has(mast::ModifierFinal) && mast::As<mast::Literal>(value)) variable->DefaultValue = value;
    if (Scope().GetLocal(name)) return fail(NewInternalError(ErrNameAlreadyDefined, reflect::Any(name)));
    Scope().Add(name, variable);
    entered.push_back(name);
  }
  return {declaration, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
