// Reading the solver's model values back into syntax-tree literals: primitives,
// enumerations, classes, interfaces, generic parameters and pointers.

#include "encoding/stack_guard.h"
#include "mathutil/characters.h"
#include "mathutil/errors.h"
#include "mathutil/floats.h"
#include "mathutil/integers.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "parser/smtlibv2/errors.h"
#include "parser/smtlibv2/string_literal.h"
#include "strconv/utf8.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
using parser::Item;

namespace {

using Definitions = std::map<std::string, Item>;
using Result = SMTLibv2ConstantResult;

Result fail(const Error& err, reflect::Any data) { return {nullptr, NewInternalError(err, std::move(data))}; }
Result ok(ast::Ref<ast::Expression> e) { return {std::move(e), nullptr}; }

reflect::Any typeAndValue(const ast::Ref<ast::Type>& type, const Item& value) {
  return std::vector<reflect::Any>{type, value};
}

bool isInvalidAnyPair(const Item& v) { return v.IsList() && v.Size() == 2 && v[1].Is(SMTInvalidAny.Value()); }

// A reference without object: (mkPointer false address invalidAny).
bool isNilReference(const Item& v) {
  return v.IsList() && v.Size() == 4 && v[0].Is(SMTMkPointer.Value()) && v[1].Is("false") &&
         v[3].Is(SMTInvalidAny.Value());
}

ast::Ref<ast::Expression> addressOf(const ast::Ref<ast::Expression>& e) {
  return ast::MakeNode<ast::ExpressionUnary>("&", e);
}

ast::Ref<ast::Expression> composite(const ast::Ref<ast::Type>& type, ast::List<ast::Ref<ast::Expression>> values) {
  auto l = ast::MakeNode<ast::LiteralComposite>();
  l->Type = type;
  l->Values = std::move(values);
  return l;
}

Result zeroValue(Path& path, const ast::Ref<ast::Type>& type) {
  auto [value, err] = ast::ZeroValue(path.scope, type);
  return {value, err};
}

// Hexadecimal digits of a bit-vector atom; "#b" digits are regrouped into hexadecimal.
struct Digits {
  std::string hex;
  bool ok = false;
};

Digits hexDigits(const std::string& atom) {
  if (atom.size() < 3 || atom[0] != '#') return {};
  if (atom[1] == 'x') return {atom.substr(2), true};
  if (atom[1] != 'b') return {};
  std::string bits = atom.substr(2);
  bits.insert(0, (4 - bits.size() % 4) % 4, '0');
  std::string hex;
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    int v = 0;
    for (std::size_t j = i; j < i + 4; ++j) {
      if (bits[j] != '0' && bits[j] != '1') return {};
      v = v * 2 + (bits[j] - '0');
    }
    hex += "0123456789ABCDEF"[v];
  }
  return {hex, true};
}

// Binary digits of a bit-vector atom, "#x" digits spelt out and padded to the width.
struct Bits {
  std::string bits;
  bool ok = false;
};

Bits binaryDigits(const std::string& atom, std::size_t width) {
  if (atom.size() < 3 || atom[0] != '#') return {};
  if (atom[1] == 'b') return {atom.substr(2), true};
  if (atom[1] != 'x') return {};
  std::string bits;
  for (char c : atom.substr(2)) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) return {};
    for (int b = 3; b >= 0; --b) bits += ((v >> b) & 1) ? '1' : '0';
  }
  if (bits.size() > width) {
    // Leading zeros of the hexadecimal form beyond the width.
    std::size_t extra = bits.size() - width;
    if (bits.find('1') < extra) return {};
    bits.erase(0, extra);
  }
  bits.insert(0, width - bits.size(), '0');
  return {bits, true};
}

Result readFloat(const ast::Ref<ast::TypePrimitive>& p, const ast::Ref<ast::Type>& type, const Item& value) {
  if (!value.IsList()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  if (value.Size() == 2) {
    if (isInvalidAnyPair(value)) return ok(ast::MakeNode<ast::Literal>(p, "0.0"));
    return fail(ErrMalformedData, typeAndValue(type, value));
  }
  if (value.Size() != 4) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  for (const Item& i : value.Items()) {
    if (!i.IsText()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  }
  if (value[0].Is("_")) {
    static const std::pair<const char*, const char*> specials[] = {
        {"+oo", "+Inf"}, {"-oo", "-Inf"}, {"NaN", "NaN"}, {"+zero", "0.0"}, {"-zero", "-0.0"}};
    for (const auto& [atom, text] : specials) {
      if (value[1].Is(atom)) return ok(ast::MakeNode<ast::Literal>(p, text));
    }
    return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  }
  if (!value[0].Is("fp")) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  int exponentWidth = mathutil::IEEEFloatExponentBits(p->Size);
  int mantissaWidth = mathutil::IEEEFloatMantissaBits(p->Size);
  Bits sign = binaryDigits(value[1].Text(), 1);
  Bits exponent = binaryDigits(value[2].Text(), exponentWidth);
  Bits mantissa = binaryDigits(value[3].Text(), mantissaWidth);
  if (!sign.ok || !exponent.ok || !mantissa.ok) return fail(mathutil::ErrParsing, typeAndValue(type, value));
  auto text = mathutil::ParseIEEEBinaryToFloat(sign.bits, exponent.bits, mantissa.bits);
  if (text.err) return fail(text.err, typeAndValue(type, value));
  return ok(ast::MakeNode<ast::Literal>(p, text.value));
}

// Go strings are bytes: each character of the model (codes 0 to 255) is one byte.
std::string codePointsAsBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    auto r = strconv::DecodeRune(text);
    if (r.rune <= 0xFF && !(r.rune == strconv::kRuneError && r.width == 1)) {
      out += static_cast<char>(r.rune);
    } else {
      out.append(text.substr(0, r.width));
    }
    text.remove_prefix(r.width);
  }
  return out;
}

Result readPrimitive(const ast::Ref<ast::TypePrimitive>& p, const ast::Ref<ast::Type>& type, const Item& value) {
  const std::string& kind = p->Kind;
  if (kind == "bool") {
    if (value.Is("true")) return ok(ast::DefaultConstantTrue());
    if (value.Is("false") || isInvalidAnyPair(value)) return ok(ast::DefaultConstantFalse());
    return fail(ErrNotABooleanValue, typeAndValue(type, value));
  }
  if (kind == "int" || kind == "char") {
    if (isInvalidAnyPair(value)) return ok(ast::MakeNode<ast::Literal>(p, "0"));
    if (!value.IsText()) return fail(ErrMalformedData, typeAndValue(type, value));
    Digits hex = hexDigits(value.Text());
    if (!hex.ok) return fail(ErrMalformedData, typeAndValue(type, value));
    int width = p->Size == 0 ? 256 : p->Size;
    auto text = kind == "int" ? mathutil::HexToDecimal(hex.hex, width, !p->Unsigned)
                              : mathutil::HexToQuotedCharacter(hex.hex, width, !p->Unsigned);
    if (text.err) return fail(text.err, value);
    return ok(ast::MakeNode<ast::Literal>(p, text.value));
  }
  if (kind == "float") return readFloat(p, type, value);
  if (kind == "string") {
    if (!value.IsText()) return fail(ErrMalformedData, typeAndValue(type, value));
    auto text = parser::SMTLibv2StringToGo(value.Text());
    if (text.err) return fail(text.err, value);
    return ok(ast::MakeNode<ast::Literal>(p, detail::IsByteString(*p) ? codePointsAsBytes(text.text) : text.text));
  }
  return fail(ErrUnknownTypeKind, typeAndValue(type, value));
}

Result readEnum(const ast::TypeEnum& e, const ast::Ref<ast::Type>& resolved, const ast::Ref<ast::Type>& type,
                const Item& value) {
  if (!e.Enumerators || e.Enumerators->empty()) return fail(ErrUnsupportedASTNode, resolved);
  auto literal = [&](const std::string& name) {
    return ok(composite(type, std::vector<ast::Ref<ast::Expression>>{
                                  ast::MakeNode<ast::Literal>(ast::TypeString32WithUCS2, name)}));
  };
  if (value.Is(SMTInvalidAny.Value())) return literal(e.Enumerators->begin()->first);
  if (!value.IsList() || value.Size() < 2 || !value[0].Is(smtLibv2TypeIDString(resolved)) || !value[1].IsText()) {
    return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  }
  std::string prefix = "@E" + e.Name + "@e";
  const std::string& atom = value[1].Text();
  if (!atom.starts_with(prefix)) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  return literal(atom.substr(prefix.size()));
}

// Leaves a generic instance's type parameters on every way out.
struct InstanceVisit {
  ast::Scope& scope;
  ast::Ref<ast::TypeGenericInstance> instance;
  ~InstanceVisit() {
    if (instance) instance->ScopeExit(scope);
  }
};

Result readValue(Path& path, std::string_view name, const ast::Ref<ast::Type>& type, const Item& value,
                 const Definitions& definitions);

Result readFields(Path& path, const ast::TypeStruct& structure, const ast::Ref<ast::Type>& literalType,
                  const ast::Ref<ast::Type>& type, const Item& value, const Definitions& definitions) {
  auto fields = structure.Fields(path.scope);
  std::size_t count = fields ? fields->size() : 0;
  if (value.Size() != count + 1) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  std::vector<ast::Ref<ast::Expression>> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& field = (*fields)[i];
    auto [fieldType, err] = ast::resolve(path.scope, field->Type, ast::kAliasesAndVariadic);
    if (err) return {nullptr, err};
    auto read = readValue(path, "", fieldType, value[i + 1], definitions);
    if (read.err) return fail(read.err, field->Type);
    values.push_back(ast::MakeNode<ast::ExpressionFieldValue>(field->Name, read.value));
  }
  return ok(composite(literalType, std::move(values)));
}

Result readClass(Path& path, const ast::Ref<ast::Type>& resolved, const ast::Ref<ast::Type>& type, const Item& value,
                 const Definitions& definitions) {
  if (value.IsText()) {
    if (value.Text() == smtLibv2TypeIDString(resolved)) return ok(composite(type, std::nullopt));
    return zeroValue(path, type);
  }
  auto split = ast::ResolveGenericInstanceAndStruct(path.scope, resolved);
  if (split.err) return {nullptr, split.err};
  InstanceVisit visit{path.scope, nullptr};
  if (split.instance) {
    if (Error e = split.instance->ScopeVisit(path.scope)) return {nullptr, e};
    visit.instance = split.instance;
  }
  const ast::TypeStruct& structure = *split.structure;
  if (structure.Modifier.IsInterface()) {
    if (value.Size() != 4 || !value[0].Is(SMTMkPointer.Value())) {
      return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
    }
    if (isNilReference(value)) return ok(ast::DefaultNil());
    if (!structure.Inherits || structure.Inherits->empty()) return fail(ErrUnsupportedASTNode, split.structure);
    ast::Ref<ast::Type> object = ast::ResolvePointer((*structure.Inherits)[0]);
    auto read = readValue(path, "", object, value[3], definitions);
    if (read.err) return read;
    return ok(addressOf(read.value));
  }
  if (value.Size() == 0 || !value[0].IsText()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  const std::string& constructor = value[0].Text();
  if (constructor == smtLibv2TypeIDString(type)) {
    return readFields(path, structure, type, type, value, definitions);
  }
  if (constructor.size() >= 2 && constructor.front() == '|' && constructor.back() == '|') {
    return zeroValue(path, type);
  }
  if (!constructor.starts_with("@T")) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  // An object of a subclass keeps its own class.
  std::string className = constructor.substr(2);
  auto [named, errNamed] = path.scope.GetType(className);
  if (errNamed) return {nullptr, errNamed};
  auto [inherits, errInherits] = ast::Inherits(path.scope, named, type);
  if (errInherits) return {nullptr, errInherits};
  if (!inherits) return zeroValue(path, type);
  auto [subclass, errSubclass] = ast::ResolveStruct(path.scope, named);
  if (errSubclass) return {nullptr, errSubclass};
  return readFields(path, *subclass, ast::MakeNode<ast::TypeReference>(className), type, value, definitions);
}

Result readPointer(Path& path, std::string_view name, const ast::TypePointer& pointer, const ast::Ref<ast::Type>& type,
                   const Item& value, const Definitions& definitions) {
  const ast::Ref<ast::Type>& target = pointer.Type;
  if (value.IsText()) {
    if (!target || !ast::IsA<ast::TypeNamed>(*target)) return fail(ErrNotATypeNamed, target);
    std::string id = smtLibv2TypeIDString(target);
    if (value.Text() != id) return fail(ErrMalformedData, std::vector<reflect::Any>{value, id});
    return ok(addressOf(composite(target, std::nullopt)));
  }
  if (value.Size() != 4 || !value[0].Is(SMTMkPointer.Value())) {
    return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  }
  if (value[1].Is("false")) {
    if (value[3].Is(SMTInvalidAny.Value())) return ok(ast::DefaultNil());
    auto zero = zeroValue(path, target);
    if (zero.err) return zero;
    return ok(addressOf(zero.value));
  }
  if (!value[1].Is("true")) {
    return fail(ErrInvalidEncodingForData, std::vector<reflect::Any>{ast::Ref<ast::Type>(ast::TypeBoolean), value[1]});
  }
  auto read = readValue(path, name, target, value[3], definitions);
  if (read.err) return read;
  return ok(addressOf(read.value));
}

Result readValue(Path& path, std::string_view name, const ast::Ref<ast::Type>& type, const Item& value,
                 const Definitions& definitions) {
  if (encoding::detail::StackNearlyFull()) return fail(parser::ErrAnswerTooDeep, typeAndValue(type, value));
  auto [resolved, err] = ast::ResolveWithReferencesAndAliases(path.scope, type);
  if (err) return fail(err, type);
  if (!resolved) return fail(ErrUnknownTypeKind, typeAndValue(resolved, value));
  using K = ast::NodeKind;
  switch (resolved->KindOf()) {
    case K::TypePrimitive:
      return readPrimitive(ast::As<ast::TypePrimitive>(resolved), type, value);
    case K::TypeEnum:
      return readEnum(static_cast<const ast::TypeEnum&>(*resolved), resolved, type, value);
    case K::TypeStruct:
    case K::TypeGenericInstance:
      return readClass(path, resolved, type, value, definitions);
    case K::TypeGenericParameter: {
      auto [actual, errActual] = path.scope.GetType(static_cast<const ast::TypeGenericParameter&>(*resolved).Name);
      if (errActual) return {nullptr, errActual};
      return readValue(path, name, actual, value, definitions);
    }
    case K::TypePointer:
      return readPointer(path, name, static_cast<const ast::TypePointer&>(*resolved), type, value, definitions);
    default:
      // Arrays, slices and maps come with the encoding of collections.
      return fail(ErrUnknownTypeKind, typeAndValue(resolved, value));
  }
}

}  // namespace

SMTLibv2ConstantResult parseSMTLibv2Constant(Path& path, std::string_view name, const ast::Ref<ast::Type>& type,
                                             const Item& value, const Definitions& definitions) {
  return readValue(path, name, type, value, definitions);
}

}  // namespace kelvatrix::symbolicexecution
