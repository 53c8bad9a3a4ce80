// Assignment and invocation conversion of one value into a slot of a target type.

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/model_classes.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Fits one value into a slot of a target type by the rules of Java assignment and invocation. The
// target is resolved through aliases and pointers, and its kind picks the branch: array, class,
// type parameter, generic instance or primitive. The mode bits say whether primitives may widen
// and whether constants may narrow. Branches call back into the same method for array elements and
// for a value whose diamond was just inferred. Elements of an array literal are rewritten inside
// the literal, so a conversion can take effect even when no new node comes back.
bool widens(unsigned mode) { return (mode & javaConversionAndPromotionWideningPrimitiveConversion) != 0; }
bool narrowsConstants(unsigned mode) { return (mode & javaConversionAndPromotionConstantNarrowingPrimitiveConversion) != 0; }

Ref<mast::Expression> cast(const Ref<mast::Expression>& x, const Ref<mast::Type>& type) {
  return MakeNode<mast::ExpressionCast>(x, type);
}

}  // namespace

// A node in the result is the expression to use in place of the value, and may be that same value.
// An empty result, with neither node nor error, means only that nothing was converted: the value
// may already fit or may not fit at all, and the caller has to tell these apart by other means.
Handled<Ref<mast::Expression>> Transpiler::insertTypeCastsConversionAndPromotion(const Ref<mast::Type>& target,
                                                                                 const Ref<mast::Expression>& value,
                                                                                 unsigned mode) {
  auto [l, lerr] = mast::resolve(Scope(), target, mast::kAliasesPointersAndVariadic);
  if (lerr) return {nullptr, lerr};
  if (!l || !value) return {};

  if (auto array = mast::As<mast::TypeArray>(l)) {
    auto [element, eerr] = mast::resolve(Scope(), array->Type, mast::kAliasesPointersAndVariadic);
    if (eerr) return {nullptr, eerr};
    if (!element) return {};
    auto literal = mast::As<mast::LiteralComposite>(value);
    // For arrays of arrays only a literal can be converted, row by row. With long[][] and {{1},
    // {2}}, each row is matched against long[] and its number gets a cast to long. The rows change
    // in place, so the result stays empty.
    if (mast::As<mast::TypeArray>(element)) {
      if (!literal || !literal->Values) return {};
      for (auto& v : *literal->Values) {
        auto converted = insertTypeCastsConversionAndPromotion(element, v, mode);
        if (converted.Err) return converted;
        if (converted.Node) v = converted.Node;
      }
      return {};
    }
    if (auto primitive = mast::As<mast::TypePrimitive>(element)) {
      if ((primitive->Kind != "int" && primitive->Kind != "char") || !literal || !literal->Values) return {};
      for (auto& v : *literal->Values) {
        auto [p, perr] = mast::ExpressionPrimitiveType(Scope(), v);
        if (perr) return {nullptr, perr};
        if (!p || (p->Kind != "int" && p->Kind != "char")) break;
        if (widens(mode) && isWideningPrimitiveConversion(p, primitive)) {
          v = cast(v, primitive);
        } else if (primitive->Size < p->Size && mast::As<mast::Literal>(v) && narrowsConstants(mode) && p->Size <= 32) {
          // A literal needs no cast, since its own type can shrink: the 1 in byte[] {1} goes from
          // 32 to 8 bits. Other expressions keep their type, as do 64-bit literals, because Java
          // narrows no long constant implicitly.
          mast::As<mast::Literal>(v)->Type = primitive;
        }
      }
      return {};
    }
    if (mast::As<mast::TypeStruct>(element)) {
      auto [valueType, verr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), value);
      if (verr) return {nullptr, verr};
      // An untyped value, such as a bare initializer, is treated as already having the target's
      // array type.
      if (!valueType) valueType = l;
      // A value that could not be translated ends the path; its problem says why.
      if (mast::As<mast::TypeUnsupported>(valueType)) return {};
      // A value that is no array takes no array conversion: an overload with an array
      // parameter (run(Class<?>[], String[]) beside run(Class<?>, String...)) does not
      // apply to it.
      auto valueArray = mast::As<mast::TypeArray>(valueType);
      if (!valueArray) return {};
      bool changed = false;
      if (literal && literal->Values) {
        for (auto& v : *literal->Values) {
          // Elements are fitted to the value's own element type, not the target's. For new
          // Integer[]{1} going into Object[], the 1 is first boxed as Integer, and the array as a
          // whole is then cast to Object[] below.
          auto converted = insertTypeCastsConversionAndPromotion(valueArray->Type, v, mode);
          if (converted.Err) return converted;
          // The conversion can hand back the very node it was given, which does not count as a
          // change.
          if (converted.Node && converted.Node != v) {
            v = converted.Node;
            changed = true;
          }
        }
      }
      auto [valueElement, ver] = mast::resolve(Scope(), valueArray->Type, mast::kAliasesPointersAndVariadic);
      if (ver) return {nullptr, ver};
      if (!valueElement) return {};
      // Java arrays are covariant, so a String[] may go where an Object[] is wanted, with a cast
      // of the whole array.
      if (valueElement->Compare(element.raw()) != 0) {
        auto [assignable, aerr] = mast::IsAssignable(Scope(), valueElement, element);
        if (aerr) return {nullptr, aerr};
        if (assignable) return {cast(value, target), nullptr};
        return {};
      }
      // With equal element types the array needs no cast, but the literal itself is returned if an
      // element was replaced, so that the caller sees a conversion took place.
      return changed ? Handled<Ref<mast::Expression>>{value, nullptr} : Handled<Ref<mast::Expression>>{};
    }
    return {};
  }

  if (auto cls = mast::As<mast::TypeStruct>(l)) {
    auto [valueType, verr] = mast::ExpressionTypeOf(Scope(), value);
    if (verr) return {nullptr, verr};
    if (!valueType) return {};
    if (auto p = mast::As<mast::TypePrimitive>(valueType)) {
      Ref<mast::Expression> v = value;
      Ref<mast::TypePrimitive> primitive = p;
      const auto& boxes = jast::JavaBoxedTypeToPrimitiveType();
      // When the target is itself a wrapper, narrowing has to come before boxing. Byte b = 1 turns
      // the int into a byte and boxes that; boxed first, it would be an Integer, which is no Byte.
      // Long l = 1 does not narrow, as 64 is more than 32, and ends below with an empty result
      // because an Integer is no Long.
      if (auto own = boxes.find(cls->Name); own != boxes.end()) {
        const auto& lp = own->second;
        // As for primitives, a char constant also narrows into a Short (Short s = 'a').
        if (lp->Size <= p->Size && lp->Compare(p.raw()) != 0 && p->Size <= 32 && narrowsConstants(mode)) {
          auto narrowed = insertNarrowingPrimitiveConversionForAssignment(lp, p, v);
          if (narrowed.Err) return narrowed;
          if (narrowed.Node) {
            v = narrowed.Node;
            primitive = lp;
          }
        }
      }
      const auto& back = jast::JavaPrimitiveTypeToBoxedType();
      auto boxedClass = back.find(jast::ValueOfPrimitiveType(*primitive));
      if (boxedClass == back.end()) {
        return {nullptr, NewInternalError(ErrUnknownTypeKind, nodeData(primitive))};
      }
      auto boxed = convertPrimitiveExpressionToClassExpression(v);
      if (boxed.Err) return boxed;
      if (boxedClass->second == cls->Name) return boxed;
      // The box is of another class than the target, so it must be assignable to it: Object o = 1
      // becomes an Integer cast to Object.
      auto [boxedType, gerr] = Scope().GetType(boxedClass->second);
      if (gerr) return {nullptr, gerr};
      auto [assignable, aerr] = mast::IsAssignable(Scope(), boxedType, cls);
      if (aerr) return {nullptr, aerr};
      if (assignable) return {cast(boxed.Node, target), nullptr};
      return {};
    }
    // A value of the interface itself needs no widening, nor the walk above it, which
    // fails where a supertype is unseen (a repository over a library left out).
    auto [own, oerr] = mast::ResolveStruct(Scope(), valueType);
    const bool same = !oerr && own && own->Name == cls->Name;
    // A value that does not implement the interface is not rejected here; it goes on to the enum,
    // type parameter and wildcard cases below.
    if (cls->Modifier.Has(mast::ModifierInterface) && !same) {
      auto [implements, ierr] = mast::Implements(Scope(), valueType, cls);
      if (ierr) return {nullptr, ierr};
      if (implements) return {cast(value, MakeNode<mast::TypeReference>(cls->Name)), nullptr};
    }
    auto [r, rerr] = mast::resolve(Scope(), valueType, mast::kAliasesPointersAndVariadic);
    if (rerr) return {nullptr, rerr};
    // An enum value is judged by its companion class: if that is assignable to the target, the
    // boxing call is the result and no further cast is added.
    if (auto e = mast::As<mast::TypeEnum>(r)) {
      auto [companion, cerr] = Scope().GetType(jast::EnumCompanionName(e->Name));
      if (cerr) return {nullptr, cerr};
      auto boxing = enumBoxingCall(e, value);
      if (boxing.Err) return boxing;
      auto [assignable, aerr] = mast::IsAssignable(Scope(), companion, cls);
      if (aerr) return {nullptr, aerr};
      if (assignable && boxing.Node) return boxing;
      return {};
    }
    // Returning the value itself, not an empty result, tells the caller that it fits as it stands.
    if (r && r->Compare(cls.raw()) == 0) return {value, nullptr};
    if (auto parameter = mast::As<mast::TypeGenericParameter>(r)) {
      // Erased, a type parameter's value is one of its bound (an E is an Object).
      auto [bound, berr] = mast::resolve(Scope(), parameter->Extends, mast::kAliasesPointersAndVariadic);
      if (berr) return {nullptr, berr};
      if (!bound) return {};
      bool fits = bound->Compare(cls.raw()) == 0;
      if (!fits) {
        auto [below, ierr] = mast::InheritsOrImplements(Scope(), bound, cls);
        if (ierr) return {nullptr, ierr};
        fits = below;
      }
      if (fits) return {cast(value, target), nullptr};
      return {};
    }
    if (auto wildcard = mast::As<mast::TypeWildcard>(r)) {
      auto [compatible, werr] = wildcard->IsCompatibleType(Scope(), target);
      if (werr) return {nullptr, werr};
      if (compatible) return {cast(value, target), nullptr};
      // Unlike the other mismatches in this branch, an incompatible wildcard is an error and not
      // an empty result.
      return {nullptr, NewInternalError(ErrUnsupportedType, nodeData(target))};
    }
    // Only the upward direction is converted: a subclass value is cast to its superclass, while a
    // superclass value going into a subclass slot gives an empty result.
    auto [inherits, ierr] = mast::Inherits(Scope(), r, cls);
    if (ierr) return {nullptr, ierr};
    if (inherits) return {cast(value, target), nullptr};
    return {};
  }

  if (auto parameter = mast::As<mast::TypeGenericParameter>(l)) {
    auto [valueType, verr] = mast::ExpressionTypeOf(Scope(), value);
    if (verr) return {nullptr, verr};
    auto [r, rerr] = mast::resolve(Scope(), valueType, mast::kAliasesPointersAndVariadic);
    if (rerr) return {nullptr, rerr};
    auto other = mast::As<mast::TypeGenericParameter>(r);
    // Type parameters match by name alone, and no bound is consulted: a T fits a T, and any other
    // value gives an empty result.
    if (other && other->Name == parameter->Name) return {value, nullptr};
    return {};
  }

  if (auto instance = mast::As<mast::TypeGenericInstance>(l)) {
    // Handles the diamond first, as in List<String> l = new ArrayList<>(), because the comparisons
    // below need the type arguments filled in.
    auto inferred = inferDiamondTypeArguments(instance, value);
    if (inferred.Err) return inferred;
    if (inferred.Node) {
      // Inferred from a supertype (List<String> for an ArrayList), it still widens.
      auto widened = insertTypeCastsConversionAndPromotion(target, inferred.Node, mode);
      if (widened.Err || widened.Node) return widened;
      return inferred;
    }
    auto [vt, verr] = mast::ExpressionTypeOf(Scope(), value);
    if (verr) return {nullptr, verr};
    auto [resolved, rerr] = mast::resolve(Scope(), vt, mast::kAliasesPointersAndVariadic);
    if (rerr) return {nullptr, rerr};
    if (!resolved || instance->Compare(resolved.raw()) == 0) return {};
    auto [compatible, cerr] = mast::IsCompatibleType(Scope(), instance, resolved);
    if (cerr) return {nullptr, cerr};
    if (compatible) return {cast(value, target), nullptr};
    // Last resort for interfaces: the check is made against the generic class's structure instead
    // of the instance, so a class that implements the interface is still accepted. Targets that
    // are not interfaces stop with an empty result.
    auto classOf = mast::ResolveGenericInstanceAndStruct(Scope(), instance);
    if (classOf.err) return {nullptr, classOf.err};
    if (classOf.structure->Modifier.Has(mast::ModifierInterface)) {
      auto [implements, ierr] = mast::Implements(Scope(), resolved, classOf.structure);
      if (ierr) return {nullptr, ierr};
      if (implements) return {cast(value, target), nullptr};
    }
    return {};
  }

  if (auto primitive = mast::As<mast::TypePrimitive>(l)) {
    if (primitive->Kind != "int" && primitive->Kind != "char" && primitive->Kind != "float") return {};
    auto [p, perr] = mast::ExpressionPrimitiveType(Scope(), value);
    if (perr) return {nullptr, perr};
    // With no primitive type the value may still be a wrapper object. One whose type has no name,
    // or is not a known wrapper, is left alone.
    if (!p && widens(mode)) {
      // A wrapper is unboxed and then widened (double d = anInteger).
      auto [type, terr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), value);
      if (terr) return {nullptr, terr};
      auto named = mast::As<mast::TypeNamed>(type);
      const auto& boxes = jast::JavaBoxedTypeToPrimitiveType();
      auto wrapper = named ? boxes.find(named->TypeName()) : boxes.end();
      if (wrapper == boxes.end() || !isWideningPrimitiveConversion(wrapper->second, primitive)) return {};
      auto unboxed = convertClassExpressionToPrimitiveExpression(value);
      if (unboxed.Err) return unboxed;
      return {cast(unboxed.Node, primitive), nullptr};
    }
    if (!p || (p->Kind != "int" && p->Kind != "char" && p->Kind != "float")) return {};
    // The widening conversions of JLS 5.1.2; a char never widens to a short nor a
    // short to a char, and long widens to float.
    if (widens(mode) && isWideningPrimitiveConversion(p, primitive)) return {cast(value, primitive), nullptr};
    // Constants narrow, also between the two 16-bit kinds (short s = 'a').
    if (primitive->Size <= p->Size && primitive->Compare(p.raw()) != 0 && p->Size <= 32 && narrowsConstants(mode)) {
      // For byte b = 5 the target has 8 bits against 32, so the constant may narrow. A long value
      // never gets here, as its 64 bits exceed the limit of 32.
      return insertNarrowingPrimitiveConversionForAssignment(primitive, p, value);
    }
    return {};
  }
  // Targets of any other kind, enums among them, take no conversion.
  return {};
}

}  // namespace kelvatrix::language::java::symbol
