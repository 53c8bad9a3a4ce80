// Reading the solver's model values back into syntax-tree literals: primitives,
// enumerations, classes, interfaces, generic parameters, pointers, arrays, slices and
// maps.

#include <algorithm>
#include <charconv>
#include <set>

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
#include "model/errors/problem.h"
#include "parser/smtlibv2/array_value.h"
#include "parser/smtlibv2/errors.h"
#include "parser/smtlibv2/string_literal.h"
#include "strconv/utf8.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_limits.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;
using parser::Item;

namespace {

using Definitions = std::map<std::string, Item>;
using Result = SMTLibv2ConstantResult;

// The error may come from a nested read, in which case it is wrapped again with the data of the
// outer level.
Result fail(const Error& err, reflect::Any data) { return {nullptr, NewInternalError(err, std::move(data))}; }
Result ok(ast::Ref<ast::Expression> e) { return {std::move(e), nullptr}; }

reflect::Any typeAndValue(const ast::Ref<ast::Type>& type, const Item& value) {
  return std::vector<reflect::Any>{type, value};
}

// The first element is not looked at. The bool, int, char and float readers take such a pair as
// the zero value of their type.
bool isInvalidAnyPair(const Item& v) { return v.IsList() && v.Size() == 2 && v[1].Is(SMTInvalidAny.Value()); }

// A reference without object: (mkPointer false address invalidAny).
bool isNilReference(const Item& v) {
  return v.IsList() && v.Size() == 4 && v[0].Is(SMTMkPointer.Value()) && v[1].Is("false") &&
         v[3].Is(SMTInvalidAny.Value());
}

ast::Ref<ast::Expression> addressOf(const ast::Ref<ast::Expression>& e) {
  return ast::MakeNode<ast::ExpressionUnary>("&", e);
}

// Passing std::nullopt leaves the literal without a value list, which is how objects without
// fields and empty slices and maps are built.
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

// Example: "#b101101" has six digits, is padded to "00101101" and becomes "2D". The outer modulo
// keeps a length that already divides by four from gaining a needless extra digit. Digits after
// "#x" are passed on unchecked, in whatever case they were written.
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

// A "#b" atom is returned as written, without a check against the width. A "#x" atom is spelt out
// at four bits a digit, which can overshoot a width that is no multiple of four and then has to be
// trimmed.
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
    // Example for width 23: "#x400000" spells 24 bits with the first 1 at position 1, so one
    // leading zero can go. A 1 among the surplus bits means the value does not fit. An all-zero
    // value passes, because find then returns npos, which is larger than any surplus.
    if (bits.find('1') < extra) return {};
    bits.erase(0, extra);
  }
  bits.insert(0, width - bits.size(), '0');
  return {bits, true};
}

// Accepts three shapes: the two-element pair that stands for zero, the special values written as
// (_ +oo ...), and the (fp sign exponent fraction) triple. Both four-element shapes are told apart
// by their first atom.
Result readFloat(const ast::Ref<ast::TypePrimitive>& p, const ast::Ref<ast::Type>& type, const Item& value) {
  if (!value.IsList()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  if (value.Size() == 2) {
    if (isInvalidAnyPair(value)) return ok(ast::MakeNode<ast::Literal>(p, "0.0"));
    return fail(ErrMalformedData, typeAndValue(type, value));
  }
  if (value.Size() != 4) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  // Checked for all four elements up front, because the code below calls Text() on them without
  // asking again.
  for (const Item& i : value.Items()) {
    if (!i.IsText()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  }
  if (value[0].Is("_")) {
    static const std::pair<const char*, const char*> specials[] = {
        {"+oo", "+Inf"}, {"-oo", "-Inf"}, {"NaN", "NaN"}, {"+zero", "0.0"}, {"-zero", "-0.0"}};
    // Negative zero keeps its sign in the literal, since it is a different value from positive
    // zero.
    for (const auto& [atom, text] : specials) {
      if (value[1].Is(atom)) return ok(ast::MakeNode<ast::Literal>(p, text));
    }
    return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  }
  if (!value[0].Is("fp")) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  // The triple holds one sign bit, the biased exponent and the fraction without its leading one.
  // For a 32-bit float these are 1, 8 and 23 bits, and the number 1.0 has exponent #x7f and a
  // fraction of zeros.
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

// The literal gets the primitive type p, while type, as the caller named it, serves the error
// data. The missing-value pair reads as false or 0 here, but a string has no such form and must be
// an atom.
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
    // A size of 0 is taken as 256 bits. Width and sign are passed along because digits alone are
    // ambiguous: #xffffffff in 32 bits is -1 when signed and 4294967295 when unsigned.
    int width = p->Size == 0 ? 256 : p->Size;
    auto text = kind == "int" ? mathutil::HexToDecimal(hex.hex, width, !p->Unsigned)
                              : mathutil::HexToQuotedCharacter(hex.hex, width, !p->Unsigned);
    if (text.err) return fail(text.err, value);
    return ok(ast::MakeNode<ast::Literal>(p, text.value));
  }
  if (kind == "float") return readFloat(p, type, value);
  if (kind == "string") {
    if (!value.IsText()) return fail(ErrMalformedData, typeAndValue(type, value));
    // The same flag decides both steps: byte strings are unescaped and then narrowed to one byte
    // per character, while the others are unescaped as UCS-2 text and kept as they are.
    const bool bytes = detail::IsByteString(*p);
    auto text = bytes ? parser::SMTLibv2StringToGo(value.Text()) : parser::SMTLibv2StringToUCS2(value.Text());
    if (text.err) return fail(text.err, value);
    return ok(ast::MakeNode<ast::Literal>(p, bytes ? codePointsAsBytes(text.text) : text.text));
  }
  return fail(ErrUnknownTypeKind, typeAndValue(type, value));
}

Result readEnum(const ast::TypeEnum& e, const ast::Ref<ast::Type>& resolved, const ast::Ref<ast::Type>& type,
                const Item& value) {
  // Also guards the fallback below, which takes the first enumerator and would have nothing to
  // point at in an empty list.
  if (!e.Enumerators || e.Enumerators->empty()) return fail(ErrUnsupportedASTNode, resolved);
  auto literal = [&](const std::string& name) {
    return ok(composite(type, std::vector<ast::Ref<ast::Expression>>{
                                  ast::MakeNode<ast::Literal>(ast::TypeString32WithUCS2, name)}));
  };
  // Here the missing value is the bare atom, not the two-element pair the primitives accept.
  if (value.Is(SMTInvalidAny.Value())) return literal(e.Enumerators->begin()->first);
  if (!value.IsList() || value.Size() < 2 || !value[0].Is(smtLibv2TypeIDString(resolved)) || !value[1].IsText()) {
    return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  }
  // Example: in an enumeration named Color, the atom "@EColor@eRed" gives the enumerator "Red".
  // The enumeration's own name is part of the prefix, so an atom of another enumeration is
  // rejected.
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

// Position 0 of the value is the constructor and field i sits at i + 1, hence the size check of
// count + 1. Field types are resolved in the path's scope, so for a generic class the caller must
// have entered the instance first. The literal is labelled with literalType; type is used for
// error data.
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

struct NamedClass {
  ast::Ref<ast::Type> type;         // what the class relations and fields are read from
  ast::Ref<ast::Type> literalType;  // the type of the object's literal
  Error err;
};

// The class a "@T" constructor names. A generic class is declared once per instance,
// under the instance's name, which no scope holds: the path's declared types know it.
NamedClass classOfConstructor(Path& path, const std::string& constructor) {
  for (const auto& declared : path.TypesSorted()) {
    if (declared && ast::IsA<ast::TypeGenericInstance>(*declared) && smtLibv2TypeIDString(declared) == constructor) {
      return {declared, declared, nullptr};
    }
  }
  std::string className = constructor.substr(2);
  auto [named, err] = path.scope.GetType(className);
  if (err) return {nullptr, nullptr, err};
  return {named, ast::MakeNode<ast::TypeReference>(className), nullptr};
}

// An object of an interface's own datatype held in another value (a field, a result)
// is a mocked argument: its mock when the model gives the argument the same value.
// Another such object has no mock a test could hold, and the path gets no test.
Result heldMock(Path& path, const Item& value, const Definitions& definitions) {
  const Item& object = value[3];
  // An object without fields is written as a bare atom, one with fields as a list headed by its
  // constructor.
  const Item& head = object.IsList() && object.Size() > 0 ? object[0] : object;
  if (!head.IsText() || !head.Text().starts_with("@T")) return {};
  auto [named, literalType, err] = classOfConstructor(path, head.Text());
  // A failed lookup is no error at this point: it only means no mock applies, and the normal
  // reading reports what is wrong.
  if (err || !named) return {};
  auto [isInterface, ierr] = ast::IsInterface(path.scope, named);
  if (ierr || !isInterface) return {};
  for (const auto& argument : path.parameters.MockedArguments()) {
    auto defined = definitions.find(argument->Name);
    // The whole reference is compared, flag and address included, so two arguments with equal
    // objects at different addresses are not confused.
    if (defined == definitions.end() || defined->second.Size() != 3 || !(defined->second[2] == value)) continue;
    MockLookup mock = path.parameters.GetMock(path.scope, argument);
    if (mock.err) return {nullptr, mock.err};
    if (mock.mock) return ok(mock.mock);
  }
  // Reported as an unsupported case and not as an internal error, since the model itself is well
  // formed.
  auto problem = std::make_shared<Problem>();
  problem->Err = ErrMockOfNoArgument;
  problem->Severity = ProblemSeverityUnsupported;
  return {nullptr, problem};
}

// Interfaces are read through their reference and give an address or nil. Classes are read by the
// constructor the model chose: the expected class directly, a subclass through its own fields, and
// an unrelated class as the zero value of the expected type.
Result readClass(Path& path, const ast::Ref<ast::Type>& resolved, const ast::Ref<ast::Type>& type, const Item& value,
                 const Definitions& definitions) {
  if (value.IsText()) {
    // A class without fields is just its constructor atom. Another atom says nothing usable about
    // this type, so the zero value stands in.
    if (value.Text() == smtLibv2TypeIDString(resolved)) return ok(composite(type, std::nullopt));
    return zeroValue(path, type);
  }
  auto split = ast::ResolveGenericInstanceAndStruct(path.scope, resolved);
  if (split.err) return {nullptr, split.err};
  // The type parameters stay entered until this function returns, which covers the nested field
  // reads and the early error returns alike.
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
    // Comes after the nil test and before the climb below, which would otherwise read a mocked
    // object as the interface's base class.
    if (auto mock = heldMock(path, value, definitions); mock.value || mock.err) return mock;
    // The object is of the class at the top of the interface's chain of super
    // interfaces.
    ast::Ref<ast::TypeStruct> top = split.structure;
    ast::Ref<ast::Type> object;
    // Follows the first inherited type upwards. If A extends B and B extends a class Base, the
    // first round finds the interface B and moves on to it, and the second finds Base and stops.
    // The depth limit ends a chain that loops back on itself.
    for (int depth = 0;; ++depth) {
      if (!top || !top->Inherits || top->Inherits->empty() || depth > ast::kMaxResolveChain) {
        return fail(ErrUnsupportedASTNode, split.structure);
      }
      object = ast::ResolvePointer((*top->Inherits)[0]);
      auto super = ast::ResolveGenericInstanceAndStruct(path.scope, object);
      if (super.err) return {nullptr, super.err};
      if (!super.structure || !super.structure->Modifier.IsInterface()) break;
      top = super.structure;
    }
    auto read = readValue(path, "", object, value[3], definitions);
    if (read.err) return read;
    // An interface value is a reference, so the object read for it is wrapped in an address.
    return ok(addressOf(read.value));
  }
  if (value.Size() == 0 || !value[0].IsText()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  const std::string& constructor = value[0].Text();
  if (constructor == smtLibv2TypeIDString(type)) {
    return readFields(path, structure, type, type, value, definitions);
  }
  // The size test keeps a lone "|" from counting as both the opening and the closing bar. A
  // constructor quoted this way yields the zero value.
  if (constructor.size() >= 2 && constructor.front() == '|' && constructor.back() == '|') {
    return zeroValue(path, type);
  }
  if (!constructor.starts_with("@T")) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  // An object of a subclass keeps its own class.
  auto [named, literalType, errNamed] = classOfConstructor(path, constructor);
  if (errNamed) return {nullptr, errNamed};
  auto [inherits, errInherits] = ast::Inherits(path.scope, named, type);
  if (errInherits) return {nullptr, errInherits};
  // The model may place an object of an unrelated class where the code never looked at it; such an
  // object could not be assigned to the expected type.
  if (!inherits) return zeroValue(path, type);
  auto own = ast::ResolveGenericInstanceAndStruct(path.scope, named);
  if (own.err) return {nullptr, own.err};
  if (!own.structure) return fail(ErrNotATypeStruct, named);
  // This visit nests inside the first one. Destructors run in reverse order, so the subclass's
  // parameters are left before those of the expected class.
  InstanceVisit ownVisit{path.scope, nullptr};
  if (own.instance) {
    if (Error e = own.instance->ScopeVisit(path.scope)) return {nullptr, e};
    ownVisit.instance = own.instance;
  }
  return readFields(path, *own.structure, literalType, type, value, definitions);
}

// Returns nil, the address of an object, or, for an interface target, whatever the interface read
// gives, with no second address around it.
Result readPointer(Path& path, std::string_view name, const ast::TypePointer& pointer, const ast::Ref<ast::Type>& type,
                   const Item& value, const Definitions& definitions) {
  const ast::Ref<ast::Type>& target = pointer.Type;
  // An interface value is a pointer already: a pointer to one has the same encoding.
  auto [isInterface, ierr] = ast::IsInterface(path.scope, target);
  if (ierr) return {nullptr, ierr};
  if (isInterface) return readValue(path, name, target, value, definitions);
  if (value.IsText()) {
    if (!target || !ast::IsA<ast::TypeNamed>(*target)) return fail(ErrNotATypeNamed, target);
    std::string id = smtLibv2TypeIDString(target);
    // An atom is accepted only as the constructor of a target class without fields; no other class
    // may stand in here.
    if (value.Text() != id) return fail(ErrMalformedData, std::vector<reflect::Any>{value, id});
    return ok(addressOf(composite(target, std::nullopt)));
  }
  if (value.Size() != 4 || !value[0].Is(SMTMkPointer.Value())) {
    return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  }
  if (value[1].Is("false")) {
    // A false flag is nil only together with the invalid object. With a real object behind it the
    // result is the address of a zero value, and the object's contents are ignored.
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

// A decimal literal's text as a number.
struct CountResult {
  int64_t count = 0;
  Error err;
};
// Expects the literal that a length was read into, such as "3" for #x0000000000000003. The whole
// text must be consumed and fit 64 bits; trailing characters or an overflow give a parsing error.
CountResult decimalCount(const Result& read) {
  auto literal = ast::As<ast::Literal>(read.value);
  if (!literal) return {0, NewInternalError(ErrMalformedData, reflect::Any(read.value))};
  const std::string& text = literal->Value;
  int64_t count = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return {0, NewInternalError(mathutil::ErrParsing, reflect::Any(ast::Ref<ast::Node>(literal)))};
  }
  return {count, nullptr};
}

bool isReference(const Item& value) { return value.IsList() && value.Size() > 0 && value[0].Is(SMTMkPointer.Value()); }

// Lambda arrays. The solver writes some arrays as a function of the index whose
// body is a predicate or a chain of conditions over ranges (bool arrays as (= x c),
// arrays bounded by a quantifier as (ite (bvule c x) ...)), which the table reading
// of arrays cannot take apart. Such a body is evaluated at each index with enough
// of the core and bit-vector operators for these forms.
struct Lambda {
  std::string parameter;
  int width = 0;  // of a bit-vector parameter; 0 for Bool
  Item body;
};

// Matches (lambda ((x (_ BitVec 32))) body) or the same with a Bool parameter, and returns nothing
// for other shapes. The width must be a multiple of four because indexAtom writes hexadecimal
// digits, and at most 64 because numbers are held in a uint64_t.
std::optional<Lambda> lambdaOf(const Item& array) {
  if (!array.IsList() || array.Size() != 3 || !array[0].Is("lambda") || !array[1].IsList() || array[1].Size() != 1) {
    return std::nullopt;
  }
  const Item& parameter = array[1][0];
  if (!parameter.IsList() || parameter.Size() != 2 || !parameter[0].IsText()) return std::nullopt;
  const Item& sort = parameter[1];
  int width = 0;
  if (sort.IsList()) {
    if (sort.Size() != 3 || !sort[0].Is("_") || !sort[1].Is("BitVec") || !sort[2].IsText()) return std::nullopt;
    auto [end, ec] = std::from_chars(sort[2].Text().data(), sort[2].Text().data() + sort[2].Text().size(), width);
    if (ec != std::errc() || width <= 0 || width > 64 || width % 4 != 0) return std::nullopt;
  } else if (!sort.Is("Bool")) {
    return std::nullopt;
  }
  return Lambda{parameter[0].Text(), width, array[2]};
}

// A bit-vector atom of at most 64 bits as a number.
std::optional<uint64_t> bitVector(const Item& item) {
  if (!item.IsText()) return std::nullopt;
  Digits hex = hexDigits(item.Text());
  if (!hex.ok || hex.hex.empty()) return std::nullopt;
  std::size_t first = hex.hex.find_first_not_of('0');
  // Leading zeros do not count: only more than 16 significant hexadecimal digits would overflow
  // the 64-bit value.
  if (first != std::string::npos && hex.hex.size() - first > 16) return std::nullopt;
  uint64_t value = 0;
  // Setting bit 0x20 folds A to F into lower case. It is needed because hexDigits gives upper case
  // for "#b" atoms, so "#b00001010" becomes "0A" and then 10.
  for (char c : hex.hex) value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  return value;
}

std::optional<Item> evaluate(const Item& term, const Lambda& lambda, const Item& index, int depth);

// Anything other than the atoms true and false counts as not evaluated, so an unfamiliar condition
// is never silently taken as false.
std::optional<bool> truth(const Item& term, const Lambda& lambda, const Item& index, int depth) {
  auto v = evaluate(term, lambda, index, depth);
  if (!v || !(v->Is("true") || v->Is("false"))) return std::nullopt;
  return v->Is("true");
}

// An empty result means the term could not be evaluated, and it travels up to the caller. Example:
// (ite (bvule #x00000002 x) a b) at index #x00000001 asks whether 2 <= 1, which is false, and
// gives b.
std::optional<Item> evaluate(const Item& term, const Lambda& lambda, const Item& index, int depth) {
  if (depth > 64) return std::nullopt;
  if (term.IsText()) return term.Is(lambda.parameter) ? index : term;
  // An empty list, or one whose head is itself a list, has no operator to apply and is taken as a
  // value.
  if (term.Size() == 0 || !term[0].IsText()) return term;
  const std::string& op = term[0].Text();
  auto boolean = [](bool b) { return parser::TextItem(b ? "true" : "false"); };
  if (op == "ite" && term.Size() == 4) {
    auto c = truth(term[1], lambda, index, depth + 1);
    if (!c) return std::nullopt;
    // Only the chosen branch is evaluated, so an unreadable term in the other one does no harm.
    return evaluate(*c ? term[2] : term[3], lambda, index, depth + 1);
  }
  if (op == "not" && term.Size() == 2) {
    auto c = truth(term[1], lambda, index, depth + 1);
    if (!c) return std::nullopt;
    return boolean(!*c);
  }
  if ((op == "and" || op == "or") && term.Size() >= 2) {
    const bool isAnd = op == "and";
    for (std::size_t i = 1; i < term.Size(); ++i) {
      auto c = truth(term[i], lambda, index, depth + 1);
      if (!c) return std::nullopt;
      // Both operators share this test. A false operand settles "and" as false, a true operand
      // settles "or" as true, and in both cases the answer is the negation of isAnd.
      if (*c != isAnd) return boolean(!isAnd);
    }
    return boolean(isAnd);
  }
  // The operands are compared as unsigned numbers in the order written, so (bvule c x) means c <=
  // x.
  static const std::map<std::string, bool (*)(uint64_t, uint64_t), std::less<>> comparisons = {
      {"bvule", [](uint64_t a, uint64_t b) { return a <= b; }}, {"bvult", [](uint64_t a, uint64_t b) { return a < b; }},
      {"bvuge", [](uint64_t a, uint64_t b) { return a >= b; }}, {"bvugt", [](uint64_t a, uint64_t b) { return a > b; }}};
  if (auto it = comparisons.find(op); it != comparisons.end() && term.Size() == 3) {
    auto a = evaluate(term[1], lambda, index, depth + 1);
    auto b = evaluate(term[2], lambda, index, depth + 1);
    if (!a || !b) return std::nullopt;
    auto x = bitVector(*a), y = bitVector(*b);
    if (!x || !y) return std::nullopt;
    return boolean(it->second(*x, *y));
  }
  if (op == "=" && term.Size() == 3) {
    auto a = evaluate(term[1], lambda, index, depth + 1);
    auto b = evaluate(term[2], lambda, index, depth + 1);
    if (!a || !b) return std::nullopt;
    auto x = bitVector(*a), y = bitVector(*b);
    // Bit-vectors are compared as numbers, because #b00001010 and #x0a are the same value in
    // different spelling. Other values must match as written.
    return boolean(x && y ? *x == *y : *a == *b);
  }
  // A value (a constructor application): taken as it stands.
  return term;
}

// The index `i` as the lambda's parameter.
Item indexAtom(const Lambda& lambda, uint64_t i) {
  if (lambda.width == 0) return parser::TextItem(i ? "true" : "false");
  std::string digits(static_cast<std::size_t>(lambda.width / 4), '0');
  for (std::size_t d = digits.size(); d-- > 0 && i; i >>= 4) digits[d] = "0123456789abcdef"[i & 0xF];
  return parser::TextItem("#x" + digits);
}

// The elements of an array value at positions 0 to length - 1.
parser::ListValues listValues(const Item& array, bool isDynamic, int64_t length, const Definitions& definitions) {
  if (auto lambda = lambdaOf(array); lambda && lambda->width > 0) {
    parser::ListValues out;
    for (int64_t i = 0; i < length; ++i) {
      auto v = evaluate(lambda->body, *lambda, indexAtom(*lambda, static_cast<uint64_t>(i)), 0);
      // One position that cannot be evaluated drops the elements gathered so far and hands the
      // whole array to the table reading, so the two methods are never mixed in one result.
      if (!v) return parser::SMTLibv2InterpretListValues(array, isDynamic, length, definitions);
      out.values.push_back(std::move(v));
    }
    return out;
  }
  return parser::SMTLibv2InterpretListValues(array, isDynamic, length, definitions);
}

// A fixed array takes its length from the type and its elements from the value itself. A slice is
// unwrapped in steps: nil, then the reference, which is followed by a second call with the same
// type, then the slice object with its own length.
Result readArray(Path& path, std::string_view name, const ast::Ref<ast::TypeArray>& array,
                 const ast::Ref<ast::Type>& type, const Item& value, const Definitions& definitions) {
  int64_t length = static_cast<int64_t>(array->Size);
  Item elements = value;
  if (array->Size == 0) {
    if (value.Is(SMTInvalidAny.Value())) return ok(ast::DefaultNil());
    if (!value.IsList()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
    if (isReference(value)) {
      // For slices a false flag alone means nil, whatever object follows.
      if (value.Size() == 4 && value[1].Is("false")) return ok(ast::DefaultNil());
      if (value.Size() != 4) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
      return readValue(path, name, type, value[3], definitions);
    }
    // The slice object: constructor, elements, length.
    if (value.Size() != 3) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
    // The length is read as an ordinary value of the index type, so its width and sign are handled
    // there, and the decimal text is then turned back into a number.
    CountResult count = decimalCount(readValue(path, "", array->IndexType, value[2], definitions));
    if (count.err) return {nullptr, count.err};
    if (!value[1].IsList()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
    length = count.count;
    elements = value[1];
  } else if (!value.IsList()) {
    return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  }
  // A model may give any length: no element is built beyond the largest array.
  if (length > static_cast<int64_t>(arraySizeMaximum)) {
    return fail(ErrTestGenerationOutOfMemoryWithProgramData, std::vector<reflect::Any>{value, length});
  }
  parser::ListValues list = listValues(elements, array->Size == 0, length, definitions);
  if (list.err) return fail(list.err, std::vector<reflect::Any>{value, length});
  // An empty slice is kept apart from nil: it becomes a literal without values.
  if (list.values.empty()) return ok(composite(type, std::nullopt));
  std::vector<ast::Ref<ast::Expression>> values;
  values.reserve(list.values.size());
  for (const auto& element : list.values) {
    // An array the model gives without a default holds the zero value elsewhere.
    auto read = element ? readValue(path, "", array->Type, *element, definitions) : zeroValue(path, array->Type);
    if (read.err) return read;
    values.push_back(read.value);
  }
  return ok(composite(type, std::move(values)));
}

// A term of the script as an answer value; nil as the solver writes it.
Item itemOf(const smt::Term& term) {
  if (term.IsAtom()) {
    if (term.Value() == SMTNilPointer.Value()) return itemOf(SMTNilPointerValue);
    return parser::TextItem(term.Value());
  }
  std::vector<Item> items;
  items.reserve(term.Children().size());
  for (const smt::Term& child : term.Children()) items.push_back(itemOf(child));
  return parser::ListItem(std::move(items));
}

// Whether a stored map entry is the undefined value, bare or qualified with its sort.
bool isUndefinedEntry(const Item& entry) {
  if (entry.Is(SMTMapValueUndefined.Value())) return true;
  return entry.IsList() && entry.Size() == 3 && entry[0].Is("as") && entry[1].Is(SMTMapValueUndefined.Value());
}

// The key list decides what the map contains and the entries only supply the values. Keys are all
// read once before any entry is looked up, so a bad key fails early.
Result readMap(Path& path, std::string_view name, const ast::TypeMap& map, const ast::Ref<ast::Type>& type,
               const Item& value, const Definitions& definitions) {
  if (!value.IsList()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  if (isReference(value)) {
    if (value.Size() != 4) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
    if (isNilReference(value)) return ok(ast::DefaultNil());
    return readValue(path, name, type, value[3], definitions);
  }
  // The map object: constructor, length, entries, keys.
  if (value.Size() != 4) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  CountResult count = decimalCount(readValue(path, "", ast::TypeIntegerUnsigned8, value[1], definitions));
  if (count.err) return {nullptr, count.err};
  // With no keys the two arrays are irrelevant and may hold anything, so they are not even
  // checked.
  if (count.count == 0) return ok(composite(type, std::nullopt));
  if (!value[3].IsList() || !value[2].IsList()) return fail(ErrInvalidEncodingForData, typeAndValue(type, value));
  parser::ListValues keys = listValues(value[3], true, count.count, definitions);
  if (keys.err) return fail(keys.err, std::vector<reflect::Any>{value, count.count});
  for (const auto& key : keys.values) {
    // Unlike an array element, a key the model leaves open has no substitute: a zero key would
    // invent an entry.
    if (!key) return fail(ErrMalformedData, typeAndValue(type, value));
    auto read = readValue(path, "", map.KeyType, *key, definitions);
    if (read.err) return read;
  }
  // The entries of each key: from the function of the keys when the model gives one.
  std::optional<Lambda> entriesLambda = lambdaOf(value[2]);
  parser::AssociativeArray entries;
  if (!entriesLambda) {
    entries = parser::SMTLibv2InterpretAssociativeArray(value[2], true, count.count, definitions);
    if (entries.err) return fail(entries.err, std::vector<reflect::Any>{value, count.count});
  }
  // Looks up one key either by evaluating the function or in the table, where a missing key falls
  // back to the array's default. The result may be empty, which the loop below treats like an
  // undefined entry.
  auto entryOf = [&](const Item& key) -> std::optional<Item> {
    if (entriesLambda) return evaluate(entriesLambda->body, *entriesLambda, key, 0);
    auto it = entries.table.find(key);
    if (it == entries.table.end()) return entries.defaultValue;
    return it->second;
  };
  auto [zeroNode, zeroErr] = ast::ZeroValue(path.scope, map.ValueType);
  if (zeroErr) return {nullptr, zeroErr};
  SMTLibv2ExpressionResult zero = smtLibv2Expression(path, zeroNode);
  if (zero.err) return {nullptr, zero.err};
  // The zero value is used as a finished answer, so there is nowhere to assert constraints that
  // came with it.
  if (!zero.constraints.Empty()) return fail(ErrUnsupportedConstraint, zero.constraints.Text());
  // Built in the same two-element shape as a stored entry, so the loop can read position 1 in
  // either case.
  const Item missing = parser::ListItem({parser::TextItem(SMTMapValue.Value()), itemOf(zero.term)});

  // The map holds the keys of its key list, as many as its length says; entries
  // stored for other keys are not part of it.
  std::vector<ast::Ref<ast::Expression>> pairs;
  std::set<Item> seen;
  for (const auto& key : keys.values) {
    // The list may repeat a key: for 5, 5, 7 the second 5 is skipped and the literal gets two
    // pairs, as a map literal cannot hold a key twice.
    if (!seen.insert(*key).second) continue;
    std::optional<Item> stored = entryOf(*key);
    const Item& entry = stored && !isUndefinedEntry(*stored) ? *stored : missing;
    if (!entry.IsList() || entry.Size() != 2) return fail(ErrInvalidEncodingForData, typeAndValue(type, entry));
    auto k = readValue(path, "", map.KeyType, *key, definitions);
    if (k.err) return k;
    auto v = readValue(path, "", map.ValueType, entry[1], definitions);
    if (v.err) return v;
    pairs.push_back(ast::MakeNode<ast::ExpressionKeyValue>(k.value, v.value));
  }
  // Ordering the pairs by their syntax nodes makes the literal independent of the order in which
  // the model listed the keys.
  std::stable_sort(pairs.begin(), pairs.end(), [](const ast::Ref<ast::Expression>& a, const ast::Ref<ast::Expression>& b) {
    return ast::CompareNodes(a.raw(), b.raw()) < 0;
  });
  return ok(composite(type, std::move(pairs)));
}

// The hub of the recursion: fields, elements, keys, values and pointer targets all come back here.
// The resolved type picks the reader, while the type as written is passed on so that literals keep
// the name the program uses.
Result readValue(Path& path, std::string_view name, const ast::Ref<ast::Type>& type, const Item& value,
                 const Definitions& definitions) {
  // Checked at each level because nesting depth is set by the solver's answer, and running out of
  // stack could not be reported as an error.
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
    case K::TypeGenericInstance:
      // A field of a type without model holds an opaque reference the code never read.
      if (auto base = static_cast<const ast::TypeGenericInstance&>(*resolved).Type;
          base && ast::IsA<ast::TypeUnsupported>(*base)) {
        return ok(ast::DefaultNil());
      }
      return readClass(path, resolved, type, value, definitions);
    case K::TypeUnsupported:
      return ok(ast::DefaultNil());
    case K::TypeStruct:
      return readClass(path, resolved, type, value, definitions);
    case K::TypeGenericParameter: {
      // The parameter is looked up in the scope, so this relies on the enclosing generic instance
      // still being entered by readClass.
      auto [actual, errActual] = path.scope.GetType(static_cast<const ast::TypeGenericParameter&>(*resolved).Name);
      if (errActual) return {nullptr, errActual};
      return readValue(path, name, actual, value, definitions);
    }
    case K::TypePointer:
      return readPointer(path, name, static_cast<const ast::TypePointer&>(*resolved), type, value, definitions);
    case K::TypeArray:
      return readArray(path, name, ast::As<ast::TypeArray>(resolved), type, value, definitions);
    case K::TypeMap:
      return readMap(path, name, static_cast<const ast::TypeMap&>(*resolved), type, value, definitions);
    default:
      return fail(ErrUnknownTypeKind, typeAndValue(resolved, value));
  }
}

}  // namespace

// The definitions are the rest of the model: they are handed to the array and map table readings,
// and heldMock compares the values of mocked arguments against them.
SMTLibv2ConstantResult parseSMTLibv2Constant(Path& path, std::string_view name, const ast::Ref<ast::Type>& type,
                                             const Item& value, const Definitions& definitions) {
  return readValue(path, name, type, value, definitions);
}

}  // namespace kelvatrix::symbolicexecution
