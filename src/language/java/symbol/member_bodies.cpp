// The bodies phase of a type: each member's body translated in member order, what
// fails replaced by unsupported code, members that must go removed, and the check
// that a concrete class keeps a constructor.

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/naming.h"
#include "model/ast/scope.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

void giveUnsupportedBody(const Ref<mast::Function>& f) {
  f->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{MakeNode<mast::Unsupported>()});
}

}  // namespace

Error Transpiler::handleClassAndInterfaceDeclarationBodies(language::Context& ctx, const Ref<mast::TypeStruct>& ts) {
  int64_t level = Scope().CurrentScopeLevel();
  struct Restore {
    Transpiler& t;
    int64_t level;
    Ref<mast::TypeStruct> ts;
    bool visited = false;
    ~Restore() {
      if (visited) ts->ScopeExit(t.Scope());
      mast::EnsureScopeLevel(t.Scope(), level, reflect::Any(ts->Name), true);
    }
  } restore{*this, level, ts};
  if (ts->Modifier.Has(mast::ModifierLocal)) return nullptr;
  if (Error err = ts->ScopeVisit(Scope())) return err;
  restore.visited = true;

  for (std::size_t i = 0; ts->Declarations && i < ts->Declarations->size();) {
    Ref<mast::Declaration> member = (*ts->Declarations)[i];
    Error removalReason;
    bool remove = false;
    if (auto v = mast::As<mast::Variable>(member)) {
      auto origin = JavaDeclarations.find(v);
      if (origin == JavaDeclarations.end() || !std::holds_alternative<jast::ImplicitDeclaration>(origin->second)) {
        // Fields with Java declarators are not declared yet.
        return NewInternalError(ErrUnknownNode, reflect::Any(Ref<mast::Node>(v)));
      }
      ++i;
      continue;
    }
    if (auto f = mast::As<mast::Function>(member)) {
      BodyOutcome outcome;
      if (f->Modifier.Has(mast::ModifierConstructor)) {
        outcome = handleConstructorDeclarationBody(ctx, f);
      } else if (f->Modifier.Has(mast::ModifierInitializer)) {
        // Initializers are not declared yet.
        outcome = {true, NewInternalError(ErrUnsupportedNode, reflect::Any(f->Name))};
      } else {
        outcome = handleMethodDeclarationBody(ctx, ts, f, nullptr);
      }
      if (!outcome.needsTainting) {
        if (outcome.Err) {
          ctx.AddProblem(outcome.Err);
          giveUnsupportedBody(f);
          if (f->Modifier.Has(mast::ModifierConstructor) && f->Returns && !f->Returns->empty()) {
            Ref<mast::Type> result = (*f->Returns)[0]->Type;
            if (auto variadic = mast::As<mast::TypeVariadicParameter>(result)) result = variadic->Type;
            auto companion = Scope().GetFunctionByName(result, implicitConstructorMangledName(f->Name));
            if (companion.err) return companion.err;
            if (!companion.function) {
              return NewInternalError(ErrNoSupportedConstructor, reflect::Any(Ref<mast::Node>(f)));
            }
            giveUnsupportedBody(companion.function);
          }
        }
        ++i;
        continue;
      }
      remove = true;
      removalReason = outcome.Err;
    } else if (member && (mast::As<mast::TypeStruct>(member) || mast::As<mast::TypeEnum>(member))) {
      ++i;
      continue;
    } else {
      remove = true;
      removalReason = NewInternalError(
          ErrUnsupportedNode, reflect::Any(std::string(member ? mast::NodeKindName(member->KindOf()) : "<nil>")));
    }
    if (remove) {
      T().Taint(member, removalReason ? ctx.AddProblem(removalReason) : nullptr);
      auto [removedEarlier, err] = removeTaintedDeclarationFromStruct(ts, i);
      if (err) return err;
      if (removedEarlier && i > 0) --i;
    }
  }

  if (ts->Modifier.Has(mast::ModifierInterface) || ts->Modifier.Has(mast::ModifierAbstract)) return nullptr;
  for (const auto& member : ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
    auto f = mast::As<mast::Function>(member);
    if (f && f->Modifier.Has(mast::ModifierConstructor)) return nullptr;
  }
  auto problem = std::make_shared<model::AnalyzeProblem>();
  problem->Err = NewInternalError(ErrNoSupportedConstructor, reflect::Any(Ref<mast::Node>(ts)));
  problem->Severity = ProblemSeverityUnsupported;
  problem->Location = mast::location::NoFileRange;
  return problem;
}

std::pair<bool, Error> Transpiler::removeTaintedDeclarationFromStruct(const Ref<mast::TypeStruct>& ts, std::size_t i) {
  auto& declarations = *ts->Declarations;
  Ref<mast::Declaration> d = declarations[i];
  declarations.erase(declarations.begin() + static_cast<std::ptrdiff_t>(i));
  if (declarations.empty()) ts->Declarations = std::nullopt;
  if (d) {
    if (Error err = ts->UnsafeRemoveMember(d)) return {false, err};
    Scope().UnsafeRemoveGlobalIfExists(d->DeclarationName());
  }
  // Enum companions keep a counterpart of each of their methods, which goes as well;
  // enums are not declared yet, so no member has one.
  return {false, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
