// String conversion and concatenation for "+", and string equality for switch labels:
// a "+" of two primitive strings where that suffices, else calls of the String class.

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/model_classes.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Serves both as the class name for type checks and as the prefix of the method paths, which
// append "//" and a method name.
constexpr const char* kString = "java/lang/String";

// A call of a static function chosen by overload resolution.
Ref<mast::Expression> staticCall(const ResolvedFunction& f) {
  return MakeNode<mast::Call>(MakeNode<mast::Identifier>(f.Function->Name), f.TypeArguments,
                              argumentList(f.Arguments));
}

// A call of a method chosen by overload resolution on the receiver.
Ref<mast::Call> methodCall(const Ref<mast::Expression>& receiver, const ResolvedFunction& f) {
  return MakeNode<mast::Call>(MakeNode<mast::ExpressionSelect>(receiver, mast::FunctionName(f.Function->Name)),
                              f.TypeArguments, argumentList(f.Arguments));
}

}  // namespace

// Picks the conversion by the resolved type of the value: an int becomes a convert node, a
// primitive string stays as it is, and the rest go through a static call chosen by overload
// resolution with the value as sole argument. The result can therefore be a primitive string or
// whatever the called function returns, so callers must check its type again.
Handled<Ref<mast::Expression>> Transpiler::convertToString(const Ref<mast::Expression>& value) {
  auto [type, err] = mast::ResolveReferencesAndPointersExpressionType(Scope(), value);
  if (err) return {nullptr, err};
  auto callStatic = [&](const std::string& path) -> Handled<Ref<mast::Expression>> {
    auto f = getFunction(nullptr, path, std::nullopt, {value});
    if (f.Err) return {nullptr, f.Err};
    return {staticCall(f), nullptr};
  };
  // No type and no error means the null literal, which Java concatenates as the text "null".
  if (!type) {
    auto text = MakeNode<mast::Literal>(mast::TypeString32WithUCS2, std::string("null"));
    text->SetCompactFileRange(value->CompactFileRange);
    return {text, nullptr};
  }
  if (auto e = mast::As<mast::TypeEnum>(type)) {
    // An enum without a companion name uses the bare function name; otherwise the companion's name
    // is put in front as the path.
    const std::string companion = jast::EnumCompanionName(e->Name);
    return callStatic(companion.empty() ? "@@internalToString" : companion + "//@@internalToString");
  }
  if (auto primitive = mast::As<mast::TypePrimitive>(type)) {
    if (primitive->Kind == "int") return {MakeNode<mast::ExpressionConvert>(value, mast::TypeString32WithUCS2), nullptr};
    if (primitive->Kind == "string") return {value, nullptr};
    const auto& boxes = jast::JavaPrimitiveTypeToBoxedType();
    auto boxed = boxes.find(jast::ValueOfPrimitiveType(*primitive));
    if (boxed == boxes.end()) return {nullptr, NewInternalError(ErrUnsupportedType, nodeData(type))};
    return callStatic(boxed->second + "//toString");
  }
  // Covers every struct type, so boxed values and String objects take this route too, not just
  // user classes.
  if (mast::As<mast::TypeStruct>(type)) return callStatic(std::string(kString) + "//internalToString");
  if (mast::As<mast::TypeUnsupported>(type)) {
    return {nullptr, NewInternalError(ErrEncounteredTypeUnsupportedNode, nodeData(type))};
  }
  return {nullptr, NewInternalError(ErrUnsupportedType, nodeData(type))};
}

// Tells whether a right operand may go to internalConcat unconverted: a primitive that has a box,
// or a box itself. A failed or missing type counts as no, which sends the operand through
// convertToString, where the error is reported.
bool Transpiler::isDirectlyConcatenable(const Ref<mast::Expression>& value) {
  auto [type, err] = mast::ResolveReferencesAndPointersExpressionType(Scope(), value);
  if (err || !type) return false;
  if (auto primitive = mast::As<mast::TypePrimitive>(type)) {
    // An int is left out because convertToString turns it into a primitive string without a call,
    // which keeps the plain "+" possible.
    return primitive->Kind != "int" && jast::JavaPrimitiveTypeToBoxedType().count(jast::ValueOfPrimitiveType(*primitive));
  }
  if (auto ts = mast::As<mast::TypeStruct>(type)) return jast::JavaBoxedTypeToPrimitiveType().count(ts->Name) > 0;
  return false;
}

// Returns neither node nor error when there is nothing to rewrite, so callers must test the node
// as well as the error. Otherwise the result is a plain "+" of primitive strings or a call of
// internalConcat on a String object. For example, "n=" + 5 converts the 5 and stays plain, while a
// String object on either side leads to the call.
Handled<Ref<mast::Expression>> Transpiler::concatStrings(const Ref<mast::Expression>& x, const Ref<mast::Expression>& y,
                                                         const mast::location::CompactFileRange& range) {
  auto isPrimitiveString = [&](const Ref<mast::Expression>& v) -> std::pair<bool, Error> {
    auto r = resolveTypePrimitive(v, "string");
    return {r.Node != nullptr, r.Err};
  };
  auto isStringObject = [&](const Ref<mast::Expression>& v) -> std::pair<bool, Error> {
    auto r = resolveTypeClass(v, kString);
    return {r.Node != nullptr, r.Err};
  };
  // The left operand of a long concatenation is the chain so far, whose type a walk
  // would compute term by term again.
  const bool knownString = stringConcatenations_.count(x) > 0;
  auto [xPrimitive, xerr] = knownString ? std::pair<bool, Error>{true, nullptr} : isPrimitiveString(x);
  if (xerr) return {nullptr, xerr};
  auto [yPrimitive, yerr] = isPrimitiveString(y);
  if (yerr) return {nullptr, yerr};
  // Two primitive strings need no conversion, so the operands are left as they are.
  if (xPrimitive && yPrimitive) return {};
  auto [xObject, xoerr] = knownString ? std::pair<bool, Error>{false, nullptr} : isStringObject(x);
  if (xoerr) return {nullptr, xoerr};
  auto [yObject, yoerr] = isStringObject(y);
  if (yoerr) return {nullptr, yoerr};
  // Without a string on either side this is arithmetic and not a concatenation.
  if (!xPrimitive && !yPrimitive && !xObject && !yObject) return {};

  // Once false this never becomes true again: a String object among the operands, before or after
  // conversion, rules out the plain form.
  bool plain = !xObject && !yObject;
  Ref<mast::Expression> left = x, right = y;
  // A String object is converted as well, not only non-strings. Its type is then looked up again,
  // because xObject decides below whether the receiver still needs boxing.
  if (xObject || !xPrimitive) {
    auto converted = convertToString(left);
    if (converted.Err) return converted;
    left = converted.Node;
    auto [object, oerr] = isStringObject(left);
    if (oerr) return {nullptr, oerr};
    xObject = object;
    plain = plain && !xObject;
  }
  // A directly concatenable right operand skips this block, and with it the plain form, even if
  // the left side is a primitive string.
  if (!isDirectlyConcatenable(right)) {
    if (yObject || !yPrimitive) {
      auto converted = convertToString(right);
      if (converted.Err) return converted;
      right = converted.Node;
      auto [object, oerr] = isStringObject(right);
      if (oerr) return {nullptr, oerr};
      plain = plain && !object;
    }
    if (plain) {
      auto out = MakeNode<mast::ExpressionBinary>(std::string("+"), left, right);
      out->SetCompactFileRange(range);
      // Only plain results may be recorded here: membership is taken above as proof that the node
      // is a primitive string, without looking at its type.
      stringConcatenations_.insert(out);
      return {out, nullptr};
    }
  }
  // internalConcat is a method, so a primitive string on the left must become a String object
  // first.
  if (!xObject) {
    auto boxed = convertPrimitiveExpressionToClassExpression(left);
    if (boxed.Err) return boxed;
    left = boxed.Node;
  }
  auto [stringClass, serr] = Scope().GetType(kString);
  if (serr) return {nullptr, serr};
  // The overload is chosen by the type of the right operand, which may still be an unconverted
  // primitive or box.
  auto concat = getFunction(stringClass, std::string(kString) + "//internalConcat", std::nullopt, {right});
  if (concat.Err) return {nullptr, concat.Err};
  auto guarded = ensureNotNil(left);
  if (guarded.Err) return {nullptr, guarded.Err};
  auto out = methodCall(guarded.Expression, concat);
  out->SetCompactFileRange(range);
  return {out, nullptr};
}

// Prepares the receiver for a call of equals. An empty result means that neither side is a String
// object, which includes two primitive strings; the caller then compares in another way.
Handled<Ref<mast::Expression>> Transpiler::boxLeftPrimitiveString(const Ref<mast::Expression>& x,
                                                                  const Ref<mast::Expression>& y) {
  auto xPrimitive = resolveTypePrimitive(x, "string");
  if (xPrimitive.Err) return {nullptr, xPrimitive.Err};
  auto yPrimitive = resolveTypePrimitive(y, "string");
  if (yPrimitive.Err) return {nullptr, yPrimitive.Err};
  auto xObject = resolveTypeClass(x, kString);
  if (xObject.Err) return {nullptr, xObject.Err};
  auto yObject = resolveTypeClass(y, kString);
  if (yObject.Err) return {nullptr, yObject.Err};
  if (!xObject.Node && !yObject.Node) return {};
  const bool xString = xPrimitive.Node || xObject.Node;
  const bool yString = yPrimitive.Node || yObject.Node;
  // A String object on the left is returned untouched, and a primitive string is boxed because the
  // right side is an object. The right side is never changed here.
  if (xString && yString) {
    if (xObject.Node) return {x, nullptr};
    return convertPrimitiveExpressionToClassExpression(x);
  }
  // Reached when one side is a String object and the other is no string at all.
  return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(std::vector<reflect::Any>{nodeData(x), nodeData(y)}))};
}

// Builds x.equals(y) with a null check on x. An empty result from boxLeftPrimitiveString is passed
// on, and the switch translation takes it as the signal to build "==" instead.
Handled<Ref<mast::Expression>> Transpiler::equalStrings(const Ref<mast::Expression>& x, const Ref<mast::Expression>& y) {
  auto left = boxLeftPrimitiveString(x, y);
  if (left.Err || !left.Node) return left;
  auto [type, err] = mast::ExpressionTypeOf(Scope(), left.Node);
  if (err) return {nullptr, err};
  // y goes in as it is, primitive or object, and overload resolution picks the matching equals.
  auto equals = getFunction(type, std::string(kString) + "//equals", std::nullopt, {y});
  if (equals.Err) return {nullptr, equals.Err};
  auto guarded = ensureNotNil(left.Node);
  if (guarded.Err) return {nullptr, guarded.Err};
  return {methodCall(guarded.Expression, equals), nullptr};
}

}  // namespace kelvatrix::language::java::symbol
