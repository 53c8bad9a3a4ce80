// Switch statements: every label a complete condition on the selector (string
// equality, or "==" with Java's conversions), the fall-through of statement groups
// made explicit, a selector that computes evaluated once into a temporary, and an enum
// selector checked against null first.

#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/temporary.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// The check of the selector's value, at the selector: a temporary has no place of its
// own for the NullPointerException to be thrown at.
Ref<mast::Expression> ensureNotNilOf(const Ref<mast::Expression>& e, const Ref<mast::Expression>& selector) {
  auto check = MakeNode<mast::ExpressionUnary>(std::string("ensure_not_nil"), e);
  check->SetCompactFileRange(selector->CompactFileRange);
  return check;
}

}  // namespace

// Looks through aliases and pointers, so that callers can test directly for an enum type.
Handled<Ref<mast::Type>> Transpiler::switchSelectorType(const Ref<mast::Expression>& selector) {
  auto [type, err] = mast::ExpressionTypeOf(Scope(), selector);
  if (err) return {nullptr, err};
  auto [resolved, rerr] = mast::resolve(Scope(), type, mast::kAliasesPointersAndVariadic);
  if (rerr) return {nullptr, rerr};
  return {resolved, nullptr};
}

// Works in two passes: the entries are translated with their bare labels, then each label is
// replaced by a condition on the selector. A selector that needs preparation puts the switch last
// in a block, so the result is not always a switch statement.
Handled<Ref<mast::Statement>> Transpiler::handleStatementSwitch(language::Context& ctx,
                                                                const jast::Ref<jast::SwitchStmt>& stmt) {
  auto selector = handleExpression(ctx, stmt->Selector).Node;
  std::vector<Ref<mast::ClauseCase>> clauses;
  for (const auto& entry : stmt->Entries.value_or(std::vector<jast::Ref<jast::SwitchEntry>>{})) {
    auto clause = handleStatementSwitchEntry(ctx, selector, entry);
    if (clause.Err) return {nullptr, clause.Err};
    clauses.push_back(clause.Node);
  }
  auto out = MakeNode<mast::StatementSwitch>(selector, clauses);
  out->SetCompactFileRange(location(ctx, stmt->Range));
  auto type = switchSelectorType(selector);
  if (type.Err) return {nullptr, type.Err};
  const bool isEnum = mast::As<mast::TypeEnum>(type.Node) != nullptr;

  // The expression each condition reads; it stays the selector itself unless a temporary takes its
  // place.
  Ref<mast::Expression> compared = selector;
  Ref<mast::Statement> result = out;
  // Reading a name or literal repeatedly has no side effects, so it needs no temporary.
  if (mast::As<mast::Identifier>(selector) || mast::As<mast::Literal>(selector)) {
    if (isEnum) {
      // Assigning the checked value back makes the check a statement of its own that runs before
      // any case, as in c = ensure_not_nil(c).
      result = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{
          MakeNode<mast::ExpressionBinary>(std::string("="), selector, ensureNotNilOf(selector, selector)), out});
    }
  } else {
    // For switch (id(s)) the call moves into the declaration of the temporary, and every condition
    // reads the temporary. The order in the block matters: declaration, enum check, switch.
    auto temporary = mast::TemporaryVariable(Scope(), selector);
    if (temporary.err) return {nullptr, temporary.err};
    compared = temporary.identifier;
    std::vector<Ref<mast::Statement>> statements{temporary.declaration};
    if (isEnum) {
      statements.push_back(MakeNode<mast::ExpressionBinary>(std::string("="), compared, ensureNotNilOf(compared, selector)));
    }
    statements.push_back(out);
    result = MakeNode<mast::StatementBlock>(std::move(statements));
  }

  // The clauses are shared with the switch node built above, so replacing labels here changes that
  // node too.
  for (const auto& clause : clauses) {
    // The default entry has no list and gets no condition.
    if (!clause->List) continue;
    for (auto& label : *clause->List) {
      auto equal = equalStrings(compared, label);
      if (equal.Err) return {nullptr, equal.Err};
      // No node means this is not a comparison with a String object, so "==" is used below.
      if (equal.Node) {
        label = equal.Node;
        continue;
      }
      auto condition = MakeNode<mast::ExpressionBinary>(std::string("=="), compared, label);
      label = condition;
      // Enum constants are compared as they are, without Java's numeric promotion or unboxing.
      if (isEnum) continue;
      // A byte, short or char selector, or a wrapper, compares as Java promotes it.
      auto converted = insertImplicitJavaCodeNode(ctx, condition);
      if (converted.Err) return {nullptr, converted.Err};
      // A missing node means that no conversion was needed and the plain condition stays. For a
      // byte b and label 1 the replacement is cast(b) == 1, with the cast to 32 bits.
      if (converted.Node) {
        auto expression = mast::As<mast::Expression>(converted.Node);
        if (!expression) return {nullptr, NewInternalError(ErrNotAnExpression, nodeData(converted.Node))};
        label = expression;
      }
    }
  }
  return {result, nullptr};
}

// Translates one entry into a clause whose labels are still plain values; handleStatementSwitch
// turns them into conditions later. The selector is used only for its type.
Handled<Ref<mast::ClauseCase>> Transpiler::handleStatementSwitchEntry(language::Context& ctx,
                                                                      const Ref<mast::Expression>& selector,
                                                                      const jast::Ref<jast::SwitchEntry>& entry) {
  if (!entry) return {nullptr, NewInternalError(ErrUnsupportedASTNode, reflect::Any(std::string("no switch entry")))};
  auto clause = MakeNode<mast::ClauseCase>();
  clause->SetCompactFileRange(location(ctx, entry->Range));
  // A present but empty list of labels is the default entry as well.
  if (entry->Labels && !entry->Labels->empty()) {
    // The list is created for labelled entries only, since its absence is what marks the default
    // clause.
    clause->List.emplace();
    for (const auto& label : *entry->Labels) {
      auto type = switchSelectorType(selector);
      if (type.Err) return {nullptr, type.Err};
      Handled<Ref<mast::Expression>> translated;
      if (auto enumType = mast::As<mast::TypeEnum>(type.Node)) {
        // A label such as RED is a bare constant name, so it needs the selector's enum type to be
        // resolved.
        translated = desugarEnumLabel(ctx, label, enumType);
      } else {
        translated = handleExpression(ctx, label);
      }
      if (translated.Err) return {nullptr, translated.Err};
      clause->List->push_back(translated.Node);
    }
  }
  std::vector<Ref<mast::Statement>> statements;
  for (const auto& s : entry->Statements.value_or(std::vector<jast::Ref<jast::Statement>>{})) {
    auto translated = handleStatement(ctx, s);
    if (translated.Err) return {nullptr, translated.Err};
    statements.push_back(translated.Node);
  }
  auto body = MakeNode<mast::StatementBlock>(std::nullopt);
  // The range is set before the closing branch is added, so it covers source statements only. An
  // entry without statements gets a zero-length range at its end.
  if (statements.empty()) {
    const auto end = location(ctx, entry->Range).End;
    body->SetCompactFileRange({end, end});
  } else {
    body->SetCompactFileRange({statements.front()->CompactFileRange.Start, statements.back()->CompactFileRange.End});
  }
  // Only the last top-level statement counts. The arrow entry "case 1 -> { return 1; }" ends in a
  // block, so it still gets a break after it, and a stacked "case 2:" with no statements gets just
  // a fallthrough.
  const Ref<mast::Statement> last = statements.empty() ? nullptr : statements.back();
  if (!mast::As<mast::StatementBranch>(last) && !mast::As<mast::StatementReturn>(last)) {
    // Only statement groups fall through; an arrow entry ends the switch.
    const bool group = entry->Type.value == jast::SwitchEntryTypeStatementGroup;
    statements.push_back(MakeNode<mast::StatementBranch>(std::string(group ? "fallthrough" : "break")));
  }
  body->List = std::move(statements);
  clause->Body = body;
  return {clause, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
