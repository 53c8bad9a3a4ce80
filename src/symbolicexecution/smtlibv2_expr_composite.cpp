// Composite literals: arrays as store chains over a constant array, slices and maps
// as their objects, structs as constructor applications, enum constants; and the
// empty containers that make, append and map literals start from.

#include <limits>

#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_scope_visit.h"
#include "symbolicexecution/smtlibv2_symbol.h"
#include "symbolicexecution/smtlibv2_type_id.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;
using smt::List;
using smt::Term;

namespace {

using detail::Failed;

// The most entries a map literal holds: its length and key positions are 8-bit.
constexpr std::size_t kMapLiteralEntriesMaximum = 255;

Error literalError(const Error& err, const ast::Ref<ast::LiteralComposite>& literal) {
  return NewInternalError(err, ast::Ref<ast::Node>(literal));
}

// Builds the zero value as a syntax node and encodes that like any other expression, so its
// constraints must travel with the term.
SMTLibv2ExpressionResult zeroOf(Path& path, const ast::Ref<ast::Type>& type) {
  auto [zero, err] = ast::ZeroValue(path.scope, type);
  if (err) return Failed(err);
  return smtLibv2ExpressionOrNil(path, zero);
}

// How many values an array literal may hold for its index type: every position, and
// for a slice also the length, must be a value of the index type.
uint64_t positionsOf(const ast::TypePrimitive& index, bool slice) {
  // An index type without a size is counted as 256 bits wide. A signed type loses one bit to the
  // sign.
  const unsigned bits = index.Size == 0 ? 256 : index.Size;
  const unsigned valueBits = index.Unsigned ? bits : bits - 1;
  // Shifting a 64-bit one by 64 or more is undefined, so wide index types return early with the
  // largest count.
  if (valueBits >= 64) return std::numeric_limits<uint64_t>::max();
  const uint64_t largest = (uint64_t(1) << valueBits) - 1;
  // For a signed 8-bit index the largest value is 127. An array may then hold 128 values at
  // positions 0 to 127, but a slice only 127, because its length must be a value of the index type
  // too.
  return slice ? largest : largest + 1;
}

// Starts from an array of zero values and stores the given values at positions 0, 1, 2 and so on.
// Positions without a value keep the zero: two values in an array of four leave positions 2 and 3
// at zero. A slice literal is this array wrapped together with its length.
SMTLibv2ExpressionResult arrayLiteral(Path& path, const ast::Ref<ast::LiteralComposite>& literal,
                                      const ast::Ref<ast::TypeArray>& array) {
  if (!array->IndexType || !array->IndexType->IsIntegral()) {
    return Failed(literalError(ErrUnsupportedTypeKind, literal));
  }
  const std::size_t count = literal->Values ? literal->Values->size() : 0;
  // The constants below would not fit their index type (a crash): refused first.
  if (count > positionsOf(*array->IndexType, array->Size == 0)) {
    return Failed(literalError(ErrInvalidArraySize, literal));
  }
  SMTLibv2ExpressionResult out = smtLibv2ArrayConstant(path, array->IndexType, array->Type);
  if (out.err) return out;
  for (std::size_t i = 0; i < count; ++i) {
    // The value may change its pointer form to suit the element type, so the adjusted node is
    // encoded in place of the original.
    detail::AdjustedResult value = detail::AdjustToPointerEncoding(path, array->Type, (*literal->Values)[i]);
    if (value.err) return Failed(value.err);
    SMTLibv2ExpressionResult element = smtLibv2ExpressionOrNil(path, value.value);
    if (element.err) return element;
    out.term = smt::ArrayStore(out.term, smtLibv2BitVectorLiteral(array->IndexType, std::to_string(i)), element.term);
    out.constraints.Append(std::move(element.constraints));
  }
  // A fixed-size array is finished here, as its term carries no length.
  if (array->Size > 0) return out;
  auto length = smtLibv2Expression(path, ast::MakeNode<ast::Literal>(array->IndexType, std::to_string(count)));
  if (length.err) return length;
  // The slice type is registered before its constructor is used in the term.
  if (Error err = path.AddType(array)) return Failed(err);
  out.term = List({smt::As(smtLibv2TypeSlice(array), SMTAny), out.term, length.term});
  return out;
}

// The constant is named by the first value, which must be a plain literal; a missing value or
// another kind of expression is malformed. Nothing is encoded through the path, so no constraints
// arise.
SMTLibv2ExpressionResult enumLiteral(const ast::Ref<ast::LiteralComposite>& literal, const ast::Ref<ast::Type>& type) {
  auto first = literal->Values && !literal->Values->empty() ? ast::As<ast::Literal>(literal->Values->front()) : nullptr;
  if (!first) return Failed(literalError(ErrMalformedData, literal));
  return {smtLibv2ConstructEnum(type, first->Value), {}, nullptr};
}

// Turns a struct literal into its constructor applied to one argument per field. Keyed and
// positional values are first sorted into field positions, then the gaps are filled, since
// constructor arguments have no names and depend on declaration order.
SMTLibv2ExpressionResult structLiteral(Path& path, const ast::Ref<ast::LiteralComposite>& literal,
                                       const ast::Ref<ast::Type>& type) {
  ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(path.scope, type);
  if (split.err) return Failed(split.err);
  SMTLibv2ScopeVisit visit(path.scope);
  // The generic instance must be entered before the fields are read, because the field types and
  // values below are resolved through this same scope.
  if (Error err = visit.Enter(split.instance)) return Failed(err);
  if (split.structure->Modifier.IsInterface()) {
    return Failed(NewInternalError(ErrUnsupportedType, ast::Ref<ast::Node>(split.structure)));
  }
  // The constructor's symbol is derived from the type id, so a type without a name is refused.
  if (!ast::IsA<ast::TypeNamed>(*type)) return Failed(NewInternalError(ErrNotATypeNamed, ast::Ref<ast::Node>(type)));
  Term constructor = SMTLibv2SymbolOf(smtLibv2TypeIDString(type));
  if (!literal->Values || literal->Values->empty()) return {constructor, {}, nullptr};

  auto fields = split.structure->Fields(path.scope);
  const std::size_t count = fields ? fields->size() : 0;
  std::vector<ast::Ref<ast::Type>> fieldTypes;
  // Maps each field name to its place in the declaration, which is how keyed values find their
  // argument.
  std::map<std::string, std::size_t, std::less<>> positions;
  for (std::size_t i = 0; i < count; ++i) {
    auto [fieldType, err] = ast::ResolveWithReferencesAndAliases(path.scope, (*fields)[i]->Type);
    if (err) return Failed(err);
    fieldTypes.push_back(fieldType);
    positions.emplace((*fields)[i]->Name, i);
  }
  // An empty slot marks a field that the literal has not set.
  std::vector<std::optional<Term>> terms(count);
  SMTLibv2Constraints constraints;
  for (std::size_t i = 0; i < literal->Values->size(); ++i) {
    const ast::Ref<ast::Expression>& value = (*literal->Values)[i];
    std::size_t position = i;
    SMTLibv2ExpressionResult encoded;
    // A keyed value goes to the place of its field: in a struct with fields A, B and C, a value
    // for B lands at position 1 wherever it stands in the literal. An unknown field name is
    // malformed.
    if (auto named = ast::As<ast::ExpressionFieldValue>(value)) {
      auto it = positions.find(named->Field);
      if (it == positions.end()) return Failed(literalError(ErrMalformedData, literal));
      position = it->second;
      encoded = smtLibv2ExpressionOrNil(path, named->Value);
    } else if (i >= count) {
      return Failed(literalError(ErrMalformedData, literal));
    } else if (value && value->KindOf() == ast::NodeKind::Nil) {
      encoded = {SMTNilPointer, {}, nullptr};
    } else {
      auto [valueType, err] = detail::ResolveExpressionType(path.scope, value);
      if (err) return Failed(err);
      encoded = smtLibv2Expression(path, addOrRemovePointerTypesForSMTEncoding(fieldTypes[i], value, valueType));
    }
    if (encoded.err) return encoded;
    terms[position] = std::move(encoded.term);
    constraints.Append(std::move(encoded.constraints));
  }
  std::vector<Term> parts{constructor};
  for (std::size_t i = 0; i < count; ++i) {
    if (!terms[i]) {
      // A keyed literal that leaves a field out gives it its zero value.
      SMTLibv2ExpressionResult zero = zeroOf(path, (*fields)[i]->Type);
      if (zero.err) return zero;
      terms[i] = std::move(zero.term);
      constraints.Append(std::move(zero.constraints));
    }
    parts.push_back(*terms[i]);
  }
  return {List(std::move(parts)), std::move(constraints), nullptr};
}

// Builds the two arrays of a map object side by side: entries from key to wrapped value, and keys
// from position to key. A literal with the keys 10 and 20 stores 10 at key position 0, 20 at
// position 1, and gets length 2.
SMTLibv2ExpressionResult mapLiteral(Path& path, const ast::Ref<ast::LiteralComposite>& literal,
                                    const ast::Ref<ast::TypeMap>& map) {
  const std::size_t count = literal->Values ? literal->Values->size() : 0;
  if (count > kMapLiteralEntriesMaximum) return Failed(literalError(ErrInvalidArraySize, literal));
  SMTLibv2MapConstantResult empty = smtLibv2MapConstant(path, map);
  if (empty.err) return Failed(empty.err);
  Term entries = empty.mapping, keys = empty.keys;
  SMTLibv2Constraints constraints = std::move(empty.constraints);
  for (std::size_t i = 0; i < count; ++i) {
    auto entry = ast::As<ast::ExpressionKeyValue>((*literal->Values)[i]);
    if (!entry) return Failed(NewInternalError(ErrNotAKeyValueExpression, ast::Ref<ast::Node>((*literal->Values)[i])));
    auto key = smtLibv2Expression(path, entry->Key);
    if (key.err) return key;
    // A value is held as the map's value type holds it (a slice literal as a pointer).
    detail::AdjustedResult valueNode = detail::AdjustToPointerEncoding(path, map->ValueType, entry->Value);
    if (valueNode.err) return Failed(valueNode.err);
    auto value = smtLibv2ExpressionOrNil(path, valueNode.value);
    if (value.err) return value;
    // The value is wrapped in the defined constructor; an entry left unwrapped would not have the
    // sort of the array, whose default is the undefined value.
    entries = smt::ArrayStore(entries, key.term, List({SMTMapValue, value.term}));
    keys = smt::ArrayStore(keys, smtLibv2BitVectorLiteral(ast::TypeCharacterUnsigned8, std::to_string(i)), key.term);
    constraints.Append(std::move(key.constraints));
    constraints.Append(std::move(value.constraints));
  }
  // The map type is registered with the path before a term of that type is returned.
  if (Error err = path.AddType(map)) return Failed(err);
  Term length = smtLibv2BitVectorLiteral(ast::TypeCharacterUnsigned8, std::to_string(count));
  return {smtLibv2ConstructMap(map, length, entries, keys), std::move(constraints), nullptr};
}

}  // namespace

namespace detail {

// Gives back the value with pointers added or removed to match the wanted type, so a store has
// operands of the right sort. Callers must encode the returned node, which may differ from the one
// passed in.
AdjustedResult AdjustToPointerEncoding(Path& path, const ast::Ref<ast::Type>& wanted,
                                       const ast::Ref<ast::Expression>& value) {
  // A missing value or nil is passed through unchanged, before any type is looked up for it.
  if (!value || value->KindOf() == ast::NodeKind::Nil) return {value, nullptr};
  auto [resolvedWanted, err] = ast::resolve(path.scope, wanted, ast::kAliasesAndVariadic);
  if (err) return {nullptr, err};
  auto [type, typeErr] = detail::ExpressionTypeOf(path.scope, value);
  if (typeErr) return {nullptr, typeErr};
  // Both types are resolved with the same flags before they are compared, so an alias does not
  // look like a difference in pointer level.
  auto [resolvedType, resolveErr] = ast::resolveNested(path.scope, type, ast::kAliasesAndVariadic);
  if (resolveErr) return {nullptr, resolveErr};
  return {addOrRemovePointerTypesForSMTEncoding(resolvedWanted, value, resolvedType), nullptr};
}

}  // namespace detail

// An SMT constant array needs its full sort as an annotation, so the sort is built first; the zero
// value of the element type then fills every position.
SMTLibv2ExpressionResult smtLibv2ArrayConstant(Path& path, const ast::Ref<ast::Type>& indexType,
                                               const ast::Ref<ast::Type>& valueType) {
  SMTLibv2SortResult sort = smtLibv2TypeArray(path, indexType, valueType);
  if (sort.err) return Failed(sort.err);
  SMTLibv2ExpressionResult zero = zeroOf(path, valueType);
  if (zero.err) return zero;
  return {smt::AsConstant(sort.sort, zero.term), std::move(zero.constraints), nullptr};
}

// Gives the parts of an empty map without putting them together, so that a literal can store into
// them first. The constraints come from the key array alone, whose filler is a zero value; the
// other array is filled with the undefined constructor and needs none.
SMTLibv2MapConstantResult smtLibv2MapConstant(Path& path, const ast::Ref<ast::TypeMap>& mapType) {
  SMTLibv2ExpressionResult keys = smtLibv2ArrayConstant(path, ast::TypeIntegerUnsigned8, mapType->KeyType);
  if (keys.err) return {{}, {}, {}, keys.err};
  SMTLibv2SortResult key = smtLibv2Type(path, mapType->KeyType);
  if (key.err) return {{}, {}, {}, key.err};
  SMTLibv2SortResult value = smtLibv2Type(path, mapType->ValueType);
  if (value.err) return {{}, {}, {}, value.err};
  const Term mapValue = List({SMTMapValue, value.sort});
  // Every key starts as undefined. That is what marks a key as absent, and smtLibv2ArrayStore
  // tests for it to decide whether the map grows.
  Term mapping = smt::AsConstant(smt::TypeArray(key.sort, mapValue), smt::As(SMTMapValueUndefined, mapValue));
  return {std::move(mapping), std::move(keys.term), std::move(keys.constraints), nullptr};
}

// Encodes a composite literal by the kind of its resolved type. A pointer in the literal's type is
// taken off first, and for arrays, structs and maps the term is the object itself.
SMTLibv2ExpressionResult smtLibv2LiteralComposite(Path& path, const ast::Ref<ast::LiteralComposite>& literal) {
  const ast::Ref<ast::TypePointer> pointer = ast::As<ast::TypePointer>(literal->Type);
  const ast::Ref<ast::Type> declared = pointer ? pointer->Type : literal->Type;
  auto [type, err] = ast::ResolveWithReferencesAndAliases(path.scope, declared);
  // The resolver may report no error and still give no type; this case needs an error of its own,
  // or a null one would be wrapped.
  if (err || !type) return Failed(NewInternalError(err ? err : ErrUnsupportedTypeKind, ast::Ref<ast::Node>(type)));
  if (pointer) {
    auto [target, targetErr] = ast::resolve(path.scope, pointer->Type, 0);
    if (targetErr) return Failed(targetErr);
    // An enum behind a pointer is the one case here where the pointer is put back around the
    // encoded value.
    if (ast::As<ast::TypeEnum>(target)) {
      SMTLibv2ExpressionResult value = enumLiteral(literal, type);
      if (value.err) return value;
      value.term = smtLibv2ConstructPointer(path, value.term);
      return value;
    }
  }
  using K = ast::NodeKind;
  switch (type->KindOf()) {
    case K::TypeArray:
      return arrayLiteral(path, literal, ast::As<ast::TypeArray>(type));
    case K::TypeEnum:
      return enumLiteral(literal, type);
    case K::TypeStruct:
    // A generic instance takes the same way as a plain struct; structLiteral splits off the
    // instance and enters its scope.
    case K::TypeGenericInstance:
      return structLiteral(path, literal, type);
    case K::TypeMap:
      return mapLiteral(path, literal, ast::As<ast::TypeMap>(type));
    default:
      return Failed(literalError(ErrUnsupportedTypeKind, literal));
  }
}

namespace {

// A composite literal is encoded as the object itself, also when its type names the
// collection type (a named map or slice type) or points to it: the caller has
// resolved the operand's type to the collection already.
SMTLibv2ObjectTerm objectUnlessLiteral(const ast::Ref<ast::Node>& expression, const Term& term) {
  // The flag tells the caller that no pointer exists. smtLibv2MapUnary relies on it to leave out
  // the nil tests and to return objects in place of pointers.
  if (ast::As<ast::LiteralComposite>(expression)) return {term, true};
  return {List({SMTDereference, term}), false};
}

}  // namespace

// Slices and maps follow the same rule, and the decision rests on the expression's node kind, not
// on the term. The caller must therefore pass the very node that the term was encoded from.
SMTLibv2ObjectTerm smtLibv2DereferenceUnlessSliceConstant(const ast::Ref<ast::Node>& expression, const Term& term) {
  return objectUnlessLiteral(expression, term);
}

SMTLibv2ObjectTerm smtLibv2DereferenceUnlessMapConstant(const ast::Ref<ast::Node>& expression, const Term& term) {
  return objectUnlessLiteral(expression, term);
}

}  // namespace kelvatrix::symbolicexecution
