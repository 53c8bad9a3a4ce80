// Java methods through the phases: the signature with name, modifiers and position;
// the types (receiver, type parameters, parameters, results, thrown types) and the
// mangled name; the body, native bodies from the table, completion.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/springboot/model_attribute_calls.h"
#include "language/java/symbol/body_problems.h"
#include "language/java/symbol/mangling.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// These are compared with a candidate's whole modifier, not tested bit by bit, so a shadow
// carrying one more bit would not be found. The two values differ only in the bit 0x2000.
constexpr mast::Modifier kShadowOfDeclared{0x82020};
constexpr mast::Modifier kShadowOfImplicit{0x80020};

// The result is never null: without a range the location keeps its default. For analysable
// functions the Block is filled in later, by handleMethodDeclarationBody.
std::shared_ptr<mast::location::Function> coverageOf(const std::shared_ptr<jast::Range>& range) {
  auto coverage = std::make_shared<mast::location::Function>();
  if (range) coverage->Location = {{range->BeginLine, range->BeginColumn}, {range->EndLine, range->EndColumn}};
  return coverage;
}

// The last identifier of an annotation's name.
std::string lastIdentifier(const jast::Name* name) { return name ? name->Identifier : ""; }

}  // namespace

// Normally this records only the name, modifiers and position, and leaves the types and the
// mangled name to handleMethodDeclarationResolveTypes. With the type check disabled, both are
// worked out here at once.
Error Transpiler::handleMethodDeclarationSignature(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                                   const jast::Ref<jast::MethodDeclaration>& m,
                                                   mast::Modifier defaultModifier) {
  const std::string simple = m->Name ? m->Name->Identifier : "";
  log::Debugf("Handle signature method %q", simple);
  if (m->ReceiverParameter) return nodeError(ErrUnsupportedASTNode, m->ReceiverParameter.get());
  for (const auto& annotation : m->Annotations.value_or(std::vector<jast::Ref<jast::AnnotationExpr>>{})) {
    auto marker = jast::As<jast::MarkerAnnotationExpr>(annotation);
    // The taint falls on the enclosing type, not on the method, and reports no problem. Only the
    // marker form matches, so @Test and a qualified name ending in Test count, but @Test(timeout =
    // 1) does not.
    if (marker && lastIdentifier(marker->Name.get()) == "Test") T().Taint(parent, nullptr);
  }
  // This is the set of modifier bits that handleModifier accepts, chosen by the kind of the
  // parent. The value here stands when the parent is not a TypeStruct.
  uint32_t allowed = 1020;
  if (auto ts = mast::As<mast::TypeStruct>(parent)) {
    if (ts->Modifier.Has(mast::ModifierInterface)) {
      allowed = 915;
    } else {
      allowed = ts->Modifier.Has(mast::ModifierAbstract) ? 1021 : 1020;
      // In a non-static inner class bit 256 is taken out of the mask: 1020 becomes 764, and 1021
      // becomes 765 for an abstract one.
      if (!ts->Modifier.Has(mast::ModifierStatic) && OuterTypeOfInnerClass.count(ts)) allowed &= ~256u;
    }
  }
  auto modifier = handleModifier(ctx, m->Modifiers, defaultModifier, allowed, true, currentMaxVisibility());
  if (modifier.Err) return modifier.Err;
  mast::Modifier bits = modifier.Node;
  // These bits are added after handleModifier, so the mask of allowed modifiers does not apply to
  // them.
  if (parent->DeclarationName() == "java/util/Random") bits |= mast::ModifierTrusted | mast::ModifierNondeterministic;
  // The identity hash of an object is the JVM's to choose: no test can expect one.
  if (parent->DeclarationName() == "java/lang/Object" && simple == "hashCode") bits |= mast::ModifierNondeterministic;
  auto symbol = std::make_shared<model::Symbol>();
  auto f = MakeNode<mast::Function>();
  symbol->Function = f;
  // The name is not mangled yet, so overloads of a method share it until their parameter types are
  // known.
  f->Name = mast::JoinSymbolAndIdentifier(parent->DeclarationName(), simple);
  f->Modifier = bits;
  f->SetCompactFileRange(location(ctx, m->Range));
  symbol->CoverageStructure = coverageOf(m->Range);
  if (IsTypeCheckDisabled()) {
    if (!bits.Has(mast::ModifierStatic) && !bits.Has(mast::ModifierConstructor)) {
      if (Error err = handleMethodReceiver(parent, f)) return err;
    }
    if (Error err = handleMethodOrConstructorSignature(ctx, f, parent, m->TypeParameters, m->Parameters,
                                                       m->ThrownExceptions, m->Type, m->Annotations)) {
      return err;
    }
    // This has to follow the signature, because the mangled name is built from the parameters that
    // it sets.
    f->Name = MangledNameWithoutScope(f->Name, f->Parameters);
  }
  return addSymbol(ctx, symbol, parent, jast::Ref<jast::Node>(m));
}

// Serves every kind of declaration with parameters. Type parameters come first, since the result,
// the parameters and the thrown types may all refer to them. The function is filled in step by
// step, so after an error it can be left with only part of its signature.
Error Transpiler::handleMethodOrConstructorSignature(
    language::Context& ctx, const Ref<mast::Function>& f, const Ref<mast::Declaration>& parent,
    const jast::List<jast::Ref<jast::TypeParameter>>& typeParameters,
    const jast::List<jast::Ref<jast::Parameter>>& parameters,
    const jast::List<jast::Ref<jast::ReferenceType>>& thrownExceptions, const jast::Ref<jast::Type>& returnType,
    const jast::List<jast::Ref<jast::AnnotationExpr>>& annotations) {
  // A static method cannot use the type parameters of its enclosing class, so they are inherited
  // only by the others.
  const bool addInherited = !f->Modifier.Has(mast::ModifierStatic);
  const int64_t level = Scope().CurrentScopeLevel();
  bool pushedTypeParameters = false;
  // The flag is held by reference because it becomes true only after this object exists. That way
  // an early return undoes the push exactly when it took place.
  struct Exit {
    Transpiler& t;
    int64_t level;
    bool& pushed;
    ~Exit() {
      if (pushed) t.T().PopTypeParameters();
      if (t.Scope().CurrentScopeLevel() > level) t.Scope().PopToScopeLevel(level);
    }
  } exit{*this, level, pushedTypeParameters};
  if ((T().HasTypeParameters() && addInherited) || (typeParameters && !typeParameters->empty())) {
    Scope().Push();
    auto handled = handleTypeParameters(ctx, typeParameters, addInherited);
    if (handled.Err) return handled.Err;
    if (!handled.Node.empty()) f->TypeParameters = handled.Node;
    // The list is pushed even when it is empty, so that it always pairs with the pop at the exit.
    T().PushTypeParameters(handled.Node);
    pushedTypeParameters = true;
  }
  if (returnType) {
    auto results = handleReturnArgument(ctx, returnType);
    if (results.Err) return results.Err;
    f->Returns = results.Node;
  } else {
    // Without a return type the declaration is a constructor, and its result is the enclosing type
    // itself. For class Box<T> that is the instance Box<T>, with the class's own parameters as
    // arguments.
    auto ts = mast::As<mast::TypeStruct>(parent);
    if (!ts) return NewInternalError(ErrNotAClassOrInterfaceType, nodeData(parent));
    Ref<mast::Type> type = MakeNode<mast::TypeReference>(ts->Name);
    if (ts->TypeParameters && !ts->TypeParameters->empty()) {
      std::vector<Ref<mast::Type>> arguments;
      for (const auto& tp : *ts->TypeParameters) arguments.push_back(MakeNode<mast::TypeReference>(tp->Name));
      type = MakeNode<mast::TypeGenericInstance>(type, std::move(arguments), false);
    }
    auto result = MakeNode<mast::Variable>();
    result->Type = convertPointerTypes(type);
    f->Returns = std::vector<Ref<mast::Variable>>{result};
  }
  auto handledParameters = handleParameters(ctx, parameters);
  if (handledParameters.Err) return handledParameters.Err;
  f->Parameters = handledParameters.Node;
  for (const auto& thrown : thrownExceptions.value_or(std::vector<jast::Ref<jast::ReferenceType>>{})) {
    auto type = handleReferenceType(ctx, thrown);
    if (type.Err) return type.Err;
    auto named = mast::As<mast::TypeNamed>(type.Node);
    if (!named) return NewInternalError(ErrUnsupportedType, nodeData(type.Node));
    // Throws stays without a value unless there is at least one thrown type.
    if (!f->Throws) f->Throws.emplace();
    f->Throws->push_back(named);
  }
  if (annotations && !annotations->empty()) {
    auto handled = handleAnnotations(ctx, annotations);
    if (handled.Err) return handled.Err;
    f->Annotations = handled.Node;
  }
  // The check reads the parameters, so it must come after they have been set.
  handleProgramEntryPointModifier(f);
  return nullptr;
}

// Builds the variable this for an instance method. In a generic type it is an instance over the
// type's own parameters, as for a constructor's result, so uses of T in the body refer to the same
// names.
Error Transpiler::handleMethodReceiver(const Ref<mast::Declaration>& parent, const Ref<mast::Function>& f) {
  auto ts = mast::As<mast::TypeStruct>(parent);
  if (!ts) return NewInternalError(ErrNotAClassOrInterfaceType, nodeData(parent));
  Ref<mast::Type> type = MakeNode<mast::TypeReference>(ts->Name);
  if (ts->TypeParameters && !ts->TypeParameters->empty()) {
    std::vector<Ref<mast::Type>> arguments;
    for (const auto& tp : *ts->TypeParameters) arguments.push_back(MakeNode<mast::TypeReference>(tp->Name));
    type = MakeNode<mast::TypeGenericInstance>(type, std::move(arguments), false);
  }
  auto receiver = MakeNode<mast::Variable>();
  receiver->Name = "this";
  receiver->Type = convertPointerTypes(type);
  f->Receiver = receiver;
  return nullptr;
}

// Marks a static main with exactly one parameter that is an array of java/lang/String. For
// main(String... args) the variadic wrapper is taken off first, and what it holds must be that
// array. If a condition fails, the function is left unchanged without a report.
void Transpiler::handleProgramEntryPointModifier(const Ref<mast::Function>& f) {
  if (mast::FunctionName(f->Name) != "main" || !f->Modifier.Has(mast::ModifierStatic)) return;
  if (!f->Parameters || f->Parameters->size() != 1) return;
  Ref<mast::Type> type = (*f->Parameters)[0]->Type;
  if (auto variadic = mast::As<mast::TypeVariadicParameter>(type)) type = variadic->Type;
  auto array = mast::As<mast::TypeArray>(type);
  if (!array) return;
  auto pointer = mast::As<mast::TypePointer>(array->Type);
  auto named = pointer ? mast::As<mast::TypeNamed>(pointer->Type) : nullptr;
  if (named && named->TypeName() == "java/lang/String") f->Modifier |= mast::ModifierProgramEntryPoint;
}

// Resolves the types of a function, gives it its mangled name and only then registers it. Until
// the last steps neither the parent's declarations nor the global scope know the function, so one
// that fails earlier is never registered by this method.
Error Transpiler::handleMethodDeclarationResolveTypes(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                                      const Ref<mast::Function>& f) {
  log::Debugf("Handle types for method %q", f->Name);
  auto origin = JavaDeclarations.find(f);
  if (origin == JavaDeclarations.end()) return NewInternalError(ErrUnknownNode, nodeData(f));
  if (!f->Modifier.Has(mast::ModifierStatic) && !f->Modifier.Has(mast::ModifierConstructor)) {
    if (Error err = handleMethodReceiver(parent, f)) return err;
  }
  // An origin that is not a Java node brings no signature to read, so such a function goes
  // straight to mangling with the types it already has.
  if (const auto* node = std::get_if<jast::Ref<jast::Node>>(&origin->second)) {
    if (auto member = jast::As<jast::AnnotationMemberDeclaration>(*node)) {
      auto results = handleReturnArgument(ctx, member->Type);
      if (results.Err) return results.Err;
      f->Returns = results.Node;
    } else if (auto method = jast::As<jast::MethodDeclaration>(*node)) {
      if (Error err = handleMethodOrConstructorSignature(ctx, f, parent, method->TypeParameters, method->Parameters,
                                                         method->ThrownExceptions, method->Type, method->Annotations)) {
        return err;
      }
      auto ts = mast::As<mast::TypeStruct>(parent);
      // The shim is declared while the function still has its unmangled name, and after its
      // signature is complete.
      if (ts && needsEnumCompanionMethod(ts, *f)) {
        if (Error err = declareEnumCompanionShim(ctx, ts, f)) return err;
      }
    } else if (auto constructor = jast::As<jast::ConstructorDeclaration>(*node)) {
      if (Error err = handleConstructorDeclarationResolveTypes(ctx, parent, constructor, f)) return err;
      Ref<mast::Function> shadow;
      const std::string shadowName = implicitConstructorName(parent->DeclarationName());
      // The search uses the unmangled shadow name. A shadow that has already been through this
      // method bears its mangled name and is not picked again, so the order of TypeFunctions
      // matters for a class with several constructors.
      for (const auto& candidate : TypeFunctions[parent]) {
        if (candidate->Name == shadowName &&
            (candidate->Modifier == kShadowOfImplicit || candidate->Modifier == kShadowOfDeclared)) {
          shadow = candidate;
          break;
        }
      }
      if (!shadow) return NewInternalError(ErrNoSupportedConstructor, nodeData(f));
      // The shadow is resolved from the same Java constructor, so that both functions carry
      // matching types.
      if (Error err = handleConstructorDeclarationResolveTypes(ctx, parent, constructor, shadow)) return err;
    } else {
      return nodeError(ErrUnsupportedASTNode, node->raw());
    }
  }
  // Mangling takes place inside the function's own scope, where its type parameters can be found.
  // The scope is left before the result is examined, so an error does not leave it open.
  if (Error err = f->ScopeVisit(Scope())) return err;
  auto mangled = MangledName(Scope(), f->Name, f->Parameters);
  f->ScopeExit(Scope());
  if (mangled.Err) return mangled.Err;
  f->Name = mangled.mangledName;
  // Both registrations go by name and therefore have to follow the renaming above.
  if (Error err = parent->AddDeclaration(f)) return err;
  Scope().AddGlobal(f->Name, f);
  T().FileOfDeclaration[f] = ctx.AnalyzeFile;
  return nullptr;
}

// Tainting is requested in one case only, when completeFunctionAndVerify returns true. Other
// failures come back as Err, for which the caller puts in an unsupported body. Problems added here
// directly leave Err empty, and the function is then completed like any other.
BodyOutcome Transpiler::handleMethodDeclarationBody(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                                    const Ref<mast::Function>& f,
                                                    const std::function<void()>& onComplete) {
  log::Debugf("Handle body for method %q", f->Name);
  const int64_t level = Scope().CurrentScopeLevel();
  bool visited = false;
  // Every normal return goes through here. onComplete runs only without an error and before the
  // scope is left, so it can still look up the function's names.
  auto finish = [&](BodyOutcome outcome) {
    if (onComplete && !outcome.Err) onComplete();
    if (visited) f->ScopeExit(Scope());
    mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(f)), true);
    return outcome;
  };
  try {
    if (Error err = f->ScopeVisit(Scope())) return finish({false, err});
    visited = true;
    auto origin = JavaDeclarations.find(f);
    if (origin == JavaDeclarations.end()) {
      return finish({false, NewInternalError(ErrUnknownNode, nodeData(f))});
    }
    // Implicit functions have no Java body to translate, and what they already hold is left as it
    // is.
    if (std::holds_alternative<jast::ImplicitDeclaration>(origin->second)) return finish({false, nullptr});
    const auto* node = std::get_if<jast::Ref<jast::Node>>(&origin->second);
    auto method = node ? jast::As<jast::MethodDeclaration>(*node) : nullptr;
    if (auto element = node ? jast::As<jast::AnnotationMemberDeclaration>(*node) : nullptr) {
      return finish({false, handleAnnotationMemberDeclarationBody(ctx, parent, f, element)});
    }
    if (!method) return finish({false, NewInternalError(ErrUnknownNode, nodeData(f))});
    if (f->Modifier.Has(mast::ModifierNative)) {
      if (f->Body) {
        return finish({false, NewProblemWithErrorSeverity(NewInternalError(ErrNativeWithBody, reflect::Any(f->Name)))});
      }
      // The table is asked for the part of the name in front of the mangling, so the parameter
      // types play no role in the lookup.
      std::string key = mast::SplitMangledName(f->Name).first;
      if (auto body = nativeBody(key)) {
        f->Body = body;
      } else {
        auto problem = std::make_shared<Problem>();
        problem->Err = NewInternalError(NewInternalError(ErrUnsupportedNativeFunction, reflect::Any(key)));
        problem->Severity = ProblemSeverityUnsupported;
        // A missing native body is not returned as an error: the problem is added here, the
        // function gets an unsupported body and goes on to completion.
        addProblem(ctx, problem);
        f->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{MakeNode<mast::Unsupported>()});
      }
    } else if (Error bounds = intersectionBoundProblem(*f)) {
      // The body is not translated at all when a type parameter has such a bound. No position is
      // looked up, so the line is given as 0.
      addProblem(ctx, ClearBodyProblem(ctx, jast::ReadableSymbolName(f->Name), 0, bounds));
      f->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{MakeNode<mast::Unsupported>()});
    } else {
      Error err = Scope().Scoped([&]() -> Error {
        if (f->Modifier.Has(mast::ModifierConstructor) && f->Returns && !f->Returns->empty()) {
          auto self = MakeNode<mast::Variable>();
          self->Name = "this";
          self->Type = (*f->Returns)[0]->Type;
          Scope().Add(self->Name, self);
        }
        for (const auto& tp : f->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{})) {
          // A type parameter replaces a local of the same name, so the body sees the one declared
          // by this method. The receiver and the parameters below are instead added only if the
          // scope does not have them yet.
          if (Scope().GetLocal(tp->Name)) Scope().UnsafeRemoveLocal(tp->Name);
          Scope().Add(tp->Name, tp);
        }
        if (f->Receiver) Scope().AddIfNotExists(f->Receiver->Name, f->Receiver);
        for (const auto& p : f->Parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
          Scope().AddIfNotExists(p->Name, p);
        }
        jast::Ref<jast::BlockStmt> block = method->Body;
        // This looks only at the calls that must come first. Both uses below also require a block,
        // so a method without a body is never given one on their account.
        springboot::ModelAttributeCalls before = springboot::ModelAttributeCallsBefore(Scope(), mast::As<mast::TypeStruct>(parent), *f);
        if (!before.unknownArguments.empty() && block) {
          // The request's path starts in a lookup whose arguments the analysis cannot
          // give: the handler gets no test rather than one over unstubbed lookups.
          auto problem = std::make_shared<Problem>();
          problem->Message = "a request to " + jast::ReadableSymbolName(f->Name) + " runs the model attribute method " +
                             before.unknownArguments + " first, whose arguments are not known; it gets no test";
          problem->Severity = ProblemSeverityUnsupported;
          addProblem(ctx, problem);
          f->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{MakeNode<mast::Unsupported>()});
          // This leaves only the lambda and counts as success, so the function with its
          // unsupported body still passes through completion below.
          return nullptr;
        }
        if (!before.statements.empty() && block) {
          // Spring calls the model attribute methods before the handler, on every request.
          auto withCalls = jast::MakeNode<jast::BlockStmt>();
          withCalls->Statements = std::move(before.statements);
          if (block->Statements) withCalls->Statements->insert(withCalls->Statements->end(), block->Statements->begin(),
                                                                block->Statements->end());
          block = withCalls;
        }
        // The block can still be null here, for a method declared without a body. Whether that is
        // allowed is decided after this scope.
        auto body = handleBlock(ctx, block);
        if (body.Err) return body.Err;
        f->Body = body.Node;
        auto symbol = SymbolOfFunction.find(f);
        // Coverage is computed only for analysable functions that have a symbol. It completes the
        // structure that the signature phase created with just a location.
        if (AnalysableFunctions.count(f) && f->Body && symbol != SymbolOfFunction.end()) {
          auto [coverage, cerr] = nodeCoverageStructure(Scope(), f->Body, nullptr);
          if (cerr) return cerr;
          symbol->second->CoverageStructure->Block = coverage;
        }
        return nullptr;
      });
      if (err) return finish({false, err});
    }
    if (!f->Body && !f->Modifier.Has(mast::ModifierAbstract)) {
      auto ts = mast::As<mast::TypeStruct>(parent);
      // In an interface a method without a body is ordinary, so an interface passes even if it
      // also has the abstract modifier.
      if (!ts || (ts->Modifier.Has(mast::ModifierAbstract) && !ts->Modifier.Has(mast::ModifierInterface))) {
        return finish({false, NewProblemWithErrorSeverity(
                                  NewInternalError(ErrMissingBodyOrAbstractModifier, reflect::Any(f->Name)))});
      }
    }
    if (completeFunctionAndVerify(ctx, f)) return finish({true, nullptr});
    auto ts = mast::As<mast::TypeStruct>(parent);
    // The shim is completed last, once its function has been verified and is going to stay. When
    // the function is tainted instead, removeTaintedDeclarationFromStruct takes both out.
    if (ts && needsEnumCompanionMethod(ts, *f)) return finish({false, completeEnumCompanionShim(ts, f)});
    return finish({false, nullptr});
  } catch (...) {
    // An exception does not pass through finish, so the scope is restored here before it travels
    // on. onComplete is not called in this case.
    if (visited) f->ScopeExit(Scope());
    mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(f)), true);
    throw;
  }
}

// Returns the error recorded for the first type parameter that has one, so a method with two such
// parameters is reported once. A null result means that the body can be translated.
Error Transpiler::intersectionBoundProblem(const mast::Function& f) const {
  for (const auto& tp : f.TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{})) {
    auto found = intersectionBounds_.find(tp);
    if (found != intersectionBounds_.end()) return found->second;
  }
  return nullptr;
}

}  // namespace kelvatrix::language::java::symbol
