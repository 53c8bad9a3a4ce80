// Lambdas: a class made on the spot that implements the target's functional interface
// with the lambda's body as its one method and a field per captured local variable;
// the value is the address of a composite literal of that class filling the fields.

#include "language/java/symbol/transpiler.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Translates a Java lambda into a new class and an expression that creates an instance of it.
// handleExpressionLambda finds the single abstract method of the target interface, has
// instanceView fill in type arguments where the target is generic, and passes the result to
// handleLambdaFunction, which builds the method and translates the body. While the method's scopes
// are still open, captureVariables turns reads of outer locals into field reads on the receiver.
// The names it returns then become the class's fields and the literal's values. The scope stack is
// shared by all these steps, so what one enters it must leave before the next looks a name up.
constexpr const char* kLambdaIdentifier = "@@lambda";

// Matches an identifier named exactly "this". The generated receiver has another name, so it does
// not count.
bool mentionsThis(const Ref<mast::Node>& node) {
  bool found = false;
  (void)node->Walk(nullptr, false, [&](mast::Scope*, mast::Node& n) -> mast::WalkAnswer {
    if (auto id = dynamic_cast<mast::Identifier*>(&n); id && id->Name == "this") found = true;
    return {};
  });
  return found;
}

// Takes off one pointer layer if there is one, so that a generic instance is recognized whether
// the target is the instance or a pointer to it.
Ref<mast::Type> pointee(const Ref<mast::Type>& type) {
  auto pointer = mast::As<mast::TypePointer>(type);
  return pointer ? pointer->Type : type;
}

}  // namespace

// Enters the instance's scope, where the type parameters stand for its arguments, and resolves the
// method's types there. For an interface with T given as String, a parameter of type T comes out
// as String. The result is a fresh function with name, parameters and results alone; the
// interface's own method, which other instances share, is not changed.
Handled<Ref<mast::Function>> Transpiler::instanceView(const Ref<mast::TypeGenericInstance>& instance,
                                                      const Ref<mast::Function>& method) {
  const int64_t level = Scope().CurrentScopeLevel();
  if (Error err = instance->ScopeVisit(Scope())) return {nullptr, err};
  auto view = MakeNode<mast::Function>();
  view->Name = method->Name;
  auto substituted = [&](const Ref<mast::Variable>& v) -> Handled<Ref<mast::Variable>> {
    auto [type, err] = mast::resolveNested(Scope(), v->Type, mast::kNestedAsReferences);
    if (err) return {nullptr, err};
    auto out = MakeNode<mast::Variable>();
    out->Name = v->Name;
    out->Type = type;
    return {out, nullptr};
  };
  Error err;
  for (auto [from, to] : {std::pair{&method->Parameters, &view->Parameters}, std::pair{&method->Returns, &view->Returns}}) {
    // An absent list stays absent, so a method without results is still seen as one by
    // handleLambdaFunction.
    if (!*from) continue;
    to->emplace();
    for (const auto& v : **from) {
      auto copy = substituted(v);
      if (copy.Err) {
        // The error is held back rather than returned here, because the instance's scope must be
        // left first.
        err = copy.Err;
        break;
      }
      (*to)->push_back(copy.Node);
    }
  }
  instance->ScopeExit(Scope());
  // Brings the stack back to the level noted on entry, on success and on error alike; the caller's
  // later lookups depend on it.
  mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(instance)), true);
  if (err) return {nullptr, err};
  return {view, nullptr};
}

// Replaces each read of an outer local in the node, in place, by a selection on the receiver, and
// reports the names. A name is listed once per read, so the caller has to drop repeats.
Transpiler::Captures Transpiler::captureVariables(const Ref<mast::Node>& node, const std::string& receiver,
                                                  int64_t bound) {
  Captures out;
  // Static fields live in the global level under their full names: they are read in
  // place, not copied.
  const int64_t global = Scope().GlobalIndex();
  out.Err = node->Swap(&Scope(), true, [&](mast::Scope* scope, mast::Node& child) -> mast::SwapAnswer {
    auto id = dynamic_cast<mast::Identifier*>(&child);
    if (!id || id->Name == "this" || !scope) return {};
    auto [found, level] = scope->GetWithScope(id->Name);
    // A variable is captured when its level lies strictly between the global level and bound. With
    // global 0 and bound 5, one at level 3 is captured, one at 0 is read in place, and one at 5 or
    // above belongs to the lambda itself. Names that resolve to something other than a variable,
    // such as a type, are left as they are.
    if (!found || level < 0 || level <= global || level >= bound || !mast::As<mast::Variable>(found)) return {};
    out.Names.push_back(id->Name);
    return {MakeNode<mast::ExpressionSelect>(MakeNode<mast::Identifier>(receiver), id->Name), nullptr};
  });
  return out;
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionLambda(language::Context& ctx,
                                                                  const jast::Ref<jast::LambdaExpr>& e,
                                                                  const Ref<mast::Type>& target) {
  auto [iface, rerr] = mast::ResolveStruct(Scope(), target);
  if (rerr) return {nullptr, rerr};
  if (!iface || !iface->Modifier.Has(mast::ModifierInterface)) {
    return {nullptr, NewInternalError(ErrNotAnInterface, nodeData(target))};
  }
  auto [abstract, aerr] = mast::MethodsAbstractWithInheritedOf(Scope(), iface);
  if (aerr) return {nullptr, aerr};
  // Inherited abstract methods count too, so an interface that declares none itself still
  // qualifies if it inherits exactly one.
  if (abstract.size() != 1) {
    return {nullptr, NewInternalError(ErrNotAFunctionalInterface, nodeData(iface))};
  }
  auto method = abstract.front();
  // Without this step the lambda's untyped parameters would get the interface's bare type
  // parameters as their types.
  if (auto instance = mast::As<mast::TypeGenericInstance>(pointee(target))) {
    auto viewed = instanceView(instance, method);
    if (viewed.Err) return {nullptr, viewed.Err};
    method = viewed.Node;
  }
  const auto range = location(ctx, e->Range);
  auto cls = MakeNode<mast::TypeStruct>();
  cls->SetCompactFileRange(range);
  // Solver scripts name types by their names: each lambda class of an interface gets a
  // number of its own, so that two lambdas of one interface stay apart.
  const std::string base = std::string(kLambdaIdentifier) + "/" + mast::PathToSymbol(method->Name);
  // The counter for a new base starts at zero, so the first two lambdas with the same base end in
  // 0 and 1.
  cls->Name = base + std::to_string(lambdaNumbers_[base]++);
  // A generic interface is implemented as the target's instance, so that the method
  // with the instance's types implements the abstract one.
  Ref<mast::Type> implemented = MakeNode<mast::TypeReference>(iface->Name);
  if (mast::As<mast::TypeGenericInstance>(pointee(target))) implemented = pointee(target);
  cls->Implements = std::vector<Ref<mast::Type>>{implemented};
  // Like every class it extends Object, so that a value read back as an Object (the
  // object an interface value holds) keeps its class.
  cls->Inherits = std::vector<Ref<mast::Type>>{javaLangObject(ctx)};
  cls->Declarations.emplace();

  LambdaFunction translated;
  // The class is registered by name for as long as its method is translated, because the method's
  // receiver refers to it by that name. The registration ends with this scope.
  Error err = Scope().Scoped([&]() -> Error {
    Scope().Add(cls->Name, cls);
    translated = handleLambdaFunction(ctx, e, cls, method);
    return translated.Err;
  });
  if (err) return {nullptr, err};
  if (Error aderr = cls->AddDeclaration(translated.Function)) return {nullptr, aderr};
  T().FileOfDeclaration[translated.Function] = ctx.AnalyzeFile;

  auto literal = MakeNode<mast::LiteralComposite>(Ref<mast::Type>(cls), std::nullopt);
  literal->SetCompactFileRange(range);
  std::set<std::string> seen;
  for (const auto& name : translated.Captured) {
    // A local read twice in the body comes twice in Captured but must give one field.
    if (!seen.insert(name).second) continue;
    if (!literal->Values) {
      // A literal with values gives every field: the Object part is a new Object, as
      // an empty literal's would be.
      auto [objectClass, oerr] = mast::ResolveStruct(Scope(), (*cls->Inherits)[0]);
      if (oerr) return {nullptr, oerr};
      auto part = MakeNode<mast::ExpressionUnary>(
          std::string("&"), MakeNode<mast::LiteralComposite>(MakeNode<mast::TypeReference>(objectClass->Name), std::nullopt));
      literal->Values.emplace();
      literal->Values->push_back(MakeNode<mast::ExpressionFieldValue>(mast::InheritedFieldName(objectClass->Name), part));
    }
    // The lambda's scopes are closed by now, so the name finds the outer local itself, and the
    // field takes that local's type.
    auto variable = mast::As<mast::Variable>(Scope().Get(name));
    if (!variable) return {nullptr, NewInternalError(ErrUnsupportedNode, reflect::Any(Scope().Get(name)))};
    auto field = MakeNode<mast::Variable>();
    field->Name = name;
    field->Type = variable->Type;
    if (Error aderr = cls->AddDeclaration(field)) return {nullptr, aderr};
    T().FileOfDeclaration[field] = ctx.AnalyzeFile;
    // The value is read where the lambda is created and copied into the field. That is enough
    // because Java lets a lambda capture only locals that are not reassigned.
    literal->Values->push_back(MakeNode<mast::ExpressionFieldValue>(name, MakeNode<mast::Identifier>(name)));
  }
  return {MakeNode<mast::ExpressionUnary>(std::string("&"), literal), nullptr};
}

Transpiler::LambdaFunction Transpiler::handleLambdaFunction(language::Context& ctx, const jast::Ref<jast::LambdaExpr>& e,
                                                            const Ref<mast::TypeStruct>& cls,
                                                            const Ref<mast::Function>& abstract) {
  LambdaFunction out;
  if (cls->Modifier.Has(mast::ModifierInterface)) {
    out.Err = NewInternalError(ErrUnexpectedInterface, nodeData(cls));
    return out;
  }
  auto f = MakeNode<mast::Function>();
  f->SetCompactFileRange(location(ctx, e->Range));
  f->Name = cls->Name + "//" + mast::FunctionName(abstract->Name);
  auto receiver = MakeNode<mast::Variable>();
  // Not called "this", so the check on the translated body reacts to a "this" of the Java source
  // and not to the receiver.
  receiver->Name = kLambdaIdentifier;
  receiver->Type = MakeNode<mast::TypeReference>(cls->Name);
  f->Receiver = receiver;
  f->Returns = abstract->Returns;

  const auto& parameters = e->Parameters.value_or(std::vector<jast::Ref<jast::Parameter>>{});
  std::size_t typed = 0;
  for (const auto& p : parameters) {
    if (p && p->Type && !jast::As<jast::UnknownType>(p->Type)) ++typed;
  }
  // Parameter types are given for all parameters or for none: "(int a, b)" counts one typed of two
  // and is rejected.
  if (typed != 0 && typed != parameters.size()) {
    out.Err = NewInternalError(ErrMissingType, reflect::Any(describe(e.get())));
    return out;
  }
  const auto& abstractParameters = abstract->Parameters.value_or(std::vector<Ref<mast::Variable>>{});
  // Untyped parameters take their types by position from the abstract method, so the counts must
  // agree before the loop indexes that list.
  if (typed == 0 && parameters.size() != abstractParameters.size()) {
    out.Err = nodeError(ErrUnsupportedASTNode, e.get());
    return out;
  }
  if (!parameters.empty()) f->Parameters.emplace();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const auto& p = parameters[i];
    // Any modifier is refused, "final" included.
    if (!p || (p->Modifiers && !p->Modifiers->empty())) {
      out.Err = nodeError(ErrUnsupportedASTNode, p.raw());
      return out;
    }
    auto v = MakeNode<mast::Variable>();
    v->SetCompactFileRange(location(ctx, p->Range));
    v->Name = p->Name ? p->Name->Identifier : "";
    if (typed) {
      auto type = handleType(ctx, p->Type);
      if (type.Err) {
        out.Err = type.Err;
        return out;
      }
      v->Type = type.Node;
    } else {
      v->Type = abstractParameters[i]->Type;
    }
    f->Parameters->push_back(v);
  }

  const int64_t level = Scope().CurrentScopeLevel();
  if (Error err = f->ScopeVisit(Scope())) {
    out.Err = err;
    return out;
  }
  // Taken after the method's scope is entered and before the body's, this is the border
  // captureVariables uses to tell the lambda's own variables from outer ones.
  const int64_t bound = Scope().CurrentScopeLevel();
  out.Err = Scope().Scoped([&]() -> Error {
    for (const auto& p : f->Parameters.value_or(std::vector<Ref<mast::Variable>>{})) Scope().AddIfNotExists(p->Name, p);
    auto block = jast::As<jast::BlockStmt>(e->Body);
    // An expression body is wrapped in a block so that both forms go through handleBlock. With a
    // result, "x -> x + 1" becomes "{ return x + 1; }"; without one, the expression stays a plain
    // statement.
    if (auto expression = jast::As<jast::ExpressionStmt>(e->Body)) {
      block = jast::MakeNode<jast::BlockStmt>();
      block->Range = expression->Range;
      block->Statements.emplace();
      if (f->Returns && !f->Returns->empty()) {
        auto ret = jast::MakeNode<jast::ReturnStmt>();
        ret->Range = expression->Range;
        ret->Expression = expression->Expression;
        block->Statements->push_back(ret);
      } else {
        block->Statements->push_back(expression);
      }
    }
    if (!block) return nodeError(ErrUnsupportedASTNode, e.get());
    auto body = handleBlock(ctx, block);
    if (body.Err) return body.Err;
    f->Body = body.Node;
    // The lambda's method binds no enclosing instance.
    if (f->Body && mentionsThis(f->Body)) {
      return NewProblemWithErrorSeverity(
          NewInternalError(ErrUnsupportedASTNode, reflect::Any("this inside the " + describe(e.get()))));
    }
    if (!f->Body) return nullptr;
    // Must run inside this scope, since it compares the levels at which names are found, and those
    // hold only while the enclosing scopes are open.
    auto captures = captureVariables(f->Body, kLambdaIdentifier, bound);
    out.Captured = std::move(captures.Names);
    return captures.Err;
  });
  // Reached when the body fails too, so an error does not leave the method's scope on the stack.
  // The function is then set along with Err, which the caller checks first.
  f->ScopeExit(Scope());
  mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(f)), true);
  out.Function = f;
  return out;
}

}  // namespace kelvatrix::language::java::symbol
