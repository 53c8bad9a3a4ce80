/*
 * Writes values and types of the symbolic model as Go source text. Literal resolves the type and
 * hands the value to the writer for its kind; the writers for arrays, maps and structs call
 * Literal again for what they hold and take the type's text from ConvertSymbolicTypeToGoType.
 * LiteralCastToType adds a conversion where the bare text would not fix the Go type. Each result
 * pairs text with a shape, which later steps use to decide on parentheses. Packages that the text
 * mentions gather in UsedPackages, and they stay there even if a later step fails.
 */
#include "language/golang/ast/generator.h"

#include <map>
#include <vector>

#include "mathutil/go_int.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "strconv/quote.h"

namespace kelvatrix::language::golang::ast {

namespace m = model::ast;

namespace {

GoExprResult Fail(const Error& named, reflect::Any data) { return {{}, NewInternalError(named, std::move(data))}; }

// Leaves the element pointer null; only the pointer case of ConvertSymbolicTypeToGoType fills it
// in afterwards.
GoExpr Make(GoExprShape shape, std::string text) { return {shape, std::move(text), nullptr}; }

GoExpr Nil() { return Make(GoExprShape::Ident, "nil"); }

GoExpr Call(std::string function, const std::string& argument) {
  return Make(GoExprShape::Call, std::move(function) + "(" + argument + ")");
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += ", ";
    out += p;
  }
  return out;
}

// Every type in Literal, and the own type of each composite value, is resolved through here with
// the same mode, so that the CompareNodes checks below compare like with like.
m::TypeResult ResolveOuter(const m::Scope& scope, const m::Ref<m::Type>& type) {
  return m::resolve(scope, type, m::kAliasesAndVariadic);
}

}  // namespace

// The shape decides the parentheses, not the text: type "*T" with value "nil" gives "(*T)(nil)",
// while a slice type gives "[]T(nil)".
GoExpr GoConversion(const GoExpr& type, const GoExpr& value) {
  // A conversion to a pointer type needs parentheses, or Go reads "*T(x)".
  std::string function = type.Shape == GoExprShape::Star ? "(" + type.Text + ")" : type.Text;
  return Call(std::move(function), value.Text);
}

GoExprResult Generator::Literal(const m::Ref<m::Type>& type, const m::Ref<m::Expression>& value) {
  // A null value means that no expression was given and is an error; Go's nil arrives as an m::Nil
  // node and is handled for each kind of type below.
  if (!value) return Fail(ErrMalformedData, type);
  auto [resolved, err] = ResolveOuter(Scope, type);
  if (err) return {{}, err};
  if (auto primitive = m::As<m::TypePrimitive>(resolved)) return primitiveLiteral(primitive, value);
  if (m::As<m::TypeArray>(resolved) || m::As<m::TypeMap>(resolved)) return compositeLiteral(resolved, value);
  if (auto structure = m::As<m::TypeStruct>(resolved)) return structLiteral(structure, value);
  if (auto pointer = m::As<m::TypePointer>(resolved)) {
    if (m::As<m::Nil>(value)) return {Nil(), nullptr};
    // Apart from nil, a pointer value must be an "&" expression. Its operand is written with the
    // pointed-to type, so a struct T gives "&T{...}".
    auto unary = m::As<m::ExpressionUnary>(value);
    if (!unary || unary->Operator != "&") return Fail(ErrMalformedData, value);
    auto inner = Literal(pointer->Type, unary->X);
    if (inner.Err) return inner;
    return {Make(GoExprShape::Unary, "&" + inner.Expr.Text), nullptr};
  }
  return Fail(ErrUnsupportedType, resolved);
}

GoExprResult Generator::primitiveLiteral(const m::Ref<m::TypePrimitive>& type, const m::Ref<m::Expression>& value) {
  auto literal = m::As<m::Literal>(value);
  // Only the kinds must agree; the sizes are not compared, so the size used further down is that
  // of the target type, not the literal's.
  if (!literal || !literal->Type || literal->Type->Kind != type->Kind) return Fail(ErrMalformedData, value);
  const std::string& text = literal->Value;
  const std::string& kind = type->Kind;
  if (kind == "int") return {Make(GoExprShape::BasicLit, text), nullptr};
  if (kind == "bool") {
    if (text != "true" && text != "false") return Fail(ErrNotABooleanValue, value);
    return {Make(GoExprShape::Ident, text), nullptr};
  }
  if (kind == "char") {
    // A char comes either as a quoted Go literal, which is kept unchanged, or as a decimal number:
    // "65" becomes 'A'.
    if (!text.empty() && text[0] == '\'') return {Make(GoExprShape::BasicLit, text), nullptr};
    auto parsed = mathutil::ParseGoInt(text, 10, 32);
    if (parsed.err) return Fail(parsed.err, value);
    // QuoteRune writes U+FFFD for what is no code point; the number itself keeps the value.
    std::string quoted = strconv::QuoteRune(static_cast<char32_t>(parsed.value));
    // For example, 1114112 lies just past the last code point and gives "rune(1114112)". The
    // number 65533 is U+FFFD itself and also takes this path, with the same value.
    if (quoted == strconv::QuoteRune(U'\uFFFD')) return {Call(type->Size == 8 ? "byte" : "rune", text), nullptr};
    return {Make(GoExprShape::BasicLit, quoted), nullptr};
  }
  if (kind == "float") {
    GoExpr e;
    if (text == "NaN" || text == "+Inf" || text == "-Inf") {
      // Go has no literal for these values, so they need calls into math, and the package must be
      // recorded for the text to compile. The sign is taken from the first character: "-Inf" gives
      // "math.Inf(-1)".
      UsedPackages.insert("math");
      e = text == "NaN" ? Make(GoExprShape::Call, "math.NaN()")
                        : Make(GoExprShape::Call, std::string("math.Inf(") + text[0] + "1)");
    } else {
      e = Make(GoExprShape::BasicLit, text);
    }
    // The wrapping also covers the math calls, which return float64 in Go: NaN becomes
    // "float32(math.NaN())".
    if (type->Size == 32) e = Call("float32", e.Text);
    return {std::move(e), nullptr};
  }
  if (kind == "string") return {Make(GoExprShape::BasicLit, strconv::Quote(text)), nullptr};
  return Fail(ErrUnsupportedType, m::Ref<m::Type>(type));
}

GoExprResult Generator::compositeLiteral(const m::Ref<m::Type>& resolved, const m::Ref<m::Expression>& value) {
  auto array = m::As<m::TypeArray>(resolved);
  if (m::As<m::Nil>(value)) {
    // Size 0 marks a slice, which may be nil like a map; an array of fixed length has no nil value
    // in Go.
    if (array && array->Size != 0) return Fail(ErrTypeDoesNotSupportNilValues, resolved);
    return {Nil(), nullptr};
  }
  auto composite = m::As<m::LiteralComposite>(value);
  if (!composite) return Fail(ErrMalformedData, value);
  auto [own, err] = ResolveOuter(Scope, composite->Type);
  if (err) return {{}, err};
  // The literal carries its own type, which must equal the expected one once both are resolved;
  // otherwise the elements would be read against the wrong element types.
  if (m::CompareNodes(own.raw(), resolved.raw()) != 0) return Fail(ErrMalformedData, value);
  std::vector<std::string> elements;
  // Missing values count as no elements, so the result is the type followed by "{}".
  if (composite->Values) {
    for (const auto& element : *composite->Values) {
      if (array) {
        auto e = Literal(array->Type, element);
        if (e.Err) return e;
        elements.push_back(e.Expr.Text);
        continue;
      }
      auto pair = m::As<m::ExpressionKeyValue>(element);
      if (!pair) return Fail(ErrMalformedData, element);
      // Literal passes only arrays and maps to this method and the array case has already
      // continued, so this cast finds a map.
      auto map = m::As<m::TypeMap>(resolved);
      auto k = Literal(map->KeyType, pair->Key);
      if (k.Err) return k;
      auto v = Literal(map->ValueType, pair->Value);
      if (v.Err) return v;
      elements.push_back(k.Expr.Text + ": " + v.Expr.Text);
    }
  }
  auto goType = ConvertSymbolicTypeToGoType(resolved);
  if (goType.Err) return goType;
  return {Make(GoExprShape::Composite, goType.Expr.Text + "{" + Join(elements) + "}"), nullptr};
}

GoExprResult Generator::structLiteral(const m::Ref<m::TypeStruct>& type, const m::Ref<m::Expression>& value) {
  if (m::As<m::Nil>(value)) return {Nil(), nullptr};
  auto composite = m::As<m::LiteralComposite>(value);
  if (!composite) return Fail(ErrMalformedData, value);
  auto [own, err] = ResolveOuter(Scope, composite->Type);
  if (err) return {{}, err};
  if (m::CompareNodes(own.raw(), type.raw()) != 0) return Fail(ErrMalformedData, value);
  std::map<std::string, m::Ref<m::Expression>> byField;
  if (composite->Values) {
    for (const auto& element : *composite->Values) {
      auto pair = m::As<m::ExpressionFieldValue>(element);
      if (!pair) return Fail(ErrMalformedData, value);
      // A field given twice keeps its last value.
      byField[pair->Field] = pair->Value;
    }
  }
  auto [fields, fieldsErr] = m::Fields(Scope, type);
  if (fieldsErr) return {{}, fieldsErr};
  std::vector<std::string> elements;
  // The declared fields set the output order, not the literal. With int fields A and B, the values
  // B: 2, A: 0 give "T{B: 2}".
  for (const auto& field : *fields) {
    auto found = byField.find(field->Name);
    m::Ref<m::Expression> fieldValue = found == byField.end() ? nullptr : found->second;
    auto [fieldType, typeErr] = ResolveOuter(Scope, field->Type);
    if (typeErr) return {{}, typeErr};
    // Primitive fields holding their zero value are left out, since Go fills them in anyway. A
    // primitive field with no value at all is still an error, and Literal reports the same for
    // other kinds because it refuses a null value. A nil pointer field is written out as nil.
    if (m::As<m::TypePrimitive>(fieldType)) {
      if (!fieldValue) return Fail(ErrMalformedData, value);
      auto [zero, zeroErr] = m::IsZeroValue(Scope, fieldType, fieldValue);
      if (zeroErr) return {{}, zeroErr};
      if (zero) continue;
    }
    auto e = Literal(field->Type, fieldValue);
    if (e.Err) return e;
    elements.push_back(field->Name + ": " + e.Expr.Text);
  }
  auto goType = ConvertSymbolicTypeToGoType(type);
  if (goType.Err) return goType;
  return {Make(GoExprShape::Composite, goType.Expr.Text + "{" + Join(elements) + "}"), nullptr};
}

// Tells whether the text alone would get another Go type, or none, where no type is declared. A
// bare 5 becomes int and a quoted character becomes rune, so sized integers and bytes need a
// conversion. Composite literals already name their type, so there only nil needs one.
bool Generator::IsCastNecessary(const m::Ref<m::Type>& type, const GoExpr& expr) {
  if (auto primitive = m::As<m::TypePrimitive>(type)) {
    if (primitive->Kind == "int") return true;
    if (primitive->Kind == "char" && primitive->Size == 8) return true;
    return expr.IsNil();
  }
  if (auto reference = m::As<m::TypeReference>(type)) {
    // Plain int is what Go gives an untyped integer constant, so no conversion is needed. This
    // must come before the lookup, which would otherwise be asked for the name "int".
    if (reference->Name == "int") return false;
    auto [named, err] = Scope.GetType(reference->Name);
    // The bool result cannot carry an error, so a reference that the scope cannot find panics.
    if (err) PanicWithError(err);
    return IsCastNecessary(named, expr);
  }
  if (m::As<m::TypeAlias>(type)) return true;
  return expr.IsNil();
}

// A 64-bit int with value 5 becomes "int64(5)", and a nil slice of them "[]int64(nil)". The
// conversion uses the type as passed in, so a reference keeps its name although Literal resolves
// it for writing the value.
GoExprResult Generator::LiteralCastToType(const m::Ref<m::Expression>& value, const m::Ref<m::Type>& type) {
  auto e = Literal(type, value);
  if (e.Err || !IsCastNecessary(type, e.Expr)) return e;
  auto goType = ConvertSymbolicTypeToGoType(type);
  if (goType.Err) return goType;
  return {GoConversion(goType.Expr, e.Expr), nullptr};
}

GoExprResult Generator::LiteralForGlobalVariableValue(const std::string& name, const m::Ref<m::Expression>& value) {
  auto node = Scope.Get(name);
  if (!node) return Fail(ErrUnknownGlobal, name);
  auto variable = m::As<m::Variable>(node);
  // A name that is unknown and a name that stands for something other than a static variable give
  // different errors, both before the value is looked at.
  if (!variable || !variable->IsStatic()) return Fail(ErrNotAStaticVariable, name);
  auto [type, err] = m::resolveNested(Scope, variable->Type, m::kNestedAsReferences);
  if (err) return {{}, err};
  return LiteralCastToType(value, type);
}

GoExprResult Generator::ConvertSymbolicTypeToGoType(const m::Ref<m::Type>& input) {
  m::Ref<m::Type> type = input;
  if (auto variadic = m::As<m::TypeVariadicParameter>(type)) type = variadic->Type;
  // Checked after the variadic parameter is unwrapped, so it catches a null input as well as a
  // variadic without an element type.
  if (!type) return Fail(ErrUnknownTypeKind, input);
  std::string named;
  if (auto reference = m::As<m::TypeReference>(type)) named = reference->Name;
  auto structure = m::As<m::TypeStruct>(type);
  // Structs are written by name, never by their fields. An interface gets no name here, matches
  // none of the cases below and ends in ErrUnknownTypeKind.
  if (structure && !structure->IsInterface()) named = structure->Name;
  if (!named.empty()) {
    auto [package, name] = m::SymbolPackageAndName(named);
    if (package.empty() || package == CurrentPackage) return {Make(GoExprShape::Ident, name), nullptr};
    // Only types of other packages are qualified and recorded. The set keeps the package as split
    // from the symbol, while the text uses what m::PackageName makes of it.
    UsedPackages.insert(package);
    return {Make(GoExprShape::Selector, m::PackageName(package) + "." + name), nullptr};
  }
  if (auto primitive = m::As<m::TypePrimitive>(type)) {
    const std::string& kind = primitive->Kind;
    const int size = primitive->Size;
    const bool sized = size == 8 || size == 16 || size == 32 || size == 64;
    std::string text;
    if (kind == "int" && sized) {
      // Only integers look at the unsigned flag: size 16 gives "uint16" or "int16".
      text = (primitive->Unsigned ? "uint" : "int") + std::to_string(size);
    } else if (kind == "bool") {
      text = "bool";
    } else if (kind == "char" && (size == 8 || size == 32)) {
      text = size == 8 ? "byte" : "rune";
    } else if (kind == "float" && (size == 32 || size == 64)) {
      text = "float" + std::to_string(size);
    } else if (kind == "string") {
      text = "string";
    } else if (kind == "int" || kind == "char" || kind == "float") {
      // Reached when the kind is known but its size has no Go type, such as a 16-bit char or
      // float; any other kind is reported as unknown.
      return Fail(ErrUnsupportedTypeSize, type);
    } else {
      return Fail(ErrUnknownTypeKind, type);
    }
    return {Make(GoExprShape::Ident, std::move(text)), nullptr};
  }
  if (auto array = m::As<m::TypeArray>(type)) {
    auto element = ConvertSymbolicTypeToGoType(array->Type);
    if (element.Err) return element;
    // As in compositeLiteral, size 0 is a slice: bytes give "[]byte", and with size 4 "[4]byte".
    if (array->Size == 0) return {Make(GoExprShape::Slice, "[]" + element.Expr.Text), nullptr};
    return {Make(GoExprShape::Array, "[" + std::to_string(array->Size) + "]" + element.Expr.Text), nullptr};
  }
  if (auto map = m::As<m::TypeMap>(type)) {
    auto key = ConvertSymbolicTypeToGoType(map->KeyType);
    if (key.Err) return key;
    auto mapped = ConvertSymbolicTypeToGoType(map->ValueType);
    if (mapped.Err) return mapped;
    return {Make(GoExprShape::Map, "map[" + key.Expr.Text + "]" + mapped.Expr.Text), nullptr};
  }
  if (auto pointer = m::As<m::TypePointer>(type)) {
    auto element = ConvertSymbolicTypeToGoType(pointer->Type);
    if (element.Err) return element;
    GoExpr e = Make(GoExprShape::Star, "*" + element.Expr.Text);
    // The element is kept beside the text so that a caller can get at the pointed-to type without
    // parsing. It is moved only now, because the line before still reads its text.
    e.Elem = std::make_shared<const GoExpr>(std::move(element.Expr));
    return {std::move(e), nullptr};
  }
  return Fail(ErrUnknownTypeKind, type);
}

}  // namespace kelvatrix::language::golang::ast
