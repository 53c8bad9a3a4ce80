// Constructor pairs: the constructor function that object creations call and the
// shadow constructor "@@constructor" that holds the implicit code and the Java
// statements, in the three phases, and the implicit default constructor.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/body_translator.h"
#include "language/java/symbol/mangling.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Sets up and translates constructors as pairs that share a class: the function that yields the
// new object, and a shadow under a fixed identifier. A signature step registers both, a resolving
// step fills in the declared constructor's parameters, and the body step translates the Java
// block, obtains the shadow and completes it before the constructor. The steps meet in shared
// tables: the origin in JavaDeclarations tells the body step whether there is a Java block, and
// SymbolOfFunction leads to the symbol that receives the coverage. They must therefore run in that
// order, on the same function node.
constexpr mast::Modifier kShadowOfDeclared{0x82020};
constexpr mast::Modifier kShadowOfImplicit{0x80020};
constexpr mast::Modifier kImplicitConstructor{0x40024};

// Without a range, as for implicit functions, the location is the placeholder 1:1 to 1:1. The
// coverage block is not set here; the body step adds it.
std::shared_ptr<mast::location::Function> coverageAt(const std::shared_ptr<jast::Range>& range) {
  auto coverage = std::make_shared<mast::location::Function>();
  if (range) {
    coverage->Location = {{range->BeginLine, range->BeginColumn}, {range->EndLine, range->EndColumn}};
  } else {
    coverage->Location = {{1, 1}, {1, 1}};
  }
  return coverage;
}

Ref<mast::Variable> resultOfClass(const std::string& name) {
  auto v = MakeNode<mast::Variable>();
  v->Type = MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(name));
  return v;
}

}  // namespace

std::string constructorName(const mast::TypeStruct& ts) {
  return mast::JoinSymbolAndIdentifier(ts.Name, mast::FunctionName(ts.Name));
}

std::string implicitConstructorName(const std::string& parentName) {
  return mast::JoinSymbolAndIdentifier(parentName, jast::ConstructorIdentifier);
}

// Takes an already mangled name and keeps its hash, so an overload maps to the shadow with the
// same hash. The result is the bare identifier with that hash, without the class in front.
std::string implicitConstructorMangledName(const std::string& constructorName) {
  auto [name, hash] = mast::SplitMangledName(constructorName);
  return mast::MangledName(jast::ConstructorIdentifier, hash);
}

Error Transpiler::handleConstructorDeclarationSignature(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                                        const jast::Ref<jast::ConstructorDeclaration>& c) {
  const std::string javaName = c->Name ? c->Name->Identifier : "";
  log::Debugf("Handle signature constructor %q", javaName);
  if (c->ReceiverParameter) return nodeError(ErrUnsupportedASTNode, c->ReceiverParameter.get());
  auto modifier = handleModifier(ctx, c->Modifiers, mast::ModifierConstructor | mast::ModifierVisibilityPackagePrivate,
                                 0xF0, true, currentMaxVisibility());
  if (modifier.Err) return modifier.Err;
  mast::Modifier m = modifier.Node;
  // Java enum constructors are implicitly private, so the visibility worked out above is
  // overridden.
  if (jast::IsEnumCompanion(mast::As<mast::TypeStruct>(parent))) m.SetVisibility(mast::ModifierVisibilityPrivate);
  // Something like b() {} in class A parses as a constructor, but its name shows it is a method
  // without a return type. The class is tainted and the problem is returned too.
  if (javaName != mast::FunctionName(parent->DeclarationName())) {
    auto problem = NewProblemWithErrorSeverity(ErrMissingReturnType, reflect::Any(describe(c.get())));
    T().Taint(parent, problem);
    return problem;
  }
  m |= mast::ModifierShim;
  auto symbol = std::make_shared<model::Symbol>();
  symbol->Function = MakeNode<mast::Function>();
  symbol->Function->Modifier = m;
  symbol->Function->Name = mast::JoinSymbolAndIdentifier(parent->DeclarationName(), javaName);
  symbol->Function->SetCompactFileRange(location(ctx, c->Range));
  symbol->CoverageStructure = coverageAt(c->Range);
  if (Error err = addSymbol(ctx, symbol, parent, jast::Ref<jast::Node>(c))) return err;
  auto ts = mast::As<mast::TypeStruct>(parent);
  if (!ts) return NewInternalError(ErrUnsupportedType, nodeData(parent));
  // Only name and modifier are filled in at this point. addImplicitFunctionSignature copies them
  // into a node of its own, so this local one can go.
  auto shadow = MakeNode<mast::Function>();
  shadow->Name = implicitConstructorName(parent->DeclarationName());
  shadow->Modifier = kShadowOfDeclared;
  addImplicitFunctionSignature(ctx, ts, *shadow);
  if (IsTypeCheckDisabled()) {
    const auto& f = symbol->Function;
    if (Error err = handleMethodOrConstructorSignature(ctx, f, parent, c->TypeParameters, c->Parameters,
                                                       c->ThrownExceptions, nullptr, c->Annotations)) {
      return err;
    }
    // Mangling reads the parameters, so it has to follow the call that fills them.
    f->Name = MangledNameWithoutScope(f->Name, f->Parameters);
  }
  return nullptr;
}

// Makes the pair for a class without a constructor declaration to translate. Both halves get the
// same parameters; an interface has no constructor and is refused.
ConstructorPair Transpiler::addImplicitConstructorSignature(language::Context& ctx, const Ref<mast::TypeStruct>& ts,
                                                            const mast::List<Ref<mast::Variable>>& parameters) {
  if (ts->Modifier.Has(mast::ModifierInterface)) {
    return {nullptr, nullptr, NewInternalError(ErrUnexpectedInterface, nodeData(ts))};
  }
  // A copy, because the outer instance may be put in front. An inner class with an unset list gets
  // a list of one, the outer instance; another class keeps it unset.
  mast::List<Ref<mast::Variable>> all = parameters;
  if (auto outer = outerTypeOfInnerClass(ts)) {
    auto v = MakeNode<mast::Variable>();
    v->Name = std::string(jast::OuterIdentifier);
    v->Type = convertPointerTypes(MakeNode<mast::TypeReference>(outer->TypeName()));
    if (!all) all.emplace();
    all->insert(all->begin(), v);
  }
  auto constructor = MakeNode<mast::Function>();
  constructor->Name = constructorName(*ts);
  constructor->Modifier = kImplicitConstructor;
  constructor->Parameters = all;
  constructor->Returns = std::vector<Ref<mast::Variable>>{resultOfClass(ts->Name)};
  auto shadow = MakeNode<mast::Function>();
  shadow->Name = implicitConstructorName(ts->Name);
  shadow->Modifier = kShadowOfImplicit;
  shadow->Parameters = all;
  shadow->Returns = std::vector<Ref<mast::Variable>>{resultOfClass(ts->Name)};
  auto f = addImplicitFunctionSignature(ctx, ts, *constructor);
  auto method = addImplicitFunctionSignature(ctx, ts, *shadow);
  return {f, method, nullptr};
}

// The argument f is only a template: its content is copied into a new node, and the returned node
// is the one the tables know. ImplicitDeclaration as the origin lets
// handleConstructorDeclarationBody skip the Java block.
Ref<mast::Function> Transpiler::addImplicitFunctionSignature(language::Context& ctx, const Ref<mast::TypeStruct>& ts,
                                                             const mast::Function& f) {
  auto symbol = std::make_shared<model::Symbol>();
  symbol->Function = MakeNode<mast::Function>();
  symbol->Function->Set(f);
  symbol->CoverageStructure = coverageAt(nullptr);
  addFunction(ctx, symbol->Function, ts, jast::ImplicitDeclaration{});
  SymbolOfFunction[symbol->Function] = symbol;
  return symbol->Function;
}

// Java's own parameters are resolved first and the implicit ones are then put ahead of them. For
// an enum companion, a constructor declared with (int rgb) ends up with value, ordinal, name and
// rgb, in that order, so calls have to pass their arguments the same way.
Error Transpiler::handleConstructorDeclarationResolveTypes(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                                           const jast::Ref<jast::ConstructorDeclaration>& d,
                                                           const Ref<mast::Function>& constructor) {
  if (Error err = handleMethodOrConstructorSignature(ctx, constructor, parent, d->TypeParameters, d->Parameters,
                                                     d->ThrownExceptions, nullptr, d->Annotations)) {
    return err;
  }
  auto named = mast::As<mast::TypeNamed>(parent);
  if (!named) return NewInternalError(ErrNotATypeNamed, nodeData(parent));
  auto prepend = [&](std::vector<Ref<mast::Variable>> leading) {
    auto& parameters = constructor->Parameters;
    if (parameters) leading.insert(leading.end(), parameters->begin(), parameters->end());
    parameters = std::move(leading);
  };
  if (outerTypeOfInnerClass(named)) {
    // The call above only decides whether an outer instance is needed; its type comes from this
    // table. A missing entry is an internal error, since the constructor would otherwise lack a
    // parameter.
    auto outer = OuterTypeOfInnerClass.find(parent);
    if (outer == OuterTypeOfInnerClass.end()) {
      return NewInternalError(ErrMissingOuterClass, nodeData(parent));
    }
    auto v = MakeNode<mast::Variable>();
    v->Name = std::string(jast::OuterIdentifier);
    v->Type = convertPointerTypes(MakeNode<mast::TypeReference>(outer->second->TypeName()));
    prepend({v});
  }
  if (jast::IsEnumCompanion(named)) {
    auto value = MakeNode<mast::Variable>();
    value->Name = std::string(enumFieldValue);
    value->Type = MakeNode<mast::TypeReference>(jast::EnumName(named->TypeName()));
    auto ordinal = MakeNode<mast::Variable>();
    ordinal->Name = std::string(enumParameterOrdinal);
    ordinal->Type = mast::TypeInteger32;
    auto name = MakeNode<mast::Variable>();
    name->Name = std::string(enumParameterName);
    name->Type = mast::TypeString32WithUCS2;
    prepend({value, ordinal, name});
  }
  return nullptr;
}

// Names are bound in a scope of their own before the block is translated, so that its statements
// can resolve them; Scoped drops that level again.
Error Transpiler::handleScopedBlockStatement(language::Context& ctx, const Ref<mast::Function>& f,
                                             const jast::Ref<jast::BlockStmt>& block) {
  return Scope().Scoped([&]() -> Error {
    if (f->Modifier.Has(mast::ModifierConstructor) && f->Returns && !f->Returns->empty()) {
      // Inside a constructor, this is the object being returned, so it is bound as a variable with
      // the type of the first result.
      auto self = MakeNode<mast::Variable>();
      self->Name = "this";
      self->Type = (*f->Returns)[0]->Type;
      Scope().Add(self->Name, self);
    }
    for (const auto& tp : f->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{})) {
      // An entry of the same name at this level gives way, so that T means the function's own type
      // parameter.
      if (Scope().GetLocal(tp->Name)) Scope().UnsafeRemoveLocal(tp->Name);
      Scope().Add(tp->Name, tp);
    }
    if (f->Receiver) Scope().AddIfNotExists(f->Receiver->Name, f->Receiver);
    for (const auto& p : f->Parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
      Scope().AddIfNotExists(p->Name, p);
    }
    auto body = handleBlock(ctx, block);
    if (body.Err) return body.Err;
    f->Body = body.Node;
    auto symbol = SymbolOfFunction.find(f);
    if (AnalysableFunctions.count(f) && f->Body && symbol != SymbolOfFunction.end()) {
      // Taken before completion can rewrite the body. For a constructor this structure is
      // provisional: handleConstructorDeclarationBody replaces it with one that includes the
      // shadow.
      auto [coverage, err] = nodeCoverageStructure(Scope(), f->Body, nullptr);
      if (err) return err;
      symbol->second->CoverageStructure->Block = coverage;
    }
    return nullptr;
  });
}

BodyOutcome Transpiler::handleConstructorDeclarationBody(language::Context& ctx, const Ref<mast::Function>& constructor) {
  log::Debugf("Handle body for constructor %q", constructor->Name);
  const int64_t level = Scope().CurrentScopeLevel();
  std::vector<Ref<mast::Function>> visited;
  // visited holds the functions whose scope was entered successfully. They are left in reverse,
  // the shadow before the constructor it is nested in, and then the level from entry is restored.
  auto finish = [&](BodyOutcome outcome) {
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) (*it)->ScopeExit(Scope());
    mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(constructor)), true);
    return outcome;
  };
  try {
    if (Error err = constructor->ScopeVisit(Scope())) return finish({false, err});
    visited.push_back(constructor);
    auto origin = JavaDeclarations.find(constructor);
    if (origin == JavaDeclarations.end()) {
      return finish({false, NewInternalError(ErrUnknownNode, nodeData(constructor))});
    }
    if (!constructor->Returns || constructor->Returns->empty()) {
      return finish({false, NewProblemWithErrorSeverity(ErrMissingReturnType, nodeData(constructor))});
    }
    if (const auto* node = std::get_if<jast::Ref<jast::Node>>(&origin->second)) {
      auto declaration = jast::As<jast::ConstructorDeclaration>(*node);
      if (!declaration) {
        return finish({false, NewInternalError(ErrUnknownNode, nodeData(constructor))});
      }
      // Must come before addImplicitConstructorStatements, so that the constructor has its
      // translated body by then. An implicit constructor has no block and goes straight there.
      if (Error err = handleScopedBlockStatement(ctx, constructor, declaration->Body)) return finish({false, err});
    } else if (!std::holds_alternative<jast::ImplicitDeclaration>(origin->second)) {
      return finish({false, NewInternalError(ErrUnknownNode, nodeData(constructor))});
    }
    auto [shadow, err] = addImplicitConstructorStatements(constructor, {});
    if (err) return finish({false, err});
    if (Error verr = shadow->ScopeVisit(Scope())) return finish({false, verr});
    visited.push_back(shadow);
    // A critical fault in the shadow ends the work here, and the constructor itself is not
    // completed.
    if (completeFunctionAndVerify(ctx, shadow)) return finish({true, nullptr});
    auto symbol = SymbolOfFunction.find(constructor);
    if (AnalysableFunctions.count(constructor) && constructor->Body && symbol != SymbolOfFunction.end()) {
      // Built between the two completions: the shadow's statements are already in final form,
      // while the constructor's own body has not yet been through optimization.
      auto [coverage, cerr] = nodeCoverageStructure(Scope(), constructor->Body, shadow);
      if (cerr) return finish({false, cerr});
      symbol->second->CoverageStructure->Block = coverage;
    }
    return finish({completeFunctionAndVerify(ctx, constructor), nullptr});
  } catch (...) {
    (void)finish({});
    // The scopes have been unwound by now, so whoever catches this finds Scope() at the level it
    // had on entry.
    throw;
  }
}

}  // namespace kelvatrix::language::java::symbol
