// The bodies phase of a type: each member's body translated in member order, what
// fails replaced by unsupported code, members that must go removed, and the check
// that a concrete class keeps a constructor.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/body_problems.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/optimize.h"
#include "model/ast/scope.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// The block is replaced whole, so statements already translated before a failure are dropped
// together with the part that failed.
void giveUnsupportedBody(const Ref<mast::Function>& f) {
  f->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{MakeNode<mast::Unsupported>()});
}

}  // namespace

// Returns an error only for what stops the whole type. A function whose body fails is reported and
// keeps its place with an unsupported body, while a function whose outcome asks for tainting is
// removed from the type. Local types are left alone here.
Error Transpiler::handleClassAndInterfaceDeclarationBodies(language::Context& ctx, const Ref<mast::TypeStruct>& ts) {
  int64_t level = Scope().CurrentScopeLevel();
  // The destructor runs on every way out, early returns included. It leaves the type's scope only
  // if ScopeVisit succeeded, then brings the scope back to the level found on entry.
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

  // The index moves on only in the branches that keep the member, because after a removal the same
  // index already holds the next one. Declarations is tested on every round since removing the
  // last member resets it to no value.
  for (std::size_t i = 0; ts->Declarations && i < ts->Declarations->size();) {
    Ref<mast::Declaration> member = (*ts->Declarations)[i];
    Error removalReason;
    bool remove = false;
    if (auto v = mast::As<mast::Variable>(member)) {
      auto field = handleFieldBody(ctx, ts, v);
      if (field.Err) return field.Err;
      if (field.faulty) {
        // The folding already reported the fault; what follows would read a value
        // that cannot be computed.
        giveUnsupportedBodies(ctx, ts, i + 1);
        // The fault is already reported, so this counts as success. The constructor check after
        // the loop is skipped as well, and member i itself keeps its value.
        return nullptr;
      }
      ++i;
      continue;
    }
    if (auto f = mast::As<mast::Function>(member)) {
      BodyOutcome outcome;
      if (f->Modifier.Has(mast::ModifierConstructor)) {
        outcome = handleConstructorDeclarationBody(ctx, f);
      } else if (f->Modifier.Has(mast::ModifierInitializer)) {
        outcome = handleInitializerDeclarationBody(ctx, f, nullptr);
      } else {
        outcome = handleMethodDeclarationBody(ctx, ts, f, nullptr);
      }
      // Without tainting, the function stays in the type even when its body failed, so references
      // to its name still find a declaration.
      if (!outcome.needsTainting) {
        if (outcome.Err) {
          // The line stays 0 when the function has no Java declaration or the declaration has no
          // range.
          int64_t line = 0;
          if (auto declared = javaDeclarationOf<jast::Node>(f); declared && declared->NodeRange()) {
            line = declared->NodeRange()->BeginLine;
          }
          addProblem(ctx, ClearBodyProblem(ctx, jast::ReadableSymbolName(f->Name), line, outcome.Err));
          giveUnsupportedBody(f);
          // A constructor has a companion function under the implicit constructor name, found
          // through the constructor's result type. Both must become unsupported together, or the
          // companion would go on offering a body for a constructor that could not be translated.
          if (f->Modifier.Has(mast::ModifierConstructor) && f->Returns && !f->Returns->empty()) {
            Ref<mast::Type> result = (*f->Returns)[0]->Type;
            if (auto variadic = mast::As<mast::TypeVariadicParameter>(result)) result = variadic->Type;
            auto companion = Scope().GetFunctionByName(result, implicitConstructorMangledName(f->Name));
            if (companion.err) return companion.err;
            if (!companion.function) {
              return NewInternalError(ErrNoSupportedConstructor, nodeData(f));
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
      // A nested type stays where it is; its own members are not translated by this loop.
      ++i;
      continue;
    } else {
      remove = true;
      removalReason = NewInternalError(
          ErrUnsupportedNode, reflect::Any(std::string(member ? mast::NodeKindName(member->KindOf()) : "<nil>")));
    }
    if (remove) {
      // Tainting comes before removal, while the member is still part of the type. Without a
      // reason the member is tainted with no problem attached.
      T().Taint(member, removalReason ? addProblem(ctx, removalReason) : nullptr);
      auto [removedEarlier, err] = removeTaintedDeclarationFromStruct(ts, i);
      if (err) return err;
      // A counterpart taken out before i shifts the rest one further to the left. With i = 3 and
      // the counterpart at 1, the next unvisited member ends up at 2; without the step back it
      // would be skipped.
      if (removedEarlier && i > 0) --i;
    }
  }

  if (ts->Modifier.Has(mast::ModifierInterface) || ts->Modifier.Has(mast::ModifierAbstract)) return nullptr;
  // This runs after the loop on purpose: a constructor removed above no longer counts, while one
  // that was kept with an unsupported body still does.
  for (const auto& member : ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
    auto f = mast::As<mast::Function>(member);
    if (f && f->Modifier.Has(mast::ModifierConstructor)) return nullptr;
  }
  auto problem = std::make_shared<model::AnalyzeProblem>();
  // The class by name: printing a whole class with its bodies is costly.
  problem->Err = NewInternalError(ErrNoSupportedConstructor, reflect::Any(ts->Name));
  problem->Severity = ProblemSeverityUnsupported;
  problem->Location = mast::location::NoFileRange;
  return problem;
}

// There are three outcomes. An empty result means the field is done and the walk goes on, faulty
// means folding reported a critical problem, and Err ends the work on the whole type. An
// initializer that cannot be translated is an empty result, because it is reported here and
// replaced by an unsupported value.
Transpiler::FieldBody Transpiler::handleFieldBody(language::Context& ctx, const Ref<mast::TypeStruct>& ts,
                                                 const Ref<mast::Variable>& v) {
  auto origin = JavaDeclarations.find(v);
  if (origin == JavaDeclarations.end()) return {false, NewInternalError(ErrUnknownNode, nodeData(v))};
  if (std::holds_alternative<jast::ImplicitDeclaration>(origin->second)) return {};
  auto declarator = javaDeclarationOf<jast::VariableDeclarator>(v);
  if (!declarator) return {false, NewInternalError(ErrUnknownNode, nodeData(v))};
  if (!declarator->Initializer) {
    // A static final field of an interface must have a value, so a missing initializer is an error
    // here; any other field may go without one.
    if (ts->Modifier.Has(mast::ModifierInterface) && v->Modifier.Has(mast::ModifierFinal) &&
        v->Modifier.Has(mast::ModifierStatic)) {
      return {false, NewInternalError(ErrMissingDefaultValueForFinalStaticMember, nodeData(v))};
    }
    return {};
  }
  if (Error err = handleFieldDeclarationBody(ctx, ts, v)) {
    addProblem(ctx, err);
    giveUnsupportedValue(ctx, v, declarator);
    return {};
  }
  if (!v->DefaultValue) return {};
  auto folded = mast::Optimize(&Scope(), v->DefaultValue);
  // The problems are added before the error and the critical check are looked at, so they are
  // reported whichever way the method returns.
  for (const auto& problem : folded.problems) addProblem(ctx, problem);
  if (folded.err) return {false, folded.err};
  if (HasCriticalProblem(folded.problems)) return {true, nullptr};
  if (folded.node) {
    auto expression = mast::As<mast::Expression>(folded.node);
    if (!expression) return {false, NewInternalError(ErrNotAnExpression, reflect::Any(folded.node))};
    v->DefaultValue = expression;
  }
  return {};
}

// The declarator must have an initializer, since its range becomes the position of the unsupported
// value.
void Transpiler::giveUnsupportedValue(language::Context& ctx, const Ref<mast::Variable>& v,
                                      const jast::Ref<jast::VariableDeclarator>& declarator) {
  auto unsupported = MakeNode<mast::Unsupported>();
  unsupported->SetCompactFileRange(location(ctx, declarator->Initializer->NodeRange()));
  v->DefaultValue = unsupported;
}

// Handles the members from the given index to the end, once a faulty field has stopped the normal
// walk. Nested types are passed over, and a variable is changed only if its declarator initializes
// the default value.
void Transpiler::giveUnsupportedBodies(language::Context& ctx, const Ref<mast::TypeStruct>& ts, std::size_t from) {
  for (std::size_t i = from; ts->Declarations && i < ts->Declarations->size(); ++i) {
    const auto& member = (*ts->Declarations)[i];
    if (auto f = mast::As<mast::Function>(member)) {
      giveUnsupportedBody(f);
    } else if (auto v = mast::As<mast::Variable>(member)) {
      auto declarator = javaDeclarationOf<jast::VariableDeclarator>(v);
      if (declarator && initializesDefaultValue(*v, *declarator)) giveUnsupportedValue(ctx, v, declarator);
    }
  }
}

// Expects Declarations to hold a value and i to be inside it. The bool tells the caller that a
// second member, placed before i, went as well, so that it can correct its index.
std::pair<bool, Error> Transpiler::removeTaintedDeclarationFromStruct(const Ref<mast::TypeStruct>& ts, std::size_t i) {
  auto& declarations = *ts->Declarations;
  Ref<mast::Declaration> d = declarations[i];
  declarations.erase(declarations.begin() + static_cast<std::ptrdiff_t>(i));
  // An empty list is stored as no value, which is why the loops over members test for it. The
  // local reference must not be used after this reset.
  if (declarations.empty()) ts->Declarations = std::nullopt;
  if (d) {
    if (Error err = ts->UnsafeRemoveMember(d)) return {false, err};
    Scope().UnsafeRemoveGlobalIfExists(d->DeclarationName());
  }
  // A method of an enum companion and its shim go together; functions that have no
  // shim (the instance initializer, the generated methods) go alone.
  auto f = mast::As<mast::Function>(d);
  if (!f || !needsEnumCompanionMethod(ts, *f) ||
      !(f->Modifier.Has(mast::ModifierShim) || f->Modifier.Has(mast::ModifierShimmed))) {
    return {false, nullptr};
  }
  const std::string member = mast::FunctionName(f->Name);
  // The two functions of a pair differ only in the reserved prefix of the member name, so adding
  // or trimming it leads from either one to the other. The part of the symbol before the member
  // name is kept as it is.
  const std::string counterpartMember = mast::IsReservedIdentifier(member) ? mast::TrimReservedIdentifierPrefix(member)
                                                                          : mast::ReservedIdentifier(member);
  const std::string counterpart = f->Name.substr(0, f->Name.size() - member.size()) + counterpartMember;
  for (std::size_t j = 0; ts->Declarations && j < ts->Declarations->size(); ++j) {
    Ref<mast::Declaration> other = (*ts->Declarations)[j];
    if (!other || other->DeclarationName() != counterpart) continue;
    ts->Declarations->erase(ts->Declarations->begin() + static_cast<std::ptrdiff_t>(j));
    if (ts->Declarations->empty()) ts->Declarations = std::nullopt;
    if (Error err = ts->UnsafeRemoveMember(other)) return {false, err};
    // No problem is attached, since the reason belongs to the member that was removed first.
    T().Taint(other, nullptr);
    Scope().UnsafeRemoveGlobalIfExists(counterpart);
    // Both indexes refer to the list after the first erase. If i was 3, a counterpart at 1 gives
    // true, while one at 3 or later lay behind the removed member and gives false.
    return {j < i, nullptr};
  }
  return {false, NewInternalError(ErrMissingEnumCompanionFunction, nodeData(f))};
}

}  // namespace kelvatrix::language::java::symbol
