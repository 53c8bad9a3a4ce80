// Try statements: the try block, one catch per clause with its exception variable in
// a level of its own (a multi-catch lists every alternative), and the finally block.

#include "language/java/ast/modifier_flags.h"
#include "language/java/symbol/transpiler.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

Handled<Ref<mast::Statement>> Transpiler::handleStatementTry(language::Context& ctx,
                                                             const jast::Ref<jast::TryStmt>& stmt) {
  // Without its resources a try would lose their initialisers and their close calls.
  if (stmt->Resources && !stmt->Resources->empty()) return {nullptr, nodeError(ErrUnsupportedASTNode, stmt.get())};
  auto out = MakeNode<mast::Try>();
  out->SetCompactFileRange(location(ctx, stmt->Range));
  out->Body = handleStatement(ctx, stmt->TryBlock).Node;
  for (const auto& clause : stmt->CatchClauses.value_or(std::vector<jast::Ref<jast::CatchClause>>{})) {
    auto translated = handleCatchClause(ctx, clause);
    if (translated.Err) return {nullptr, translated.Err};
    if (!out->Catch) out->Catch.emplace();
    out->Catch->push_back(translated.Node);
  }
  if (stmt->FinallyBlock) out->Finally = handleStatement(ctx, stmt->FinallyBlock).Node;
  return {out, nullptr};
}

Handled<Ref<mast::Catch>> Transpiler::handleCatchClause(language::Context& ctx,
                                                        const jast::Ref<jast::CatchClause>& clause) {
  const auto& parameter = clause ? clause->Parameter : nullptr;
  if (!parameter) return {nullptr, nodeError(ErrUnsupportedASTNode, clause.raw())};
  auto modifier = handleModifier(ctx, parameter->Modifiers, mast::ModifierVisibilityPublic, jast::ModifierFinal, false,
                                 mast::ModifierVisibilityPublic);
  if (modifier.Err) return {nullptr, modifier.Err};
  auto exception = MakeNode<mast::Variable>();
  exception->SetCompactFileRange(location(ctx, parameter->Range));
  exception->Name = parameter->Name ? parameter->Name->Identifier : "";
  exception->Modifier = modifier.Node;
  auto out = MakeNode<mast::Catch>();
  out->SetCompactFileRange(location(ctx, clause->Range));
  out->Exception = exception;
  out->Types.emplace();
  auto add = [&](const jast::Ref<jast::Type>& written) -> Error {
    auto type = handleType(ctx, written);
    if (type.Err) return type.Err;
    out->Types->push_back(type.Node);
    exception->Type = type.Node;
    return nullptr;
  };
  if (auto alternatives = jast::As<jast::UnionType>(parameter->Type)) {
    for (const auto& element : alternatives->Elements.value_or(std::vector<jast::Ref<jast::ReferenceType>>{})) {
      if (!jast::As<jast::ClassOrInterfaceType>(element)) return {nullptr, nodeError(ErrUnsupportedType, element.raw())};
      if (Error err = add(element)) return {nullptr, err};
    }
  } else if (Error err = add(parameter->Type)) {
    return {nullptr, err};
  }
  Error err = Scope().Scoped([&]() -> Error {
    Scope().Add(exception->Name, exception);
    out->Body = handleStatement(ctx, clause->Body).Node;
    return nullptr;
  });
  if (err) return {nullptr, err};
  return {out, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
