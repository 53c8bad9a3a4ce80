// The finishing of a translated function: type inference, the never-null assumptions
// of the receiver (and the enclosing instance), the null checks of the fields Spring
// injects into a component turned into assumptions, verification, folding and the sorting
// of what they find; and the coverage structure of a body.

#include <set>

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/springboot/injected_dependencies.h"
#include "language/java/springboot/never_nil_objects.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "language/transpiler_verify.h"
#include "model/ast/getter_setter_analyzer.h"
#include "model/ast/naming.h"
#include "model/ast/scope.h"
#include "model/ast/type_relations.h"
#include "model/ast/walk_infer_types.h"
#include "model/ast/walk_verify.h"
#include "model/coverage/node_coverage_structure.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Turns a freshly translated body into its final form by rewriting the function node in place.
// completeFunctionAndVerify drives it: types are inferred, assumptions go in front of the
// statements, and only then do verification and optimization see the body. The passes share the
// transpiler's Scope(), whose level and call stack are put back before the driver returns. An
// error ends in a reported problem and a body cut down to one unsupported node.
// nodeCoverageStructure stands apart: it builds a coverage tree and, for a constructor, looks
// through to its shadow.
Ref<mast::Statement> neverNil(const Ref<mast::Expression>& x) {
  return MakeNode<mast::ExpressionUnary>(std::string("never_nil"), x);
}

// The block stays and only its statement list is replaced, by one node that carries the function's
// file range. The signature is not touched.
void makeUnsupported(const Ref<mast::Function>& f) {
  if (!f->Body) return;
  auto unsupported = MakeNode<mast::Unsupported>();
  unsupported->SetCompactFileRange(f->CompactFileRange);
  f->Body->List = std::vector<Ref<mast::Statement>>{unsupported};
}

// The old statements are appended to front, so the new ones run first and in the order given. A
// block whose list is unset ends up with front alone.
void prepend(const Ref<mast::StatementBlock>& body, std::vector<Ref<mast::Statement>> front) {
  if (body->List) front.insert(front.end(), body->List->begin(), body->List->end());
  body->List = std::move(front);
}

}  // namespace

Error Transpiler::assumeInjectedFieldsAreSet(const mast::TypeStruct& cls, const Ref<mast::Function>& function) {
  std::set<std::string> injected;
  for (const auto& field : springboot::InjectedDependencyFields(Scope(), cls)) injected.insert(field->Name);
  if (injected.empty()) return nullptr;
  // Spring fills a component's injected fields with beans before any method runs: a
  // path on which one is null is no path of the running application, so the null
  // check where one is used prunes the path instead of throwing.
  return function->Body->Walk(&Scope(), false, [&](mast::Scope*, mast::Node& node) -> mast::WalkAnswer {
    auto unary = mast::As<mast::ExpressionUnary>(node);
    if (!unary || unary->Operator != "ensure_not_nil") return {};
    auto select = mast::As<mast::ExpressionSelect>(unary->X);
    auto self = select ? mast::As<mast::Identifier>(select->Element) : nullptr;
    // Only a field selected straight from this qualifies: with repo injected, the check on
    // this.repo is relaxed, while those on other.repo and this.a.repo keep ensure_not_nil.
    if (self && self->Name == jast::ThisIdentifier()->Name && injected.contains(select->Selector)) {
      unary->Operator = "never_nil";
    }
    return {};
  });
}

// True tells the caller to stop because of a critical fault. False does not mean success: an
// inference error also returns false, after the body has become unsupported.
bool Transpiler::completeFunctionAndVerify(language::Context& ctx, const Ref<mast::Function>& function) {
  const int64_t level = Scope().CurrentScopeLevel();
  const std::size_t calls = Scope().Stack.size();
  Error pending;
  // Each return goes through here. pending is captured by reference, so it has to be set before
  // the call for the error to be reported and the body replaced.
  auto finish = [&](bool result) {
    if (pending) {
      addProblem(ctx, pending);
      makeUnsupported(function);
    }
    // A pass that fails inside a function leaves that function's call entry behind,
    // which would make the caller's exit close the wrong levels.
    if (Scope().Stack.size() > calls) Scope().Stack.resize(calls);
    mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(function)), true);
    return result;
  };
  auto faulty = [](const Error& err) { return IsCriticalRuntimeException(err); };
  if (function->Body) {
    if (Error err = inferBodyTypes(function->Body)) {
      pending = err;
      return finish(false);
    }
    // Static methods have no this to assume anything about. Constructors are left out too: Spring
    // sets annotated fields after the constructor has run, so a null read there can be real.
    const auto& m = function->Modifier;
    if (!m.Has(mast::ModifierStatic) && !m.Has(mast::ModifierConstructor) && !m.Has(mast::ModifierInitializer) &&
        !jast::IsShadowConstructor(*function)) {
      auto current = currentType();
      if (current.Err) {
        pending = current.Err;
        return finish(false);
      }
      std::vector<Ref<mast::Statement>> front{neverNil(jast::ThisIdentifier())};
      auto handlers = springboot::NeverNilObjects(Scope(), current.Node, function);
      if (!handlers.err) front.insert(front.end(), handlers.statements.begin(), handlers.statements.end());
      if (auto cls = mast::As<mast::TypeStruct>(current.Node); cls && springboot::hasSpringStereotype(*cls)) {
        if (Error err = assumeInjectedFieldsAreSet(*cls, function)) {
          pending = err;
          return finish(false);
        }
      }
      if (isInnerClass(current.Node)) {
        // Comes after the assumption on this, because the select reads the outer instance through
        // this.
        front.push_back(neverNil(MakeNode<mast::ExpressionSelect>(jast::ThisIdentifier(), std::string(jast::OuterIdentifier))));
      }
      prepend(function->Body, std::move(front));
    }
  }
  if (Error err = mast::WalkVerify(&Scope(), function)) {
    pending = err;
    return finish(faulty(err));
  }
  auto optimized = language::OptimizeAndVerify(Scope(), function);
  for (const auto& problem : optimized.Problems) addProblem(ctx, problem);
  if (optimized.Err) {
    pending = optimized.Err;
    return finish(faulty(optimized.Err));
  }
  if (HasCriticalProblem(optimized.Problems)) {
    // The problems were reported in the loop above, so pending stays empty and the body is
    // replaced directly; setting pending would add one more report.
    makeUnsupported(function);
    return finish(true);
  }
  // The result is copied into the existing node because tables such as SymbolOfFunction are keyed
  // by it; changing the local pointer would leave the caller with the old body.
  if (optimized.Function && optimized.Function != function) function->Set(*optimized.Function);
  return finish(false);
}

Error Transpiler::inferBodyTypes(const Ref<mast::Node>& n) {
  if (Error err = mast::WalkInferTypes(&Scope(), n, mast::InferZeroSizeType)) return err;
  Error err = n->Swap(&Scope(), true, [](mast::Scope*, mast::Node& child) -> mast::SwapAnswer {
    if (auto tgp = mast::As<mast::TypeGenericParameter>(child)) return {MakeNode<mast::TypeReference>(tgp->Name), nullptr};
    return {};
  });
  if (err) return err;
  std::set<const mast::Node*> seen;
  return n->Walk(&Scope(), false, [&](mast::Scope* scope, mast::Node& node) -> mast::WalkAnswer {
    if (!seen.insert(&node).second) return {false, nullptr};
    auto call = mast::As<mast::Call>(node);
    if (!call) return {};
    auto callee = scope->GetFunctionWithEffectiveReceiver(call->Function);
    if (callee.err) return {false, callee.err};
    if (callee.function && callee.function->Modifier.Has(mast::ModifierConstructor) && call->TypeArguments &&
        call->TypeArguments->empty()) {
      // An argument list that is present but empty is filled with Object, one per type parameter
      // of the constructor: two parameters give two Objects, none leaves the list empty. An unset
      // list is not touched.
      std::size_t wanted = callee.function->TypeParameters ? callee.function->TypeParameters->size() : 0;
      while (call->TypeArguments->size() < wanted) {
        call->TypeArguments->push_back(convertPointerTypes(jast::TypeReferenceClassJavaLangObject()));
      }
    }
    auto again = scope->GetFunctionWithEffectiveReceiver(call->Function);
    if (again.err) return {false, again.err};
    if (again.receiver) {
      // Used purely as a test, and the wrapped receiver is dropped. Guards must be in the body by
      // now, so a receiver that would still need one is an internal error.
      auto guarded = ensureNotNil(again.receiver);
      if (guarded.Err) return {false, guarded.Err};
      if (guarded.Wrapped) {
        return {false, NewInternalError(ErrEnsureReceiversAreNotNil, nodeData(call))};
      }
    }
    return {};
  });
}

std::pair<std::shared_ptr<mast::location::Statement>, Error> nodeCoverageStructure(
    mast::Scope& scope, const Ref<mast::Node>& node, const Ref<mast::Function>& shadowConstructor) {
  // Lets the coverage of a constructor include its shadow. For a node such as x =
  // y.@@constructor(...) it returns the shadow's statements; for other nodes, or without a shadow
  // body, it returns nothing.
  model::coverage::Expander expander = [&](const Ref<mast::Node>& n) -> std::vector<Ref<mast::Node>> {
    if (!shadowConstructor || !shadowConstructor->Body || !shadowConstructor->Body->List) return {};
    auto assignment = mast::As<mast::ExpressionBinary>(n);
    if (!assignment) return {};
    auto call = mast::As<mast::Call>(assignment->Y);
    auto select = call ? mast::As<mast::ExpressionSelect>(call->Function) : nullptr;
    if (!select || !mast::IsOverloadOf(select->Selector, jast::ConstructorIdentifier)) return {};
    std::vector<Ref<mast::Node>> out;
    for (const auto& s : *shadowConstructor->Body->List) out.push_back(s);
    return out;
  };
  auto built = model::coverage::NodeCoverageStructure(scope, node, &expander);
  return {built.statement, built.err};
}

}  // namespace kelvatrix::language::java::symbol
