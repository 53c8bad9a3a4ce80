// The initializer functions of a type: every instance initializer block and instance
// field initializer gathered in source order into "@@init", every static block into
// "@@init_static", each translated as one block of the function's body.

#include "language/java/ast/naming.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/ast/scope.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Both bits are needed: the search in addToInitializer tests the initializer bit and the static
// bit separately.
const mast::Modifier kStaticInitializer = mast::ModifierInitializer | mast::ModifierStatic;

// A node without a range gives a default range, so callers need no null check.
mast::location::Range rangeOf(const std::shared_ptr<jast::Range>& range) {
  if (!range) return {};
  return {{range->BeginLine, range->BeginColumn}, {range->EndLine, range->EndColumn}};
}

}  // namespace

Error Transpiler::handleInitializerDeclarationSignature(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                                        const jast::Ref<jast::InitializerDeclaration>& m) {
  log::Debugf("Handle initializer method for %q", parent->DeclarationName());
  return addToInitializer(ctx, parent, m);
}

// A type gets at most one instance and one static initializer function from here. The first block
// creates the function and later ones join its list: for the blocks {a}, static {b}, {c} the
// instance function gathers a and c, the static one b.
Error Transpiler::addToInitializer(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                   const jast::Ref<jast::InitializerDeclaration>& m) {
  for (const auto& f : TypeFunctions[parent]) {
    // Passes over ordinary functions and over the initializer of the other kind, so static and
    // instance blocks never mix.
    if (!f->Modifier.Has(mast::ModifierInitializer) || f->Modifier.Has(mast::ModifierStatic) != m->IsStatic) continue;
    auto origin = JavaDeclarations.find(f);
    if (origin == JavaDeclarations.end()) continue;
    if (auto* gathered = std::get_if<std::vector<jast::Ref<jast::InitializerDeclaration>>>(&origin->second)) {
      // Appending keeps the order in which the blocks arrive, which becomes their order of
      // execution in the body.
      gathered->push_back(m);
      return nullptr;
    }
  }
  const std::string parentName = parent->DeclarationName();
  const std::string_view member = m->IsStatic ? jast::StaticInitializerIdentifier : jast::InitializerIdentifier;
  auto symbol = std::make_shared<model::Symbol>();
  auto f = MakeNode<mast::Function>();
  symbol->Function = f;
  // A parent without a name gives the bare identifier, with no separator in front.
  f->Name = parentName.empty() ? std::string(member) : mast::JoinSymbolAndIdentifier(parentName, member);
  f->Modifier = m->IsStatic ? kStaticInitializer : mast::ModifierInitializer;
  // Only the instance function has a receiver. Its type refers to the parent by name and not by
  // node.
  if (!m->IsStatic) {
    auto receiver = MakeNode<mast::Variable>();
    receiver->Name = "this";
    receiver->Type = MakeNode<mast::TypeReference>(parentName);
    f->Receiver = receiver;
  }
  symbol->CoverageStructure = std::make_shared<mast::location::Function>();
  // This is the range of the first block alone; blocks that join later do not widen it. Their
  // extent goes into the coverage block that the body phase sets.
  symbol->CoverageStructure->Location = rangeOf(m->Range);
  // The origin is passed as a list of one, since a list is the form that both the search above and
  // the body phase look for.
  addFunction(ctx, f, parent, std::vector<jast::Ref<jast::InitializerDeclaration>>{m});
  SymbolOfFunction[f] = symbol;
  return nullptr;
}

BodyOutcome Transpiler::handleInitializerDeclarationBody(language::Context& ctx, const Ref<mast::Function>& f,
                                                         const std::function<void()>& onComplete) {
  log::Debugf("Handle body for method %q", f->Name);
  const int64_t level = Scope().CurrentScopeLevel();
  bool visited = false;
  // The returns below leave through here. The callback runs first, while the function's scope is
  // still open, and only without an error. Then the scope is exited if it was entered, and the
  // level is brought back to the one found at the start.
  auto finish = [&](BodyOutcome outcome) {
    if (onComplete && !outcome.Err) onComplete();
    if (visited) f->ScopeExit(Scope());
    mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(f)), true);
    return outcome;
  };
  try {
    if (Error err = f->ScopeVisit(Scope())) return finish({false, err});
    // Set only after a successful visit, so a visit that failed is not followed by an exit.
    visited = true;
    auto origin = JavaDeclarations.find(f);
    if (origin == JavaDeclarations.end()) {
      return finish({false, NewInternalError(ErrUnknownNode, nodeData(f))});
    }
    // An implicit declaration has no source blocks to translate, so it ends here without an error
    // and without a body being set.
    if (std::holds_alternative<jast::ImplicitDeclaration>(origin->second)) return finish({false, nullptr});
    const auto* gathered = std::get_if<std::vector<jast::Ref<jast::InitializerDeclaration>>>(&origin->second);
    if (!gathered) return finish({false, NewInternalError(ErrUnknownNode, nodeData(f))});

    std::vector<Ref<mast::Statement>> blocks;
    // The body gets an empty block for each gathered one before any is translated. It thus has its
    // full length from the start, and each translated block replaces the placeholder at its own
    // index.
    for (std::size_t i = 0; i < gathered->size(); ++i) blocks.push_back(MakeNode<mast::StatementBlock>(std::nullopt));
    f->Body = MakeNode<mast::StatementBlock>(blocks);
    std::vector<std::shared_ptr<mast::location::Statement>> structures;
    for (std::size_t i = 0; i < gathered->size(); ++i) {
      auto block = handleBlock(ctx, (*gathered)[i]->Body);
      if (block.Err) return finish({false, block.Err});
      // A block may yield neither a node nor an error. An empty block then fills its place, which
      // also gives the coverage call a node to work on.
      if (!block.Node) block.Node = MakeNode<mast::StatementBlock>(std::nullopt);
      (*f->Body->List)[i] = block.Node;
      auto [coverage, err] = nodeCoverageStructure(Scope(), block.Node, nullptr);
      if (err) return finish({false, err});
      if (coverage) structures.push_back(coverage);
    }
    auto symbol = SymbolOfFunction.find(f);
    if (AnalysableFunctions.count(f) && symbol != SymbolOfFunction.end() && !structures.empty()) {
      auto covered = std::make_shared<mast::location::Statement>();
      covered->Location = {structures.front()->Location.Start, structures.back()->Location.End};
      covered->Statements = structures;
      symbol->second->CoverageStructure->Block = covered;
    }
    // The completion is evaluated before finish is entered, so it still runs inside the function's
    // scope.
    return finish({completeFunctionAndVerify(ctx, f), nullptr});
  } catch (...) {
    // An exception restores the scope as finish does but skips the callback, because the body is
    // not complete.
    if (visited) f->ScopeExit(Scope());
    mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(f)), true);
    throw;
  }
}

}  // namespace kelvatrix::language::java::symbol
