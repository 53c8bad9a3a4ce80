// Anonymous classes: a class nested in the current one, named after the written type
// and numbered, whose members read the enclosing method's final locals through fields
// of their own; the creation becomes a call of the class's creator with the enclosing
// instance, the captured values and the creation's arguments.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/body_problems.h"
#include "language/java/symbol/handler_exit.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// `new Foo() {}` gets the name @@localFoo, to which handleLocalClass adds the first free number,
// giving @@localFoo0.
constexpr const char* kLocalIdentifier = "@@local";
constexpr const char* kTemporaryPrefix = "_kelvatrixT";

Ref<mast::Expression> selectOfThis(const std::string& name) {
  return MakeNode<mast::ExpressionSelect>(jast::ThisIdentifier(), name);
}

}  // namespace

// Translates `new T(args) { ... }` in three stages: handleLocalClass declares the class and finds
// what it captures, then a constructor is built around the captured values and arguments, and last
// comes the call that replaces the creation. The constructor has to wait for the first stage
// because the captured variables become its parameters.
Handled<Ref<mast::Expression>> Transpiler::handleAnonymousClass(language::Context& ctx,
                                                                const jast::Ref<jast::ObjectCreationExpr>& e) {
  const auto range = location(ctx, e->Range);
  const std::string simple = e->Type && e->Type->Name ? e->Type->Name->Identifier : "";
  // Without an enclosing instance the class would get an unbound "@@outer".
  if (!mast::As<mast::Variable>(Scope().Get("this"))) {
    return {nullptr, NewProblemWithErrorSeverity(
                         NewInternalError(ErrUnsupportedASTNode, reflect::Any("an anonymous class in a static context at " +
                                                                              describe(e.get()))))};
  }
  auto [written, terr] = GetTypeFromScope(simple);
  if (terr) return {nullptr, terr};
  // A supertype that is itself unsupported is no new error: the creation becomes an unsupported
  // node with its range, and the surrounding translation goes on.
  if (mast::As<mast::TypeUnsupported>(written)) {
    auto unsupported = MakeNode<mast::Unsupported>();
    unsupported->SetCompactFileRange(range);
    return {unsupported, nullptr};
  }
  auto [base, berr] = mast::ResolveStruct(Scope(), written);
  if (berr) return {nullptr, berr};
  if (!base) return {nullptr, NewInternalError(ErrNotATypeStruct, nodeData(written))};
  // `new HashMap<>() {{ put(k, v); }}`: the class's type arguments come from where the
  // object goes, which the translation of its body does not know; the code is refused
  // where it stands.
  if (e->Type->TypeArguments && e->Type->TypeArguments->empty() && base->TypeParameters &&
      !base->TypeParameters->empty()) {
    auto problem = NewProblemWithErrorSeverity(
        ErrUnsupportedASTNode, reflect::Any("an anonymous class of a generic class written with <> at " + describe(e.get())));
    // The problem is built with error severity and then set to unsupported before it is recorded;
    // the creation itself still returns a node, so the caller sees no error.
    problem->Severity = ProblemSeverityUnsupported;
    // Named and placed as the other refusals of a body are.
    addProblem(ctx, ClearBodyProblem(ctx, readableMemberName(), e->NodeRange() ? e->NodeRange()->BeginLine : 0, problem));
    auto unsupported = MakeNode<mast::Unsupported>();
    unsupported->SetCompactFileRange(range);
    return {unsupported, nullptr};
  }

  // The anonymous body is dressed up as an ordinary class declaration, so that the usual class
  // handling can process it. Its range is that of the creation, the nearest source there is.
  auto declaration = jast::MakeNode<jast::ClassOrInterfaceDeclaration>();
  declaration->Range = e->Range;
  declaration->Name = jast::MakeNode<jast::SimpleName>();
  declaration->Name->Identifier = std::string(kLocalIdentifier) + simple;
  declaration->Members = e->AnonymousClassBody;
  auto supertype = std::vector<jast::Ref<jast::ClassOrInterfaceType>>{e->Type};
  // The written type alone does not tell whether it is extended or implemented; the resolved
  // struct decides.
  if (base->Modifier.Has(mast::ModifierInterface)) {
    declaration->ImplementedTypes = supertype;
  } else {
    declaration->ExtendedTypes = supertype;
  }
  // No implicit constructor is requested here: its parameters depend on the captured fields and
  // the argument types, which are known further down.
  auto local = handleLocalClass(ctx, declaration, false);
  if (local.Err) return {nullptr, local.Err};
  const auto& ts = local.Class;

  // Captured fields and temporaries end up as parameters of one constructor, so their names must
  // differ. If a captured local is called _kelvatrixT0, the first temporary becomes _kelvatrixT1.
  std::set<std::string> capturedNames;
  for (const auto& field : local.CapturedFields) capturedNames.insert(field->Name);
  int counter = 0;
  auto nextTemporary = [&] {
    std::string name;
    do {
      name = kTemporaryPrefix + std::to_string(counter++);
    } while (capturedNames.count(name));
    return name;
  };
  std::vector<Ref<mast::Expression>> arguments, temporaries;
  std::vector<Ref<mast::Variable>> parameters;
  for (const auto& argument : e->Arguments.value_or(std::vector<jast::Ref<jast::Expression>>{})) {
    auto translated = handleExpression(ctx, argument).Node;
    // The temporary takes the type of the argument as written, not that of the superclass
    // constructor's parameter.
    auto [type, err] = mast::ResolveExpressionType(Scope(), translated);
    if (err) return {nullptr, err};
    auto v = MakeNode<mast::Variable>();
    v->Name = nextTemporary();
    v->Type = type;
    // Three lists grow together: the constructor's parameter, the identifier that reads it inside
    // the constructor, and the translated argument for the call. Their positions must keep
    // matching.
    parameters.push_back(v);
    temporaries.push_back(MakeNode<mast::Identifier>(v->Name));
    arguments.push_back(translated);
  }
  auto pair = addImplicitConstructorSignature(
      ctx, ts, parameters.empty() ? mast::List<Ref<mast::Variable>>() : mast::List<Ref<mast::Variable>>(parameters));
  if (pair.Err) return {nullptr, pair.Err};
  // "@@outer", the captured values, then the creation's arguments.
  std::vector<Ref<mast::Variable>> all;
  // This is a copy, kept alive by the reference, so replacing the parameter lists below does not
  // disturb it. With a captured x and one argument the order becomes @@outer, x, _kelvatrixT0.
  const auto& given = pair.constructorFunction->Parameters.value_or(std::vector<Ref<mast::Variable>>{});
  if (!given.empty()) all.push_back(given.front());
  all.insert(all.end(), local.CapturedFields.begin(), local.CapturedFields.end());
  if (given.size() > 1) all.insert(all.end(), given.begin() + 1, given.end());
  pair.constructorFunction->Parameters = all;
  pair.constructorMethod->Parameters = all;
  // The types are resolved after the parameter lists are final, so the captured parameters are
  // covered as well.
  if (Error err = handleMethodDeclarationResolveTypes(ctx, ts, pair.constructorFunction)) return {nullptr, err};
  if (Error err = handleMethodDeclarationResolveTypes(ctx, ts, pair.constructorMethod)) return {nullptr, err};

  const int64_t level = Scope().CurrentScopeLevel();
  std::vector<Ref<mast::Function>> visited;
  bool pushed = false;
  // Every return after this point goes through here, since it undoes what was opened in reverse:
  // the visited functions from the last to the first, the pushed type, then the scope level
  // recorded above.
  auto finish = [&](Handled<Ref<mast::Expression>> out) {
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) (*it)->ScopeExit(Scope());
    if (pushed) popType();
    mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(ts)), true);
    return out;
  };
  if (Error err = pushType(ts)) return finish({nullptr, err});
  // Set after the push has succeeded, so that a failed push is not followed by a pop.
  pushed = true;
  for (const auto& f : {pair.constructorMethod, pair.constructorFunction}) {
    if (Error err = f->ScopeVisit(Scope())) return finish({nullptr, err});
    visited.push_back(f);
  }
  // Just the temporaries are handed over, not the captured values: those belong to the new class
  // and are stored by the assignments below.
  auto [shadow, serr] = addImplicitConstructorStatements(pair.constructorFunction, temporaries);
  if (serr) return finish({nullptr, serr});
  (void)completeFunctionAndVerify(ctx, pair.constructorFunction);
  (void)completeFunctionAndVerify(ctx, shadow);
  // Runs ahead of the rest of the constructor: first `this.x = x` for each captured variable, then
  // the initializers moved out of the fields. The moved ones read captured values, so the
  // assignments must come before them.
  std::vector<Ref<mast::Statement>> prefix;
  for (const auto& field : local.CapturedFields) {
    prefix.push_back(MakeNode<mast::ExpressionBinary>(std::string("="), selectOfThis(field->Name),
                                                      MakeNode<mast::Identifier>(field->Name)));
  }
  for (const auto& moved : local.MovedInitializers) prefix.push_back(moved);
  // Inserted at the front, so code reached from the remaining statements, such as an overridden
  // method called by the superclass constructor, finds the captured fields filled.
  if (!prefix.empty() && shadow->Body) {
    auto statements = shadow->Body->List.value_or(std::vector<Ref<mast::Statement>>{});
    statements.insert(statements.begin(), prefix.begin(), prefix.end());
    shadow->Body->List = statements;
  }

  // Must follow the order of the constructor's parameters: the enclosing instance, the captured
  // values, the arguments. For a captured x and the argument 5 the call passes this, x, 5.
  std::vector<Ref<mast::Expression>> callArguments{jast::ThisIdentifier()};
  for (const auto& field : local.CapturedFields) callArguments.push_back(MakeNode<mast::Identifier>(field->Name));
  callArguments.insert(callArguments.end(), arguments.begin(), arguments.end());
  auto call = MakeNode<mast::Call>(MakeNode<mast::Identifier>(pair.constructorFunction->Name), std::nullopt, callArguments);
  call->SetCompactFileRange(range);
  return finish({call, nullptr});
}

// Declares the class in the current type, translates its members and turns each captured local
// into a private field. Problems are returned in Err; once the struct exists they also taint it.
// The returned fields and moved initializers still have to be put into a constructor, which is
// left to the caller.
Transpiler::LocalClass Transpiler::handleLocalClass(language::Context& ctx,
                                                    const jast::Ref<jast::ClassOrInterfaceDeclaration>& d,
                                                    bool addImplicitConstructor) {
  LocalClass out;
  if (d->IsInterface) {
    out.Err = NewInternalError(ErrUnexpectedInterface, reflect::Any(describe(d.get())));
    return out;
  }
  auto current = currentType();
  if (current.Err) {
    out.Err = current.Err;
    return out;
  }
  auto parent = mast::As<mast::TypeStruct>(current.Node);
  if (!parent) {
    out.Err = NewInternalError(ErrNotATypeStruct, nodeData(current.Node));
    return out;
  }
  if (parent->Modifier.Has(mast::ModifierInterface)) {
    out.Err = NewInternalError(ErrUnexpectedInterface, nodeData(parent));
    return out;
  }
  const std::string prefix = d->Name ? d->Name->Identifier : "";
  // Takes the lowest number the parent does not declare yet: with @@localFoo0 present, the next
  // class of that type is @@localFoo1. The name is written back to the node because the signature
  // step reads it from there.
  int number = 0;
  while (parent->DeclaresNameDirectly(prefix + std::to_string(number))) ++number;
  d->Name->Identifier = prefix + std::to_string(number);

  auto signature = handleClassDeclarationSignature(ctx, parent, d, addImplicitConstructor, true);
  if (signature.Err) {
    out.Err = signature.Err;
    return out;
  }
  auto ts = mast::As<mast::TypeStruct>(signature.Node);
  if (!ts) {
    out.Err = NewInternalError(ErrNotATypeStruct, nodeData(signature.Node));
    return out;
  }
  auto fail = [&](Error err) {
    // The class alone is dropped: the creation's problem is recorded where it is met,
    // and a problem as the reason would drop the whole file.
    T().Taint(ts, nullptr);
    out.Err = std::move(err);
    return out;
  };
  ts->Modifier |= mast::ModifierLocal;
  // Supertypes and member types are resolved before any body is looked at, since the bodies refer
  // to them.
  if (auto [ok, err] = handleClassDeclarationResolveTypeDeclarations(ctx, ts); err) return fail(err);
  if (Error err = handleClassDeclarationResolveTypes(ctx, ts)) return fail(err);

  // Taken before the class opens its own scope. It is handed to each capture walk as the border
  // between the enclosing method's variables and those of the class.
  const int64_t bound = Scope().CurrentScopeLevel();
  std::vector<std::string> captured;
  Error err;
  {
    // The inner block limits the life of this object, so the class's scope is closed again before
    // the captured names are looked up below.
    HandlerExit exit(*this, reflect::Any(Ref<mast::Node>(ts)));
    err = exit.PushType(ts);
    if (!err) {
      exit.PushScopeLevel();
      err = addDeclarationsToScope(ts);
    }
    if (!err) {
      // Inside the members `this` means the new class; the entry hides the enclosing instance
      // while the bodies are translated.
      auto self = MakeNode<mast::Variable>();
      self->Name = "this";
      self->Type = convertPointerTypes(MakeNode<mast::TypeReference>(ts->Name));
      Scope().Add(self->Name, self);
    }
    // The index and the copied member stay valid even if translating a body lengthens the
    // declaration list. An error ends the loop through its condition.
    for (std::size_t i = 0; !err && ts->Declarations && i < ts->Declarations->size(); ++i) {
      const auto member = (*ts->Declarations)[i];
      auto origin = JavaDeclarations.find(member);
      // Members without a Java origin, and those marked as implicit, have no source body to
      // translate.
      if (origin == JavaDeclarations.end() || std::holds_alternative<jast::ImplicitDeclaration>(origin->second)) continue;
      Captures captures;
      if (auto v = mast::As<mast::Variable>(member)) {
        v->Modifier |= mast::ModifierLocal;
        captures = handleLocalClassField(ctx, ts, v, bound);
        // With a captured x, the field `int y = x + 1` cannot be initialized before x is stored,
        // so its initializer moves out as an assignment to this.y. Fields that capture nothing
        // keep their default value.
        if (!captures.Err && !captures.Names.empty()) {
          out.MovedInitializers.push_back(MakeNode<mast::ExpressionBinary>(std::string("="), selectOfThis(v->Name), v->DefaultValue));
          v->DefaultValue = nullptr;
        }
      } else if (auto f = mast::As<mast::Function>(member)) {
        f->Modifier |= mast::ModifierLocal;
        const auto* node = std::get_if<jast::Ref<jast::Node>>(&origin->second);
        if (node && jast::As<jast::MethodDeclaration>(*node)) {
          captures = handleLocalClassMethod(ctx, ts, f, bound);
        } else if (std::holds_alternative<std::vector<jast::Ref<jast::InitializerDeclaration>>>(origin->second)) {
          captures = handleLocalClassInitializer(ctx, f, bound);
        } else {
          captures.Err = NewInternalError(ErrUnsupportedASTNode, nodeData(member));
        }
      } else {
        // A class nested in the anonymous one.
        auto named = mast::As<mast::TypeNamed>(member);
        captures.Err = NewInternalError(ErrUnsupportedASTNode, reflect::Any(named ? named->TypeName() : std::string("member")));
      }
      err = captures.Err;
      captured.insert(captured.end(), captures.Names.begin(), captures.Names.end());
    }
  }
  if (err) return fail(err);

  // A variable used in several members gets one field. The order of first use is kept, and it
  // settles the order of the constructor's parameters and of the call's arguments.
  std::set<std::string> seen;
  for (const auto& name : captured) {
    if (!seen.insert(name).second) continue;
    auto variable = mast::As<mast::Variable>(Scope().Get(name));
    if (!variable) return fail(NewInternalError(ErrNotAVariable, reflect::Any(Scope().Get(name))));
    // The class works on a copy made at its creation, which would go stale if the local could
    // change later; hence a captured variable that is not final is refused.
    if (!variable->Modifier.Has(mast::ModifierFinal)) {
      return fail(NewProblemWithErrorSeverity(NewInternalError(ErrCannotAccessNonFinalLocalVariable, reflect::Any(name))));
    }
    // The field has the same name as the local, which lets the caller build both `this.x` and `x`
    // from it.
    auto field = MakeNode<mast::Variable>();
    field->Name = name;
    field->Type = variable->Type;
    field->Modifier = mast::ModifierVisibilityPrivate;
    if (Error aerr = ts->AddDeclaration(field)) return fail(aerr);
    T().FileOfDeclaration[field] = ctx.AnalyzeFile;
    out.CapturedFields.push_back(field);
  }
  // The captured fields were added after the members had been translated, so member lists cached
  // up to then would lack them.
  ts->InvalidateMemberCache();
  out.Class = ts;
  return out;
}

// Translates a method's body and collects what it captures. The walk is passed in as a callback,
// so it happens before handleMethodDeclarationBody returns, and is skipped for a method without a
// body.
Transpiler::Captures Transpiler::handleLocalClassMethod(language::Context& ctx, const Ref<mast::TypeStruct>& ts,
                                                        const Ref<mast::Function>& f, int64_t bound) {
  Captures out;
  auto outcome = handleMethodDeclarationBody(ctx, ts, f, [&] {
    if (f->Body) out = captureVariables(f->Body, jast::ThisIdentifier()->Name, bound);
  });
  if (outcome.needsTainting) T().Taint(f, outcome.Err);
  // An error of the body replaces one from the walk; without one, whatever the walk reported is
  // kept.
  if (outcome.Err) out.Err = outcome.Err;
  return out;
}

// Does the same for the function that gathers the initializer blocks of the class.
Transpiler::Captures Transpiler::handleLocalClassInitializer(language::Context& ctx, const Ref<mast::Function>& f,
                                                             int64_t bound) {
  Captures out;
  auto outcome = handleInitializerDeclarationBody(ctx, f, [&] {
    if (f->Body) out = captureVariables(f->Body, jast::ThisIdentifier()->Name, bound);
  });
  if (outcome.needsTainting) T().Taint(f, outcome.Err);
  if (outcome.Err) out.Err = outcome.Err;
  return out;
}

// Translates a field's initializer and collects its captures. The value stays in the field here;
// moving it into the constructor is decided by handleLocalClass from the names returned.
Transpiler::Captures Transpiler::handleLocalClassField(language::Context& ctx, const Ref<mast::TypeStruct>& ts,
                                                       const Ref<mast::Variable>& v, int64_t bound) {
  Captures out;
  out.Err = handleFieldDeclarationBody(ctx, ts, v);
  if (out.Err || !v->DefaultValue) return out;
  // The walk goes below the node it is given: the value sits in a block of its own.
  auto holder = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{});
  auto assignment = MakeNode<mast::ExpressionBinary>(std::string("="), selectOfThis(v->Name), v->DefaultValue);
  holder->List = std::vector<Ref<mast::Statement>>{assignment};
  out = captureVariables(holder, jast::ThisIdentifier()->Name, bound);
  // The walk may have put another expression in place of the value, for instance when the whole
  // initializer is a captured variable, so the value is read back from the assignment.
  v->DefaultValue = assignment->Y;
  return out;
}

}  // namespace kelvatrix::language::java::symbol
