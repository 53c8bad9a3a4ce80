/*
 * Supplies sample values for Java types the model cannot fill by itself, and the source text of
 * primitive zeros. The sample hook answers with one of three things: a ready value, a type to use
 * in place of the one asked for, or an error. It goes by the kind of type first and by class name
 * second, while the zero functions work from the primitive's kind alone.
 */
#include "language/java/ast/default_values.h"

#include "language/java/ast/boxed_types.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::ast {

namespace mast = model::ast;

namespace {

Error unknownTypeError(const mast::Ref<mast::Type>& from) {
  return NewProblemWithErrorSeverity(NewInternalError(ErrUnknownType, from));
}

// A string whose characters are "abc", as the composite of its superclass part and
// its value.
mast::Ref<mast::Expression> SampleString() {
  // The superclass part is stored as a field named after the class with a leading @, holding the
  // address of an empty composite.
  auto object = mast::MakeNode<mast::ExpressionFieldValue>(
      "@java/lang/Object", mast::MakeNode<mast::ExpressionUnary>("&", mast::MakeNode<mast::LiteralComposite>()));
  auto value = mast::MakeNode<mast::ExpressionFieldValue>(
      "value", mast::MakeNode<mast::Literal>(mast::MakeNode<mast::TypePrimitive>("string", uint8_t{0}, false), "abc"));
  auto composite = mast::MakeNode<mast::LiteralComposite>();
  composite->Values = std::vector<mast::Ref<mast::Expression>>{object, value};
  return composite;
}

// Builds the call of(2023, 1, 1). Only the name of the first function found is used, so the order
// of overloads does not matter; a class without one gives a malformed data error.
mast::HandledType SampleLocalDate(const mast::Scope& scope, const mast::Ref<mast::TypeStruct>& s) {
  auto of = s->FunctionsByName(scope, "of");
  if (of.empty()) return {nullptr, nullptr, NewInternalError(ErrMalformedData, mast::Ref<mast::Type>(s))};
  auto call = mast::MakeNode<mast::Call>();
  call->Function = mast::MakeNode<mast::Identifier>(of.front()->Name);
  call->Arguments = std::vector<mast::Ref<mast::Expression>>{
      mast::MakeNode<mast::Literal>(mast::TypeInteger32, "2023"), mast::MakeNode<mast::Literal>(mast::TypeInteger32, "1"),
      mast::MakeNode<mast::Literal>(mast::TypeInteger32, "1")};
  return {call, nullptr, nullptr};
}

}  // namespace

mast::HandledType DefaultModelValueOfType(const mast::Scope& scope, const mast::Ref<mast::Type>& from) {
  if (auto instance = mast::As<mast::TypeGenericInstance>(from)) {
    auto generic = instance->TypeGeneric();
    const auto& stand_ins = ImplementationTypeForInterfaceType();
    auto found = generic ? stand_ins.find(generic->TypeName()) : stand_ins.end();
    if (found == stand_ins.end()) return {nullptr, nullptr, unknownTypeError(from)};
    // For java/util/List this looks up java/util/ArrayList in the scope and returns it as it is,
    // without the type arguments of the instance. A failed lookup is passed on.
    auto [to, err] = scope.GetType(found->second);
    if (err) return {nullptr, nullptr, err};
    return {nullptr, to, nullptr};
  }
  if (auto s = mast::As<mast::TypeStruct>(from)) {
    if (s->Name == "java/lang/String") return {SampleString(), nullptr, nullptr};
    if (s->Name == "java/time/LocalDate") return SampleLocalDate(scope, s);
    return {nullptr, nullptr, unknownTypeError(from)};
  }
  // Types that are neither generic instances nor structs end here with a plain internal error,
  // unlike the unknown type problem given for classes.
  return {nullptr, nullptr, NewInternalError(ErrUnknownTypeKind, from)};
}

std::pair<std::string, Error> ZeroValue(const mast::TypePrimitive& primitive) {
  const std::string& kind = primitive.Kind;
  if (kind == "int") return {"0", nullptr};
  if (kind == "bool") return {"false", nullptr};
  // The explicit length of 3 keeps the quote, the zero character and the closing quote; without it
  // the string would end at the zero character.
  if (kind == "char") return {std::string("'\0'", 3), nullptr};
  if (kind == "float") return {"0.0", nullptr};
  if (kind == "string") return {"\"\"", nullptr};
  return {"", NewInternalError(ErrUnsupportedType, mast::Ref<mast::TypePrimitive>::FromNode(
                                                        const_cast<mast::TypePrimitive*>(&primitive)))};
}

// The comparison is textual: for a float 0.0 matches but 0 does not. A kind without a zero value
// gives false rather than an error.
bool IsZeroValue(const mast::TypePrimitive& primitive, std::string_view value) {
  auto [zero, err] = ZeroValue(primitive);
  return err == nullptr && value == zero;
}

}  // namespace kelvatrix::language::java::ast
