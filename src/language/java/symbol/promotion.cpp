// Numeric promotion (unary and binary), the narrowing of constants in assignments,
// widening reference casts, and Java's casts between primitives and wrappers.

#include "language/java/ast/boxed_types.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

bool numeric(const Ref<mast::TypePrimitive>& p) {
  return p && (p->Kind == "int" || p->Kind == "char" || p->Kind == "float");
}

bool integral(const Ref<mast::TypePrimitive>& p) { return p && (p->Kind == "int" || p->Kind == "char"); }

Ref<mast::Expression> cast(const Ref<mast::Expression>& x, const Ref<mast::Type>& type) {
  return MakeNode<mast::ExpressionCast>(x, type);
}

// Java's narrowing of a float or double to an integral type (JLS 5.1.3): NaN gives 0,
// a value beyond the range of int (long for a long) gives its bound, and a byte,
// short or char is taken from that int. The model's cast leaves those cases open, so
// a value without effects is tested first; one with effects is cast as it is.
Ref<mast::Expression> floatToIntegral(const Ref<mast::Expression>& value, const Ref<mast::TypePrimitive>& from,
                                      const Ref<mast::TypePrimitive>& to) {
  const bool isLong = to->Size == 64;
  const Ref<mast::TypePrimitive>& wide = isLong ? mast::TypeInteger64 : mast::TypeInteger32;
  Ref<mast::Expression> converted = cast(value, wide);
  if (!hasSideEffects(value)) {
    auto literal = [](const Ref<mast::TypePrimitive>& type, const char* text) {
      return MakeNode<mast::Literal>(type, std::string(text));
    };
    auto conditional = [](Ref<mast::Expression> condition, Ref<mast::Expression> then, Ref<mast::Expression> otherwise) {
      return MakeNode<mast::ExpressionConditional>(condition, then, otherwise);
    };
    auto compare = [&](const char* op, const char* bound) {
      return MakeNode<mast::ExpressionBinary>(std::string(op), value, literal(from, bound));
    };
    auto isNaN = MakeNode<mast::ExpressionBinary>(std::string("!="), value, value);
    converted = conditional(
        isNaN, literal(wide, "0"),
        conditional(compare(">=", isLong ? "9223372036854775808.0" : "2147483648.0"),
                    literal(wide, isLong ? "9223372036854775807" : "2147483647"),
                    conditional(compare("<=", isLong ? "-9223372036854775808.0" : "-2147483648.0"),
                                literal(wide, isLong ? "-9223372036854775808" : "-2147483648"), converted)));
  }
  return to->Compare(wide.raw()) == 0 ? converted : cast(converted, to);
}

bool isComparison(const std::string& op) {
  return op == "<" || op == ">" || op == "<=" || op == ">=" || op == "==" || op == "!=";
}

bool isShift(const std::string& op) { return op == "<<" || op == ">>" || op == ">>>"; }

// The value text of a constant for a literal of another numeric kind: a quoted
// character becomes its code for an integer type.
std::string numericText(const mast::Literal& literal, const mast::TypePrimitive& target) {
  if (!literal.Type || literal.Type->Kind != "char" || target.Kind == "char") return literal.Value;
  auto text = strconv::Unquote(literal.Value);
  if (!text) return literal.Value;
  return std::to_string(static_cast<uint32_t>(strconv::DecodeRune(*text).rune));
}

// Java's rank of a primitive among the widening steps of JLS 5.1.2: 0 none. Types
// are compared by value: those of loaded libraries are other objects than ours.
int javaPrimitive(const Ref<mast::TypePrimitive>& p) {
  if (!p) return 0;
  const Ref<mast::TypePrimitive>* ranks[] = {&mast::TypeInteger8,  &mast::TypeInteger16, &mast::TypeCharacterUnsigned16,
                                             &mast::TypeInteger32, &mast::TypeInteger64, &mast::TypeFloat32,
                                             &mast::TypeFloat64};
  for (int i = 0; i < 7; ++i) {
    if (p->Compare(ranks[i]->raw()) == 0) return i + 1;
  }
  return 0;
}

}  // namespace

bool isWideningPrimitiveConversion(const Ref<mast::TypePrimitive>& from, const Ref<mast::TypePrimitive>& to) {
  // byte to short, int, long, float, double; short and char to int, long, float,
  // double; int to long, float, double; long to float, double; float to double.
  int f = javaPrimitive(from), t = javaPrimitive(to);
  if (f == 0 || t == 0 || f == t) return false;
  if (f == 1) return t != 3;
  if (f == 2 || f == 3) return t >= 4;
  return t > f;
}

Handled<Ref<mast::Expression>> Transpiler::insertTypeCastsUnaryNumericPromotion(const Ref<mast::Expression>& e) {
  auto [type, err] = mast::ResolveReferencesAndPointersExpressionType(Scope(), e);
  if (err) return {nullptr, err};
  Ref<mast::Expression> value = e;
  bool unboxed = false;
  if (auto named = mast::As<mast::TypeNamed>(type)) {
    const std::string name = named->TypeName();
    if (name == "java/lang/Byte" || name == "java/lang/Short" || name == "java/lang/Integer" ||
        name == "java/lang/Character") {
      auto converted = insertTypeBoxingConversion(jast::JavaBoxedTypeToPrimitiveType().at(name), e);
      if (converted.Err) return converted;
      if (converted.Node) {
        value = converted.Node;
        unboxed = true;
      }
    }
  }
  auto [primitive, perr] = mast::ExpressionPrimitiveType(Scope(), value);
  if (perr) return {nullptr, perr};
  if (integral(primitive)) {
    if (primitive->Size < 32) return {cast(value, mast::TypeInteger32), nullptr};
    if (unboxed) return {value, nullptr};
  }
  return {};
}

Transpiler::Operands Transpiler::insertTypeCastsBinaryNumericPromotion(const Ref<mast::ExpressionBinary>& binary) {
  const std::string& op = binary->Operator;
  if (op == "=") {
    auto converted = insertAssignmentTypeCasts(binary->X, binary->Y);
    return {nullptr, converted.Node, converted.Err};
  }
  auto [px, xerr] = mast::ExpressionPrimitiveType(Scope(), binary->X);
  if (xerr) return {nullptr, nullptr, xerr};
  if (!numeric(px)) return {};
  auto [py, yerr] = mast::ExpressionPrimitiveType(Scope(), binary->Y);
  if (yerr) return {nullptr, nullptr, yerr};
  if (!numeric(py)) return {};
  if (isComparison(op) && px->Compare(py.raw()) == 0) return {};
  const bool mixed = (px->Size >= 32 || py->Size >= 32) && (px->Size != py->Size || px->Kind != py->Kind);
  if (mixed && !isShift(op)) {
    if (px->Kind == "float" && py->Kind == "int") return {nullptr, cast(binary->Y, px), nullptr};
    if (py->Kind == "float" && px->Kind == "int") return {cast(binary->X, py), nullptr, nullptr};
    if (py->Size > px->Size) return {cast(binary->X, py), nullptr, nullptr};
    if (px->Size > py->Size) return {nullptr, cast(binary->Y, px), nullptr};
    return {};
  }
  Operands out;
  Ref<mast::TypePrimitive> left = px;
  if (px->Size < 32) {
    out.X = cast(binary->X, mast::TypeInteger32);
    left = mast::TypeInteger32;
  }
  if (isShift(op)) {
    if (py->Size != px->Size) out.Y = cast(binary->Y, left);
  } else if (py->Size < 32) {
    out.Y = cast(binary->Y, mast::TypeInteger32);
  }
  return out;
}

Handled<Ref<mast::Expression>> Transpiler::insertNarrowingPrimitiveConversionForAssignment(
    const Ref<mast::TypePrimitive>& target, const Ref<mast::TypePrimitive>& valueType, const Ref<mast::Expression>& value) {
  if (!(target->Size <= valueType->Size && valueType->Size <= 32)) return {};
  if (auto literal = mast::As<mast::Literal>(value)) {
    auto narrowed = MakeNode<mast::Literal>(target, numericText(*literal, *target));
    narrowed->SetCompactFileRange(literal->CompactFileRange);
    if (Error err = narrowed->Verify(Scope())) return {nullptr, err};
    return {narrowed, nullptr};
  }
  if (auto id = mast::As<mast::Identifier>(value)) {
    auto variable = mast::As<mast::Variable>(Scope().Get(id->Name));
    auto constant = variable ? mast::As<mast::Literal>(variable->DefaultValue) : nullptr;
    if (variable && variable->Modifier.Has(mast::ModifierFinal) && constant) {
      auto check = MakeNode<mast::Literal>(target, numericText(*constant, *target));
      if (Error err = check->Verify(Scope())) return {nullptr, err};
      return {cast(value, target), nullptr};
    }
  }
  return {};
}

Transpiler::Operands Transpiler::insertTypeCastWideningReferenceConversion(const Ref<mast::Expression>& x,
                                                                         const Ref<mast::Expression>& y) {
  auto [tx, xerr] = mast::ResolveExpressionType(Scope(), x);
  if (xerr) return {nullptr, nullptr, xerr};
  auto [ty, yerr] = mast::ResolveExpressionType(Scope(), y);
  if (yerr) return {nullptr, nullptr, yerr};
  if (!tx || !ty || tx->Compare(ty.raw()) == 0 || mast::As<mast::TypePrimitive>(tx) || mast::As<mast::TypePrimitive>(ty)) {
    return {};
  }
  auto [leftInherits, lerr] = mast::InheritsOrImplements(Scope(), tx, ty);
  if (lerr) return {nullptr, nullptr, lerr};
  if (leftInherits) return {cast(x, ty), nullptr, nullptr};
  auto [rightInherits, rerr] = mast::InheritsOrImplements(Scope(), ty, tx);
  if (rerr) return {nullptr, nullptr, rerr};
  if (rightInherits) return {nullptr, cast(y, tx), nullptr};
  return {};
}

Transpiler::Operands Transpiler::insertEnumBoxingForComparison(const Ref<mast::ExpressionBinary>& binary) {
  if (binary->Operator != "==" && binary->Operator != "!=") return {};
  auto [tx, xerr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), binary->X);
  if (xerr) return {nullptr, nullptr, xerr};
  auto [ty, yerr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), binary->Y);
  if (yerr) return {nullptr, nullptr, yerr};
  auto ex = mast::As<mast::TypeEnum>(tx);
  auto ey = mast::As<mast::TypeEnum>(ty);
  // Only an enum value against an object: null, another enum value or a primitive stay.
  if (ex && !ey && mast::As<mast::TypeStruct>(ty)) {
    auto box = enumBoxingCall(ex, binary->X);
    return {box.Node, nullptr, box.Err};
  }
  if (ey && !ex && mast::As<mast::TypeStruct>(tx)) {
    auto box = enumBoxingCall(ey, binary->Y);
    return {nullptr, box.Node, box.Err};
  }
  return {};
}

Handled<Ref<mast::Expression>> Transpiler::javaCast(const Ref<mast::Expression>& value, const Ref<mast::Type>& target) {
  auto [targetType, terr] = mast::resolve(Scope(), target, mast::kAliasesPointersAndVariadic);
  if (terr) return {nullptr, terr};
  auto [primitive, perr] = mast::ExpressionPrimitiveType(Scope(), value);
  if (perr) return {nullptr, perr};
  const auto& boxes = jast::JavaBoxedTypeToPrimitiveType();
  auto targetPrimitive = mast::As<mast::TypePrimitive>(targetType);
  auto targetClass = mast::As<mast::TypeNamed>(targetType);
  // The model has no cast of a boolean, and needs none to the same type.
  if (primitive && targetPrimitive && primitive->Compare(targetPrimitive.raw()) == 0) return {value, nullptr};
  // A primitive into a wrapper: the primitive of the wrapper, then boxed (JLS 5.5).
  if (primitive && targetClass && !targetPrimitive) {
    auto wrapper = boxes.find(targetClass->TypeName());
    if (wrapper != boxes.end() && wrapper->second->Kind != "string") {
      Ref<mast::Expression> inner = value;
      if (primitive->Compare(wrapper->second.raw()) != 0) inner = cast(value, wrapper->second);
      return convertPrimitiveExpressionToClassExpression(inner);
    }
    // Any other class (Object, Number): the value's own wrapper, then a reference cast.
    if (wrapper == boxes.end()) {
      auto boxed = convertPrimitiveExpressionToClassExpression(value);
      if (boxed.Err) return boxed;
      return {cast(boxed.Node, target), nullptr};
    }
  }
  // A wrapper into a primitive: unboxed, then cast to the primitive.
  if (!primitive && targetPrimitive) {
    auto [type, err] = mast::ResolveReferencesAndPointersExpressionType(Scope(), value);
    if (err) return {nullptr, err};
    auto named = mast::As<mast::TypeNamed>(type);
    auto wrapper = named ? boxes.find(named->TypeName()) : boxes.end();
    if (wrapper != boxes.end() && wrapper->second->Kind != "string") {
      auto unboxed = convertClassExpressionToPrimitiveExpression(value);
      if (unboxed.Err) return unboxed;
      if (wrapper->second->Compare(targetPrimitive.raw()) == 0) return unboxed;
      return {cast(unboxed.Node, target), nullptr};
    }
  }
  if (primitive && primitive->Kind == "float" && integral(targetPrimitive)) {
    return {floatToIntegral(value, primitive, targetPrimitive), nullptr};
  }
  return {cast(value, target), nullptr};
}

}  // namespace kelvatrix::language::java::symbol
