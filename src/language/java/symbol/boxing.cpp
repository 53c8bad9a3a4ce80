// Boxing (a call of the wrapper's constructor of one primitive parameter) and unboxing
// (the wrapper's field "value"), towards a known target and for the operands of a
// binary expression; and the boxing of enum constants into their companion objects.

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/model_classes.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

// An empty string stands both for a null primitive and for one without a wrapper in the table.
// Callers test for it before they look up a constructor.
std::string boxedClassOf(const Ref<mast::TypePrimitive>& primitive) {
  if (!primitive) return "";
  const auto& table = jast::JavaPrimitiveTypeToBoxedType();
  auto found = table.find(jast::ValueOfPrimitiveType(*primitive));
  return found == table.end() ? "" : found->second;
}

// Anything but a named type, null included, gives an empty string, so callers can compare the
// result with a class path without checking the kind of type first.
std::string typeNameOf(const Ref<mast::Type>& t) {
  auto named = mast::As<mast::TypeNamed>(t);
  return named ? named->TypeName() : "";
}

// Gives the full name of the wrapper's constructor, which a call needs because overloads share the
// unmangled one. Of the functions found under the class name it takes the first whose single
// parameter has the wrapper's primitive type: for Integer that is the constructor from int, not
// the one from String.
Handled<std::string> Transpiler::getBoxingConstructorName(const std::string& boxedClass) {
  auto [cls, err] = Scope().GetType(boxedClass);
  if (err) return {"", err};
  const auto& table = jast::JavaBoxedTypeToPrimitiveType();
  auto primitive = table.find(boxedClass);
  if (primitive == table.end()) return {"", NewInternalError(ErrUnsupportedTypeConversion, reflect::Any(boxedClass))};
  auto [functions, ferr] = Scope().GetFunctionsByNameWithoutMangling(cls, mast::FunctionName(boxedClass));
  if (ferr) return {"", ferr};
  for (const auto& f : functions) {
    if (!f || !f->Parameters || f->Parameters->size() != 1) continue;
    // The declared parameter type is resolved first, so that the comparison below sees the type
    // itself and not a pointer or variadic around it.
    auto [type, rerr] = mast::resolve(Scope(), f->Parameters->front()->Type, mast::kPointersAndVariadic);
    if (rerr) return {"", rerr};
    // Compared by value, zero meaning equal, because the parameter's type and the table's entry
    // are separate nodes.
    if (type && type->Compare(primitive->second.raw()) == 0) return {f->Name, nullptr};
  }
  return {"", NewInternalError(ErrNoSupportedConstructor, typeData(cls))};
}

// Builds the constructor call around `value` without looking at any target type. A caller that
// must not box too much, such as `insertTypeBoxingConversion`, compares the target first; a value
// without a primitive type is an error here, not a no-op.
Handled<Ref<mast::Expression>> Transpiler::convertPrimitiveExpressionToClassExpression(const Ref<mast::Expression>& value) {
  auto [primitive, err] = mast::ExpressionPrimitiveType(Scope(), value);
  if (err) return {nullptr, err};
  if (!primitive) return {nullptr, NewInternalError(ErrUnsupportedTypeConversion, nodeData(value))};
  std::string boxed = boxedClassOf(primitive);
  if (boxed.empty()) {
    return {nullptr, NewInternalError(ErrUnsupportedTypeConversion, nodeData(primitive))};
  }
  auto name = getBoxingConstructorName(boxed);
  if (name.Err) return {nullptr, name.Err};
  return {MakeNode<mast::Call>(MakeNode<mast::Identifier>(name.Node), std::nullopt,
                               std::vector<Ref<mast::Expression>>{value}),
          nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::convertClassExpressionToPrimitiveExpression(const Ref<mast::Expression>& value) {
  // References and pointers are resolved for the check alone; the select below is built on the
  // original `value`.
  auto [type, err] = mast::ResolveReferencesAndPointersExpressionType(Scope(), value);
  if (err) return {nullptr, err};
  auto named = mast::As<mast::TypeNamed>(type);
  if (!named) return {nullptr, NewInternalError(ErrNotATypeNamed, nodeData(type))};
  if (!jast::JavaBoxedTypeToPrimitiveType().count(named->TypeName())) {
    return {nullptr, NewInternalError(ErrUnsupportedTypeConversion, nodeData(type))};
  }
  return {MakeNode<mast::ExpressionSelect>(value, std::string("value")), nullptr};
}

// A null node without an error means that nothing has to be converted and the caller keeps
// `value`. Boxing and unboxing happen just where the wrapper and the primitive belong together.
Handled<Ref<mast::Expression>> Transpiler::insertTypeBoxingConversion(const Ref<mast::Type>& target,
                                                                      const Ref<mast::Expression>& value) {
  auto [resolved, err] = mast::resolve(Scope(), target, mast::kAliasesPointersAndVariadic);
  if (err) return {nullptr, err};
  if (!resolved) return {};
  // An array literal is changed in place and the result stays empty. For an `Integer[]` target and
  // `{1, 2}`, both elements become constructor calls inside the same literal. In a nested literal
  // the recursion edits the inner one and returns no node, so the outer element is left standing.
  if (auto array = mast::As<mast::TypeArray>(resolved)) {
    auto literal = mast::As<mast::LiteralComposite>(value);
    if (!literal || !literal->Values) return {};
    for (auto& element : *literal->Values) {
      auto converted = insertTypeBoxingConversion(array->Type, element);
      if (converted.Err) return converted;
      if (converted.Node) element = converted.Node;
    }
    return {};
  }
  if (auto named = mast::As<mast::TypeNamed>(resolved)) {
    auto [primitive, perr] = mast::ExpressionPrimitiveType(Scope(), value);
    if (perr) return {nullptr, perr};
    if (!primitive) return {};
    std::string boxed = boxedClassOf(primitive);
    // The wrapper must be exactly the target: an int given to `Integer` is boxed, while an int
    // given to `Object` or `Long` is left as it is, with no error.
    if (!boxed.empty() && boxed == named->TypeName()) return convertPrimitiveExpressionToClassExpression(value);
    return {};
  }
  if (auto primitive = mast::As<mast::TypePrimitive>(resolved)) {
    auto [type, terr] = mast::ResolveReferencesAndPointersExpressionType(Scope(), value);
    if (terr) return {nullptr, terr};
    std::string name = typeNameOf(type);
    const auto& table = jast::JavaBoxedTypeToPrimitiveType();
    auto found = table.find(name);
    // By value: a primitive read from a loaded library is a node of its own.
    if (found != table.end() && found->second->Compare(primitive.raw()) == 0 && name != "java/lang/String") {
      return convertClassExpressionToPrimitiveExpression(value);
    }
  }
  return {};
}

// Returns a node just for each operand that changed, and leaves `binary` itself untouched. A
// result with both sides null and no error means the operands stay as they are. For an `Integer`
// plus a long, the left side becomes a select of "value", and both sides then go through numeric
// promotion.
Transpiler::Operands Transpiler::insertTypeUnboxingForExpressionBinary(const Ref<mast::ExpressionBinary>& binary) {
  Ref<mast::Expression> x = binary->X, y = binary->Y;
  auto [px, xerr] = mast::ExpressionPrimitiveType(Scope(), x);
  if (xerr) return {nullptr, nullptr, xerr};
  auto [py, yerr] = mast::ExpressionPrimitiveType(Scope(), y);
  if (yerr) return {nullptr, nullptr, yerr};
  // Each side without a primitive type is unboxed when it is a wrapper; any other
  // operand that has no named type ends the conversion.
  auto unbox = [&](Ref<mast::Expression>& side, Ref<mast::TypePrimitive>& primitive) -> std::pair<bool, Error> {
    if (primitive) return {true, nullptr};
    auto [type, err] = mast::ExpressionTypeOf(Scope(), side);
    if (err) return {false, err};
    auto named = mast::As<mast::TypeNamed>(type);
    if (!named) return {false, nullptr};
    const auto& table = jast::JavaBoxedTypeToPrimitiveType();
    auto found = table.find(named->TypeName());
    // A named type that is no wrapper does not stop the conversion; its `primitive` stays null,
    // which later rules out promotion.
    if (found == table.end()) return {true, nullptr};
    auto unboxed = convertClassExpressionToPrimitiveExpression(side);
    if (unboxed.Err) return {false, unboxed.Err};
    side = unboxed.Node;
    // Recorded along with the new expression, so that the promotion test below counts this side as
    // primitive.
    primitive = found->second;
    return {true, nullptr};
  };
  auto [goLeft, lerr] = unbox(x, px);
  if (lerr) return {nullptr, nullptr, lerr};
  if (!goLeft) return {};
  auto [goRight, rerr] = unbox(y, py);
  if (rerr) return {nullptr, nullptr, rerr};
  // Stopping at the right operand also drops an unboxing already made on the left, so the two
  // operands are kept or converted together.
  if (!goRight) return {};
  if (px && py) {
    // Promotion looks at a whole binary expression, so it gets a temporary one holding the unboxed
    // operands. It reports a side just when it adds a cast; otherwise the unboxed operand stands.
    auto copy = MakeNode<mast::ExpressionBinary>(binary->Operator, x, y);
    auto promoted = insertTypeCastsBinaryNumericPromotion(copy);
    if (promoted.Err) return {nullptr, nullptr, promoted.Err};
    if (promoted.X) x = promoted.X;
    if (promoted.Y) y = promoted.Y;
  }
  // Node identity tells whether a side was replaced by unboxing or by promotion.
  return {x != binary->X ? x : nullptr, y != binary->Y ? y : nullptr, nullptr};
}

// A test as much as a lookup: an expression of another kind, or without a primitive type, gives a
// null node and no error.
Handled<Ref<mast::TypePrimitive>> Transpiler::resolveTypePrimitive(const Ref<mast::Expression>& value,
                                                                   const std::string& kind) {
  auto [primitive, err] = mast::ExpressionPrimitiveType(Scope(), value);
  if (err) return {nullptr, err};
  if (primitive && primitive->Kind == kind) return {primitive, nullptr};
  return {};
}

// The same convention for classes: the type comes back when its name equals `path`, and any other
// type gives null without an error.
Handled<Ref<mast::Type>> Transpiler::resolveTypeClass(const Ref<mast::Expression>& value, const std::string& path) {
  auto [type, err] = mast::ResolveExpressionType(Scope(), value);
  if (err) return {nullptr, err};
  if (typeNameOf(type) == path) return {type, nullptr};
  return {};
}

// Accepts either the enum type or its companion as `typ` and calls the companion's boxing method
// on `constant`. Any other type is an error.
Handled<Ref<mast::Expression>> Transpiler::enumBoxingCall(const Ref<mast::Type>& typ,
                                                          const Ref<mast::Expression>& constant) {
  Ref<mast::Type> companion;
  if (auto e = mast::As<mast::TypeEnum>(typ)) {
    auto [found, err] = Scope().GetType(jast::EnumCompanionName(e->Name));
    if (err) return {nullptr, err};
    companion = found;
  } else if (jast::IsEnumCompanion(typ)) {
    companion = typ;
  } else {
    return {nullptr, NewInternalError(ErrUnsupportedType, nodeData(typ))};
  }
  auto [functions, err] = Scope().GetFunctionsByNameWithoutMangling(companion, std::string(enumMethodBox));
  if (err) return {nullptr, err};
  std::vector<Ref<mast::Function>> own;
  const std::string prefix = typeNameOf(companion) + "//" + std::string(enumMethodBox);
  for (const auto& f : functions) {
    // Functions found under the same short name count just when their full name is an overload of
    // the companion's own path, which the prefix spells out as the companion's name, "//" and the
    // method's name.
    if (f && mast::IsOverloadOf(f->Name, prefix)) own.push_back(f);
  }
  // No boxing method is no error: the empty result lets the caller keep the enum value as its
  // receiver. More than one is an error, since nothing here could choose between them.
  if (own.empty()) return {};
  if (own.size() > 1) return {nullptr, NewInternalError(ErrTooManyResults, reflect::Any(prefix))};
  return {MakeNode<mast::Call>(MakeNode<mast::Identifier>(own.front()->Name), std::nullopt,
                               std::vector<Ref<mast::Expression>>{constant}),
          nullptr};
}

}  // namespace kelvatrix::language::java::symbol
