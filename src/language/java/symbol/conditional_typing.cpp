// The one type of a conditional expression.

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/body_problems.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// The byte, short or char of a primitive or of its wrapper, else null.
Ref<mast::TypePrimitive> constantRuleType(const Ref<mast::Type>& t) {
  auto primitive = mast::As<mast::TypePrimitive>(t);
  if (!primitive) {
    const auto& boxes = jast::JavaBoxedTypeToPrimitiveType();
    auto found = boxes.find(typeNameOf(t));
    if (found == boxes.end()) return nullptr;
    primitive = found->second;
  }
  const bool small = (primitive->Kind == "int" && primitive->Size < 32) || primitive->Kind == "char";
  return small ? primitive : nullptr;
}

// Every class and interface `cls` is, itself first, nearest first.
std::pair<std::vector<Ref<mast::TypeStruct>>, Error> supertypesOf(const mast::Scope& scope, const Ref<mast::TypeStruct>& cls) {
  std::vector<Ref<mast::TypeStruct>> out{cls};
  for (std::size_t i = 0; i < out.size() && i < 256; ++i) {
    for (const auto* list : {&out[i]->Inherits, &out[i]->Implements}) {
      for (const auto& t : list->value_or(std::vector<Ref<mast::Type>>{})) {
        // A supertype the run cannot see is no candidate: the bound found without it
        // is a supertype of the true one, so a use it lacks fails to translate.
        if (!t || mast::As<mast::TypeUnsupported>(t)) continue;
        auto [super, err] = mast::ResolveStruct(scope, t);
        if (err) {
          if (ContainsError(err, ErrUnsupportedType) || ContainsError(err, ErrEncounteredTypeUnsupportedNode)) continue;
          return {{}, err};
        }
        if (!super) continue;
        bool seen = false;
        for (const auto& s : out) seen = seen || s->Name == super->Name;
        if (!seen) out.push_back(super);
      }
    }
  }
  return {std::move(out), nullptr};
}

bool isOrIsBelow(const mast::Scope& scope, const Ref<mast::TypeStruct>& t, const Ref<mast::TypeStruct>& super, Error& err) {
  if (t->Name == super->Name) return true;
  auto [below, berr] = mast::InheritsOrImplements(scope, t, super);
  if (berr) err = berr;
  return below;
}

// The least upper bound of two classes (JLS 4.10.4) as one class: of the supertypes
// both have, the ones below no other; a class among them stands for the intersection
// (its interfaces are the others'). Several interfaces alone have no one type: none.
std::pair<Ref<mast::TypeStruct>, Error> leastUpperBound(const mast::Scope& scope, const Ref<mast::TypeStruct>& a,
                                                        const Ref<mast::TypeStruct>& b, std::vector<std::string>& ties) {
  auto [supertypes, err] = supertypesOf(scope, a);
  if (err) return {nullptr, err};
  std::vector<Ref<mast::TypeStruct>> common;
  for (const auto& s : supertypes) {
    // A generic supertype needs type arguments the branches may not share.
    if (s->TypeParameters && !s->TypeParameters->empty()) continue;
    if (s->Name == "java/lang/Object") continue;
    Error berr;
    if (isOrIsBelow(scope, b, s, berr)) common.push_back(s);
    if (berr) return {nullptr, berr};
  }
  std::vector<Ref<mast::TypeStruct>> nearest;
  for (const auto& c : common) {
    bool above = false;
    for (const auto& d : common) {
      if (d == c) continue;
      Error berr;
      above = above || isOrIsBelow(scope, d, c, berr);
      if (berr) return {nullptr, berr};
    }
    if (!above) nearest.push_back(c);
  }
  Ref<mast::TypeStruct> chosen;
  for (const auto& n : nearest) {
    if (!n->Modifier.Has(mast::ModifierInterface)) chosen = n;
  }
  if (!chosen && nearest.size() == 1) chosen = nearest.front();
  if (!chosen && nearest.size() > 1) {
    for (const auto& n : nearest) ties.push_back(jast::ReadableSymbolName(n->Name));
    return {nullptr, nullptr};
  }
  if (!chosen) {
    auto [object, oerr] = mast::ResolveStruct(scope, jast::TypeReferenceClassJavaLangObject());
    if (oerr) return {nullptr, oerr};
    chosen = object;
  }
  return {chosen, nullptr};
}

// The class of a reference branch: a String for the model's string.
std::pair<Ref<mast::TypeStruct>, Error> branchClass(const mast::Scope& scope, const Ref<mast::Type>& t) {
  if (auto p = mast::As<mast::TypePrimitive>(t); p && p->Kind == "string") {
    return mast::ResolveStruct(scope, MakeNode<mast::TypeReference>(std::string("java/lang/String")));
  }
  auto [resolved, err] = mast::resolve(scope, t, mast::kAliasesPointersAndVariadic);
  if (err) return {nullptr, err};
  if (!mast::As<mast::TypeStruct>(resolved)) return {nullptr, nullptr};
  return {mast::As<mast::TypeStruct>(resolved), nullptr};
}

}  // namespace

Transpiler::ConditionalParts Transpiler::insertTypeCastsConditionalConversion(
    const Ref<mast::ExpressionConditional>& conditional) {
  ConditionalParts out;
  auto boolean = resolveTypeClass(conditional->Condition, "java/lang/Boolean");
  if (boolean.Err) return {nullptr, nullptr, nullptr, boolean.Err};
  if (boolean.Node) {
    auto unboxed = convertClassExpressionToPrimitiveExpression(conditional->Condition);
    if (unboxed.Err) return {nullptr, nullptr, nullptr, unboxed.Err};
    out.Condition = unboxed.Node;
  }
  auto fail = [&](Error err) { return ConditionalParts{nullptr, nullptr, nullptr, std::move(err)}; };
  auto [thenType, terr] = mast::ExpressionTypeOf(Scope(), conditional->Then);
  if (terr) return fail(terr);
  auto [elseType, eerr] = mast::ExpressionTypeOf(Scope(), conditional->Else);
  if (eerr) return fail(eerr);
  auto thenPrimitive = mast::As<mast::TypePrimitive>(thenType);
  auto elsePrimitive = mast::As<mast::TypePrimitive>(elseType);
  auto box = [&](const Ref<mast::Expression>& branch, const Ref<mast::TypePrimitive>& primitive) -> Handled<Ref<mast::Expression>> {
    if (boxedClassOf(primitive).empty()) {
      return {nullptr, NewInternalError(ErrUnsupportedTypeConversion, nodeData(primitive))};
    }
    return convertPrimitiveExpressionToClassExpression(branch);
  };
  if (!thenType || !elseType) {
    // A branch beside null is boxed.
    if (thenPrimitive) {
      auto boxed = box(conditional->Then, thenPrimitive);
      if (boxed.Err) return fail(boxed.Err);
      out.Then = boxed.Node;
    } else if (elsePrimitive) {
      auto boxed = box(conditional->Else, elsePrimitive);
      if (boxed.Err) return fail(boxed.Err);
      out.Else = boxed.Node;
    }
    return out;
  }
  if (thenType->Compare(elseType.raw()) == 0) return out;
  // A primitive beside its own wrapper types the whole expression as the primitive
  // (JLS 15.25): the wrapper branch is unboxed, and a null one throws.
  if (thenPrimitive && boxedClassOf(thenPrimitive) == typeNameOf(elseType) && !typeNameOf(elseType).empty()) {
    auto unboxed = convertClassExpressionToPrimitiveExpression(conditional->Else);
    if (unboxed.Err) return fail(unboxed.Err);
    out.Else = unboxed.Node;
    return out;
  }
  if (elsePrimitive && boxedClassOf(elsePrimitive) == typeNameOf(thenType) && !typeNameOf(thenType).empty()) {
    auto unboxed = convertClassExpressionToPrimitiveExpression(conditional->Then);
    if (unboxed.Err) return fail(unboxed.Err);
    out.Then = unboxed.Node;
    return out;
  }
  // A byte, short or char (or its wrapper) beside an int constant that fits it keeps
  // its own type (JLS 15.25): `b ? 1 : 'a'` is a char.
  for (bool smallIsThen : {true, false}) {
    auto small = constantRuleType(smallIsThen ? thenType : elseType);
    auto otherPrimitive = smallIsThen ? elsePrimitive : thenPrimitive;
    if (!small || !otherPrimitive || otherPrimitive->Compare(mast::TypeInteger32.raw()) != 0) continue;
    const Ref<mast::Expression>& smallValue = smallIsThen ? conditional->Then : conditional->Else;
    const Ref<mast::Expression>& constant = smallIsThen ? conditional->Else : conditional->Then;
    auto narrowed = insertNarrowingPrimitiveConversionForAssignment(small, otherPrimitive, constant);
    // No constant, or one that does not fit: the branches are promoted below.
    if (narrowed.Err || !narrowed.Node) continue;
    Ref<mast::Expression> unboxed;
    if (!(smallIsThen ? thenPrimitive : elsePrimitive)) {
      auto u = convertClassExpressionToPrimitiveExpression(smallValue);
      if (u.Err) return fail(u.Err);
      unboxed = u.Node;
    }
    (smallIsThen ? out.Else : out.Then) = narrowed.Node;
    (smallIsThen ? out.Then : out.Else) = unboxed;
    return out;
  }
  // Byte and short branches meet at short.
  enum class Small { None, Byte, Short, ByteObject, ShortObject, Other };
  auto smallness = [&](const Ref<mast::Type>& t, const Ref<mast::TypePrimitive>& p) {
    if (p) {
      if (p->Kind != "int") return Small::None;
      return p->Size == 8 ? Small::Byte : p->Size == 16 ? Small::Short : Small::Other;
    }
    std::string name = typeNameOf(t);
    if (name == "java/lang/Byte") return Small::ByteObject;
    if (name == "java/lang/Short") return Small::ShortObject;
    return Small::None;
  };
  Small thenSmall = smallness(thenType, thenPrimitive), elseSmall = smallness(elseType, elsePrimitive);
  if (thenSmall != Small::None && elseSmall != Small::None) {
    auto rewrite = [&](const Ref<mast::Expression>& first, Small a, const Ref<mast::Expression>& second, Small b,
                       Ref<mast::Expression>& firstOut, Ref<mast::Expression>& secondOut) -> std::pair<bool, Error> {
      const bool firstByte = a == Small::Byte || a == Small::ByteObject;
      const bool secondShort = b == Small::Short || b == Small::ShortObject;
      if (!firstByte || !secondShort) return {false, nullptr};
      Ref<mast::Expression> x = first;
      if (a == Small::ByteObject) {
        auto unboxed = convertClassExpressionToPrimitiveExpression(first);
        if (unboxed.Err) return {false, unboxed.Err};
        x = unboxed.Node;
      }
      firstOut = MakeNode<mast::ExpressionCast>(x, mast::TypeInteger16);
      if (b == Small::ShortObject) {
        auto unboxed = convertClassExpressionToPrimitiveExpression(second);
        if (unboxed.Err) return {false, unboxed.Err};
        secondOut = unboxed.Node;
      }
      return {true, nullptr};
    };
    auto [applied, err] = rewrite(conditional->Then, thenSmall, conditional->Else, elseSmall, out.Then, out.Else);
    if (err) return fail(err);
    if (!applied) {
      std::tie(applied, err) = rewrite(conditional->Else, elseSmall, conditional->Then, thenSmall, out.Else, out.Then);
      if (err) return fail(err);
    }
    if (applied) return out;
  }
  // A numeric wrapper beside another numeric type is unboxed, and the two are
  // promoted (JLS 15.25: Long beside int is long).
  auto numericPrimitive = [](const Ref<mast::TypePrimitive>& p) { return p && p->IsNumeric(); };
  auto numericWrapper = [&](const Ref<mast::Type>& t) {
    const auto& boxes = jast::JavaBoxedTypeToPrimitiveType();
    auto found = boxes.find(typeNameOf(t));
    return found != boxes.end() && found->second->IsNumeric();
  };
  const bool thenWrapped = numericWrapper(thenType), elseWrapped = numericWrapper(elseType);
  // A primitive beside a reference that no unboxing makes numeric (`b ? 1 : "s"`) is
  // boxed, and the two meet at Object (JLS 15.25: their least upper bound).
  auto value = [](const Ref<mast::TypePrimitive>& p) { return p && p->Kind != "string"; };
  auto reference = [](const Ref<mast::TypePrimitive>& p) { return !p || p->Kind == "string"; };
  const bool mixed =
      (value(thenPrimitive) && reference(elsePrimitive) && !elseWrapped && typeNameOf(elseType) != boxedClassOf(thenPrimitive)) ||
      (value(elsePrimitive) && reference(thenPrimitive) && !thenWrapped && typeNameOf(thenType) != boxedClassOf(elsePrimitive));
  // Two references of other classes meet at their least upper bound (JLS 15.25.3):
  // each branch is widened to it, as an assignment widens it.
  if (reference(thenPrimitive) && reference(elsePrimitive) && !(thenWrapped && elseWrapped)) {
    // A branch of a class the run cannot see has said so where it was met.
    for (const auto& t : {thenType, elseType}) {
      if (mast::As<mast::TypeUnsupported>(t)) return fail(NewInternalError(ErrEncounteredTypeUnsupportedNode, nodeData(t)));
    }
    auto refuse = [&](const std::string& why) {
      return fail(NewProblemWithErrorSeverity(ErrUnsupportedType,
                                              reflect::Any("a conditional of " + ReadableJavaType(thenType) + " and " +
                                                           ReadableJavaType(elseType) + ": " + why)));
    };
    auto [thenClass, terr2] = branchClass(Scope(), thenType);
    if (terr2) return fail(terr2);
    auto [elseClass, eerr2] = branchClass(Scope(), elseType);
    if (eerr2) return fail(eerr2);
    auto [thenResolved, trerr] = mast::resolve(Scope(), thenType, mast::kAliasesPointersAndVariadic);
    if (trerr) return fail(trerr);
    auto [elseResolved, erer] = mast::resolve(Scope(), elseType, mast::kAliasesPointersAndVariadic);
    if (erer) return fail(erer);
    if (!thenClass || !elseClass || mast::As<mast::TypeGenericInstance>(thenResolved) ||
        mast::As<mast::TypeGenericInstance>(elseResolved)) {
      // An array, a type parameter or a generic instance: only one branch widened into
      // the other's type has one type the model can hold.
      for (bool thenIntoElse : {true, false}) {
        const auto& branch = thenIntoElse ? conditional->Then : conditional->Else;
        const auto& target = thenIntoElse ? elseType : thenType;
        auto converted = insertTypeCastsConversionAndPromotion(target, branch, 1);
        if (converted.Err || !converted.Node) continue;
        auto [convertedType, cerr] = mast::ExpressionTypeOf(Scope(), converted.Node);
        if (cerr || !convertedType || convertedType->Compare(target.raw()) != 0) continue;
        (thenIntoElse ? out.Then : out.Else) = converted.Node;
        return out;
      }
      return refuse("their common supertype is no one class the model holds");
    }
    std::vector<std::string> ties;
    auto [bound, berr] = leastUpperBound(Scope(), thenClass, elseClass, ties);
    if (berr) return fail(berr);
    if (!bound) {
      std::string names;
      for (const auto& t : ties) names += (names.empty() ? "" : ", ") + t;
      return refuse("both are " + names + ", and no one of them is the other");
    }
    const auto target = convertPointerTypes(MakeNode<mast::TypeReference>(bound->Name));
    for (auto [branch, branchType, result] : {std::tuple{conditional->Then, thenType, &out.Then},
                                              std::tuple{conditional->Else, elseType, &out.Else}}) {
      if (branchType->Compare(target.raw()) == 0) continue;
      auto converted = insertTypeCastsConversionAndPromotion(target, branch, 1);
      if (converted.Err) return fail(converted.Err);
      Ref<mast::Expression> widened = converted.Node ? converted.Node : branch;
      auto [widenedType, werr] = mast::ExpressionTypeOf(Scope(), widened);
      if (werr) return fail(werr);
      *result = widenedType && widenedType->Compare(target.raw()) == 0 ? widened
                                                                        : MakeNode<mast::ExpressionCast>(widened, target);
    }
    return out;
  }
  if (mixed) {
    const auto object = MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(std::string("java/lang/Object")));
    for (auto [branch, target] : {std::pair{conditional->Then, &out.Then}, std::pair{conditional->Else, &out.Else}}) {
      auto converted = insertTypeCastsConversionAndPromotion(object, branch, 1);
      if (converted.Err) return fail(converted.Err);
      *target = MakeNode<mast::ExpressionCast>(converted.Node ? converted.Node : branch, object);
    }
    return out;
  }
  Ref<mast::Expression> thenValue = conditional->Then, elseValue = conditional->Else;
  if ((thenWrapped || numericPrimitive(thenPrimitive)) && (elseWrapped || numericPrimitive(elsePrimitive))) {
    for (auto [wrapped, value] : {std::pair<bool, Ref<mast::Expression>*>{thenWrapped, &thenValue}, {elseWrapped, &elseValue}}) {
      if (!wrapped) continue;
      auto unboxed = convertClassExpressionToPrimitiveExpression(*value);
      if (unboxed.Err) return fail(unboxed.Err);
      *value = unboxed.Node;
    }
  }
  auto promoted = insertTypeCastsBinaryNumericPromotion(MakeNode<mast::ExpressionBinary>(std::string(""), thenValue, elseValue));
  if (promoted.Err) return fail(promoted.Err);
  out.Then = promoted.X ? promoted.X : thenValue != conditional->Then ? thenValue : nullptr;
  out.Else = promoted.Y ? promoted.Y : elseValue != conditional->Else ? elseValue : nullptr;
  return out;
}

}  // namespace kelvatrix::language::java::symbol
