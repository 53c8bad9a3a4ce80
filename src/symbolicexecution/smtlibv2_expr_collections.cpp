// Building collections: make, the store of one element (a[i] = v) and append; the
// distinct-keys constraint of map variables, and the map operands of "len", "keys",
// "is_nil" and "exists-key".

#include <cctype>

#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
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

namespace {

using detail::Failed;

Error nodeError(const Error& err, ast::Node& node) { return NewInternalError(err, ast::Ref<ast::Node>::FromNode(&node)); }

// The most keys a map variable holds.
constexpr uint64_t kMapVariableKeysMaximum = 32;

// How many values the key sort has, when it has fewer than the map bound: a map can
// hold no more distinct keys than that.
uint64_t keysOfSort(const Term& sort) {
  // Bool has two values, so a map keyed by it can hold at most two distinct keys.
  if (sort.IsAtom()) return sort.Value() == "Bool" ? 2 : kMapVariableKeysMaximum;
  const auto& parts = sort.Children();
  // Matches the three-part sort (_ BitVec N); a list of another shape falls through to the bound.
  if (parts.size() == 3 && parts[0].IsAtom() && parts[0].Value() == "_" && parts[1].IsAtom() &&
      parts[1].Value() == "BitVec" && parts[2].IsAtom()) {
    const std::string& width = parts[2].Value();
    // Only widths 1 to 4 have fewer values than the bound: width 3 gives 1 << 3 = 8 and width 4
    // gives 16, while width 5 already gives 32. Testing for a single digit also avoids parsing the
    // width or shifting by a large number.
    if (width.size() == 1 && width[0] >= '1' && width[0] <= '4') return uint64_t(1) << (width[0] - '0');
  }
  return kMapVariableKeysMaximum;
}

// The record key of a map operand: a script variable's name without its version, so
// that one variable is constrained once per script; any other operand (a field, an
// element, a call's result) by its whole term.
std::string distinctKeysRecordName(const Term& variable) {
  // The suffix counts as a version only if it is all digits and has a name before it: "m_12"
  // becomes "m" and "a_b_3" becomes "a_b", but "my_map", "m_" and "_3" are kept whole.
  if (variable.IsAtom()) {
    const std::string& name = variable.Value();
    const std::size_t underscore = name.rfind('_');
    if (underscore != std::string::npos && underscore > 0 && underscore + 1 < name.size()) {
      bool digits = true;
      // The cast is required because std::isdigit is undefined for a negative char.
      for (std::size_t i = underscore + 1; i < name.size(); ++i) digits = digits && std::isdigit(static_cast<unsigned char>(name[i]));
      if (digits) return name.substr(0, underscore);
    }
  }
  return smt::StringOneLine(variable);
}

// The collection of a store or append: its term and its type.
struct CollectionResult {
  // True when the term was taken straight from a variable or a variable reference. When it is
  // false and err is null, the caller has to encode the collection itself and fill in the rest.
  bool variable = false;
  Term term;
  ast::Ref<ast::Type> type;
  SMTLibv2Constraints constraints;
  Error err;
};

// Recognises the two node kinds whose term is simply their name, so nothing is encoded and no
// constraints arise. Any other expression gives an empty result with variable false, which is not
// an error. The type of a plain variable is handed back unresolved, so callers resolve it before
// they look at its kind.
CollectionResult variableCollection(Path& path, const ast::Ref<ast::Expression>& collection) {
  if (auto v = ast::As<ast::Variable>(collection)) return {true, smt::Atom(v->Name), v->Type, {}, nullptr};
  if (auto r = ast::As<VariableReference>(collection)) {
    auto [type, err] = ast::ResolveAllReferences(path.scope, r->Type);
    if (err) return {true, Term(), nullptr, {}, err};
    return {true, smt::Atom(r->Reference), type, {}, nullptr};
  }
  return {};
}

}  // namespace

// Returns a declaration and two assertions as script text: the live keys of the map differ from
// each other, and its length stays within the bound. The term in variable serves only to name the
// record; length and keys are read from object, the map after any dereference. The text is empty
// when this name was already constrained on the path.
SMTLibv2DistinctKeysResult smtLibv2DistinctKeysConstraint(Path& path, const ast::Ref<ast::TypeMap>& mapType,
                                                          const Term& variable, const Term& object) {
  const std::string name = distinctKeysRecordName(variable);
  EnsuredDistinctKeysForMaps ensured;
  // The record is copied out of the stash, extended and put back. A missing or nil entry, or one
  // of another type, counts as an empty record.
  if (const reflect::Any* stashed = path.Stash(kStashEnsuredDistinctKeysForMaps); stashed && !stashed->IsNil()) {
    if (const auto* set = stashed->As<EnsuredDistinctKeysForMaps>()) ensured = *set;
  }
  if (ensured.count(name)) return {};
  ensured[name] = true;
  path.SetStash(kStashEnsuredDistinctKeysForMaps, std::move(ensured));

  SMTLibv2SortResult key = smtLibv2Type(path, mapType->KeyType);
  if (key.err) return {{}, key.err};
  // The spare array is a fresh unconstrained constant that supplies the values for positions
  // beyond the length. Its declaration goes first in the text because the assertions below refer
  // to it.
  const Term spare = smt::Atom(path.AddTemporaryVariableName("spare-keys"));
  const Term position = smt::TypeBitVector(8);
  std::string out = smt::DeclareConstant(spare, smt::TypeArray(position, key.sort));
  // A key sort with fewer values than the bound (bool) bounds the length by its size.
  const uint64_t count = keysOfSort(key.sort);
  const Term length = smtLibv2MapLength(mapType, object);
  const Term keys = smtLibv2MapKeys(mapType, object);
  std::vector<Term> distinct;
  // Position j is read from the map's keys while j < length and from the spare array after that.
  // With length 2, positions 0 and 1 are real keys and positions 2 to 31 are fillers the solver
  // may choose freely, so stale contents of the key array past the length do not restrict the map.
  // The fillers must differ too, which is why count may not exceed the number of values in the key
  // sort: three distinct Bools would make the script unsatisfiable.
  for (uint64_t j = 0; j < count; ++j) {
    const Term index = smtLibv2BitVectorLiteral(ast::TypeInteger8, std::to_string(j));
    distinct.push_back(smt::ArraySelect(smt::If(smt::BitVectorUnsignedLess(index, length), keys, spare), index));
  }
  out += smt::Assert(smt::Distinct(std::move(distinct)));
  // Keys at positions from count upwards are not covered by the distinct assertion, so the length
  // has to stop there. The comparison is unsigned, otherwise a length with its top bit set would
  // pass as negative.
  out += smt::Assert(smt::BitVectorUnsignedLessOrEqual(length, smtLibv2BitVectorLiteral(ast::TypeIntegerUnsigned8,
                                                                                         std::to_string(count))));
  return {std::move(out), nullptr};
}

namespace detail {

// Encodes make for arrays and slices and refuses other types. The result is the object itself, not
// a pointer to it, and starts out with the zero value at every position.
SMTLibv2ExpressionResult smtLibv2ExpressionMake(Path& path, ast::Make& node) {
  auto [type, err] = ast::ResolveAllReferences(path.scope, node.Type);
  if (err) return Failed(err);
  auto array = ast::As<ast::TypeArray>(type);
  if (!array) return Failed(nodeError(ErrUnsupportedTypeKind, node));
  if (Error e = path.AddType(type)) return Failed(e);
  SMTLibv2ExpressionResult a = smtLibv2ArrayConstant(path, array->IndexType, array->Type);
  // A fixed-size array is complete here, because its length is part of its type and is not stored
  // in the term. Size 0 marks a slice, which still needs its length.
  if (a.err || array->Size > 0) return a;
  auto n = smtLibv2Expression(path, node.Length);
  if (n.err) return n;
  a.term = smtLibv2ConstructSlice(array, a.term, n.term);
  a.constraints.Append(std::move(n.constraints));
  return a;
}

// Encodes a[i] = v as a new collection term that equals the old one except at the index; nothing
// is changed in place. Constraints are gathered in the order collection, index, value. The result
// for a slice or map is its object, even when the operand was a pointer to one.
SMTLibv2ExpressionResult smtLibv2ArrayStore(Path& path, ArrayStore& node) {
  if (!node.Array) return Failed(nodeError(ErrUnsupportedNode, node));
  CollectionResult collection = variableCollection(path, node.Array);
  if (collection.err) return Failed(collection.err);
  if (!collection.variable) {
    auto encoded = smtLibv2Expression(path, node.Array);
    if (encoded.err) return Failed(NewInternalError(encoded.err, ast::Ref<ast::Node>::FromNode(&node)));
    auto [type, typeErr] = detail::ExpressionTypeOf(path.scope, node.Array);
    if (typeErr) return Failed(typeErr);
    collection = {false, std::move(encoded.term), type, std::move(encoded.constraints), nullptr};
  }
  auto [type, err] = ast::ResolveAllReferences(path.scope, collection.type);
  if (err) return Failed(NewInternalError(err, ast::Ref<ast::Node>::FromNode(&node)));
  auto i = smtLibv2Expression(path, node.Index);
  if (i.err) return Failed(NewInternalError(i.err, ast::Ref<ast::Node>::FromNode(&node)));
  SMTLibv2ExpressionResult out{Term(), std::move(collection.constraints), nullptr};
  out.constraints.Append(std::move(i.constraints));
  // Only the constraints were moved out of collection above, so its term is still intact behind
  // this reference.
  const Term& a = collection.term;

  if (auto array = ast::As<ast::TypeArray>(type)) {
    // The value may be rewritten to match the pointer form of the element type, so it is
    // value.value that must be encoded from here on, not node.Value.
    AdjustedResult value = AdjustToPointerEncoding(path, array->Type, node.Value);
    if (value.err) return Failed(value.err);
    auto v = smtLibv2Expression(path, value.value);
    if (v.err) return v;
    out.constraints.Append(std::move(v.constraints));
    // A fixed-size array is held directly as an SMT array, so one store is the whole result, with
    // no dereference and no length to carry over.
    if (array->Size > 0) {
      out.term = smt::ArrayStore(a, i.term, v.term);
      return out;
    }
    // A slice variable holds a pointer, so its object is fetched first. The object is then rebuilt
    // around the updated array with the old length: a store into a slice of length 3 leaves the
    // length at 3.
    SMTLibv2ObjectTerm s = smtLibv2DereferenceUnlessSliceConstant(node.Array, a);
    out.term = smtLibv2ConstructSlice(array, smt::ArrayStore(smtLibv2SliceArray(array, s.term), i.term, v.term),
                                      smtLibv2SliceLength(array, s.term));
    return out;
  }
  if (auto map = ast::As<ast::TypeMap>(type)) {
    AdjustedResult value = AdjustToPointerEncoding(path, map->ValueType, node.Value);
    if (value.err) return Failed(value.err);
    auto v = smtLibv2Expression(path, value.value);
    if (v.err) return v;
    out.constraints.Append(std::move(v.constraints));
    SMTLibv2SortResult valueSort = smtLibv2Type(path, map->ValueType);
    if (valueSort.err) return Failed(valueSort.err);
    SMTLibv2ObjectTerm m = smtLibv2DereferenceUnlessMapConstant(node.Array, a);
    const Term entries = smtLibv2MapEntries(map, m.term);
    const Term length = smtLibv2MapLength(map, m.term);
    const Term keys = smtLibv2MapKeys(map, m.term);
    // A key is absent when its entry is still the undefined value that smtLibv2MapConstant puts at
    // every key. The undefined constructor has to be annotated with the sort of the value type,
    // since it carries no argument that would fix it.
    const Term absent = smt::Equals(smt::ArraySelect(entries, i.term),
                                    smt::As(SMTMapValueUndefined, List({SMTMapValue, valueSort.sort})));
    // The three parts must change together. Storing a new key in a map of length 2 sets the length
    // to 3 and writes the key at position 2, the old length; storing an existing key replaces its
    // entry and leaves length and keys alone. Appending the key in both cases would break the
    // distinct-keys rule.
    out.term = smtLibv2ConstructMap(
        map, smt::If(absent, smt::BitVectorAdd(length, smt::BitVectorLiteralHex("01")), length),
        smt::ArrayStore(entries, i.term, List({SMTMapValue, v.term})),
        smt::If(absent, smt::ArrayStore(keys, length, i.term), keys));
    return out;
  }
  return Failed(nodeError(ErrUnsupportedNode, node));
}

// Encodes append as a new slice object with the elements stored from the old length onwards. The
// collection must be a variable or a selected field, its type a slice, and at least one element
// must be given; anything else is refused.
SMTLibv2ExpressionResult smtLibv2ExpressionAppend(Path& path, ast::Append& node) {
  CollectionResult collection = variableCollection(path, node.Collection);
  if (collection.err) return Failed(collection.err);
  if (!collection.variable) {
    // A slice field (b.Items = append(b.Items, x)) is held as a variable holds its
    // slice: a pointer to the slice object.
    if (!ast::As<ast::ExpressionSelect>(node.Collection)) return Failed(nodeError(ErrUnsupportedNode, node));
    auto encoded = smtLibv2Expression(path, node.Collection);
    if (encoded.err) return encoded;
    auto [fieldType, typeErr] = detail::ExpressionTypeOf(path.scope, node.Collection);
    if (typeErr) return Failed(typeErr);
    collection = {false, std::move(encoded.term), fieldType, std::move(encoded.constraints), nullptr};
  }
  auto [type, err] = ast::ResolveAllReferences(path.scope, collection.type);
  if (err) return Failed(err);
  auto array = ast::As<ast::TypeArray>(type);
  if (!array || array->Size != 0 || !node.Elements || node.Elements->empty()) {
    return Failed(nodeError(ErrUnsupportedNode, node));
  }
  // This term is a pointer in both accepted cases, which is why it is tested for nil and
  // dereferenced below without asking whether it is a literal.
  const Term& c = collection.term;
  // Elements are held as the element type holds them (a slice literal as a pointer).
  auto element = [&](std::size_t j) {
    AdjustedResult value = AdjustToPointerEncoding(path, array->Type, (*node.Elements)[j]);
    if (value.err) return Failed(value.err);
    return smtLibv2Expression(path, value.value);
  };
  // The first element is encoded apart from the loop because the store chain starts with it; the
  // check above guarantees that it exists.
  auto first = element(0);
  if (first.err) return first;
  // The length comes from encoding a "len" node over the same collection, so append uses the
  // encoder's own answer for it instead of reading the slice object directly.
  auto length = smtLibv2Expression(path, ast::MakeNode<ast::ExpressionUnary>("len", node.Collection));
  if (length.err) return length;
  SMTLibv2ExpressionResult zero = smtLibv2ArrayConstant(path, array->IndexType, array->Type);
  if (zero.err) return zero;
  SMTLibv2ExpressionResult out{Term(), std::move(collection.constraints), nullptr};
  out.constraints.Append(std::move(first.constraints));
  out.constraints.Append(std::move(length.constraints));
  out.constraints.Append(std::move(zero.constraints));

  const Term& L = length.term;
  // Appending to a nil slice starts from an array of zero values.
  Term stored = smt::ArrayStore(
      smt::If(smtLibv2IsNil(c), zero.term, smtLibv2SliceArray(array, List({SMTDereference, c}))), L, first.term);
  const std::size_t k = node.Elements->size();
  // The further elements go to the positions after the first. Appending three elements to a slice
  // of length 5 stores at 5, 6 and 7, and the new length is 5 + 3 = 8. Each offset is a literal of
  // the index type, because bit-vector addition needs operands of equal width.
  for (std::size_t j = 1; j < k; ++j) {
    auto e = element(j);
    if (e.err) return e;
    out.constraints.Append(std::move(e.constraints));
    stored = smt::ArrayStore(stored, smt::BitVectorAdd(L, smtLibv2BitVectorLiteral(array->IndexType, std::to_string(j))),
                             e.term);
  }
  out.term = smtLibv2ConstructSlice(array, stored,
                                    smt::BitVectorAdd(L, smtLibv2BitVectorLiteral(array->IndexType, std::to_string(k))));
  return out;
}

// Encodes a unary operator on a map operand whose term x is already encoded. For an operand that
// is not a literal, the distinct-keys constraint is added before the operator is looked at, so it
// also comes with "is_nil".
MapTermResult smtLibv2MapUnary(Path& path, ast::ExpressionUnary& node, const ast::Ref<ast::TypeMap>& mapType,
                               const Term& x) {
  auto error = [&](const Error& err) {
    return MapTermResult{Term(), {}, NewInternalError(err, std::vector<ast::Ref<ast::Node>>{ast::Ref<ast::Node>::FromNode(&node), mapType})};
  };
  SMTLibv2ObjectTerm m = smtLibv2DereferenceUnlessMapConstant(node.X, x);
  MapTermResult out;
  if (!m.constant) {
    SMTLibv2DistinctKeysResult distinct = smtLibv2DistinctKeysConstraint(path, mapType, x, m.term);
    if (distinct.err) return {Term(), {}, distinct.err};
    // An empty text means this map was constrained earlier on the path, and there is nothing to
    // add.
    if (!distinct.text.empty()) out.constraints.Add(std::move(distinct.text));
  }
  const std::string& op = node.Operator;
  if (op == "len") {
    // The length is 8 bits wide; 24 more make it 32 bits, the width of the zero it shares an
    // if-then-else with below.
    const Term L = smt::BitVectorExtendWithSignBit(24, smtLibv2MapLength(mapType, m.term));
    // A nil map has length 0, whatever the dereferenced object would say. A literal is the object
    // itself and has no pointer to test.
    out.term = m.constant ? L : smt::If(smtLibv2IsNil(x), smtLibv2BitVectorLiteral(ast::TypeInteger32, "0"), L);
    return out;
  }
  if (op == "keys") {
    // The slice of keys reuses the map's key array and length as they are, so its index type must
    // be 8 bits wide like the map's key positions. The new slice type is registered with the path
    // before a term of it is built.
    auto keysType = ast::MakeNode<ast::TypeArray>(mapType->KeyType, ast::TypeInteger8, 0);
    if (Error err = path.AddType(keysType)) return {Term(), {}, err};
    const Term ks = smtLibv2ConstructSlice(keysType, smtLibv2MapKeys(mapType, m.term), smtLibv2MapLength(mapType, m.term));
    // For a pointer operand the result is a pointer as well, nil for a nil map; for a literal it
    // is the slice object.
    out.term = m.constant ? ks : smt::If(smtLibv2IsNil(x), SMTNilPointer, smtLibv2ConstructPointer(path, ks));
    return out;
  }
  if (op == "is_nil") {
    // A literal is encoded as an object, so there is no pointer to compare with nil.
    if (m.constant) return error(ErrUnsupportedOperand);
    out.term = smtLibv2IsNil(x);
    return out;
  }
  return error(ErrUnknownOperator);
}

// Encodes the test whether key y is in map x as a call of a recursive lookup, and ties that call
// to the map's entries by constraints.
MapTermResult smtLibv2ExistsKey(Path& path, ast::ExpressionBinary& node, const ast::Ref<ast::TypeMap>& mapType,
                                const Term& x, const Term& y) {
  // The map type is recorded by its type id, so repeated tests on one type share a single entry.
  path.requiresExistsKey[smtLibv2TypeIDString(mapType)] = mapType;
  SMTLibv2SortResult value = smtLibv2Type(path, mapType->ValueType);
  if (value.err) return {Term(), {}, value.err};
  const Term undefined = smt::As(SMTMapValueUndefined, List({SMTMapValue, value.sort}));
  SMTLibv2ObjectTerm m = smtLibv2DereferenceUnlessMapConstant(node.X, x);
  MapTermResult out;
  out.term = List({SMTExistsKeyInMapRec, y, m.term, smt::BitVectorLiteralHex("00")});
  // The lookup agrees with the entries, and the value of an absent key is the zero
  // value of the value type.
  out.constraints.Add(smt::Assert(smt::Equals(
      out.term, smt::Not(smt::Equals(smt::ArraySelect(smtLibv2MapEntries(mapType, m.term), y), undefined)))));
  auto [zeroNode, zeroErr] = ast::ZeroValue(path.scope, mapType->ValueType);
  if (zeroErr) return {Term(), {}, zeroErr};
  SMTLibv2ExpressionResult zero = smtLibv2ExpressionOrNil(path, zeroNode);
  if (zero.err) return {Term(), {}, zero.err};
  out.constraints.Append(std::move(zero.constraints));
  // SMT-LIB leaves a selector applied to the wrong constructor unspecified, so without this
  // assertion the solver could pick any value when reading an absent key.
  out.constraints.Add(smt::Assert(smt::Equals(List({SMTValue, undefined}), zero.term)));
  return out;
}

}  // namespace detail

}  // namespace kelvatrix::symbolicexecution
