// Element access: elements of arrays, slices, strings and maps, positions in strings,
// character replacement, field selection and substrings.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mathutil/integers.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_type_id.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;
using smt::List;
using smt::Term;

namespace detail {

namespace {

// Ties a catalogue error to the node being encoded, so the failure names the expression and not
// just the cause.
Error nodeError(const Error& err, ast::Node& node) { return NewInternalError(err, ast::Ref<ast::Node>::FromNode(&node)); }

// The width of a string type's positions, or an error.
struct WidthResult {
  // Bits of a position in the string. It stays 0 when err is set, so test err before using it to
  // build a term.
  int width = 0;
  Error err;
};
// The width is that of the length type which StringSize reports. The encoders below use it both to
// read an index as an integer and to write a found position back as a bit vector, so the two
// directions agree.
WidthResult positionWidth(const ast::TypePrimitive& string) {
  auto [length, err] = string.StringSize();
  if (err) return {0, err};
  return {length->Size, nullptr};
}

// The resolved primitive type of a string operand, or `ErrUnsupportedType`.
struct StringTypeResult {
  // Null exactly when err is set.
  ast::Ref<ast::TypePrimitive> type;
  Error err;
};
// The operand supplies the type, while node is used just for the error, so an unsupported operand
// is reported on the whole expression around it.
StringTypeResult primitiveOf(Path& path, ast::Node& node, const ast::Ref<ast::Node>& operand) {
  auto [type, err] = detail::ResolveExpressionType(path.scope, operand);
  if (err) return {nullptr, err};
  auto primitive = ast::As<ast::TypePrimitive>(type);
  if (!primitive) return {nullptr, nodeError(ErrUnsupportedType, node)};
  return {primitive, nullptr};
}

// A character operand as a 16-bit code unit.
TermResult codeUnitOf(Path& path, ast::Node& node, const ast::Ref<ast::Node>& operand, const Term& term) {
  StringTypeResult p = primitiveOf(path, node, operand);
  if (p.err) return {Term(), p.err};
  // A size of 0 stands for an integer without a declared width, which is encoded with 256 bits.
  const int size = p.type->Size == 0 ? 256 : p.type->Size;
  if (!p.type->IsIntegral()) return {Term(), nodeError(ErrUnsupportedType, node)};
  if (size == 16) return {term, nullptr};
  // A wider operand keeps its low 16 bits: the 32-bit value 0x00004E2D becomes 0x4E2D. A narrower
  // one is filled with zeros on the left, so the 8-bit value 0x41 becomes 0x0041 and a high byte
  // such as 0xE9 does not turn negative.
  if (size > 16) return {smt::BitVectorExtract(15, 0, term), nullptr};
  return {smt::BitVectorExtendWithZero(16 - size, term), nullptr};
}

}  // namespace

// Encodes the element and the index first, then chooses the read by the element's type with
// references resolved, so a named slice or map type takes the same branch as the plain one. The
// constraints of both operands are passed on with the result in each supported case.
SMTLibv2ExpressionResult smtLibv2ExpressionIndex(Path& path, ast::ExpressionIndex& node) {
  auto c = smtLibv2Expression(path, node.Element);
  if (c.err) return c;
  auto i = smtLibv2Expression(path, node.Index);
  if (i.err) return i;
  auto [outer, errOuter] = detail::ResolveExpressionType(path.scope, node.Element);
  if (errOuter) return Failed(errOuter);
  auto [type, err] = ast::ResolveAllReferences(path.scope, outer);
  if (err) return Failed(err);
  // Just the constraints are moved out of c here; c.term is still read in the branches below.
  SMTLibv2ExpressionResult out{Term(), std::move(c.constraints), nullptr};
  out.constraints.Append(std::move(i.constraints));
  if (auto array = ast::As<ast::TypeArray>(type)) {
    // An array with a size is itself the SMT array, so a select is enough. Without a size it is a
    // slice: an object that must be dereferenced, unless it is a slice constant, before its array
    // can be reached.
    if (array->Size > 0) {
      out.term = smt::ArraySelect(c.term, i.term);
      return out;
    }
    SMTLibv2ObjectTerm s = smtLibv2DereferenceUnlessSliceConstant(node.Element, c.term);
    out.term = smt::ArraySelect(smtLibv2SliceArray(array, s.term), i.term);
    // The select yields a term of the element's sort, which may admit more values than the element
    // type does. What the type demands beyond its sort is added as constraints; an empty text
    // means that it demands nothing more.
    SMTLibv2TextResult constraints = smtLibv2TypeConstraints(path, array->Type, out.term);
    if (constraints.err) return Failed(constraints.err);
    if (!constraints.text.empty()) out.constraints.Add(std::move(constraints.text));
    return out;
  }
  if (auto string = ast::As<ast::TypePrimitive>(type)) {
    WidthResult w = positionWidth(*string);
    if (w.err) return Failed(w.err);
    // str.at gives a one-character string, str.to_code its code, and the conversion keeps the low
    // 8 bits: code 0x41 gives 0x41, code 0x4E2D gives 0x2D. Reading the whole code unit is the job
    // of smtLibv2ExpressionCodeUnit.
    out.term = smt::ConvertIntToBitVector(8, smt::StringToCode(smt::StringAt(c.term, smt::ConvertBitVectorToInt(w.width, i.term))));
    return out;
  }
  if (auto map = ast::As<ast::TypeMap>(type)) {
    // The sort of the value type is needed for the qualified map-value term below, so a value type
    // without a sort ends the encoding here.
    SMTLibv2SortResult value = smtLibv2Type(path, map->ValueType);
    if (value.err) return Failed(value.err);
    SMTLibv2ObjectTerm m = smtLibv2DereferenceUnlessMapConstant(node.Element, c.term);
    const Term stored = List({SMTValue, smt::ArraySelect(smtLibv2MapEntries(map, m.term), i.term)});
    // The stored value is wrapped in a map-value term qualified with its sort and then read out
    // again, which states the sort explicitly.
    out.term = List({SMTValue, List({smt::As(SMTMapValue, List({SMTMapValue, value.sort})), stored})});
    return out;
  }
  return Failed(nodeError(ErrUnsupportedType, node));
}

// A failure to resolve the type also answers false, without an error. A false result therefore
// means "not known to be a UCS-2 string", and callers then go on with their other encoding.
bool IsUCS2String(Path& path, const ast::Ref<ast::Node>& operand) {
  auto [type, err] = detail::ResolveExpressionType(path.scope, operand);
  if (err) return false;
  auto [resolved, errResolved] = ast::ResolveAllReferences(path.scope, type);
  auto primitive = ast::As<ast::TypePrimitive>(resolved);
  return !errResolved && primitive && primitive->Kind == "string" && !IsByteString(*primitive);
}

// The 16-bit counterpart of smtLibv2ExpressionIndex for strings. The cast encoder calls it when a
// character read from a UCS-2 string is cast to a Java char, since the plain index read would keep
// 8 bits.
SMTLibv2ExpressionResult smtLibv2ExpressionCodeUnit(Path& path, ast::ExpressionIndex& node) {
  auto c = smtLibv2Expression(path, node.Element);
  if (c.err) return c;
  auto i = smtLibv2Expression(path, node.Index);
  if (i.err) return i;
  StringTypeResult string = primitiveOf(path, node, node.Element);
  if (string.err) return Failed(string.err);
  WidthResult w = positionWidth(*string.type);
  if (w.err) return Failed(w.err);
  // (_ int2bv 16) of a code makes z3 4.8.12 with Unicode characters time out; the
  // code unit is a value of the function instead, pinned to the code. So a character
  // read from a string is a code unit, as Java's char is.
  path.hasCodeUnitFunction = true;
  const Term code = smt::StringToCode(smt::StringAt(c.term, smt::ConvertBitVectorToInt(w.width, i.term)));
  SMTLibv2ExpressionResult out{List({SMTCodeUnit, code}), std::move(c.constraints), nullptr};
  out.constraints.Append(std::move(i.constraints));
  // This assertion is what relates the function's value to the string, so it has to travel with
  // the term. A code above 0xFFFF has no 16-bit value that satisfies it.
  out.constraints.Add(smt::Assert(smt::Equals(smt::ConvertBitVectorToInt(16, out.term), code)));
  return out;
}

// Encodes the operands, turns a character to search for into a one-character string, searches with
// str.indexof, and writes the integer result back in the width of the element's positions.
SMTLibv2ExpressionResult smtLibv2ExpressionIndexOf(Path& path, ast::ExpressionIndexOf& node) {
  auto s = smtLibv2Expression(path, node.Element);
  if (s.err) return s;
  auto q = smtLibv2Expression(path, node.Search);
  if (q.err) return q;
  // Stays empty when there is no offset, so that appending its constraints at the end adds
  // nothing.
  SMTLibv2ExpressionResult o;
  if (node.Offset) {
    o = smtLibv2Expression(path, node.Offset);
    if (o.err) return o;
  }
  StringTypeResult search = primitiveOf(path, node, node.Search);
  if (search.err) return Failed(search.err);
  Term needle = q.term;
  if (search.type->Kind == "char") {
    if (IsJavaChar(*search.type)) NoteCodeUnitIntoString(path, node.Search);
    needle = smt::StringFromCode(smt::ConvertBitVectorToInt(32, q.term));
  } else if (search.type->Kind != "string") {
    return Failed(nodeError(ErrUnsupportedType, node));
  }
  StringTypeResult element = primitiveOf(path, node, node.Element);
  if (element.err) return Failed(element.err);
  // The width comes from the searched string and not from the search text, because both the offset
  // and the result are positions in the former.
  WidthResult w = positionWidth(*element.type);
  if (w.err) return Failed(w.err);
  // Without an offset the search starts at the first character.
  Term start = node.Offset ? smt::ConvertBitVectorToInt(w.width, o.term) : smt::Atom("0");
  // A text that is not found is written as the all-ones vector: (_ int2bv) of the
  // negative index makes z3 4.8.12 time out on such a search, where a character's
  // search answers faster without the case split.
  const Term index = smt::StringIndexOf(s.term, needle, start);
  Term position = smt::ConvertIntToBitVector(w.width, index);
  // str.indexof answers -1 for a text that is not found, and -1 as a bit vector is all ones:
  // "11111111" at width 8. The explicit case thus gives the same value as the plain conversion,
  // which a character's search keeps using.
  if (search.type->Kind == "string") {
    const Term notFound = smt::BitVectorLiteralBinary(std::string(static_cast<std::size_t>(w.width), '1'));
    position = smt::If(smt::Less(index, smt::Atom("0")), notFound, position);
  }
  SMTLibv2ExpressionResult out{position, std::move(s.constraints), nullptr};
  out.constraints.Append(std::move(q.constraints));
  out.constraints.Append(std::move(o.constraints));
  return out;
}

// The type of the old operand selects among three replace functions: for texts, for 16-bit code
// units and for 8-bit characters. The matching path flag is set before anything that can fail
// after that choice.
SMTLibv2ExpressionResult smtLibv2ExpressionReplace(Path& path, ast::ExpressionReplace& node) {
  StringTypeResult old = primitiveOf(path, node, node.Old);
  if (old.err) return Failed(old.err);
  // Every occurrence of one text by another, or of one character by another.
  const bool texts = old.type->Kind == "string";
  // Java's chars are UTF-16 code units of 16 bits, replaced as such in its strings.
  const bool codeUnits = !texts && IsUCS2String(path, node.Element);
  // The script defines the replace functions even when this encoding fails.
  (texts       ? path.hasTextReplaceConstraint
   : codeUnits ? path.hasCodeUnitReplaceConstraint
               : path.hasReplaceConstraint) = true;
  // Both characters are noted, since the old one is compared with the string's characters and the
  // new one ends up in the string.
  if (codeUnits) {
    NoteCodeUnitIntoString(path, node.Old);
    NoteCodeUnitIntoString(path, node.New);
  }
  auto s = smtLibv2Expression(path, node.Element);
  if (s.err) return s;
  auto a = smtLibv2Expression(path, node.Old);
  if (a.err) return a;
  auto b = smtLibv2Expression(path, node.New);
  if (b.err) return b;
  // The count has to be a literal, because its sign is decided now and not by the solver. A
  // variable count is rejected even if it would be negative at run time.
  auto count = ast::As<ast::Literal>(node.Count);
  if (!count) return Failed(nodeError(ErrUnsupportedOperand, node));
  mathutil::SignedMagnitude n = mathutil::decimalToBigInt(count->Value, 0, true);
  if (n.err) return Failed(n.err);
  // Only "every occurrence" (a negative count) is supported.
  if (!n.negative) return Failed(nodeError(ErrUnsupportedOperand, node));
  // This form holds for texts; the block below overwrites it when single characters are replaced.
  Term replaced = List({SMTReplaceAllTextsInString, s.term, a.term, b.term});
  if (!texts) {
    // Strings other than UCS-2 strings are handled by bytes, so the low 8 bits of each character
    // are used: a 32-bit 0x00000061 becomes 0x61.
    Term oldCode = smt::BitVectorExtract(7, 0, a.term);
    Term newCode = smt::BitVectorExtract(7, 0, b.term);
    if (codeUnits) {
      // UCS-2 strings need 16 bits, so both characters are brought to that width instead, whatever
      // width their own types have.
      TermResult o = codeUnitOf(path, node, node.Old, a.term);
      if (o.err) return Failed(o.err);
      TermResult n = codeUnitOf(path, node, node.New, b.term);
      if (n.err) return Failed(n.err);
      oldCode = o.term;
      newCode = n.term;
    }
    // The function named here must be the one whose flag was set above; both choices follow texts
    // and codeUnits, so keep them in step.
    replaced = List({codeUnits ? SMTReplaceAllCodeUnitsInString : SMTReplaceAllCharactersInString, s.term, oldCode,
                     newCode});
  }
  SMTLibv2ExpressionResult out{replaced, std::move(s.constraints), nullptr};
  out.constraints.Append(std::move(a.constraints));
  out.constraints.Append(std::move(b.constraints));
  return out;
}

namespace {

// Tells whether fields can be selected from the type. The kind is tested on the type as written,
// so a reference counts without being resolved, and a null type answers false.
bool isNamedKind(const ast::Ref<ast::Type>& type) {
  if (!type) return false;
  using K = ast::NodeKind;
  switch (type->KindOf()) {
    case K::TypeStruct:
    case K::TypeEnum:
    case K::TypeReference:
    case K::TypeGenericInstance:
      return true;
    default:
      return false;
  }
}

// A field read through a raw generic class (`Box other = (Box) obj; other.value`)
// reads the field of the object's own instance, one of the instances of the class the
// path declares (an object of an instance it never declared cannot be on it). None
// for a read through anything else.
struct RawRead {
  // Empty together with a null err means that the raw rule does not apply, and the caller reads
  // the field through the static type.
  std::optional<Term> term;
  Error err;
};
// Builds a chain of conditions over the declared instances of the same generic class. With
// instances A, B and C the result is: if the object is an A, A's field, else if it is a B, B's
// field, else C's field.
RawRead rawInstanceField(Path& path, const ast::Ref<ast::Type>& type, const std::string& field, const Term& object) {
  auto pointer = ast::As<ast::TypePointer>(type);
  auto [target, err] = ast::resolve(path.scope, pointer ? pointer->Type : type, ast::kAliasesAndVariadic);
  if (err) return {std::nullopt, err};
  auto raw = ast::As<ast::TypeGenericInstance>(target);
  if (!raw || !raw->IsRaw) return {};
  ast::GenericInstanceAndStruct erased = ast::ResolveGenericInstanceAndStruct(path.scope, target);
  if (erased.err) return {std::nullopt, erased.err};
  std::vector<std::pair<Term, Term>> cases;
  std::set<std::string> seen;
  for (const auto& declared : std::vector<ast::Ref<ast::Type>>(path.TypesSorted())) {
    auto [resolved, rerr] = ast::resolve(path.scope, declared, ast::kAliasesAndVariadic);
    if (rerr) return {std::nullopt, rerr};
    auto instance = ast::As<ast::TypeGenericInstance>(resolved);
    // Raw instances are skipped, because they are what is being replaced by a concrete one.
    if (!instance || instance->IsRaw) continue;
    ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(path.scope, resolved);
    if (split.err) return {std::nullopt, split.err};
    // Instances belong together when they share the same structure object. The type ID enters the
    // set after that test has passed, so a type declared twice adds one case.
    if (split.structure.raw() != erased.structure.raw() || !seen.insert(smtLibv2TypeIDString(declared)).second) continue;
    cases.emplace_back(smtLibv2IsType(declared, object), smtLibv2FieldAccess(declared, field, object));
  }
  if (cases.empty()) return {};
  // The last case has no test of its own and serves as the final else. It relies on the object
  // being one of the declared instances; the loop then wraps the earlier cases around it from back
  // to front.
  Term read = cases.back().second;
  for (auto it = std::next(cases.rbegin()); it != cases.rend(); ++it) read = smt::If(it->first, it->second, read);
  return {read, nullptr};
}

}  // namespace

// Finds the object behind the operand, then reads the field, trying the raw generic rule first and
// the static type second.
SMTLibv2ExpressionResult smtLibv2ExpressionSelect(Path& path, ast::ExpressionSelect& node) {
  auto x = smtLibv2Expression(path, node.Element);
  if (x.err) return x;
  auto [type, err] = detail::ResolveExpressionType(path.scope, node.Element);
  if (err) return Failed(err);
  auto pointer = ast::As<ast::TypePointer>(type);
  // One pointer level is looked through, so a pointer to a pointer is rejected.
  if (!isNamedKind(pointer ? pointer->Type : type)) return Failed(NewInternalError(ErrNotATypeNamed, reflect::Any(type)));
  // A class named by reference may be an interface: its pointer encoding is its
  // declaration's.
  bool throughPointer = pointer != nullptr;
  if (!throughPointer) {
    auto [declared, errDeclared] = ast::ResolveWithReferencesAndAliases(path.scope, type);
    if (errDeclared) return Failed(errDeclared);
    throughPointer = hasPointerEncoding(declared);
  }
  // The object must be dereferenced before both kinds of field read, since each takes the object
  // and not its pointer.
  Term object = throughPointer ? List({SMTDereference, x.term}) : x.term;
  RawRead raw = rawInstanceField(path, type, node.Selector, object);
  if (raw.err) return Failed(raw.err);
  if (raw.term) return {*raw.term, std::move(x.constraints), nullptr};
  return {smtLibv2FieldAccess(type, node.Selector, object), std::move(x.constraints), nullptr};
}

// Encodes a substring from Begin up to but not including End. Both bounds are encoded without a
// null test, unlike the optional offset of the search above.
SMTLibv2ExpressionResult smtLibv2ExpressionSlice(Path& path, ast::ExpressionSlice& node) {
  auto s = smtLibv2Expression(path, node.Element);
  if (s.err) return s;
  auto b = smtLibv2Expression(path, node.Begin);
  if (b.err) return b;
  auto e = smtLibv2Expression(path, node.End);
  if (e.err) return e;
  StringTypeResult element = primitiveOf(path, node, node.Element);
  if (element.err) return Failed(element.err);
  WidthResult w = positionWidth(*element.type);
  if (w.err) return Failed(w.err);
  // str.substr takes a start and a length, so the length is End minus Begin: bounds 1 and 3 on
  // "hello" give start 1, length 2 and "el". The subtraction is done on bit vectors, so both
  // bounds must have the same width.
  Term term = smt::StringSubstring(s.term, smt::ConvertBitVectorToInt(w.width, b.term),
                                   smt::ConvertBitVectorToInt(w.width, smt::BitVectorSubtract(e.term, b.term)));
  SMTLibv2ExpressionResult out{std::move(term), std::move(s.constraints), nullptr};
  out.constraints.Append(std::move(b.constraints));
  out.constraints.Append(std::move(e.constraints));
  return out;
}

}  // namespace detail

}  // namespace kelvatrix::symbolicexecution
