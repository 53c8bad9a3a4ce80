// The code Java leaves implicit in a constructor: the outer instance, the super(...)
// call, the instance initializer call; the constructor call form that explicit
// this(...) and super(...) share; and the queries of the type being translated.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/compound_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

Ref<mast::Expression> thisNode() { return jast::ThisIdentifier(); }

// Both halves of a translated constructor end with this statement, because the caller assigns the
// returned instance.
Ref<mast::Statement> returnThis() {
  return MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{thisNode()});
}

Ref<mast::Identifier> id(const std::string& name) { return MakeNode<mast::Identifier>(name); }

}  // namespace

// Reads the top of the type stack, so it is valid only while a type is being translated. With an
// empty stack there is no node to report, and the text "<nil>" stands in its place.
Handled<Ref<mast::TypeNamed>> Transpiler::currentType() {
  if (TypeStack.empty()) return {nullptr, NewProblemWithErrorSeverity(ErrNotATypeNamed, reflect::Any(std::string("<nil>")))};
  auto named = mast::As<mast::TypeNamed>(TypeStack.back());
  if (!named) return {nullptr, NewProblemWithErrorSeverity(ErrNotATypeNamed, nodeData(TypeStack.back()))};
  return {named, nullptr};
}

// A null parent without an error means that the class has no superclass; callers must tell this
// apart from a superclass that failed to resolve, which comes back as an error.
ParentOfCurrentType Transpiler::parentOfCurrentType() {
  auto ts = TypeStack.empty() ? nullptr : mast::As<mast::TypeStruct>(TypeStack.back());
  if (!ts) {
    return {nullptr, nullptr,
            NewInternalError(ErrNotATypeStruct,
                             reflect::Any(TypeStack.empty() ? Ref<mast::Node>() : Ref<mast::Node>(TypeStack.back())))};
  }
  auto parent = jast::GetParentOfClass(Scope(), ts);
  return {parent.parent, parent.parentInstance, parent.err};
}

Ref<mast::TypeNamed> Transpiler::outerTypeOfInnerClass(const Ref<mast::Type>& typ) {
  if (OuterTypeOfInnerClass.empty()) return nullptr;
  // Aliases, pointers and variadic wrappers are stripped before the lookup, so a pointer to an
  // inner class finds the same entry as the class itself. The result has no room for an error,
  // hence the panic; a type that is not in the map gives null.
  auto [resolved, err] = mast::resolve(Scope(), typ, mast::kAliasesPointersAndVariadic);
  if (err) PanicWithError(err);
  auto found = OuterTypeOfInnerClass.find(resolved);
  return found == OuterTypeOfInnerClass.end() ? nullptr : found->second;
}

// Gives the receiver's type without its pointer, together with its bare name. The type arguments
// of a generic receiver are replaced by those passed in: a receiver of type Box<T> with [Integer]
// gives Box<Integer> and the name "Box". For a receiver that is not generic they are ignored.
ReceiverTypeResult receiverType(const mast::Function& f, const std::vector<Ref<mast::Type>>& typeParameters) {
  if (!f.Receiver) return {nullptr, "", NewInternalError(ErrMissingType, reflect::Any(f.Name))};
  Ref<mast::Type> t = mast::ResolvePointer(f.Receiver->Type);
  Ref<mast::Type> result = t;
  Ref<mast::Type> examined = t;
  if (auto instance = mast::As<mast::TypeGenericInstance>(t)) {
    result = MakeNode<mast::TypeGenericInstance>(instance->Type, typeParameters, false);
    examined = instance->Type;
  }
  auto reference = mast::As<mast::TypeReference>(examined);
  if (!reference) return {nullptr, "", NewInternalError(ErrMalformedData, reflect::Any(f.Name))};
  return {result, reference->Name, nullptr};
}

// Decides from the first translated statement whether super(...) must be added and whether the
// constructor hands over to another by this(...). The result holds, in order, the need for
// super(...), the presence of this(...), whether the superclass is unsupported, and an error. The
// constructor's class must be on top of the type stack.
SuperConstructorCallNeed Transpiler::needsSuperConstructorCall(const mast::List<Ref<mast::Statement>>& stmts) {
  auto parent = parentOfCurrentType();
  // A superclass that does not resolve (the plain java/lang/Object of a run without
  // it, reported already) is called as an unsupported one.
  const bool unsupportedParent = parent.Err && (ContainsError(parent.Err, ErrEncounteredTypeUnsupportedNode) ||
                                                ContainsError(parent.Err, ErrUnknownType));
  if (parent.Err && !unsupportedParent) return {false, false, false, parent.Err};
  // Without a superclass there is no super(...) to add, but a this(...) call still
  // leaves the initializers to the constructor it calls.
  const bool noParent = !parent.Err && !parent.parent;
  auto current = currentType();
  if (current.Err) return {false, false, false, current.Err};
  auto cls = mast::As<mast::TypeStruct>(current.Node);
  if (!cls) return {false, false, false, NewInternalError(ErrNotATypeStruct, nodeData(current.Node))};
  if (cls->Modifier.Has(mast::ModifierInterface)) {
    return {false, false, false, NewInternalError(ErrUnexpectedInterface, nodeData(cls))};
  }
  // This is the answer for a constructor whose first statement is no constructor call: super(...)
  // is needed exactly when there is a superclass, and no this(...) is present.
  SuperConstructorCallNeed needed{!noParent, false, unsupportedParent, nullptr};
  if (!stmts || stmts->empty()) return needed;
  // An explicit this(...) or super(...) is translated to an assignment whose right side is a call,
  // so any other first statement leaves the default answer.
  auto assignment = mast::As<mast::ExpressionBinary>((*stmts)[0]);
  if (!assignment || assignment->Operator != "=") return needed;
  auto call = mast::As<mast::Call>(assignment->Y);
  if (!call) return needed;
  // With a plain name as callee, the name decides. That of the superclass's constructor means an
  // explicit super(...), that of the class's own means this(...). Another name, as in "x = f()",
  // is ordinary code, and super(...) is still needed if there is a superclass.
  if (auto identifier = mast::As<mast::Identifier>(call->Function)) {
    if (!unsupportedParent && !noParent && mast::IsOverloadOf(identifier->Name, constructorName(*parent.parent))) {
      return {false, false, unsupportedParent, nullptr};
    }
    bool isThis = mast::IsOverloadOf(identifier->Name, constructorName(*cls));
    return {!isThis && !noParent, isThis, unsupportedParent, nullptr};
  }
  // This is the form that assignmentToConstructorCall() builds, where the type of the selected
  // element tells the two calls apart. In a class B extends A, an element of type B means
  // this(...) and one of type A means super(...); neither needs another super(...) added.
  if (auto select = mast::As<mast::ExpressionSelect>(call->Function)) {
    if (mast::IsOverloadOf(select->Selector, jast::ConstructorIdentifier)) {
      auto [type, err] = mast::ExpressionTypeOf(Scope(), select->Element);
      if (err) return {false, false, false, err};
      auto [resolved, rerr] = mast::ResolveStruct(Scope(), type);
      if (rerr) return {false, false, false, rerr};
      bool isThis = resolved->Compare(cls.raw()) == 0;
      return {false, isThis, unsupportedParent, nullptr};
    }
  }
  return needed;
}

// Both sides must agree: the first translated statement is unsupported and the first written one
// is this(...) or super(...). An unsupported statement alone could come from ordinary code, before
// which the implicit super(...) must still run.
bool Transpiler::startsWithRefusedConstructorCall(const Ref<mast::Function>& constructor) const {
  const auto& translated = constructor->Body ? constructor->Body->List : mast::List<Ref<mast::Statement>>();
  if (!translated || translated->empty() || !mast::As<mast::Unsupported>(translated->front())) return false;
  auto declaration = javaDeclarationOf<jast::ConstructorDeclaration>(constructor);
  if (!declaration || !declaration->Body || !declaration->Body->Statements) return false;
  const auto& written = *declaration->Body->Statements;
  return !written.empty() && jast::As<jast::ExplicitConstructorInvocationStmt>(written.front());
}

// Builds "this = (&T{}).constructor(arguments)" for this(...), while for super(...) the left side
// is the field of this that holds the inherited part. Explicit calls and the implicit super(...)
// share this form, which needsSuperConstructorCall() recognises again.
Handled<Ref<mast::Expression>> Transpiler::assignmentToConstructorCall(
    const Ref<mast::TypeStruct>& ts, const std::vector<Ref<mast::Type>>& typeParameters,
    const std::vector<Ref<mast::Expression>>& parameters, const mast::location::CompactFileRange& loc, bool isThis) {
  if (ts->Modifier.Has(mast::ModifierInterface)) {
    return {nullptr, NewInternalError(ErrUnexpectedInterface, nodeData(ts))};
  }
  // A generic class is looked up as an instance, so that overloads are matched with the actual
  // type arguments in place.
  Ref<mast::Type> receiver = ts;
  if (!typeParameters.empty()) {
    receiver = MakeNode<mast::TypeGenericInstance>(MakeNode<mast::TypeReference>(ts->Name), typeParameters, false);
  }
  // The overload is chosen among the shadow constructors, which hold the real body; the visible
  // constructor only allocates and forwards to its shadow.
  auto resolved = getFunction(receiver, implicitConstructorName(ts->Name), std::nullopt, parameters);
  if (resolved.Err) {
    // An unsupported type met in the lookup turns only this call into an unsupported node, without
    // an error, so the rest of the constructor is still translated.
    if (ContainsError(resolved.Err, ErrEncounteredTypeUnsupportedNode)) {
      auto unsupported = MakeNode<mast::Unsupported>();
      unsupported->SetCompactFileRange(loc);
      return {unsupported, nullptr};
    }
    return {nullptr, resolved.Err};
  }
  mast::List<Ref<mast::Type>> typeArguments = resolved.TypeArguments;
  // The shadow constructor of a generic class takes the class's type parameters: an
  // overload resolution that infers none leaves them those of the instance called.
  if (!typeArguments && resolved.Function->TypeParameters && !typeParameters.empty() &&
      resolved.Function->TypeParameters->size() == typeParameters.size()) {
    typeArguments = typeParameters;
  }
  if (typeArguments) {
    for (auto& argument : *typeArguments) {
      // A type argument refers to a type parameter by its name; the node that declares the
      // parameter belongs in the declaration, not in a call.
      if (auto tgp = mast::As<mast::TypeGenericParameter>(argument)) argument = MakeNode<mast::TypeReference>(tgp->Name);
    }
  }
  auto owner = receiverType(*resolved.Function, typeParameters);
  if (owner.Err) return {nullptr, owner.Err};
  // Java constructors are not inherited, so one whose receiver is another class, such as a
  // superclass, does not count as a match.
  if (owner.name != ts->Name) {
    return {nullptr, NewInternalError(ErrNoSupportedConstructor,
                                      reflect::Any(std::vector<std::string>{ts->Name, resolved.Function->Name}))};
  }
  Ref<mast::Expression> assignee = thisNode();
  if (!isThis) assignee = MakeNode<mast::ExpressionSelect>(thisNode(), mast::InheritedFieldName(ts->Name));
  auto literal = MakeNode<mast::LiteralComposite>(owner.typ, std::nullopt);
  auto callee = MakeNode<mast::ExpressionSelect>(MakeNode<mast::ExpressionUnary>(std::string("&"), literal),
                                                 mast::FunctionName(resolved.Function->Name));
  // A call without arguments has no list at all, rather than an empty one.
  auto call = MakeNode<mast::Call>(callee, typeArguments,
                                   resolved.Arguments.empty() ? mast::List<Ref<mast::Expression>>()
                                                              : mast::List<Ref<mast::Expression>>(resolved.Arguments));
  auto assignment = MakeNode<mast::ExpressionBinary>(std::string("="), assignee, call);
  assignment->SetCompactFileRange(loc);
  return {assignment, nullptr};
}

// Finds the outer instance to hand to the constructor of an inner superclass. If A and B are both
// inner classes of Outer and B extends A, "@@outer" fits at once. If B sits one class deeper, in
// Mid, "@@outer" is a Mid and the second step, "@@outer.@@outer", gives the Outer.
Handled<Ref<mast::Expression>> Transpiler::outerExpressionToMatchType(const Ref<mast::TypeStruct>& superclass) {
  auto superOuter = superclass->Field(Scope(), jast::OuterIdentifier);
  if (!superOuter) return {nullptr, NewInternalError(ErrMissingField, nodeData(superclass))};
  auto [target, err] = mast::ResolveStruct(Scope(), superOuter->Type);
  if (err) return {nullptr, err};
  // The nearest enclosing instance ("@@outer", its "@@outer", ...) whose class is the
  // superclass's outer class or one of its subclasses; the chain of enclosing classes
  // is as long as the nesting of the source.
  Ref<mast::Expression> outer = id(std::string(jast::OuterIdentifier));
  for (int depth = 0;; ++depth) {
    // The bound turns a chain that does not end into an error instead of an endless loop.
    if (depth > mast::kMaxResolveChain) {
      return {nullptr, NewInternalError(ErrMissingField, nodeData(superclass))};
    }
    auto [type, terr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), outer);
    if (terr) return {nullptr, terr};
    auto [cls, cerr] = mast::ResolveStruct(Scope(), type);
    if (cerr) return {nullptr, cerr};
    if (cls->Compare(target.raw()) == 0) return {outer, nullptr};
    auto [inherits, ierr] = mast::Inherits(Scope(), type, superOuter->Type);
    if (ierr) return {nullptr, ierr};
    if (inherits) return {outer, nullptr};
    // A class without the field has no enclosing instance, so the search ends here without a
    // match.
    if (!cls->Field(Scope(), jast::OuterIdentifier)) {
      return {nullptr, NewInternalError(ErrMissingField, nodeData(superclass))};
    }
    outer = MakeNode<mast::ExpressionSelect>(outer, std::string(jast::OuterIdentifier));
  }
}

// Splits a constructor in two. The shadow, which must exist already, receives the outer instance,
// the super(...) call, the initializer call, the Java statements and "return this"; the
// constructor itself is left to allocate and forward. The extra parameters go to the implicit
// super(...) after the outer instance. Returns the shadow.
std::pair<Ref<mast::Function>, Error> Transpiler::addImplicitConstructorStatements(
    const Ref<mast::Function>& constructor, const std::vector<Ref<mast::Expression>>& parameters) {
  if (!constructor->Returns || constructor->Returns->empty()) {
    return {nullptr, NewProblemWithErrorSeverity(ErrMissingReturnType, nodeData(constructor))};
  }
  Ref<mast::Type> resultType = (*constructor->Returns)[0]->Type;
  if (auto variadic = mast::As<mast::TypeVariadicParameter>(resultType)) resultType = variadic->Type;
  // A constructor without a body gets an empty block, as the steps below read its statement list;
  // the absent list then counts as a body without statements.
  if (!constructor->Body) constructor->Body = MakeNode<mast::StatementBlock>(std::nullopt);
  auto [ts, err] = mast::ResolveStruct(Scope(), resultType);
  if (err) return {nullptr, err};

  std::vector<Ref<mast::Statement>> statements;
  // The outer instance is checked and stored before all else, since the initializers and the body
  // may reach the enclosing object through this.
  if (isInnerClass(ts)) {
    statements.push_back(MakeNode<mast::ExpressionUnary>(std::string("never_nil"), id(std::string(jast::OuterIdentifier))));
    statements.push_back(MakeNode<mast::ExpressionBinary>(
        std::string("="), MakeNode<mast::ExpressionSelect>(thisNode(), std::string(jast::OuterIdentifier)),
        id(std::string(jast::OuterIdentifier))));
  }
  const auto& javaStatements = constructor->Body->List;
  auto need = needsSuperConstructorCall(javaStatements);
  if (need.Err) return {nullptr, need.Err};
  if (startsWithRefusedConstructorCall(constructor)) {
    // The refused this(...) or super(...) ends every path where it stands: no implicit
    // super() of another constructor runs before it, nor the initializers.
    need = {false, true, need.unsupportedParentType, nullptr};
  }
  if (need.needsSuperConstructorCall) {
    if (need.unsupportedParentType) {
      statements.push_back(MakeNode<mast::Unsupported>());
    } else {
      auto parent = parentOfCurrentType();
      if (parent.Err) return {nullptr, parent.Err};
      if (!parent.parent) {
        return {nullptr, NewProblemWithErrorSeverity(ErrMissingInherits, nodeData(constructor))};
      }
      // For "class B extends A<String>" these are [String], and the superclass's constructor is
      // looked up on that instance.
      std::vector<Ref<mast::Type>> typeArguments;
      if (parent.parentInstance && parent.parentInstance->TypeArguments) {
        typeArguments = *parent.parentInstance->TypeArguments;
      }
      std::vector<Ref<mast::Expression>> arguments;
      const auto& ownParameters = constructor->Parameters;
      // The outer instance is passed on only if this constructor received one and the superclass
      // is an inner class too; a superclass that is not has no parameter for it.
      if (ownParameters && !ownParameters->empty() && (*ownParameters)[0]->Name == jast::OuterIdentifier &&
          isInnerClass(parent.parent)) {
        auto outer = outerExpressionToMatchType(parent.parent);
        if (outer.Err) return {nullptr, outer.Err};
        arguments.push_back(outer.Node);
      }
      arguments.insert(arguments.end(), parameters.begin(), parameters.end());
      if (jast::IsEnumCompanion(ts)) {
        if (!ownParameters || ownParameters->size() < 3 || !parameters.empty()) {
          return {nullptr, NewInternalError(ErrCallHasIncorrectAmountOfParameters,
                                            nodeData(constructor))};
        }
        // An enum companion passes its own third and second parameters, in that order: with
        // parameters (a, b, c) the call is super(c, b). The first one, a, goes into a field of its
        // own after the call. Hence at least three parameters are required, and no extra ones are
        // accepted.
        arguments = {id((*ownParameters)[2]->Name), id((*ownParameters)[1]->Name)};
      }
      // The call does not appear in the Java source, so it carries no position.
      auto call = assignmentToConstructorCall(parent.parent, typeArguments, arguments, mast::location::NoCompactFileRange,
                                              false);
      if (call.Err) return {nullptr, call.Err};
      statements.push_back(call.Node);
      if (jast::IsEnumCompanion(ts)) {
        statements.push_back(MakeNode<mast::ExpressionBinary>(
            std::string("="), MakeNode<mast::ExpressionSelect>(thisNode(), std::string(enumFieldValue)),
            id((*ownParameters)[0]->Name)));
      }
    }
  }

  auto shadowLookup = Scope().GetFunctionByName(resultType, implicitConstructorMangledName(constructor->Name));
  if (shadowLookup.err) return {nullptr, shadowLookup.err};
  Ref<mast::Function> shadow = shadowLookup.function;
  if (!shadow) return {nullptr, NewInternalError(ErrNoSupportedConstructor, nodeData(constructor))};

  // The statements are copied because they move to the shadow, while the constructor's own body is
  // replaced at the end.
  std::vector<Ref<mast::Statement>> java = javaStatements.value_or(std::vector<Ref<mast::Statement>>{});
  // The constructor reached by this(...) runs the initializer itself; a call here as well would
  // initialize the fields twice.
  if (need.containsThisConstructorCall) {
    statements.insert(statements.end(), java.begin(), java.end());
  } else {
    auto initializer = Scope().GetFunctionByName(
        resultType, mast::MangledName(jast::InitializerIdentifier, mast::ManglingHash("")));
    // An unsupported or unknown type met in this lookup counts as finding no initializer, and the
    // constructor is completed without the call; other errors stop the translation.
    if (initializer.err && !ContainsError(initializer.err, ErrEncounteredTypeUnsupportedNode) &&
        !ContainsError(initializer.err, ErrUnknownType)) {
      return {nullptr, initializer.err};
    }
    bool own = false;
    if (!initializer.err && initializer.function) {
      auto owner = receiverType(*initializer.function, {});
      // The lookup may end at an initializer inherited from the superclass. That one is run by the
      // superclass's own constructor, so only an initializer whose receiver is this class is
      // called.
      own = !owner.Err && owner.name == ts->Name;
    }
    if (!own) {
      statements.insert(statements.end(), java.begin(), java.end());
    } else {
      auto call = MakeNode<mast::Call>(
          MakeNode<mast::ExpressionSelect>(thisNode(), mast::FunctionName(initializer.function->Name)), std::nullopt,
          std::nullopt);
      // Java runs field initializers right after super(...). With an implicit one, already in the
      // list, the order is super(), initializer, body. Otherwise the first Java statement stays
      // ahead: [super(1), x = 2] becomes super(1), initializer, x = 2.
      if (need.needsSuperConstructorCall || java.empty()) {
        statements.push_back(call);
        statements.insert(statements.end(), java.begin(), java.end());
      } else {
        statements.push_back(java.front());
        statements.push_back(call);
        statements.insert(statements.end(), java.begin() + 1, java.end());
      }
    }
  }
  statements.push_back(returnThis());
  shadow->Body = MakeNode<mast::StatementBlock>(std::move(statements));

  std::vector<Ref<mast::Expression>> forwarded;
  // The constructor's parameters are forwarded by name and in order, including a leading
  // "@@outer", which the shadow's first statements then read.
  for (const auto& p : constructor->Parameters.value_or(std::vector<Ref<mast::Variable>>{})) forwarded.push_back(id(p->Name));
  mast::List<Ref<mast::Type>> typeArguments;
  // A generic constructor passes its own type parameters on to the shadow by name, since they
  // could not be inferred from a call without arguments.
  if (constructor->TypeParameters && !constructor->TypeParameters->empty()) {
    typeArguments.emplace();
    for (const auto& tp : *constructor->TypeParameters) typeArguments->push_back(MakeNode<mast::TypeReference>(tp->Name));
  }
  const Ref<mast::Type>& r = (*constructor->Returns)[0]->Type;
  auto declaration = MakeNode<mast::StatementDeclaration>();
  declaration->Name = std::vector<std::string>{"this"};
  declaration->Type = std::vector<Ref<mast::Type>>{r};
  declaration->Value = std::vector<Ref<mast::Expression>>{MakeNode<mast::New>(r)};
  auto call = MakeNode<mast::Call>(MakeNode<mast::ExpressionSelect>(thisNode(), mast::FunctionName(shadow->Name)),
                                   typeArguments,
                                   forwarded.empty() ? mast::List<Ref<mast::Expression>>() : mast::List<Ref<mast::Expression>>(forwarded));
  // The visible constructor now reads: declare this as a new instance, assign it the result of the
  // shadow called with the same arguments, and return it. This replaces the Java statements, so it
  // must come after they were copied into the shadow.
  constructor->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{
      declaration, MakeNode<mast::ExpressionBinary>(std::string("="), thisNode(), call), returnThis()});
  return {shadow, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
