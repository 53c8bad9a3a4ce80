/*
 * Builds SMT-LIB terms and text that bound strings and arrays. One path walks the types registered
 * on the path and defines validity functions for array types that hold a dynamic array, working
 * from the outer type inwards while putting inner definitions in front of the outer ones that call
 * them. A set of type identifiers, shared over that walk, keeps a type from being defined twice.
 * The other path takes a declaration, puts its names into a temporary scope level and emits
 * assertions for strings, whether declared directly, behind pointers or as struct fields. Failures
 * come back as error values, to be checked before the result is used.
 */
#include "symbolicexecution/smtlibv2_limits.h"

#include <vector>

#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_scope_visit.h"
#include "symbolicexecution/smtlibv2_symbol.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {

namespace smt = model::smtlib;
using smt::List;

namespace {

// The formal parameter names of the generated functions. The bodies use the same atoms as the
// parameter lists, so the two must stay in step.
const Term kSlice = smt::Atom("slice");
const Term kI = smt::Atom("i");

Term dereference(const Term& v) { return List({SMTDereference, v}); }

// A null array means either that the type is no array or that resolving failed, so err must be
// tested first.
struct ArrayResult {
  ast::Ref<ast::TypeArray> array;
  Error err;
};
// The array type behind a type (aliases unwrapped), or none.
ArrayResult arrayOf(Path& path, const ast::Ref<ast::Type>& type) {
  // Nested parts resolved too: the identifiers must be those of the declared datatypes.
  auto [resolved, err] = ast::resolveNested(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return {nullptr, err};
  return {ast::As<ast::TypeArray>(resolved), nullptr};
}

// Whether the array or one of the arrays along its element types is dynamic.
struct HoldsResult {
  bool value = false;
  Error err;
};
// A null array gives false, so callers may pass an element that is no array. For [4][]int the
// first step sees size 4 and moves on to the element, whose size 0 gives true.
HoldsResult holdsDynamicArray(Path& path, ast::Ref<ast::TypeArray> array) {
  for (int depth = 0; array && depth < ast::kMaxResolveChain; ++depth) {
    if (array->Size == 0) return {true, nullptr};
    ArrayResult element = arrayOf(path, array->Type);
    if (element.err) return {false, element.err};
    array = element.array;
  }
  // An array still in hand after the last permitted step is treated as a type that contains
  // itself, and reported instead of being followed forever.
  if (array) return {false, NewInternalError(ErrUnsupportedCyclicTypeDependency, reflect::Any(array))};
  return {false, nullptr};
}

Term validitySymbol(const std::string& prefix, const ast::Ref<ast::Type>& type) {
  return SMTLibv2SymbolOf(prefix + smtLibv2TypeIDString(type));
}

}  // namespace

// The bound is strict: a length equal to the limit is already excluded.
Term smtLibv2StringSizeConstraints(const Term& s) { return smt::Less(smt::StringLength(s), SMTStringLengthLimit); }

// Restricts each character to the range 0 to 0xffff, since SMT-LIB characters can lie above it.
// The empty string satisfies the constraint because the range is repeated zero or more times.
Term smtLibv2CodeUnitsConstraint(const Term& s) {
  static const Term codeUnits = List({smt::Atom("re.*"), List({smt::Atom("re.range"), smt::Atom("\"\\u{0}\""),
                                                               smt::Atom("\"\\u{ffff}\"")})});
  return List({smt::Atom("str.in_re"), s, codeUnits});
}

Term smtLibv2StringConstraints(const Path& path, const ast::TypePrimitive& type, const Term& s) {
  Term size = smtLibv2StringSizeConstraints(s);
  if (!path.boundedCharacters || detail::IsByteString(type)) return size;
  return smt::And(size, smtLibv2CodeUnitsConstraint(s));
}

// The largest length that the index type can represent, capped at arraySizeMaximum. A signed 8-bit
// index has 7 value bits and yields at most 127, an unsigned one at most 255. Size 0 counts as 256
// bits.
uint64_t smtLibv2ArrayLengthLimit(const ast::TypePrimitive& indexType) {
  const unsigned bits = indexType.Size == 0 ? 256 : indexType.Size;
  const unsigned valueBits = indexType.Unsigned ? bits : bits - 1;
  // Must come before the shift below, which is undefined for a 64-bit value once the count reaches
  // 64.
  if (valueBits >= 64) return arraySizeMaximum;
  const uint64_t largest = (uint64_t(1) << valueBits) - 1;
  return largest < arraySizeMaximum ? largest : arraySizeMaximum;
}

// True as soon as one registered array has an array element that is or holds a dynamic array:
// [][]int and [3][]int qualify, while []int and [][3]int do not.
NestedArraysResult smtLibv2HoldsArrayOfDynamicArrays(Path& path) {
  for (std::size_t i = 0; i < path.TypesSorted().size(); ++i) {
    ArrayResult array = arrayOf(path, path.TypesSorted()[i]);
    if (array.err) return {false, array.err};
    if (!array.array) continue;
    ArrayResult element = arrayOf(path, array.array->Type);
    if (element.err) return {false, element.err};
    HoldsResult holds = holdsDynamicArray(path, element.array);
    if (holds.err || holds.value) return {holds.value, holds.err};
  }
  return {false, nullptr};
}

// Appends to out, which may already hold functions of earlier types when an error is returned.
Error smtLibv2KelvatrixStdlibTypeArray(Path& path, std::string& out) {
  std::set<std::string> handled;
  bool appended = false;
  // Taking sorts may register more types, so the list is read by index.
  for (std::size_t i = 0; i < path.TypesSorted().size(); ++i) {
    // Held as its own reference, so it stays valid if the list changes while this type is handled.
    ast::Ref<ast::Type> type = path.TypesSorted()[i];
    ArrayResult array = arrayOf(path, type);
    if (array.err) return array.err;
    if (!array.array) continue;
    HoldsResult dynamic = holdsDynamicArray(path, array.array);
    if (dynamic.err) return dynamic.err;
    if (!dynamic.value) continue;
    SMTLibv2TextResult functions = smtLibv2ArraySizeConstrainingFunctions(path, type, std::string(), handled);
    if (functions.err) return functions.err;
    // The text is empty for a type already defined as the element of an earlier one, so the
    // closing newline appears only if something was written.
    appended = appended || !functions.text.empty();
    out += functions.text;
  }
  if (appended) out += '\n';
  return nullptr;
}

// Defines the functions for arrayType, then recurses into its element type. The definitions
// parameter accumulates the text of the enclosing arrays, which has to follow whatever is added
// here.
SMTLibv2TextResult smtLibv2ArraySizeConstrainingFunctions(Path& path, const ast::Ref<ast::Type>& arrayType,
                                                          std::string definitions, std::set<std::string>& handled) {
  ArrayResult resolved = arrayOf(path, arrayType);
  if (resolved.err) return {{}, resolved.err};
  ast::Ref<ast::TypeArray> array = resolved.array;
  if (!array) return {{}, NewInternalError(ErrUnsupportedType, reflect::Any(arrayType))};
  const std::string id = smtLibv2TypeIDString(array);
  // A known type was written by an earlier call together with its nested types, so its functions
  // already precede the text returned here.
  if (!handled.insert(id).second) return {std::move(definitions), nullptr};
  if (!array->IndexType || !array->IndexType->IsIntegral()) {
    return {{}, NewInternalError(ErrUnsupportedTypeKind, reflect::Any(array))};
  }
  SMTLibv2SortResult indexSort = smtLibv2Type(path, array->IndexType);
  if (indexSort.err) return {{}, indexSort.err};

  // A dynamic array is an `Any` object with a length; a fixed-size array is the
  // solver array itself, of its own length.
  const bool dynamic = array->Size == 0;
  Term parameterSort = SMTAny, arrayTerm = kSlice, length, limit;
  if (dynamic) {
    arrayTerm = smtLibv2SliceArray(array, kSlice);
    length = smtLibv2SliceLength(array, kSlice);
    // The unsigned comparison also rejects negative lengths: for a signed 8-bit index, -1 reads as
    // 255 and exceeds 127.
    limit = smt::BitVectorUnsignedLessOrEqual(
        length, smtLibv2BitVectorLiteral(array->IndexType, std::to_string(smtLibv2ArrayLengthLimit(*array->IndexType))));
  } else {
    SMTLibv2SortResult sort = smtLibv2Type(path, array);
    if (sort.err) return {{}, sort.err};
    parameterSort = sort.sort;
    length = smtLibv2BitVectorLiteral(array->IndexType, std::to_string(array->Size));
  }
  const Term parameters = List({List({kSlice, parameterSort})});
  const Term name = validitySymbol("is-valid-array-", array);

  ArrayResult element = arrayOf(path, array->Type);
  if (element.err) return {{}, element.err};
  HoldsResult elementHolds = holdsDynamicArray(path, element.array);
  if (elementHolds.err) return {{}, elementHolds.err};
  if (!elementHolds.value) {
    // Nothing nested to check: only the length bound (a fixed-size array gets a
    // function only as the element of an enclosing array, and then holds one).
    Term body = dynamic ? limit : smt::True;
    return {smt::DefineFunction(name, parameters, smt::TypeBool, body) + definitions, nullptr};
  }

  const ast::Ref<ast::TypeArray>& inner = element.array;
  const Term e = smt::ArraySelect(arrayTerm, kI);
  Term check;
  // A fixed-size inner array is stored as a value, so its validity function applies to the element
  // directly, without a nil test or dereference.
  if (inner->Size != 0) {
    check = smtLibv2IsValidArray(e, inner);
  } else {
    // A nil inner slice is valid; a live one must be a slice of the element type.
    check = smt::If(smtLibv2IsNil(e), smt::True,
                    smt::And(smtLibv2IsType(inner, dereference(e)), smtLibv2IsValidArray(dereference(e), inner)));
  }
  // The elements are checked from the first up: unfolding then meets concrete
  // indices, where counting down from a length the solver minimises makes it time out.
  const Term recursive = validitySymbol("is-valid-array-rec-", array);
  const Term next = smt::BitVectorAdd(kI, smtLibv2BitVectorLiteral(array->IndexType, "1"));
  // With length 2, the call at index 0 checks element 0, the call at 1 checks element 1, and the
  // call at 2 yields true. For dynamic arrays the length limit keeps the index from wrapping
  // before it reaches the length: an unsigned 8-bit index stops at 255.
  std::string text = smt::DefineFunctionRecursive(
      recursive, List({List({kSlice, parameterSort}), List({kI, indexSort.sort})}), smt::TypeBool,
      smt::If(smt::BitVectorUnsignedGreaterOrEqual(kI, length), smt::True,
              smt::And(check, List({recursive, kSlice, next}))));
  Term all = List({recursive, kSlice, smtLibv2BitVectorLiteral(array->IndexType, "0")});
  text += smt::DefineFunction(name, parameters, smt::TypeBool, dynamic ? smt::And(limit, all) : all);
  // The inner functions must come first because the check above calls them. For [][][]int the
  // final order is []int, [][]int, [][][]int.
  return smtLibv2ArraySizeConstrainingFunctions(path, inner, text + definitions, handled);
}

SMTLibv2TextResult smtLibv2SizeConstraints(Path& path, const ast::Ref<ast::StatementDeclaration>& declaration) {
  path.scope.Push();
  // Undoes the push on every return, including the error returns inside the loop.
  struct PopLevel {
    ast::Scope& scope;
    ~PopLevel() { scope.Pop(); }
  } pop{path.scope};
  std::string out;
  const std::size_t names = declaration->Name ? declaration->Name->size() : 0;
  for (std::size_t i = 0; i < names; ++i) {
    const std::string& name = (*declaration->Name)[i];
    ast::Ref<ast::Type> type =
        declaration->Type && i < declaration->Type->size() ? (*declaration->Type)[i] : ast::Ref<ast::Type>();
    auto variable = ast::MakeNode<ast::Variable>();
    variable->Name = name;
    variable->Type = type;
    // Added before the constraints are built, because the struct case encodes member accesses on
    // an identifier of this name.
    path.scope.Add(name, variable);
    SMTLibv2SymbolResult symbol = SMTLibv2Symbol(name);
    if (symbol.Err) return {{}, symbol.Err};
    if (Error err = smtLibv2SizeConstraintsForDeclaration(path, out, name, symbol.Symbol, type)) return {{}, err};
  }
  return {std::move(out), nullptr};
}

// Takes the same value twice: v is its term, used for strings, and name its identifier, from which
// struct field accesses are built. Assertions are appended to out, which may be partly filled on
// error.
Error smtLibv2SizeConstraintsForDeclaration(Path& path, std::string& out, const std::string& name, const Term& v,
                                            const ast::Ref<ast::Type>& type) {
  auto [resolved, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return err;
  using K = ast::NodeKind;
  switch (resolved ? resolved->KindOf() : K::Nil) {
    case K::TypePointer:
      // Only v gains a dereference; name stays that of the declared variable, so nested pointers
      // wrap the term once per level.
      return smtLibv2SizeConstraintsForDeclaration(path, out, name, dereference(v),
                                                   ast::As<ast::TypePointer>(resolved)->Type);
    case K::TypeArray:
    case K::TypeEnum:
    case K::TypeMap:
      return nullptr;  // bounded through their type constraints
    case K::TypePrimitive: {
      auto primitive = ast::As<ast::TypePrimitive>(resolved);
      if (primitive->Kind != "string") return nullptr;
      auto [lengthType, lengthErr] = primitive->StringSize();
      if (lengthErr) return lengthErr;
      if (lengthType && !lengthType->Unsigned) {
        out += smt::Assert(smt::GreaterOrEqual(smt::StringLength(v), smt::Atom("0")));
      }
      out += smt::Assert(smtLibv2StringConstraints(path, *primitive, v));
      return nullptr;
    }
    case K::TypeStruct:
    case K::TypeGenericInstance: {
      ast::GenericInstanceAndStruct s = ast::ResolveGenericInstanceAndStruct(path.scope, resolved);
      if (s.err) return s.err;
      // Entered before the fields are read, since the field lookup and the encoding of each access
      // both use this scope.
      SMTLibv2ScopeVisit visit(path.scope);
      if (Error verr = visit.Enter(ast::Ref<ast::Node>(s.instance))) return verr;
      if (s.structure->IsInterface()) return nullptr;
      for (const auto& field : *s.structure->Fields(path.scope)) {
        auto primitive = ast::As<ast::TypePrimitive>(field->Type);
        if (!primitive || primitive->Kind != "string") continue;
        auto [access, accessErr] =
            s.structure->ExpressionMemberAccess(path.scope, ast::MakeNode<ast::Identifier>(name), field->Name, {});
        if (accessErr) return accessErr;
        SMTLibv2ExpressionResult encoded = smtLibv2Expression(path, access);
        if (encoded.err) return encoded.err;
        // Only the encoded term goes into the assertion, so extra constraints would be lost; they
        // are reported as an internal error instead.
        if (!encoded.constraints.Empty()) {
          return NewInternalError(ErrUnexpectedAdditionalConstraint,
                                  reflect::Any(access->String() + ": " + encoded.constraints.Text()));
        }
        out += smt::Assert(smtLibv2StringConstraints(path, *primitive, encoded.term));
      }
      return nullptr;
    }
    // A kind without a case, or a type that resolved to nothing, is an error, so it cannot pass as
    // needing no bound.
    default:
      return NewInternalError(ErrUnsupportedType, reflect::Any(resolved ? resolved : type));
  }
}

}  // namespace kelvatrix::symbolicexecution
