// Method calls: the callee (a static function by its path, or a member selected on a
// guarded receiver, implicit receivers made explicit through the outer instances), the
// call's type arguments, overload resolution with variadic packing, and arguments.

#include <set>
#include <utility>

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/body_problems.h"
#include "language/java/symbol/transpiler.h"
#include "language/java/symbol/type_inference.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/ast/unseen_supertype.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

Error problem(const Error& named, reflect::Any data) { return NewProblemWithErrorSeverity(named, std::move(data)); }

// A placeholder for a call that cannot be translated. Returned without an error, it lets the
// surrounding code go on being translated, and its range still points at the Java source.
Ref<mast::Expression> unsupportedAt(const mast::location::CompactFileRange& range) {
  auto out = MakeNode<mast::Unsupported>();
  out->SetCompactFileRange(range);
  return out;
}

std::size_t parameterCount(const mast::Function& f) { return f.Parameters ? f.Parameters->size() : 0; }

// Steps of the search for the enclosing instance that has a member; a longer chain
// of inner classes is refused.
constexpr int kMaxOuterSteps = 1000;

// The bound of a type parameter with its wildcard type arguments replaced by their
// own bounds (`Comparable<? super T>` as `Comparable<T>`), which its members are looked
// up through: the captured type of `? super T` accepts a T, and that of `? extends X`
// gives an X and accepts nothing a compiled call could pass but null.
// `contravariant` tells whether some argument was a `? super` one.
Ref<mast::Type> WithWildcardsAsTheirBounds(const Ref<mast::Type>& bound, bool& contravariant) {
  auto pointer = mast::As<mast::TypePointer>(bound);
  auto instance = mast::As<mast::TypeGenericInstance>(pointer ? pointer->Type : bound);
  if (!instance || !instance->TypeArguments) return bound;
  // The arguments are replaced in a copy, because `bound` belongs to the type parameter's
  // declaration and must keep its wildcards for later lookups.
  auto copy = MakeNode<mast::TypeGenericInstance>();
  copy->Type = instance->Type;
  copy->IsRaw = instance->IsRaw;
  copy->TypeArguments = instance->TypeArguments;
  copy->SetCompactFileRange(instance->CompactFileRange);
  bool replaced = false;
  for (auto& argument : *copy->TypeArguments) {
    auto wildcard = mast::As<mast::TypeWildcard>(argument);
    if (!wildcard) continue;
    if (wildcard->AncestorOf) {
      argument = wildcard->AncestorOf;
      contravariant = true;
    } else if (wildcard->DescendantOf) {
      argument = wildcard->DescendantOf;
    } else {
      // An unbounded `?` has nothing to be replaced by and stays in the list.
      continue;
    }
    replaced = true;
  }
  // Without a replacement the declared node itself is returned. Otherwise the pointer that was
  // stripped above is put back around the copy.
  if (!replaced) return bound;
  if (!pointer) return copy;
  return MakeNode<mast::TypePointer>(copy);
}

// Whether `f` gives a value typed by a type parameter of its class: through a
// `? super T` receiver that value is of some supertype of T, not a T.
bool ResultTypedByClassParameter(const mast::Function& f) {
  // The class's type parameters are read from the receiver's type arguments, so a function without
  // a receiver, or of a class that is not generic, gives false.
  auto receiverType = f.Receiver ? f.Receiver->Type : nullptr;
  if (auto pointer = mast::As<mast::TypePointer>(receiverType)) receiverType = pointer->Type;
  auto instance = mast::As<mast::TypeGenericInstance>(receiverType);
  if (!instance || !instance->TypeArguments || !f.Returns) return false;
  std::set<std::string> names;
  for (const auto& argument : *instance->TypeArguments) {
    if (auto reference = mast::As<mast::TypeReference>(argument)) names.insert(reference->Name);
  }
  for (const auto& result : *f.Returns) {
    if (result && MentionsAny(result->Type, names)) return true;
  }
  return false;
}

}  // namespace

// Translates the arguments, finds the function and its callee expression, then finishes the
// lambdas and assembles the call. Failures take two ways: an error is returned for the caller to
// handle, while an unsupported or unknown callee becomes a placeholder, which lets translation go
// on.
Handled<Ref<mast::Expression>> Transpiler::handleExpressionMethodCall(language::Context& ctx,
                                                                      const jast::Ref<jast::MethodCallExpr>& e) {
  const auto range = location(ctx, e->Range);
  auto call = MakeNode<mast::Call>();
  call->SetCompactFileRange(range);
  // The target given to this call only, not to the calls among its arguments.
  const auto target = std::exchange(pendingCallTarget_, nullptr);
  // The arguments come before the callee because overload resolution takes them as input. Lambda
  // bodies are completed further down, once the chosen function is known.
  auto arguments = handleArguments(ctx, e->Arguments, true);
  if (arguments.Err) return {nullptr, arguments.Err};
  const std::string name = e->Name ? e->Name->Identifier : "";
  const auto nameRange = location(ctx, e->Name ? e->Name->Range : nullptr);

  ResolvedFunction resolved;
  Ref<mast::Expression> callee;
  auto unseenSupertypeCallProblem = [&](const std::string& owner, const std::string& unseen) {
    return problem(ErrUnknownFunction,
                   reflect::Any(std::vector<std::string>{
                       owner, name, "its supertype " + unseen + " is unknown: the run cannot see its library"}));
  };
  // The receiver's bound had a `? super` type argument.
  bool contravariant = false;
  if (e->Scope) {
    Ref<mast::Expression> receiver = handleExpression(ctx, e->Scope).Node;
    // Kept now because the steps below may replace or clear the receiver, while a static callee's
    // range still has to start where the receiver was written.
    const auto receiverStart = receiver->CompactFileRange.Start;
    auto [type, terr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), receiver);
    if (terr) return {nullptr, terr};
    if (auto primitive = mast::As<mast::TypePrimitive>(type); primitive && primitive->Kind == "string") {
      // A primitive string has no methods to look up, so for `"abc".length()` the receiver becomes
      // a call of the wrapper's constructor, and `type` becomes the type of that call.
      auto boxed = convertPrimitiveExpressionToClassExpression(receiver);
      if (boxed.Err) return boxed;
      receiver = boxed.Node;
      auto [boxedType, berr] = mast::ExpressionTypeOf(Scope(), receiver);
      if (berr) return {nullptr, berr};
      type = boxedType;
    } else if (auto enumType = mast::As<mast::TypeEnum>(type);
               enumType && mast::As<mast::Identifier>(receiver) &&
               mast::As<mast::TypeNamed>(Scope().Get(mast::As<mast::Identifier>(receiver)->Name))) {
      // A call through the enum's name is a static call of its companion.
      auto companion = MakeNode<mast::Identifier>(jast::EnumCompanionName(enumType->Name));
      companion->SetCompactFileRange(receiver->CompactFileRange);
      // `type` is still the enum at this point. The identifier lookup below is what turns it into
      // the companion's type and clears the receiver, as for other calls through a class name.
      receiver = companion;
    } else if (enumType) {
      // Null is checked on the enum value: its companion object of null is null.
      auto guarded = ensureNotNil(receiver);
      if (guarded.Err) return {nullptr, guarded.Err};
      auto boxed = enumBoxingCall(enumType, guarded.Expression);
      if (boxed.Err) return boxed;
      // Without a boxing method the enum value stays the receiver, although the method is looked
      // up in the companion either way.
      if (boxed.Node) receiver = boxed.Node;
      type = convertPointerTypes(MakeNode<mast::TypeReference>(jast::EnumCompanionName(enumType->Name)));
    }
    if (auto wildcard = mast::As<mast::TypeWildcard>(type)) {
      // A value of `? extends X` (read from a `List<? extends X>`) has X's methods; one
      // of `?` or `? super X` only Object's.
      Ref<mast::Type> bound = wildcard->DescendantOf ? wildcard->DescendantOf
                                                     : convertPointerTypes(jast::TypeReferenceClassJavaLangObject());
      receiver = MakeNode<mast::ExpressionCast>(receiver, bound);
      auto [seen, serr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), receiver);
      if (serr) return {nullptr, serr};
      // The bound may be a type parameter itself, as in `? extends T`; the next step then carries
      // the receiver on to the bound of `T`. The two steps therefore have to stay in this order.
      type = seen;
    }
    if (auto parameter = mast::As<mast::TypeGenericParameter>(type)) {
      // Erased, a type parameter's value has the methods of its bound (e.equals(o)).
      if (!parameter->Extends) return {nullptr, problem(ErrNotATypeNamed, reflect::Any(Ref<mast::Node>(type)))};
      // For `T extends Comparable<? super T>` the receiver is cast to `Comparable<T>`, and
      // `contravariant` is set so that the method's result can be checked after resolution.
      receiver = MakeNode<mast::ExpressionCast>(receiver, WithWildcardsAsTheirBounds(parameter->Extends, contravariant));
      auto [bound, berr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), receiver);
      if (berr) return {nullptr, berr};
      type = bound;
    }
    if (!type || mast::As<mast::TypeUnsupported>(type)) return {unsupportedAt(range), nullptr};
    if (Error err = handleMethodCallTypeArguments(ctx, call, e->TypeArguments, nullptr)) return {nullptr, err};
    // An identifier is either a variable or the name of a type. A variable is referred to by the
    // name the scope holds for it, which may differ from the one in the expression. A type name
    // clears `receiver`, which marks the call as one without an instance.
    if (auto id = mast::As<mast::Identifier>(receiver)) {
      Ref<mast::Node> found = Scope().Get(id->Name);
      if (!found) return {nullptr, problem(ErrUnknownFunction, reflect::Any(id->Name))};
      if (auto variable = mast::As<mast::Variable>(found)) {
        auto renamed = MakeNode<mast::Identifier>(variable->Name);
        renamed->SetCompactFileRange(id->CompactFileRange);
        receiver = renamed;
        type = variable->Type;
      } else if (auto named = mast::As<mast::TypeNamed>(found)) {
        receiver = nullptr;
        type = named;
      } else {
        return {nullptr, NewInternalError(ErrUnknownNode, reflect::Any(found))};
      }
    }
    const auto argumentValues = arguments.Node.value_or(std::vector<Ref<mast::Expression>>{});
    // The target is set just for the resolution and cleared right after it, so that it cannot
    // influence a call resolved later.
    callTarget_ = target;
    resolved = handleMethodCallReceiver(name, type, call->TypeArguments, argumentValues);
    callTarget_ = nullptr;
    if (std::string unseen = mast::UnseenSupertype(Scope(), type);
        !unseen.empty() && (!resolved.Err || ContainsError(resolved.Err, ErrEncounteredTypeUnsupportedNode) ||
                            ContainsError(resolved.Err, ErrUnknownFunction))) {
      // What an unseen supertype declares may be the method Java calls: only the
      // receiver class's own method, taking the arguments as they are, is sure.
      resolved = resolveOwnMethodAboveUnseenSupertype(name, type, call->TypeArguments, argumentValues);
      // Neither an error nor a function means that no own method was certain to be the one Java
      // calls. The code below dereferences `resolved.Function` whenever there is no error, so this
      // case has to leave here.
      if (!resolved.Err && !resolved.Function) {
        // The receiver's own class is the project's, so no unknown import of this file
        // says why the call stands as unsupported: a Spring Data repository extends
        // JpaRepository, whose methods are unknown without the library.
        auto [cls, cerr] = mast::ResolveStruct(Scope(), type);
        addProblem(ctx, unseenSupertypeCallProblem(!cerr && cls ? cls->Name : std::string(), unseen));
        return {unsupportedAt(range), nullptr};
      }
    }
    // With a bound `Comparable<? super T>`, `compareTo` passes because it returns an int. With
    // `Supplier<? super T>`, `get` is refused, because its result was declared as the class's type
    // parameter.
    if (!resolved.Err && contravariant && ResultTypedByClassParameter(*resolved.Function)) {
      addProblem(ctx, ClearBodyProblem(
          ctx, readableMemberName(), 0,
          NewInternalError(ErrUnsupportedType, reflect::Any("the result of " + name + " through a bound `? super`, of a "
                                                            "type known only as some supertype (" +
                                                            describe(e.get()) + ")"))));
      return {unsupportedAt(range), nullptr};
    }
    if (!resolved.Err) {
      const auto& f = resolved.Function;
      // A function with a receiver is an instance method: it needs an instance, so a call through
      // a mere type name is an error, and the instance is guarded against null before the member
      // is selected.
      if (f->Receiver) {
        if (!receiver) return {nullptr, problem(ErrCannotCallMethodAsFunction, reflect::Any(f->Name))};
        auto guarded = ensureNotNil(receiver);
        if (guarded.Err) return {nullptr, guarded.Err};
        // The instance already determines the owner, so the selector is just the function's own
        // name without the owner's path.
        callee = MakeNode<mast::ExpressionSelect>(guarded.Expression, mast::FunctionName(f->Name));
      } else {
        // Java evaluates the receiver of a static call and drops its value; one that
        // computes something cannot be dropped.
        if (receiver && hasSideEffects(receiver)) return {nullptr, nodeError(ErrUnsupportedASTNode, e.get())};
        auto identifier = MakeNode<mast::Identifier>(f->Name);
        // One identifier stands for both the written receiver and the name, so its range runs from
        // the start of the first to the end of the second.
        identifier->SetCompactFileRange({receiverStart, nameRange.End});
        callee = identifier;
      }
    }
  } else {
    if (Error err = handleMethodCallTypeArguments(ctx, call, e->TypeArguments, nullptr)) return {nullptr, err};
    callTarget_ = target;
    // A call without a written receiver is resolved by its bare name and no receiver type. Whether
    // it needs `this` shows just afterwards, from the function found.
    resolved = handleMethodCallResolveOverloads(name, nullptr, call->TypeArguments,
                                                arguments.Node.value_or(std::vector<Ref<mast::Expression>>{}));
    callTarget_ = nullptr;
    // Here the unseen supertype matters after a failed lookup alone; in the branch above, a lookup
    // that succeeded is checked against it as well.
    if (resolved.Err &&
        (ContainsError(resolved.Err, ErrUnknownFunction) || ContainsError(resolved.Err, ErrEncounteredTypeUnsupportedNode))) {
      // A method of the class's own that the run cannot find may be one its unseen
      // supertype declares: say so, as for a call through a receiver.
      auto current = currentType();
      // If the current class cannot be determined, `unseen` stays empty and the failure goes to
      // the general error handling below.
      std::string unseen = !current.Err && current.Node ? mast::UnseenSupertype(Scope(), current.Node) : "";
      if (!unseen.empty()) {
        addProblem(ctx, unseenSupertypeCallProblem(current.Node->TypeName(), unseen));
        return {unsupportedAt(range), nullptr};
      }
    }
    if (!resolved.Err) {
      if (resolved.Function->Receiver) {
        // The method may belong to an enclosing class, so the receiver is `this` or one of its
        // outer instances.
        auto receiver = handleMethodCallReceiverExpression(resolved.Function, nameRange);
        if (receiver.Err) return receiver;
        callee = receiver.Node;
      } else {
        auto identifier = MakeNode<mast::Identifier>(resolved.Function->Name);
        identifier->SetCompactFileRange(nameRange);
        callee = identifier;
      }
    }
  }
  // The order of the tests matters: an unsupported type gives a placeholder without a new problem,
  // an unknown function gives a placeholder and a recorded problem, and any other error is
  // returned.
  if (resolved.Err) {
    if (ContainsError(resolved.Err, ErrEncounteredTypeUnsupportedNode)) return {unsupportedAt(range), nullptr};
    if (ContainsError(resolved.Err, ErrUnknownFunction)) {
      addProblem(ctx, resolved.Err, e.get());
      return {unsupportedAt(range), nullptr};
    }
    return {nullptr, resolved.Err};
  }
  // Lambdas wait until now because in Java a lambda gets its parameter types from the parameter it
  // is passed to, which depends on the overload chosen.
  auto withLambdas = translateLambdaArguments(ctx, resolved);
  if (withLambdas.Err) return {nullptr, withLambdas.Err};
  call->Function = callee;
  // The type arguments given back by the resolution replace the written ones, which served as its
  // input.
  call->TypeArguments = resolved.TypeArguments;
  call->Arguments = argumentList(withLambdas.Node);
  const auto& f = *resolved.Function;
  // Counted after variadic packing: for `f(String, int...)` called as `f("a", 1, 2)`, the two ints
  // form one argument, which makes two arguments for two parameters.
  if (resolved.Arguments.size() != parameterCount(f)) {
    return {nullptr, problem(ErrCallHasIncorrectAmountOfParameters, reflect::Any(describe(e.get())))};
  }
  const std::size_t typeParameters = f.TypeParameters ? f.TypeParameters->size() : 0;
  if (typeParameters > 0) {
    if (!call->TypeArguments) call->TypeArguments.emplace();
    // Type arguments still lacking are filled up with Object at the end: a function with two type
    // parameters and one known argument gets Object as its second.
    while (call->TypeArguments->size() < typeParameters) {
      call->TypeArguments->push_back(convertPointerTypes(jast::TypeReferenceClassJavaLangObject()));
    }
  }
  return {call, nullptr};
}

// Translates an expression whose value goes to a place of type `target`, so that a call's overload
// and type arguments can be chosen with that type in view. The target travels through
// `pendingCallTarget_`, which the method call handler takes out before it translates its
// arguments.
Handled<Ref<mast::Expression>> Transpiler::handleExpressionGivenTo(language::Context& ctx,
                                                                   const jast::Ref<jast::Expression>& expression,
                                                                   const Ref<mast::Type>& target) {
  // Other expressions get no pending target, since a call nested in them would take it: in `g(a) +
  // 1` the target belongs to the sum, not to `g(a)`.
  if (jast::As<jast::MethodCallExpr>(expression) || jast::As<jast::ObjectCreationExpr>(expression)) {
    pendingCallTarget_ = target;
  }
  auto out = handleExpression(ctx, expression);
  // Cleared even if the handler did not take it, so it cannot reach the next call translated.
  pendingCallTarget_ = nullptr;
  if (!out.Err) makeRawArrayAsTarget(out.Node, target);
  return out;
}

// Fills the call's type arguments from one list of slots. The arguments of a generic receiver
// instance come first and the written ones follow: two on the receiver and one written make three
// slots, with the written one at index 2. Without a receiver type there are just the written ones.
Error Transpiler::handleMethodCallTypeArguments(language::Context& ctx, const Ref<mast::Call>& call,
                                                const jast::List<jast::Ref<jast::Type>>& explicitTypes,
                                                const Ref<mast::Type>& receiverType) {
  const std::size_t explicitCount = explicitTypes ? explicitTypes->size() : 0;
  std::size_t count = explicitCount;
  std::vector<Ref<mast::Type>> slots;
  std::size_t next = 0;
  if (receiverType) {
    auto resolved = mast::ResolveGenericInstanceAndStruct(Scope(), receiverType);
    if (resolved.err) return resolved.err;
    if (resolved.instance) {
      const auto& arguments = resolved.instance->TypeArguments.value_or(std::vector<Ref<mast::Type>>{});
      count += arguments.size();
      slots.assign(count, nullptr);
      for (std::size_t i = 0; i < arguments.size(); ++i) slots[i] = arguments[i];
      next = arguments.size();
    } else if (resolved.structure) {
      count += resolved.structure->TypeParameters ? resolved.structure->TypeParameters->size() : 0;
      if (count > 0) slots.assign(count, nullptr);
    }
  } else {
    slots.assign(explicitCount, nullptr);
  }
  for (std::size_t i = 0; i < explicitCount; ++i) {
    const auto& written = (*explicitTypes)[i];
    auto classType = jast::As<jast::ClassOrInterfaceType>(written);
    if (!classType) return nodeError(ErrNotAClassOrInterfaceType, written.raw());
    // The slots stay empty when the receiver type resolves to neither a generic instance nor a
    // structure. A written type argument then has no place and is an error instead of a write past
    // the end.
    if (next >= slots.size()) return NewInternalError(ErrUnsupportedASTNode, reflect::Any(call->String()));
    slots[next++] = handleClassOrInterfaceResolveType(ctx, classType, IsStubbing());
  }
  for (auto& slot : slots) {
    // A slot that nothing filled becomes Object, the erasure of an unbounded type parameter.
    if (!slot) slot = convertPointerTypes(jast::TypeReferenceClassJavaLangObject());
  }
  if (slots.empty()) {
    // No type arguments are stored as an absent list, not as an empty one.
    call->TypeArguments = std::nullopt;
  } else {
    call->TypeArguments = std::move(slots);
  }
  return nullptr;
}

// Qualifies the method with its owner before the lookup: `length` on `java/lang/String` is
// searched as `java/lang/String//length`. A type with an empty name leaves the bare method name,
// and a receiver type that is not named is an error.
ResolvedFunction Transpiler::handleMethodCallReceiver(const std::string& name, const Ref<mast::Type>& receiverType,
                                                      const mast::List<Ref<mast::Type>>& typeArguments,
                                                      const std::vector<Ref<mast::Expression>>& arguments) {
  auto named = mast::As<mast::TypeNamed>(receiverType);
  if (!named) {
    return {nullptr, std::nullopt, {}, problem(ErrNotATypeNamed, nodeData(receiverType))};
  }
  const std::string typeName = named->TypeName();
  return handleMethodCallResolveOverloads(typeName.empty() ? name : typeName + "//" + name, receiverType, typeArguments,
                                          arguments);
}

// Both kinds of call end up here, with a null `receiverType` for those without a written receiver.
// On success the arguments are the ones to pass, already packed if the function is variadic.
ResolvedFunction Transpiler::handleMethodCallResolveOverloads(const std::string& name, const Ref<mast::Type>& receiverType,
                                                              const mast::List<Ref<mast::Type>>& typeArguments,
                                                              const std::vector<Ref<mast::Expression>>& arguments) {
  auto resolved = getFunction(receiverType, name, typeArguments, arguments);
  if (resolved.Err) return resolved;
  const auto& parameters = resolved.Function->Parameters;
  // Looking at the last parameter is enough, since Java allows a variadic one in no other
  // position.
  if (parameters && !parameters->empty() && mast::As<mast::TypeVariadicParameter>(parameters->back()->Type)) {
    auto packed = boxArgumentsForVariadic(resolved.Function, resolved.Arguments);
    if (packed.Err) {
      // A wrong number of arguments is reported anew under the name that was looked up; other
      // packing errors pass through unchanged.
      if (ContainsError(packed.Err, ErrCallHasIncorrectAmountOfParameters)) {
        return {nullptr, std::nullopt, {}, problem(ErrCallHasIncorrectAmountOfParameters, reflect::Any(name))};
      }
      return {nullptr, std::nullopt, {}, packed.Err};
    }
    resolved.Arguments = std::move(packed.Node);
  }
  return resolved;
}

// Walks outward from `receiver` until a type has `member`. For a class C inside B inside A and a
// method of A, `this` and its outer B are tried first; then the outer of B matches, and the result
// selects the outer instance twice, starting from `this`.
Handled<Ref<mast::Expression>> Transpiler::getReceiverExpressionForMethod(const Ref<mast::Expression>& receiver,
                                                                          const std::string& member) {
  Ref<mast::Expression> current = receiver;
  for (int step = 0; step < kMaxOuterSteps; ++step) {
    auto [type, terr] = mast::ExpressionTypeOf(Scope(), current);
    if (terr) return {nullptr, terr};
    auto [resolved, rerr] = mast::resolve(Scope(), type, mast::kAliasesPointersAndVariadic);
    if (rerr) return {nullptr, rerr};
    auto found = Scope().GetFunctionByName(resolved, member);
    if (found.err) return {nullptr, found.err};
    if (found.function) return {current, nullptr};
    auto outer = outerTypeOfInnerClass(resolved);
    // At a class without an outer one the search is over, and the error names this last type
    // together with the member.
    if (!outer) {
      return {nullptr, problem(ErrUnknownFunction,
                               reflect::Any(std::vector<reflect::Any>{typeData(resolved),
                                                                      reflect::Any(member)}))};
    }
    auto up = MakeNode<mast::ExpressionSelect>(current, std::string(jast::OuterIdentifier));
    // The outer type is searched directly, before the new select has to be typed. If the member is
    // not there, the walk goes on from that select.
    auto inOuter = Scope().GetFunctionByName(outer, member);
    if (inOuter.err) return {nullptr, inOuter.err};
    if (inOuter.function) return {up, nullptr};
    current = up;
  }
  return {nullptr, NewInternalError(ErrUnsupportedASTNode, reflect::Any(member))};
}

// Makes the implicit receiver of a call such as `f()` explicit. It needs `this` in scope, so an
// instance method called where there is none is an error.
Handled<Ref<mast::Expression>> Transpiler::handleMethodCallReceiverExpression(const Ref<mast::Function>& function,
                                                                              const mast::location::CompactFileRange& range) {
  if (!Scope().Get("this")) {
    return {nullptr, problem(ErrUnknownIdentifier, reflect::Any(std::string("this")))};
  }
  const std::string selector = mast::FunctionName(function->Name);
  auto receiver = getReceiverExpressionForMethod(jast::ThisIdentifier(), selector);
  if (receiver.Err) return receiver;
  // The guard goes around the instance finally chosen, which may be an outer one, and not around
  // `this` at the start of the path.
  auto guarded = ensureNotNil(receiver.Node);
  if (guarded.Err) return {nullptr, guarded.Err};
  auto out = MakeNode<mast::ExpressionSelect>(guarded.Expression, selector);
  // The added receiver has no text of its own in the source, so the select takes the range of the
  // method's name.
  out->SetCompactFileRange(range);
  return {out, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
