// Try statements: the try block, one catch per clause with its exception variable in
// a level of its own (a multi-catch lists every alternative), and the finally block.

#include "language/java/ast/modifier_flags.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

// Builds one mast::Try from a Java try statement: the protected block first, then the catch
// clauses in source order, then the finally block. handleCatchClause turns each clause into its
// list of caught types, its exception variable and its body, and asks commonSuperclass for the
// variable's type when a clause lists several. An error from a clause abandons the whole
// statement, so no Try comes back with a handler left out.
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
    // The list is created with the first clause, so a try with only a finally leaves Catch unset.
    if (!out->Catch) out->Catch.emplace();
    out->Catch->push_back(translated.Node);
  }
  if (stmt->FinallyBlock) out->Finally = handleStatement(ctx, stmt->FinallyBlock).Node;
  return {out, nullptr};
}

namespace {

// The nearest class that every alternative of a multi-catch extends: the type of its
// variable, so that an exception of any alternative fits the variable.
Handled<Ref<mast::Type>> commonSuperclass(const mast::Scope& scope, const std::vector<Ref<mast::Type>>& alternatives) {
  // For `IllegalStateException | IllegalArgumentException` the first candidate,
  // IllegalStateException, does not accept the second alternative; its superclass RuntimeException
  // accepts both and is returned.
  Ref<mast::Type> candidate = alternatives.front();
  // The bound ends the climb when a broken hierarchy extends itself.
  for (int depth = 0; depth <= mast::kMaxResolveChain; ++depth) {
    bool all = true;
    for (const auto& t : alternatives) {
      auto [assignable, err] = mast::IsAssignable(scope, t, candidate);
      if (err) return {nullptr, err};
      all = all && assignable;
    }
    if (all) return {candidate, nullptr};
    auto [cls, err] = mast::ResolveStruct(scope, candidate);
    if (err) return {nullptr, err};
    if (!cls || !cls->Inherits || cls->Inherits->empty()) break;
    // Only the superclass is followed; an interface the alternatives share is not considered.
    candidate = (*cls->Inherits)[0];
  }
  return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(Ref<mast::Node>(alternatives.front())))};
}

}  // namespace

Handled<Ref<mast::Catch>> Transpiler::handleCatchClause(language::Context& ctx,
                                                        const jast::Ref<jast::CatchClause>& clause) {
  // A null clause ends in the same refusal as one without a parameter, so both can be dereferenced
  // below.
  const auto& parameter = clause ? clause->Parameter : nullptr;
  if (!parameter) return {nullptr, nodeError(ErrUnsupportedASTNode, clause.raw())};
  // `final` is the one modifier let through; `static`, for instance, comes back as an error.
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
  // Each call overwrites the variable's type, which is right for a single type; after several it
  // holds the last one until the common superclass replaces it below.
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
  if (out->Types->size() > 1) {
    auto common = commonSuperclass(Scope(), *out->Types);
    if (common.Err) return {nullptr, common.Err};
    exception->Type = common.Node;
  }
  // The variable must be in scope before the body is translated, so that the body's uses of it
  // resolve. A level per clause lets two clauses both name theirs `e`.
  Error err = Scope().Scoped([&]() -> Error {
    Scope().Add(exception->Name, exception);
    out->Body = handleStatement(ctx, clause->Body).Node;
    return nullptr;
  });
  if (err) return {nullptr, err};
  return {out, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
