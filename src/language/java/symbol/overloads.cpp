// Overload resolution: the candidates of a call by plain name, their applicability
// with the conversions the arguments need, the most specific one, the packing of
// variadic arguments, and constructors by class path.

#include <algorithm>

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/transpiler.h"
#include "language/java/symbol/type_inference.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

std::size_t parameterCount(const mast::Function& f) { return f.Parameters ? f.Parameters->size() : 0; }

// Looks at the last parameter alone, the one place where Java allows a variadic one.
bool isVariadic(const mast::Function& f) {
  return f.Parameters && !f.Parameters->empty() && mast::As<mast::TypeVariadicParameter>(f.Parameters->back()->Type);
}

// The data of a call's problem: receiver type, name, type arguments, arguments.
reflect::Any callData(const Ref<mast::Type>& receiver, const std::string& name,
                      const mast::List<Ref<mast::Type>>& typeArguments, const std::vector<Ref<mast::Expression>>& arguments) {
  std::vector<Ref<mast::Node>> argumentNodes(arguments.begin(), arguments.end());
  std::vector<Ref<mast::Node>> typeNodes;
  // A diamond's open slots are null.
  if (typeArguments) std::copy_if(typeArguments->begin(), typeArguments->end(), std::back_inserter(typeNodes),
                                  [](const Ref<mast::Type>& t) { return static_cast<bool>(t); });
  return reflect::Any(std::vector<reflect::Any>{typeData(receiver), reflect::Any(name),
                                                reflect::Any(typeNodes), reflect::Any(argumentNodes)});
}

// A class that can have objects implements every abstract method it inherits: the
// method of its own or of a super class overrides the abstract one, which is no
// candidate of its own (`Comparable<Money>.compareTo(T)` beside
// `Money.compareTo(Money)`).
void DropOverriddenAbstractMethods(const mast::Scope& scope, const Ref<mast::Type>& receiver,
                                   std::vector<Ref<mast::Function>>& candidates) {
  if (!receiver) return;
  auto [cls, err] = mast::ResolveStruct(scope, receiver);
  // In an interface or abstract class the abstract method may be the very one being called, so its
  // candidates stay. A receiver that does not resolve to a class also leaves the list as it is.
  if (err || !cls || cls->IsInterface() || cls->IsAbstract()) return;
  std::vector<Ref<mast::Function>> kept;
  for (const auto& f : candidates) {
    if (f && f->Modifier.IsAbstract()) continue;
    kept.push_back(f);
  }
  // If nothing but abstract methods was found, the list stays whole so that the call can still be
  // resolved.
  if (!kept.empty()) candidates = std::move(kept);
}

}  // namespace

// Collects the candidates by plain name, drops overridden abstract ones and lets
// matchOverloadingFunction choose. Only when that finds nothing applicable does it look for the
// reason to report.
ResolvedFunction Transpiler::getFunction(const Ref<mast::Type>& receiver, const std::string& name,
                                         const mast::List<Ref<mast::Type>>& typeArguments,
                                         const std::vector<Ref<mast::Expression>>& arguments) {
  auto [candidates, err] = Scope().GetFunctionsByNameWithoutMangling(receiver, name);
  if (err) return {nullptr, std::nullopt, {}, err};
  DropOverriddenAbstractMethods(Scope(), receiver, candidates);
  auto matched = matchOverloadingFunction(candidates, receiver, typeArguments, arguments);
  // An error here, an ambiguous call included, is final; a result with neither function nor error
  // means that no candidate was applicable.
  if (matched.Err || matched.Function) return matched;
  // An array given for a class parameter is what the model cannot take, not a missing
  // method.
  for (const auto& f : candidates) {
    const auto parameters = f ? f->Parameters.value_or(std::vector<Ref<mast::Variable>>{}) : std::vector<Ref<mast::Variable>>{};
    // Only candidates with the same number of parameters can explain the failure argument by
    // argument.
    if (parameters.size() != arguments.size()) continue;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (Error refused = ArrayInClassSlot(Scope(), parameters[i]->Type, arguments[i])) {
        return {nullptr, std::nullopt, {}, refused};
      }
    }
  }
  return {nullptr, std::nullopt, {},
          NewProblemWithErrorSeverity(ErrUnknownFunction, callData(receiver, name, typeArguments, arguments))};
}

// Sorts the applicable candidates into phases, takes the first phase that has some and keeps those
// that no other one beats. One survivor is the answer, more are an ambiguous call, and no
// applicable candidate gives an empty result.
ResolvedFunction Transpiler::matchOverloadingFunction(std::vector<Ref<mast::Function>>& candidates,
                                                      const Ref<mast::Type>& receiver,
                                                      const mast::List<Ref<mast::Type>>& typeArguments,
                                                      const std::vector<Ref<mast::Expression>>& arguments) {
  // Java's phases (JLS 15.12.2): the candidates that need no boxing, then those that
  // box or unbox, then the variadic ones; the first phase with candidates decides.
  std::vector<Ref<mast::Function>> phases[3];
  // The maps hold what the check found for each candidate, keyed by its node, so that the winner's
  // converted arguments and types need not be worked out again.
  std::map<const mast::Node*, std::vector<Ref<mast::Expression>>> argumentsOf;
  std::map<const mast::Node*, std::vector<Ref<mast::Type>>> typeArgumentsOf;
  std::map<const mast::Node*, Applicability> checksOf;
  auto typeList = [](const std::vector<Ref<mast::Type>>& types) -> mast::List<Ref<mast::Type>> {
    if (types.empty()) return std::nullopt;
    return types;
  };
  for (const auto& f : candidates) {
    if (!f) continue;
    auto check = checkFunctionApplicability(f, receiver, typeArguments, arguments);
    // An error while checking one candidate ends the whole resolution; a candidate that merely
    // does not fit is skipped further down.
    if (check.Err) return {nullptr, std::nullopt, {}, check.Err};
    // A fixed candidate that takes the arguments without conversion wins at once: for an int
    // argument, f(int) is returned without being compared with f(long).
    if (check.allTypesAreEqual && !isVariadic(*f)) {
      return {f, typeList(check.callTypeArguments), arguments, nullptr, check.parameterTypes, check.uninferred};
    }
    if (!check.isApplicable) continue;
    // For an int argument, f(long) lands in phase 0, f(Integer) in phase 1 and f(int...) in phase
    // 2, so f(long) is chosen if all three exist.
    phases[isVariadic(*f) ? 2 : check.needsBoxing ? 1 : 0].push_back(f);
    // An empty converted list means that no argument needed a conversion, so the original ones are
    // used.
    argumentsOf[f.raw()] = check.argumentsConverted.empty() ? arguments : check.argumentsConverted;
    typeArgumentsOf[f.raw()] = check.callTypeArguments;
    // The check is moved away here, which is why its other fields are read before this statement.
    checksOf[f.raw()] = std::move(check);
  }
  const auto* phase = &phases[0];
  if (phase->empty()) phase = &phases[1];
  if (phase->empty()) phase = &phases[2];
  if (phase->empty()) return {};
  const auto& applicable = *phase;
  std::vector<Ref<mast::Function>> minima;
  for (const auto& f : applicable) {
    bool beaten = false;
    for (const auto& g : applicable) {
      if (f == g) continue;
      auto compared = compareFunctionSpecificity(f, g);
      if (compared.Err) return {nullptr, std::nullopt, {}, compared.Err};
      // A positive result says that g is the more specific. Equal or incomparable candidates do
      // not beat each other, so both stay and the call ends as ambiguous.
      if (compared.success && compared.result > 0) {
        beaten = true;
        break;
      }
    }
    if (!beaten) minima.push_back(f);
  }
  // A deferred argument fits every reference parameter: only a call that one overload
  // alone takes is chosen with it.
  if (applicable.size() > 1 && std::any_of(applicable.begin(), applicable.end(), [&](const Ref<mast::Function>& f) {
        return checksOf[f.raw()].takesDeferredCall;
      })) {
    return {nullptr, std::nullopt, {}, NewProblemWithErrorSeverity(ErrCallAmbiguous, reflect::Any(std::string(
                                                                      "a generic call as an argument of an overloaded method")))};
  }
  if (minima.size() == 1) {
    const auto* chosen = minima.front().raw();
    return {minima.front(), typeList(typeArgumentsOf[chosen]), argumentsOf[chosen], nullptr,
            checksOf[chosen].parameterTypes, checksOf[chosen].uninferred};
  }
  // Sorting makes the reported order independent of the order of lookup. The list belongs to the
  // caller, which sees the new order too.
  std::sort(candidates.begin(), candidates.end(),
            [](const Ref<mast::Function>& a, const Ref<mast::Function>& b) { return mast::CompareNodes(a.raw(), b.raw()) < 0; });
  std::vector<Ref<mast::Node>> candidateNodes(candidates.begin(), candidates.end());
  std::vector<Ref<mast::Node>> argumentNodes(arguments.begin(), arguments.end());
  return {nullptr, std::nullopt, {},
          NewProblemWithErrorSeverity(ErrCallAmbiguous, reflect::Any(std::vector<reflect::Any>{
                                                            reflect::Any(candidateNodes), reflect::Any(argumentNodes)}))};
}

// Tests the arguments one after another, from the cheapest answer to the dearest: waiting lambdas
// and calls, null, equal types, compatible generic instances, boxing, and last casts and widening.
// An empty result means that the candidate does not fit, while Err reports that the question could
// not be answered.
Transpiler::Applicability Transpiler::checkFunctionApplicability(const Ref<mast::Function>& f,
                                                                 const Ref<mast::Type>& receiver,
                                                                 const mast::List<Ref<mast::Type>>& typeArguments,
                                                                 const std::vector<Ref<mast::Expression>>& arguments) {
  Applicability out;
  const bool variadic = isVariadic(*f);
  const std::size_t parameters = parameterCount(*f);
  // A fixed candidate with another number of parameters is ruled out before any type is resolved.
  if (arguments.size() != parameters && !variadic) return out;
  auto resolved = resolveTypeGenericMethodParametersAndArguments(f, receiver, typeArguments, arguments);
  if (resolved.Err) return {false, false, false, {}, {}, resolved.Err};
  out.callTypeArguments = resolved.callTypeArguments;
  out.parameterTypes = resolved.parameterTypesResolved;
  out.uninferred = resolved.uninferred;
  // Starts out true and is cleared by an argument that is converted or whose type is still open.
  out.allTypesAreEqual = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto& argument = arguments[i];
    auto [argumentType, terr] = mast::ExpressionTypeOf(Scope(), argument);
    if (terr) return {false, false, false, {}, {}, terr};
    if (argumentType && mast::As<mast::TypeUnsupported>(argumentType)) {
      return {false, false, false, {}, {}, NewInternalError(ErrEncounteredTypeUnsupportedNode, nodeData(argumentType))};
    }
    // With f(int, String...) there are two parameters, so index 0 is matched by position and index
    // 1 onwards against the element type String.
    const bool inVariadicZone = variadic && i + 1 >= parameters;
    Ref<mast::Type> parameterType;
    Ref<mast::Type> withPointers;
    if (!inVariadicZone) {
      if (i >= resolved.parameterTypesResolved.size()) return {};
      parameterType = resolved.parameterTypesResolved[i];
      withPointers = resolved.parameterTypesResolvedWithPointers[i];
    } else {
      auto last = mast::As<mast::TypeVariadicParameter>(resolved.parameterTypesResolved.back());
      if (!last) return {false, false, false, {}, {}, NewInternalError(ErrMalformedData, nodeData(f))};
      auto [element, eerr] = last->VariadicElementType();
      if (eerr) return {false, false, false, {}, {}, eerr};
      parameterType = element;
      withPointers = resolved.parameterTypesResolvedWithPointers.back();
      auto argumentArray = mast::As<mast::TypeArray>(argumentType);
      // A String[] given alone for `String...` is the array itself. An int[] given for `int[]...`
      // equals the element type, so it stays a single element.
      if (argumentArray && mast::CompareNodes(argumentType.raw(), element.raw()) != 0 && arguments.size() == parameters) {
        parameterType = last->Type;  // the whole array in place of the trailing values
      } else if (mast::As<mast::TypeVariadicParameter>(argumentType)) {
        // A variadic parameter handed on to another variadic call is compared as a whole, not as
        // one element.
        parameterType = last;
      }
    }
    if (auto lambda = pendingLambdas_.find(Ref<mast::Node>(argument)); lambda != pendingLambdas_.end()) {
      // A lambda fits a functional interface whose method takes as many parameters;
      // its body is translated once the call is chosen.
      if (inVariadicZone) return {};
      auto fits = lambdaFits(parameterType, lambda->second);
      if (fits.Err) return {false, false, false, {}, {}, fits.Err};
      if (!fits.Node) return {};
      // An open lambda must not count as an exact match, or matchOverloadingFunction would pick
      // this candidate without looking at the others.
      out.allTypesAreEqual = false;
      continue;
    }
    if (pendingCalls_.count(Ref<mast::Node>(argument))) {
      // Its type waits for this parameter's: any reference parameter may take it, so
      // the choice must not rest on it (see matchOverloadingFunction).
      if (inVariadicZone) return {};
      // A parameter that cannot be null, such as an int, cannot take a value whose type is still
      // an open reference.
      auto [nilable, nerr] = mast::IsNilable(Scope(), parameterType);
      if (nerr) return {false, false, false, {}, {}, nerr};
      if (!nilable) return {};
      out.takesDeferredCall = true;
      out.allTypesAreEqual = false;
      continue;
    }
    if (mast::As<mast::Nil>(argument)) {
      if (variadic && arguments.size() == parameters) continue;
      auto [nilable, nerr] = mast::IsNilable(Scope(), parameterType);
      if (nerr) return {false, false, false, {}, {}, nerr};
      // Null rules out a candidate whose parameter cannot hold it, such as f(int).
      if (!nilable) return {};
      continue;
    }
    if (mast::CompareNodes(parameterType.raw(), argumentType.raw()) == 0) continue;
    if (auto instance = mast::As<mast::TypeGenericInstance>(withPointers)) {
      // Compatible instances are passed on unchanged; incompatible ones go on to the conversions
      // below, which may still accept the argument.
      auto compatible = mast::IsCompatibleType(Scope(), instance, argumentType);
      // The declared instance names the method's own type parameters, which only the
      // resolution's levels knew: the instance with them bound answers instead.
      auto bound = mast::As<mast::TypeGenericInstance>(mast::ResolvePointer(parameterType));
      if (compatible.second && bound) compatible = mast::IsCompatibleType(Scope(), bound, argumentType);
      if (compatible.second) return {false, false, false, {}, {}, compatible.second};
      if (compatible.first) continue;
    } else if (mast::CompareNodes(withPointers.raw(), argumentType.raw()) == 0) {
      continue;
    }
    auto [parameterPrimitive, pperr] = mast::resolve(Scope(), parameterType, mast::kAliasesPointersAndVariadic);
    if (pperr) return {false, false, false, {}, {}, pperr};
    auto [argumentPrimitive, aperr] = mast::resolve(Scope(), argumentType, mast::kAliasesPointersAndVariadic);
    if (aperr) return {false, false, false, {}, {}, aperr};
    // Boxing is needed when exactly one side is primitive: int to Integer sets the flag, int to
    // long does not. The flag moves the candidate into the second phase.
    if (static_cast<bool>(mast::As<mast::TypePrimitive>(parameterPrimitive)) !=
        static_cast<bool>(mast::As<mast::TypePrimitive>(argumentPrimitive))) {
      out.needsBoxing = true;
    }
    // Boxing is tried first, and casts with widening only if it yields no node. If both yield
    // none, the candidate does not fit, which is no error.
    auto converted = insertTypeBoxingConversion(parameterType, argument);
    if (converted.Err) return {false, false, false, {}, {}, converted.Err};
    if (!converted.Node) {
      converted = insertTypeCastsConversionAndPromotion(parameterType, argument,
                                                         javaConversionAndPromotionWideningPrimitiveConversion);
      if (converted.Err) return {false, false, false, {}, {}, converted.Err};
    }
    if (!converted.Node) return {};
    // The copy is made at the first conversion, so positions stay aligned and an empty list keeps
    // its meaning of no conversion. The loop goes on reading the original arguments.
    if (out.argumentsConverted.empty()) out.argumentsConverted = arguments;
    out.argumentsConverted[i] = converted.Node;
    out.allTypesAreEqual = false;
  }
  // Trailing arguments are still separate at this point; packing them into an array is left to
  // boxArgumentsForVariadic.
  out.isApplicable = true;
  return out;
}

// Finds the type for one type parameter by asking each argument in turn, and they must all agree.
// For `<T> f(T a, T b)`, two Strings give String, while a String and an Integer give an empty
// result, since no common supertype is sought.
Handled<Ref<mast::Type>> Transpiler::inferTypeArgumentFromArguments(const mast::Function& f, const std::string& parameter,
                                                                    const std::vector<Ref<mast::Expression>>& arguments) {
  const auto parameters = f.Parameters.value_or(std::vector<Ref<mast::Variable>>{});
  Ref<mast::Type> inferred;
  for (std::size_t i = 0; i < parameters.size() && i < arguments.size(); ++i) {
    Ref<mast::Type> declaredType = parameters[i] ? parameters[i]->Type : nullptr;
    // A parameter T[] takes the element type of its argument's array (String[] makes
    // T String), as Java arrays of a class are arrays of its supertypes.
    auto declaredArray = mast::As<mast::TypeArray>(declaredType);
    if (declaredArray) {
      declaredType = declaredArray->Type;
      // Class elements may stand behind a pointer; without this step the name test below would not
      // see the reference to the parameter.
      if (auto pointer = mast::As<mast::TypePointer>(declaredType)) declaredType = pointer->Type;
    }
    // Null fits any reference type and so says nothing about the parameter.
    if (mast::As<mast::Nil>(arguments[i])) continue;
    auto declared = mast::As<mast::TypeReference>(declaredType);
    if (!declared || declared->Name != parameter) {
      // A generic instance that holds the parameter (`ToIntFunction<T>`) takes it from
      // the argument's instance.
      if (declaredArray) continue;
      auto [type, err] = mast::ExpressionTypeOf(Scope(), arguments[i]);
      if (err) return {nullptr, err};
      Error ierr;
      auto implied = ImpliedByArgument(Scope(), declaredType, type, parameter, ierr);
      if (ierr) return {nullptr, ierr};
      if (!implied) continue;
      if (inferred && inferred->Compare(implied.raw()) != 0) return {};
      inferred = implied;
      continue;
    }
    auto [type, err] = mast::ExpressionTypeOf(Scope(), arguments[i]);
    if (err) return {nullptr, err};
    if (!type) continue;
    if (declaredArray) {
      auto array = mast::As<mast::TypeArray>(type);
      // A primitive array is no T[]; no call of one compiles.
      if (!array || !array->Type || mast::As<mast::TypePrimitive>(array->Type)) return {};
      type = array->Type;
    }
    if (auto primitive = mast::As<mast::TypePrimitive>(type)) {
      // A type argument cannot be primitive, so an int argument makes T java/lang/Integer.
      const std::string boxed = boxedClassOf(primitive);
      // Without the wrapper class (no standard library) nothing is inferred.
      if (boxed.empty() || Scope().GetType(boxed).second) return {};
      type = convertPointerTypes(MakeNode<mast::TypeReference>(boxed));
    }
    // The first argument that disagrees with an earlier one ends the inference without a result,
    // and the caller tries its other sources.
    if (inferred && inferred->Compare(type.raw()) != 0) return {};
    inferred = type;
  }
  return {inferred, nullptr};
}

// Works in two stages: it first settles a type argument for each type parameter of the function,
// then binds them in the scope and resolves the parameter types under those bindings. The scope is
// left as it was found, on failure as well.
Transpiler::ParameterTypes Transpiler::resolveTypeGenericMethodParametersAndArguments(
    const Ref<mast::Function>& f, const Ref<mast::Type>& receiver, const mast::List<Ref<mast::Type>>& typeArguments,
    const std::vector<Ref<mast::Expression>>& arguments) {
  ParameterTypes out;
  // Every level entered here is left on every way out.
  std::vector<std::function<void()>> exits;
  struct Exits {
    std::vector<std::function<void()>>& list;
    ~Exits() {
      // Levels are left in the reverse order of entry, because they nest. The guard is declared
      // after the list it reads, so it runs while the list still exists.
      for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
    }
  } leave{exits};
  // Partial results are cleared, so a caller that sees Err finds no half-filled lists beside it.
  auto fail = [&](Error err) {
    out = {};
    out.Err = std::move(err);
    return out;
  };

  Ref<mast::Type> owner = receiver;
  if (auto pointer = mast::As<mast::TypePointer>(owner)) owner = pointer->Type;
  if (auto ts = mast::As<mast::TypeStruct>(owner)) {
    if (Error err = ts->ScopeVisit(Scope())) return fail(err);
    // An exit is registered only after its visit has succeeded, so a level that was not entered is
    // not left.
    exits.push_back([this, ts] { ts->ScopeExit(Scope()); });
  }
  auto lookup = Scope().GetFunctionByName(receiver, f->Name);
  if (lookup.err) return fail(lookup.err);
  const auto& effective = lookup.effectiveReceiverType;

  if (f->TypeParameters && !f->TypeParameters->empty()) {
    // The type parameters of the receiver's class come before the function's own. With a
    // Map<String, Integer> receiver and a function that adds R, slots 0 and 1 come from the
    // receiver and slot 2 from the first written argument.
    std::size_t fromReceiver = effective && effective->TypeArguments ? effective->TypeArguments->size() : 0;
    std::size_t explicitCount = typeArguments ? typeArguments->size() : 0;
    for (std::size_t i = 0; i < f->TypeParameters->size(); ++i) {
      Ref<mast::Type> slot;
      if (i < fromReceiver) {
        slot = (*effective->TypeArguments)[i];
      } else if (i - fromReceiver < explicitCount) {
        slot = (*typeArguments)[i - fromReceiver];
      }
      // A diamond leaves its class's slots empty among written ones.
      const bool open = explicitCount == 0 || i - fromReceiver < explicitCount;
      // Inference fills an empty slot only beyond the receiver's part, and only if no list was
      // written or the list reaches that far. Below the receiver's part the unsigned subtraction
      // wraps, so the test on the index has to stay.
      if (!slot && i >= fromReceiver && open && (*f->TypeParameters)[i]) {
        const std::string& name = (*f->TypeParameters)[i]->Name;
        auto inferred = inferTypeArgumentFromArguments(*f, name, arguments);
        if (inferred.Err) return fail(inferred.Err);
        slot = inferred.Node;
        // The arguments have the first word; the call's target is asked only when they say nothing
        // and the function has a single return type.
        if (!slot && callTarget_ && f->Returns && f->Returns->size() == 1 && (*f->Returns)[0]) {
          Error terr;
          slot = ImpliedByTarget(Scope(), (*f->Returns)[0]->Type, callTarget_, name, terr);
          if (terr) return fail(terr);
        }
        // Object will fill this slot, and the recorded name lets the caller tell that fallback
        // from an Object that was really inferred.
        if (!slot) out.uninferred.insert(name);
      }
      if (slot) {
        // Resolved before the function's own type parameters are bound below, so a name in the
        // slot cannot be taken for one of them.
        auto [r, rerr] = mast::resolveNested(Scope(), slot, mast::kNestedAsReferences);
        if (rerr) return fail(rerr);
        slot = r;
      } else {
        slot = convertPointerTypes(jast::TypeReferenceClassJavaLangObject());
      }
      out.callTypeArguments.push_back(slot);
    }
  }
  // Entered only after the slots are settled and before the function's own level, whose bindings
  // therefore lie innermost.
  if (effective) {
    if (Error err = effective->ScopeVisit(Scope())) return fail(err);
    exits.push_back([this, effective] { effective->ScopeExit(Scope()); });
  }
  if (f->TypeParameters && !f->TypeParameters->empty()) {
    Scope().Push();
    exits.push_back([this] { Scope().Pop(); });
    for (std::size_t i = 0; i < f->TypeParameters->size(); ++i) {
      const auto& parameter = (*f->TypeParameters)[i];
      // The loop above adds one type argument per type parameter, so both lists share their index.
      if (!parameter || !out.callTypeArguments[i]) continue;
      // A function may declare a type parameter with the name of its class's one; the later entry,
      // the function's own, replaces the earlier.
      if (Scope().GetLocal(parameter->Name)) Scope().UnsafeRemoveLocal(parameter->Name);
      Scope().Add(parameter->Name, out.callTypeArguments[i]);
    }
  }
  // Fills two lists of equal length, the second resolved from the declared type without the nested
  // step; checkFunctionApplicability reads both at the same index.
  for (const auto& parameter : f->Parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
    Ref<mast::Type> type = parameter->Type;
    Ref<mast::Type> nestedOf = type;
    auto variadic = mast::As<mast::TypeVariadicParameter>(type);
    if (variadic) nestedOf = variadic->Type;
    auto [nested, nerr] = mast::resolveNested(Scope(), nestedOf, mast::kNestedAsReferences);
    if (nerr) return fail(nerr);
    if (variadic) {
      // The variadic wrapper is put back around the resolved type, because
      // checkFunctionApplicability recognises the trailing zone's parameter by it.
      auto wrapped = MakeNode<mast::TypeVariadicParameter>(nested);
      wrapped->SetCompactFileRange(parameter->CompactFileRange);
      nested = wrapped;
    }
    out.parameterTypesResolved.push_back(nested);
    auto [pointers, perr] = mast::resolve(Scope(), type, mast::kAliasesPointersAndVariadic);
    if (perr) return fail(perr);
    out.parameterTypesResolvedWithPointers.push_back(pointers);
  }
  return out;
}

// A result of -1 means that a is more specific, 1 that b is and 0 that they are equal; without
// success the two cannot be ranked. The types compared are the declared ones, not those bound for
// the call.
Transpiler::Specificity Transpiler::compareFunctionSpecificity(const Ref<mast::Function>& a, const Ref<mast::Function>& b) {
  const bool va = isVariadic(*a), vb = isVariadic(*b);
  // A function with fixed parameters is more specific than a variadic one, whatever their types.
  if (va != vb) return {true, va ? 1 : -1, nullptr};
  if (parameterCount(*a) != parameterCount(*b)) return {};
  bool aCan = true, bCan = true;
  for (std::size_t i = 0; i < parameterCount(*a); ++i) {
    auto compared = compareTypeSpecificity((*a->Parameters)[i]->Type, (*b->Parameters)[i]->Type);
    if (compared.Err) return {false, 0, compared.Err};
    if (!compared.success) return {};
    if (compared.result > 0) aCan = false;
    if (compared.result < 0) bCan = false;
    // Each side must be at least as specific in every position. For f(int, long) and f(long, int)
    // the first position favours one and the second the other, so neither wins.
    if (!aCan && !bCan) return {};
  }
  if (aCan && bCan) return {true, 0, nullptr};
  return {true, aCan ? -1 : 1, nullptr};
}

// Uses the same signs for a single pair of types. Variadic wrappers and pointers are removed
// first, so `String...` is ranked by String.
Transpiler::Specificity Transpiler::compareTypeSpecificity(const Ref<mast::Type>& a, const Ref<mast::Type>& b) {
  auto elementOf = [](const Ref<mast::Type>& t) -> std::pair<Ref<mast::Type>, Error> {
    if (auto v = mast::As<mast::TypeVariadicParameter>(t)) return v->VariadicElementType();
    return {t, nullptr};
  };
  auto [ea, aerr] = elementOf(a);
  if (aerr) return {false, 0, aerr};
  auto [eb, berr] = elementOf(b);
  if (berr) return {false, 0, berr};
  auto [ra, raerr] = mast::resolve(Scope(), ea, mast::kPointersAndVariadic);
  if (raerr) return {false, 0, raerr};
  auto [rb, rberr] = mast::resolve(Scope(), eb, mast::kPointersAndVariadic);
  if (rberr) return {false, 0, rberr};
  if (mast::CompareNodes(ra.raw(), rb.raw()) == 0) return {true, 0, nullptr};
  auto pa = mast::As<mast::TypePrimitive>(ra);
  auto pb = mast::As<mast::TypePrimitive>(rb);
  if (pa && pb) {
    // Java's subtyping of primitives (JLS 4.10.1): the type that widens to the
    // other is the more specific, so f(long) beats f(float) and f(double) for an int.
    if (isWideningPrimitiveConversion(pa, pb)) return {true, -1, nullptr};
    if (isWideningPrimitiveConversion(pb, pa)) return {true, 1, nullptr};
    return {};
  }
  auto sa = mast::As<mast::TypeStruct>(ra);
  auto sb = mast::As<mast::TypeStruct>(rb);
  if (sa && sb) {
    // Every class and interface is a subtype of java/lang/Object.
    if (sb->Name == "java/lang/Object") return {true, -1, nullptr};
    // Both sides cannot be Object here, since equal types have already returned.
    if (sa->Name == "java/lang/Object") return {true, 1, nullptr};
    auto [aBelow, ierr] = mast::InheritsOrImplements(Scope(), sa, sb);
    if (ierr) return {false, 0, ierr};
    if (aBelow) return {true, -1, nullptr};
    auto [bBelow, jerr] = mast::InheritsOrImplements(Scope(), sb, sa);
    if (jerr) return {false, 0, jerr};
    if (bBelow) return {true, 1, nullptr};
    return {};
  }
  // A primitive beside a class, as in f(int) and f(Object), is merely not rankable. Two different
  // types that are neither primitive nor class are reported as an error.
  if (pa || pb || sa || sb) return {};
  return {false, 0, NewInternalError(ErrUnsupportedType, reflect::Any(std::vector<Ref<mast::Node>>{ra, rb}))};
}

// Turns the trailing arguments of a variadic call into the single array the function receives; the
// fixed ones pass through in front of it, unchanged.
Handled<std::vector<Ref<mast::Expression>>> Transpiler::boxArgumentsForVariadic(
    const Ref<mast::Function>& f, const std::vector<Ref<mast::Expression>>& arguments) {
  auto [fixed, element, trailing, err] = f->VariadicParameters(mast::List<Ref<mast::Expression>>(arguments));
  if (err) return {{}, err};
  std::vector<Ref<mast::Expression>> out = fixed.value_or(std::vector<Ref<mast::Expression>>{});
  const auto rest = trailing.value_or(std::vector<Ref<mast::Expression>>{});
  // The caller's scope knows no type parameter of the callee (T... of Arrays.asList):
  // the array takes the parameter's bound, its erasure.
  if (auto reference = mast::As<mast::TypeReference>(element); reference && f->TypeParameters) {
    for (const auto& parameter : *f->TypeParameters) {
      if (!parameter || parameter->Name != reference->Name) continue;
      // For `<T extends Number> f(T...)` the array holds Number, and for a plain `<T>` it holds
      // pointers to Object.
      element = parameter->Extends ? parameter->Extends
                                   : Ref<mast::Type>(MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>("java/lang/Object")));
      break;
    }
  }
  // Builds a new type node per use and reads the element when called, after the replacement above.
  auto arrayType = [&] { return MakeNode<mast::TypeArray>(element, mast::TypeInteger32, 0); };
  // A call without trailing values passes an array of length zero, not null, as Java does.
  if (rest.empty()) {
    out.push_back(MakeNode<mast::Make>(arrayType(), MakeNode<mast::Literal>(mast::TypeInteger32, std::string("0"))));
    return {out, nullptr};
  }
  // A lone array is taken as the array itself unless its type equals the element type: a String[]
  // for `String...` passes through, an int[] for `int[]...` is wrapped. An argument without a type
  // passes through too.
  if (rest.size() == 1) {
    auto [type, terr] = mast::ExpressionTypeOf(Scope(), rest.front());
    if (terr) return {{}, terr};
    if (!type || (mast::CompareNodes(type.raw(), element.raw()) != 0 &&
                  (mast::As<mast::TypeArray>(type) || mast::As<mast::TypeVariadicParameter>(type)))) {
      out.push_back(rest.front());
      return {out, nullptr};
    }
  }
  out.push_back(MakeNode<mast::LiteralComposite>(arrayType(), rest));
  return {out, nullptr};
}

// Constructors are functions named by the class path and the class's own name, such as p/T//T for
// p/T, so the choice among them is left to getFunction.
ResolvedFunction Transpiler::getConstructor(const std::string& classPath, const mast::List<Ref<mast::Type>>& typeArguments,
                                            const std::vector<Ref<mast::Expression>>& arguments) {
  auto [type, err] = Scope().GetType(classPath);
  if (err) return {nullptr, std::nullopt, {}, err};
  Ref<mast::Type> base = type;
  // A generic class may resolve to an instance; the check for a named type has to look at the
  // class beneath it.
  if (auto instance = mast::As<mast::TypeGenericInstance>(base)) base = instance->Type;
  auto named = mast::As<mast::TypeNamed>(base);
  if (!named) return {nullptr, std::nullopt, {}, NewInternalError(ErrUnsupportedType, nodeData(type))};
  return getFunction(MakeNode<mast::TypeReference>(classPath),
                     classPath + "//" + mast::FunctionName(classPath), typeArguments, arguments);
}

}  // namespace kelvatrix::language::java::symbol
