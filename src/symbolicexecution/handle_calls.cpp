// Calls: the callee's body runs on the path in a new call level. The receiver and the
// arguments are evaluated first; a method found statically runs the override that the
// solver picks for the receiver's dynamic type, an interface method the implementation
// of the receiver's class; a call on a mocked parameter records fresh variables
// instead of running code; an inherited method of an object in memory works on that
// object, one of a copy writes its receiver back.

#include <optional>
#include <set>

#include "log/log.h"
#include "model/ast/expression_type.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/declared_objects.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_calls.h"
#include "symbolicexecution/nondeterministic_decisions.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handle_error_paths.h"
#include "symbolicexecution/handle_exceptions.h"
#include "symbolicexecution/object_aliases.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_mock_constants.h"
#include "symbolicexecution/smtlibv2_script.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageTrue;

namespace {

constexpr PathItemPhase callPhaseCover = 0;
constexpr PathItemPhase callPhaseReceiver = 1;
constexpr PathItemPhase callPhaseArguments = 2;
constexpr PathItemPhase callPhaseEnter = 3;
constexpr PathItemPhase callPhaseLeave = 4;

constexpr uint32_t kAliasesAndVariadic = ast::kAliasesAndVariadic;          // 160
constexpr uint32_t kPointersAndVariadic = ast::kPointersAndVariadic;        // 192
constexpr uint32_t kAliasesPointersAndVariadic = ast::kAliasesPointersAndVariadic;  // 224

bool HasTypeArguments(const ast::Call& c) { return c.TypeArguments && !c.TypeArguments->empty(); }
bool HasNamedReceiver(const ast::Function& f) { return f.Receiver && !f.Receiver->Name.empty(); }

HandlerResult Exit(Error err = nullptr) { return {flowKindExit, nullptr, std::move(err)}; }

struct Callee {
  ast::CalleeLookup found;
  HandlerResult failure;
  bool ok() const { return !failure.err; }
};

Callee FindCallee(Path& path, const ast::Ref<ast::Call>& node) {
  Callee c{path.scope.GetFunctionWithEffectiveReceiver(node->Function), {}};
  if (c.found.err) {
    c.failure = handlerError(c.found.err);
  } else if (!c.found.function) {
    c.failure = handlerError(NewInternalError(ErrUnknownFunction, ast::Ref<ast::Node>(node->Function)));
  }
  return c;
}

Error UnsupportedAccess(const ast::Ref<ast::Node>& data) { return NewInternalError(ErrUnsupportedAccess, data); }

// A mocked call's array of a fixed length (Go's) would have to be in memory for the
// path to read it, which a mocked call's result is not (an array of its own is made
// only for arrays of any length): the path gets no test rather than one over an array
// the model never had.
Error ArrayResultOfMock(Path& path, const ast::Function& fn) {
  if (!fn.Returns) return nullptr;
  for (const auto& result : *fn.Returns) {
    if (!result) continue;
    auto [resolved, err] = ast::resolve(path.scope, result->Type, kAliasesPointersAndVariadic);
    auto array = resolved ? ast::As<ast::TypeArray>(resolved) : nullptr;
    if (err || !array || array->Size == 0) continue;
    std::string name = ast::FunctionName(fn.Name);
    name = name.substr(0, name.find('!'));
    auto problem = std::make_shared<Problem>();
    problem->Message = "the mocked call " + name +
                       " returns an array, which the analysis does not model; the path gets no test";
    problem->Severity = ProblemSeverityUnsupported;
    return problem;
  }
  return nullptr;
}

// The declared receiver type resolved for an inherited part; the part of a generic
// instance is that of its class.
std::pair<ast::Ref<ast::Type>, Error> SuperType(Path& path, const ast::Ref<ast::Type>& declared) {
  auto [super, err] = ast::resolve(path.scope, declared, kAliasesPointersAndVariadic);
  if (err) return {nullptr, err};
  if (super && ast::IsA<ast::TypeGenericInstance>(*super)) {
    auto [cls, cerr] = ast::ResolveStruct(path.scope, super);
    return {cls, cerr};
  }
  return {super, nullptr};
}

// The value the callee's receiver gets: the part of the object that the declared type
// contributes when the method is inherited.
ExpressionResult AdjustReceiver(Path& path, const ast::Ref<ast::Call>& call, const ast::Ref<ast::Expression>& receiver,
                                const ast::Ref<ast::Type>& declared, const ast::Ref<ast::Expression>& value) {
  auto [staticType, serr] = ast::ExpressionTypeOf(path.scope, receiver);
  if (serr) return {nullptr, serr};
  auto [resolvedStatic, rerr] = ast::resolve(path.scope, staticType, ast::resolveOptionNone);
  if (rerr) return {nullptr, rerr};
  if (resolvedStatic && declared && resolvedStatic->Compare(declared.raw()) == 0) return {value, nullptr};
  ast::Ref<ast::Expression> adjusted = value;
  auto [inherits, ierr] = ast::Inherits(path.scope, resolvedStatic, declared);
  if (ierr) return {nullptr, ierr};
  if (inherits) {
    auto [cls, cerr] = ast::ResolveStruct(path.scope, resolvedStatic);
    if (cerr) return {nullptr, cerr};
    auto [super, superErr] = SuperType(path, declared);
    if (superErr) return {nullptr, superErr};
    if (!cls) return {nullptr, UnsupportedAccess(call)};
    auto [part, perr] = cls->ExpressionSuperTypeAccess(path.scope, value, super);
    if (perr) return {nullptr, perr};
    adjusted = part;
  }
  auto [implements, merr] = ast::Implements(path.scope, resolvedStatic, declared);
  if (merr) return {nullptr, merr};
  if (implements) return {nullptr, UnsupportedAccess(call)};
  return {adjusted, nullptr};
}

struct ImplementationReceiver {
  ast::Ref<ast::Expression> value;
  Error err;
  /// Whether `value` refers to the object in memory, seen as the class of an
  /// inherited method: the callee writes to the object, nothing goes back.
  bool inMemory = false;
};

// The scope entry of a callee whose receiver refers to the object in memory, seen as
// the class of an inherited method.
constexpr std::string_view kInheritedReceiverInMemory = "@@inherited_receiver_in_memory";
// The scope entry of a callee whose receiver is an object taken by value and put in
// memory for the call: the object as it ends goes back whole where it was read from.
constexpr std::string_view kInheritedReceiverCopied = "@@inherited_receiver_copied";

// An object in memory seen as the class that declares an inherited method: its
// fields are read and written in the object's part of that class, and a call on
// `this` runs the override of the object's own class, as in Java. Null for a value
// that is no reference or a receiver taken by value.
ast::Ref<VariableReference> ObjectInMemorySeenAs(const ast::Ref<ast::Expression>& value,
                                                 const ast::Ref<ast::Type>& declared) {
  auto reference = ast::As<VariableReference>(value);
  if (!reference || !declared || !ast::IsA<ast::TypePointer>(*declared)) return nullptr;
  return ast::MakeNode<VariableReference>(reference->Name, declared, reference->Reference, reference->ScopeLevelIndex);
}

// The receiver of an implementation found through an interface: the object as a
// value of its dynamic class; for an inherited method the object in memory seen as
// the method's class, or the part of a copy that the class contributes; a default
// method of an interface takes the interface value itself.
ImplementationReceiver ReceiverOfImplementation(Path& path, const ast::Ref<ast::Call>& call, const ast::Function& fn,
                                                const ast::Ref<ast::Type>& dynamicType,
                                                const ast::Ref<ast::Expression>& value) {
  const auto& declared = fn.Receiver->Type;
  auto [inInterface, ierr] = ast::IsInterface(path.scope, declared);
  if (ierr) return {nullptr, ierr};
  if (inInterface) return {value, nullptr};
  ast::Ref<ast::Expression> typed;
  auto inMemory = ObjectInMemorySeenAs(value, declared);
  if (inMemory) {
    // The object in memory, seen as its class: the callee's writes through its
    // receiver pointer reach it.
    typed = ast::MakeNode<VariableReference>(inMemory->Name, dynamicType, inMemory->Reference,
                                             inMemory->ScopeLevelIndex);
  } else {
    auto temporary = ast::MakeNode<ast::Variable>();
    temporary->Name = path.AddTemporaryVariableName("receiver");
    temporary->Type = dynamicType;
    path.scope.Add(temporary->Name, temporary);
    // A receiver taken by value copies the object as it is now.
    ast::Ref<ast::Expression> copied = value;
    if (auto reference = ast::As<VariableReference>(value)) copied = path.ReferenceResolve(reference);
    if (Error err = addAssignmentToVariable(path, temporary, copied)) return {nullptr, err};
    typed = temporary;
  }
  auto [cls, cerr] = ast::ResolveStruct(path.scope, dynamicType);
  if (cerr) return {nullptr, cerr};
  auto [own, oerr] = ast::ResolveStruct(path.scope, declared);
  if (oerr) return {nullptr, oerr};
  if (!cls || !own) return {nullptr, UnsupportedAccess(call)};
  if (cls->Compare(own.raw()) == 0) return {typed, nullptr};
  if (inMemory) return {inMemory, nullptr, true};
  auto [super, superErr] = SuperType(path, declared);
  if (superErr) return {nullptr, superErr};
  auto [part, perr] = cls->ExpressionSuperTypeAccess(path.scope, typed, super);
  if (perr) return {nullptr, perr};
  return {part, nullptr};
}

ast::Ref<ast::Expression> WithoutNilChecks(ast::Ref<ast::Expression> e) {
  for (auto u = ast::As<ast::ExpressionUnary>(e); u && (u->Operator == "ensure_not_nil" || u->Operator == "never_nil");
       u = ast::As<ast::ExpressionUnary>(e)) {
    e = u->X;
  }
  return e;
}

// The place a receiver was read from when the callee worked on a copy of the object,
// as the caller's scope holds it now: a field (`items` of `items.add(x)`, `h.c` of
// `h.c.inc()`), whose object is part of the object that holds it, or a variable that
// holds a copy itself (the receiver of a method that calls another on `this`); none for
// a variable that refers to the object in memory, which the callee wrote to.
ast::Ref<ast::Expression> PlaceOfReceiver(Path& path, const ast::Ref<ast::Expression>& receiver, int depth = 0) {
  ast::Ref<ast::Expression> e = WithoutNilChecks(receiver);
  if (auto id = ast::As<ast::Identifier>(e)) {
    auto entry = ast::As<ast::Expression>(path.scope.Get(id->Name));
    if (depth > 0 || ast::As<ast::Variable>(entry)) return entry;
    return nullptr;
  }
  auto select = ast::As<ast::ExpressionSelect>(e);
  if (!select || depth > 64) return nullptr;
  auto element = PlaceOfReceiver(path, select->Element, depth + 1);
  if (!element) return nullptr;
  return ast::MakeNode<ast::ExpressionSelect>(element, select->Selector);
}

// Where a call on `receiver` of `fn` writes its final receiver back: the place the
// receiver was read from (`PlaceOfReceiver`), for a method of the receiver's own class
// (`ownClass`) or an inherited one that ran on the whole object (`wholeObject`); for
// one that ran on a copy of the inherited part, that part of the place. None for a
// call through an interface, which passed the object's reference, and for a receiver
// read from no place.
struct ReceiverWriteBack {
  bool ownClass = false;
  ast::Ref<ast::Expression> place;
  Error err;
};
ReceiverWriteBack PlaceWrittenBack(Path& path, const ast::Ref<ast::Call>& call, const ast::Ref<ast::Expression>& receiver,
                                   const ast::Function& fn, bool wholeObject) {
  auto [staticType, serr] = ast::ExpressionTypeOf(path.scope, receiver);
  if (serr) return {false, nullptr, serr};
  auto [resolvedStatic, rerr] = ast::resolve(path.scope, staticType, ast::resolveOptionNone);
  if (rerr) return {false, nullptr, rerr};
  const auto& declared = fn.Receiver->Type;
  if (resolvedStatic && declared && ast::IsA<ast::TypePointer>(*resolvedStatic)) {
    auto [own, oerr] = ast::ResolveStruct(path.scope, declared);
    if (oerr) return {false, nullptr, oerr};
    auto [cls, cerr] = ast::ResolveStruct(path.scope, resolvedStatic);
    if (cerr) return {false, nullptr, cerr};
    // The receiver is of the callee's own class, or of an instance of it.
    if (own && cls && own->Name == cls->Name) return {true, PlaceOfReceiver(path, receiver), nullptr};
  }
  if (resolvedStatic && declared && resolvedStatic->Compare(declared.raw()) == 0) return {};
  auto [throughInterface, terr] = ast::IsInterface(path.scope, declared);
  if (terr) return {false, nullptr, terr};
  if (throughInterface) return {};
  auto [inherits, ierr] = ast::Inherits(path.scope, resolvedStatic, declared);
  if (ierr) return {false, nullptr, ierr};
  if (inherits) {
    auto place = PlaceOfReceiver(path, receiver);
    if (!place || wholeObject) return {false, place, nullptr};
    auto [cls, cerr] = ast::ResolveStruct(path.scope, resolvedStatic);
    if (cerr) return {false, nullptr, cerr};
    auto [super, superErr] = SuperType(path, declared);
    if (superErr) return {false, nullptr, superErr};
    if (!cls) return {false, nullptr, UnsupportedAccess(call)};
    auto [part, perr] = cls->ExpressionSuperTypeAccess(path.scope, place, super);
    if (perr) return {false, nullptr, perr};
    return {false, part, nullptr};
  }
  auto [implements, merr] = ast::Implements(path.scope, resolvedStatic, declared);
  if (merr) return {false, nullptr, merr};
  if (implements) return {false, nullptr, UnsupportedAccess(call)};
  return {};
}

// What the callee did to an object read from a place (`items.add(x)` on a list a class
// holds, `h.c.twice()` on the part of a field's object) goes back into that place, as
// an assignment would.
Error WriteBackReceiver(Path& path, const ast::Ref<ast::Call>& call, const ast::Ref<ast::Expression>& receiverValue,
                        bool wholeObject) {
  Callee callee = FindCallee(path, call);
  if (!callee.ok()) return callee.failure.err;
  const auto& fn = callee.found.function;
  const auto& receiver = callee.found.receiver;
  if (!receiver || !HasNamedReceiver(*fn)) return nullptr;
  ReceiverWriteBack back = PlaceWrittenBack(path, call, receiver, *fn, wholeObject);
  if (back.err) return back.err;
  return back.place ? addAssignment(path, back.place, receiverValue) : nullptr;
}

// The type arguments with which `type` (a class or one of its instances) is, or lies
// below, the generic class `target`: none when it is not below it. Each class is
// searched once, so a cyclic hierarchy of a broken project ends.
struct SuperArguments {
  std::optional<std::vector<ast::Ref<ast::Type>>> arguments;
  Error err;
};
SuperArguments ArgumentsAsSuper(Path& path, const ast::Ref<ast::Type>& type, const ast::TypeStruct& target,
                                std::set<std::string>& searched) {
  auto split = ast::ResolveGenericInstanceAndStruct(path.scope, ast::ResolvePointer(type));
  if (split.err) return {std::nullopt, split.err};
  if (!split.structure) return {};
  std::vector<ast::Ref<ast::Type>> arguments;
  if (split.instance && split.instance->TypeArguments) {
    for (const auto& a : *split.instance->TypeArguments) {
      auto [t, err] = ast::resolveNested(path.scope, a, ast::kNestedAsReferences);
      if (err) return {std::nullopt, err};
      arguments.push_back(t);
    }
  }
  if (split.structure->Name == target.Name) return {arguments, nullptr};
  if (!searched.insert(split.structure->Name).second) return {};
  const auto parameters = split.structure->TypeParameters.value_or(std::vector<ast::Ref<ast::TypeGenericParameter>>{});
  std::vector<ast::Ref<ast::Type>> supers = split.structure->Inherits.value_or(std::vector<ast::Ref<ast::Type>>{});
  for (const auto& i : split.structure->Implements.value_or(std::vector<ast::Ref<ast::Type>>{})) supers.push_back(i);
  for (const auto& super : supers) {
    if (!super || ast::IsA<ast::TypeUnsupported>(*super)) continue;
    // class C<E> implements List<E>: the super instance with C's arguments in place.
    ast::Ref<ast::Type> concrete = super;
    if (!parameters.empty() && parameters.size() == arguments.size()) {
      path.scope.Push();
      for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i]) path.scope.Add(parameters[i]->Name, arguments[i]);
      }
      auto [t, err] = ast::Resolve(path.scope, super);
      path.scope.Pop();
      if (err) return {std::nullopt, err};
      concrete = t;
    }
    SuperArguments above = ArgumentsAsSuper(path, concrete, target, searched);
    if (above.err || above.arguments) return above;
  }
  return {};
}

std::size_t ClassTypeParameterCount(Path& path, const ast::Function& f, Error& err) {
  if (!f.Receiver || f.Modifier.IsStatic()) return 0;
  auto split = ast::ResolveGenericInstanceAndStruct(path.scope, ast::ResolvePointer(f.Receiver->Type));
  if (split.err) {
    err = split.err;
    return 0;
  }
  return split.structure && split.structure->TypeParameters ? split.structure->TypeParameters->size() : 0;
}

// A method chosen for the receiver's class runs with that class's type parameters
// bound as the object's class instantiates them (an ArrayList<E> reached through
// List<Integer> has E = Integer, whatever the interface calls its parameter), and its
// own type parameters bound to what the call gives those of the method it overrides;
// a parameter neither fixes takes its bound. The binding is one more scope level;
// whether it was pushed is the answer.
std::pair<bool, Error> BindImplementationTypeParameters(Path& path, const ast::Function& declared,
                                                        const ast::Function& implementation,
                                                        const ast::Ref<ast::Type>& dynamicType) {
  if (!implementation.TypeParameters || implementation.TypeParameters->empty()) return {false, nullptr};
  const auto& parameters = *implementation.TypeParameters;
  Error err;
  std::size_t classCount = ClassTypeParameterCount(path, implementation, err);
  if (err) return {false, err};
  std::size_t declaredClassCount = ClassTypeParameterCount(path, declared, err);
  if (err) return {false, err};
  std::size_t declaredCount = declared.TypeParameters ? declared.TypeParameters->size() : 0;
  if (classCount > parameters.size() || declaredClassCount > declaredCount) {
    return {false, NewInternalError(ErrMalformedData, ast::Ref<ast::Node>(implementation.Receiver))};
  }
  std::vector<ast::Ref<ast::Type>> arguments(parameters.size());
  if (classCount > 0 && dynamicType) {
    auto own = ast::ResolveGenericInstanceAndStruct(path.scope, ast::ResolvePointer(implementation.Receiver->Type));
    if (own.err) return {false, own.err};
    std::set<std::string> searched;
    SuperArguments found = ArgumentsAsSuper(path, dynamicType, *own.structure, searched);
    if (found.err) return {false, found.err};
    if (found.arguments && found.arguments->size() == classCount) {
      for (std::size_t i = 0; i < classCount; ++i) arguments[i] = (*found.arguments)[i];
    }
  }
  // The method's own parameters, as the call bound those of the declared method.
  if (parameters.size() - classCount == declaredCount - declaredClassCount) {
    for (std::size_t i = classCount; i < parameters.size(); ++i) {
      const auto& p = (*declared.TypeParameters)[declaredClassCount + (i - classCount)];
      if (!p) continue;
      if (auto bound = ast::As<ast::Type>(path.scope.Get(p->Name))) arguments[i] = bound;
    }
  }
  path.Push();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const auto& p = parameters[i];
    if (!p) continue;
    ast::Ref<ast::Type> argument = arguments[i] ? arguments[i] : p->Extends;
    if (argument) path.scope.Add(p->Name, argument);
  }
  return {true, nullptr};
}

// Whether the callee's goals become pending: a shimmed function called from the
// analysed shim.
bool AddsPendingGoals(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Function>& fn) {
  if (!fn->Modifier.IsShimmed()) return false;
  const auto& stack = path.scope.Stack;
  if (stack.size() < 2) return false;
  const auto& caller = stack[stack.size() - 2].Function;
  if (!caller || !caller->Modifier.IsShim() || !e.function) return false;
  return caller.raw() == e.function.raw() || caller->Compare(e.function.raw()) == 0 ||
         (!caller->Name.empty() && caller->Name == e.function->Name);
}

struct HeldMock {
  ast::Ref<ast::Variable> mock;
  Error err;
};

// The mocked argument of `interface` that the receiver equals wherever the path goes,
// or none.
HeldMock ForcedMock(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Expression>& receiverValue,
                    const std::vector<ast::Ref<ast::Variable>>& candidates) {
  for (const auto& m : candidates) {
    PathRef query = path.Clone();
    e.addConstraint(*query, ast::MakeNode<ast::ExpressionUnary>("!", ast::MakeNode<ast::ExpressionBinary>("==", receiverValue, m)));
    SatResult other = e.isPathSAT(query.get());
    if (other.err) return {nullptr, other.err};
    if (!other.sat) return {m, nullptr};
  }
  return {};
}

// A call of Object's equals, hashCode or toString on a mocked argument: none is a stub
// (Mockito answers them itself). equals is identity, as the mock's own is; the hash
// code and the text are Mockito's, which no test can know, so the path gets none.
std::optional<HandlerResult> CallOfObjectMethodOnMock(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                                      const ast::Function& fn,
                                                      const std::vector<ast::Ref<ast::Expression>>& values) {
  auto [member, hash] = ast::SplitMangledName(fn.Name);
  (void)hash;
  const bool equals = member == "java/lang/Object//equals";
  if (!(equals || member == "java/lang/Object//hashCode" || member == "java/lang/Object//toString") ||
      values.empty() || path.parameters.MockedArguments().empty()) {
    return std::nullopt;
  }
  // The mock is held as an Object (the argument of a list's indexOf).
  ast::Ref<ast::Expression> object = values.front();
  for (auto cast = ast::As<ast::ExpressionCast>(object); cast && cast->X; cast = ast::As<ast::ExpressionCast>(object)) {
    object = cast->X;
  }
  HeldMock held = ForcedMock(e, path, object, path.parameters.MockedArguments());
  if (held.err) return handlerError(held.err);
  if (!held.mock) return std::nullopt;
  if (equals && values.size() == 2) {
    HandUp(item->Parent, ast::MakeNode<ast::ExpressionBinary>("==", held.mock, values[1]));
    return HandlerResult{flowKindNext, item->Parent, nullptr};
  }
  auto problem = std::make_shared<Problem>();
  problem->Err = NewCompoundError(ErrObjectMethodOfMock, reflect::Any(member), nullptr);
  problem->Severity = ProblemSeverityUnsupported;
  return handlerError(problem);
}

HandlerResult Enter(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Call>& node) {
  Callee callee = FindCallee(path, node);
  if (!callee.ok()) return callee.failure;
  ast::Ref<ast::Function> fn = callee.found.function;
  const ast::Ref<ast::Expression>& receiver = callee.found.receiver;
  if (Error err = node->ScopeVisit(path.scope)) return handlerError(err);
  // The type-argument level is left like a block's level, so it gets a data-access
  // level too. The levels the call pushes are left with it (`CallLevels`).
  int64_t levels = 0;
  if (HasTypeArguments(*node)) {
    path.dataAccess.Push();
    ++levels;
  }

  std::vector<ast::Ref<ast::Expression>> values;
  if (item->Results) values = *item->Results;
  ast::Ref<ast::Expression> receiverValue;
  ast::Ref<ast::Type> implementationOf;  // the dynamic class of a call through an interface
  ast::Ref<ast::Type> objectClass;       // the receiver's class where the path fixed it
  std::size_t first = 0;
  if (receiver) {
    if (values.empty()) return InternalErrorOf(ErrMalformedData, node);
    receiverValue = values.front();
    first = 1;
    if (auto onMock = CallOfObjectMethodOnMock(e, path, item, *fn, values)) {
      for (int64_t i = 0; i < levels; ++i) path.Pop();
      return *onMock;
    }
    auto dispatched = resolveFunctionForDynamicType(e, path, fn, receiverValue);
    // No type for the receiver on an infeasible path: no test comes of it. On a
    // feasible one the query's failure is the problem.
    if (ContainsError(dispatched.err, ErrCannotDetermineType)) {
      auto sat = e.isPathSAT(&path);
      if (sat.err) return handlerError(sat.err);
      if (!sat.sat) return Exit();
    }
    if (dispatched.err) return handlerError(dispatched.err);
    if (dispatched.throughInterface) implementationOf = dispatched.dynamicType;
    if (dispatched.function.raw() != fn.raw()) {
      auto [bound, berr] = BindImplementationTypeParameters(path, *fn, *dispatched.function, dispatched.dynamicType);
      if (berr) return handlerError(berr);
      if (bound) ++levels;
    }
    fn = dispatched.function;
    if (dispatched.mock) receiverValue = dispatched.mock;
    if (dispatched.dynamicType) {
      ast::Ref<ast::Type> declared = ExecutionSolverShortcuts.load() ? DeclaredObjectType(path, receiverValue) : nullptr;
      const std::size_t from = path.ConstraintCount();
      e.addConstraint(path, ast::MakeNode<ast::ExpressionIsType>(receiverValue, dispatched.dynamicType));
      // The class of an object the path built holds of it.
      if (declared && ast::CompareNodes(declared.raw(), dispatched.dynamicType.raw()) == 0) KeepAnswerAfter(path, from);
      if (auto pointer = ast::As<ast::TypePointer>(dispatched.dynamicType)) objectClass = pointer->Type;
    }
  }
  std::vector<ast::Ref<ast::Expression>> arguments(values.begin() + static_cast<std::ptrdiff_t>(first), values.end());
  std::size_t parameters = fn->Parameters ? fn->Parameters->size() : 0;
  // A malformed call never reads past its values.
  if (arguments.size() < parameters) return InternalErrorOf(ErrMalformedData, node);

  auto [range, rerr] = rangeOfNode(path, node);
  if (rerr) return handlerError(rerr);
  if (Error err = path.Call(fn, range)) return handlerError(err);

  if (receiver && HasNamedReceiver(*fn)) {
    if (auto variable = ast::As<ast::Variable>(receiverValue)) {
      MockLookup mock = path.parameters.GetMock(path.scope, variable);
      if (mock.err) return handlerError(mock.err);
      if (mock.mock) {
        if (Error unsupported = ArrayResultOfMock(path, *fn)) {
          if (Error err = path.Return()) return handlerError(err);
          for (int64_t i = 0; i < levels; ++i) path.Pop();
          return Exit(unsupported);
        }
        if (Error err = path.Return()) return handlerError(err);
        MockCallResult recorded = path.recordMockCall(fn, arguments, mock.mock, levels);
        if (recorded.err) return handlerError(recorded.err);
        for (const auto& v : recorded.results) HandUp(item->Parent, v);
        return {flowKindNext, item->Parent, nullptr};
      }
    }
  }
  if (fn->Modifier.IsAbstract()) {
    auto problem = std::make_shared<Problem>();
    problem->Err = UnsupportedAccess(fn);
    problem->Severity = ProblemSeverityUnsupported;
    return Exit(problem);
  }

  if (receiver && HasNamedReceiver(*fn)) {
    bool copiedIntoMemory = false;
    ImplementationReceiver adjusted;
    if (implementationOf) {
      adjusted = ReceiverOfImplementation(path, node, *fn, implementationOf, receiverValue);
    } else {
      auto own = AdjustReceiver(path, node, receiver, fn->Receiver->Type, receiverValue);
      adjusted = {own.value, own.err};
      // An inherited method works on the object itself: one in memory as it is, one
      // taken by value (read from a field) put in memory for the call, so that its
      // fields are read in its part of the method's class and a call on `this` runs
      // the override of its own class.
      if (!own.err && own.value.raw() != receiverValue.raw()) {
        auto object = receiverValue;
        if (!ast::IsA<VariableReference>(*receiverValue) && objectClass) {
          object = path.MemoryCreate(objectClass, ast::MakeNode<ast::ExpressionUnary>("*", receiverValue));
          copiedIntoMemory = true;
        }
        if (auto seen = ObjectInMemorySeenAs(object, fn->Receiver->Type)) adjusted = {seen, nullptr, true};
      }
    }
    if (adjusted.err) return handlerError(adjusted.err);
    bool writtenBack = false;
    if (!implementationOf) {
      ReceiverWriteBack back = PlaceWrittenBack(path, node, receiver, *fn, copiedIntoMemory);
      if (back.err) return handlerError(back.err);
      writtenBack = back.ownClass && back.place;
    }
    auto declared = createDeclaration(e, path, fn->Receiver->Name, fn->Receiver->Type, adjusted.value);
    if (declared.err) return handlerError(declared.err);
    if (writtenBack) noteWrittenBackReceiver(path, declared.value);
    if (adjusted.inMemory) {
      path.scope.Add(std::string(copiedIntoMemory ? kInheritedReceiverCopied : kInheritedReceiverInMemory),
                     adjusted.value);
    }
  }
  for (std::size_t i = 0; i < parameters; ++i) {
    const auto& p = (*fn->Parameters)[i];
    auto declared = createDeclaration(e, path, p->Name, p->Type, arguments[i]);
    if (declared.err) return handlerError(declared.err);
  }
  if (fn->Returns) {
    for (const auto& r : *fn->Returns) {
      if (!r || r->Name.empty()) continue;
      auto [zero, zerr] = ast::ZeroValue(path.scope, r->Type);
      if (zerr) return handlerError(zerr);
      auto declared = createDeclaration(e, path, r->Name, r->Type, zero);
      if (declared.err) return handlerError(declared.err);
    }
  }
  if (fn->Modifier.IsNondeterministic()) path.isNondeterministic = true;
  if (!fn->Body) return InternalErrorOf(ErrStatementBlockIsNil, fn);
  if (Error err = coverage::initNodeCoverages(e.State, e.coverageSeeding, path.scope, fn->Body,
                                              AddsPendingGoals(e, path, fn))) {
    return handlerError(err);
  }
  item->Results.reset();
  item->Phase = callPhaseLeave;
  item->Index = levels;
  return handlerEvaluate(fn->Body, item);
}

HandlerResult Leave(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Call>& node) {
  auto [fn, ferr] = path.scope.Function();
  if (ferr) return handlerError(ferr);
  ast::Ref<ast::Expression> receiverValue;
  bool wholeObject = false;
  if (fn && HasNamedReceiver(*fn)) {
    auto [entry, level] = path.scope.GetWithScope(fn->Receiver->Name);
    if (!entry) return handlerError(NewInternalError(ErrMalformedData, fn->Receiver->Name));
    receiverValue = ast::As<ast::Expression>(entry);
    if (!receiverValue) return handlerError(NewInternalError(ErrNotAnExpression, entry));
    // The callee wrote to the object in memory itself. Only the callee's own level: a
    // caller's entry belongs to the caller's call.
    if (path.scope.GetFromLevel(kInheritedReceiverInMemory, level)) receiverValue = nullptr;
    // An object put in memory for the call goes back whole.
    if (auto copied = ast::As<VariableReference>(path.scope.GetFromLevel(kInheritedReceiverCopied, level))) {
      receiverValue = path.ReferenceResolve(copied);
      wholeObject = true;
    }
  }
  for (int64_t i = 0; i < item->Index; ++i) path.Pop();
  // A return inside the callee is no result of the analysed function.
  path.parameters.ClearReturnArguments();
  if (Error err = path.Return()) return handlerError(err);
  if (item->Results) {
    // A random number is a value of its own, so that what the path decides on it can
    // be told from what it decides on its inputs.
    const bool random = fn && fn->Modifier.IsNondeterministic() && !fn->Modifier.IsConstructor() && fn->Returns &&
                        fn->Returns->size() == 1 && (*fn->Returns)[0] &&
                        ast::As<ast::TypePrimitive>((*fn->Returns)[0]->Type) && item->Results->size() == 1;
    for (const auto& v : *item->Results) {
      if (random && v) {
        TemporaryResult t = path.AddTemporary(kNondeterministicResult, v);
        if (t.err) return handlerError(t.err);
        HandUp(item->Parent, t.expression);
        continue;
      }
      HandUp(item->Parent, v);
    }
  }
  if (receiverValue) {
    if (Error err = WriteBackReceiver(path, node, receiverValue, wholeObject)) return handlerError(err);
  }
  return {flowKindNext, item->Parent, nullptr};
}

}  // namespace

TypeQueryResult dynamicTypeForExpression(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Expression>& expression) {
  log::Debugf("Path(%s).dynamicTypeForExpression", PathIdentity(&path));
  // An object the path built answers without the solver, as the solver would.
  if (ExecutionSolverShortcuts.load()) {
    if (ast::Ref<ast::Type> declared = DeclaredObjectType(path, expression)) return {declared, nullptr};
  }
  PathRef query = path.Clone();
  auto [type, terr] = ast::ResolveExpressionType(query->scope, expression);
  if (terr) return {nullptr, terr};
  TemporaryResult typed = query->AddTemporary("typed", expression);
  if (typed.err) return {nullptr, typed.err};
  auto script = SMTLibv2(*query, {typed.name});
  if (script.err) return {nullptr, script.err};
  SolveSMTLibv2Result answer = e.solveSMTLibv2(*query, script.text);
  if (answer.err) return {nullptr, answer.err};
  if (!answer.sat) return {nullptr, NewInternalError(ErrCannotDetermineType, ast::Ref<ast::Node>(expression))};
  auto value = answer.values.find(typed.name);
  if (value == answer.values.end()) return {nullptr, NewInternalError(ErrMissingValue, typed.name)};
  auto literal = parseSMTLibv2Constant(*query, typed.name, type, value->second, answer.definitions);
  if (literal.err) return {nullptr, literal.err};
  auto [dynamicType, derr] = ast::ResolveExpressionType(query->scope, literal.value);
  return {dynamicType, derr};
}

namespace {

// Whether `candidate` implements the interface method `abstract`: the same member
// name with the same overload suffix, else (a generic interface erases its parameter
// types in the suffix) the same name and count of parameters.
bool SameMember(const ast::Function& candidate, const ast::Function& abstract, bool bySuffix) {
  if (bySuffix) return ast::FunctionName(candidate.Name) == ast::FunctionName(abstract.Name);
  auto count = [](const ast::Function& f) { return f.Parameters ? f.Parameters->size() : 0; };
  return ast::FunctionName(ast::SplitMangledName(candidate.Name).first) ==
             ast::FunctionName(ast::SplitMangledName(abstract.Name).first) &&
         count(candidate) == count(abstract);
}

// The method an object of `dynamicType` runs for the interface method `abstract`: a
// method of its class or of a super class before a default method of an interface
// (the lists come most derived first); none when nothing or several match.
std::pair<ast::Ref<ast::Function>, Error> ImplementationOf(Path& path, const ast::Ref<ast::Type>& dynamicType,
                                                           const ast::Function& abstract) {
  auto [methods, merr] = ast::MethodsImplementedWithInheritedOf(path.scope, dynamicType);
  if (merr) return {nullptr, merr};
  for (bool bySuffix : {true, false}) {
    ast::Ref<ast::Function> found, fallback;
    std::size_t classMatches = 0;
    for (const auto& m : methods) {
      if (!m || !m->Receiver || m->Modifier.IsStatic() || !SameMember(*m, abstract, bySuffix)) continue;
      auto [inInterface, ierr] = ast::IsInterface(path.scope, m->Receiver->Type);
      if (ierr) return {nullptr, ierr};
      if (inInterface) {
        if (!fallback) fallback = m;
        continue;
      }
      if (!found) found = m;
      ++classMatches;
    }
    if (!bySuffix && classMatches > 1) return {nullptr, nullptr};
    if (found) return {found, nullptr};
    if (fallback) return {fallback, nullptr};
  }
  return {nullptr, nullptr};
}

// A receiver of an interface's own datatype holds a mocked argument (stored in a
// field and read back). The call is that mock's stub where the path leaves no other
// object; otherwise the receiver is taken to be none of the mocks, and the type is
// asked again.
DispatchResult DispatchOnHeldMock(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Function>& function,
                                  const ast::Ref<ast::Expression>& receiverValue, const ast::TypeStruct& held,
                                  TypeQueryResult& answer) {
  std::vector<ast::Ref<ast::Variable>> candidates;
  for (const auto& m : path.parameters.MockedArguments()) {
    MockLookup mock = path.parameters.GetMock(path.scope, m);
    if (mock.err) return {nullptr, nullptr, mock.err};
    if (mock.mock && mock.mock->Type && mock.mock->Type->Name == held.Name) candidates.push_back(m);
  }
  if (candidates.empty()) return {function, nullptr, nullptr};
  HeldMock forced = ForcedMock(e, path, receiverValue, candidates);
  if (forced.err) return {nullptr, nullptr, forced.err};
  if (forced.mock) return {function, nullptr, nullptr, false, forced.mock};
  PathRef query = path.Clone();
  std::vector<ast::Ref<ast::Node>> apart;
  for (const auto& m : candidates) {
    apart.push_back(ast::MakeNode<ast::ExpressionUnary>("!", ast::MakeNode<ast::ExpressionBinary>("==", receiverValue, m)));
    e.addConstraint(*query, apart.back());
  }
  TypeQueryResult again = dynamicTypeForExpression(e, *query, receiverValue);
  if (again.err) return {function, nullptr, nullptr};
  for (const auto& c : apart) e.addConstraint(path, c);
  answer = again;
  return {};
}

// A call of an interface method runs the method of the class of the object the
// receiver holds. A receiver whose class the path does not fix to an implementing
// class (null, or an input that is not mocked) keeps the interface's method, which
// the call refuses as unsupported.
DispatchResult DispatchInterfaceCall(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Function>& function,
                                     const ast::Ref<ast::Expression>& receiverValue) {
  if (auto variable = ast::As<ast::Variable>(receiverValue)) {
    MockLookup mock = path.parameters.GetMock(path.scope, variable);
    if (mock.err) return {nullptr, nullptr, mock.err};
    if (mock.mock) return {function, nullptr, nullptr};
  }
  // A value cast to the interface (a field typed by a class's type parameter, cast to
  // its bound) is read back as the interface: its class is that of the value cast.
  ast::Ref<ast::Expression> object = receiverValue;
  for (auto cast = ast::As<ast::ExpressionCast>(object); cast && cast->X; cast = ast::As<ast::ExpressionCast>(object)) {
    object = cast->X;
  }
  TypeQueryResult answer = dynamicTypeForExpression(e, path, object);
  if (answer.err) return {nullptr, nullptr, answer.err};
  auto [resolved, rerr] = ast::resolve(path.scope, answer.type, kAliasesPointersAndVariadic);
  if (rerr) return {nullptr, nullptr, rerr};
  // The object of a generic class is of one of its instances.
  auto split = ast::ResolveGenericInstanceAndStruct(path.scope, resolved);
  if (split.err) return {nullptr, nullptr, split.err};
  if (split.structure && split.structure->IsInterface()) {
    DispatchResult onMock = DispatchOnHeldMock(e, path, function, receiverValue, *split.structure, answer);
    if (onMock.function || onMock.err) return onMock;
    auto [again, aerr] = ast::resolve(path.scope, answer.type, kAliasesPointersAndVariadic);
    if (aerr) return {nullptr, nullptr, aerr};
    resolved = again;
    split = ast::ResolveGenericInstanceAndStruct(path.scope, resolved);
    if (split.err) return {nullptr, nullptr, split.err};
  }
  if (!split.structure || split.structure->IsInterface()) return {function, nullptr, nullptr};
  // A generic interface's method has its type parameters in the receiver: the class
  // implements some instance of the interface.
  ast::Ref<ast::Type> interface = ast::ResolvePointer(function->Receiver->Type);
  if (auto instance = ast::As<ast::TypeGenericInstance>(interface)) interface = instance->Type;
  auto [implements, ierr] = ast::Implements(path.scope, answer.type, interface);
  if (ierr) return {nullptr, nullptr, ierr};
  if (!implements) return {function, nullptr, nullptr};
  auto [implementation, merr] = ImplementationOf(path, resolved, *function);
  if (merr) return {nullptr, nullptr, merr};
  if (!implementation) return {function, nullptr, nullptr};
  return {implementation, answer.type, nullptr, true};
}

}  // namespace

DispatchResult resolveFunctionForDynamicType(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Function>& function,
                                             const ast::Ref<ast::Expression>& receiverValue) {
  if (function->Modifier.IsImplicit() || function->Modifier.IsConstructor() || !function->Receiver) {
    return {function, nullptr, nullptr};
  }
  const auto& declared = function->Receiver->Type;
  auto [isInterface, ierr] = ast::IsInterface(path.scope, declared);
  if (ierr) return {nullptr, nullptr, ierr};
  if (isInterface) return DispatchInterfaceCall(e, path, function, receiverValue);
  TypeQueryResult answer = dynamicTypeForExpression(e, path, receiverValue);
  if (answer.err) return {nullptr, nullptr, answer.err};
  auto [resolved, rerr] = ast::resolve(path.scope, answer.type, kPointersAndVariadic);
  if (rerr) return {nullptr, nullptr, rerr};
  if (auto primitive = ast::As<ast::TypePrimitive>(answer.type)) {
    auto [declaredResolved, derr] = ast::resolve(path.scope, declared, kAliasesAndVariadic);
    if (derr) return {nullptr, nullptr, derr};
    if (declaredResolved && primitive->Compare(declaredResolved.raw()) == 0) return {function, nullptr, nullptr};
  }
  auto [exact, xerr] = ast::IsExactType(path.scope, answer.type, declared);
  if (xerr) return {nullptr, nullptr, xerr};
  if (exact) return {function, nullptr, nullptr};
  if (!resolved || !resolved->IsFamily(ast::Family::TypeWithMethods)) {
    return {nullptr, nullptr, NewInternalError(ErrUnsupportedType, ast::Ref<ast::Node>(resolved))};
  }
  auto [methods, merr] = ast::MethodsWithInheritedOf(path.scope, resolved);
  if (merr) return {nullptr, nullptr, merr};
  std::string member = ast::FunctionName(function->Name);
  for (const auto& m : methods) {
    if (m && ast::FunctionName(m->Name) == member) return {m, answer.type, nullptr};
  }
  return {nullptr, nullptr,
          NewInternalError(ErrUnknownFunction,
                           reflect::Any(std::vector<reflect::Any>{reflect::Any(ast::Ref<ast::Node>(answer.type)),
                                                                  reflect::Any(function->Name)}))};
}

bool isCallEntered(const PathItem& item) {
  return item.Node && ast::IsA<ast::Call>(*item.Node) && item.Phase == callPhaseLeave;
}

Error leaveEnteredCall(Path& path, const PathItem& item) {
  for (int64_t i = 0; i < item.Index; ++i) path.Pop();
  return path.Return();
}

HandlerResult handleCall(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Call>& node) {
  switch (item->Phase) {
    case callPhaseCover: {
      Callee callee = FindCallee(path, node);
      if (!callee.ok()) return callee.failure;
      auto anonymous = ast::As<ast::Function>(node->Function);
      if (!anonymous || !anonymous->Name.empty()) path.Cover(node->Function, NodeCoverageTrue);
      path.Cover(node, NodeCoverageTrue);
      // Every call is a scheduling point.
      item->Phase = callPhaseReceiver;
      item->Index = 0;
      path.entryPoint = item;
      Schedule(e, path);
      return Exit();
    }
    case callPhaseReceiver: {
      Callee callee = FindCallee(path, node);
      if (!callee.ok()) return callee.failure;
      item->Phase = callPhaseArguments;
      item->Index = 0;
      if (callee.found.receiver) return handlerEvaluate(callee.found.receiver, item);
      return {flowKindNext, item, nullptr};
    }
    case callPhaseArguments: {
      auto i = static_cast<std::size_t>(item->Index);
      if (node->Arguments && i < node->Arguments->size()) {
        ++item->Index;
        return handlerEvaluate((*node->Arguments)[i], item);
      }
      item->Phase = callPhaseEnter;
      item->Index = 0;
      return {flowKindNext, item, nullptr};
    }
    case callPhaseEnter: return Enter(e, path, item, node);
    case callPhaseLeave: return Leave(e, path, item, node);
    default: return handlerUnknownPhase(node);
  }
}

}  // namespace kelvatrix::symbolicexecution
