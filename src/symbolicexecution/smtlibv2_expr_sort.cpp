// Sorts of syntax-tree types, registering on the way the user-defined types whose
// datatypes the script declares.

#include "mathutil/errors.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;

namespace {

SMTLibv2SortResult sortError(const Error& err, const ast::Ref<ast::Type>& data) {
  return {smt::Term(), NewInternalError(err, data)};
}

// Signedness plays no part in the sort, and strings share one sort whatever their character size;
// the operators must tell these apart from the type. `given` serves the error messages only.
SMTLibv2SortResult primitiveSort(const ast::TypePrimitive& p, const ast::Ref<ast::Type>& given) {
  const std::string& kind = p.Kind;
  if (kind == "bool") return {smt::TypeBool, nullptr};
  if (kind == "string") return {smt::TypeString, nullptr};
  if (kind == "int" || kind == "char") {
    // SMT-LIB has no bit-vector of width 0, so the size is checked before the sort is built.
    if (p.Size == 0) return sortError(ErrTypeHasPrimitiveWithSizeZero, given);
    return {smt::TypeBitVector(p.Size), nullptr};
  }
  if (kind == "float") {
    switch (p.Size) {
      case 16:
        return {smt::TypeFloat16, nullptr};
      case 32:
        return {smt::TypeFloat32, nullptr};
      case 64:
        return {smt::TypeFloat64, nullptr};
      case 128:
        return {smt::TypeFloat128, nullptr};
      default:
        // No translator makes such a float: a programming error.
        PanicWithError(NewInternalError(ErrUnsupportedDataType, given));
    }
  }
  return sortError(ErrUnknownTypeKind, given);
}

// Entered in the scope for the sorts of the instance's parts, left on every way out.
struct InstanceVisit {
  // Both are references: the scope and the instance must outlive the guard.
  ast::Scope& scope;
  ast::TypeGenericInstance& instance;
  ~InstanceVisit() { instance.ScopeExit(scope); }
};

// Refuses unsuitable arguments before touching the scope, then encodes the class and its arguments
// inside the visit, and registers the instance last. Of `Box<Pair<A, B>>`, the `Pair` instance is
// thus handed to the path before the `Box` one.
SMTLibv2SortResult genericInstanceSort(Path& path, ast::TypeGenericInstance& instance) {
  if (instance.TypeArguments) {
    for (const auto& argument : *instance.TypeArguments) {
      if (ast::As<ast::TypeArray>(argument)) return sortError(ErrUnsupportedType, argument);
      if (!ast::As<ast::TypeWildcard>(argument)) continue;
      // An interface's instance over a wildcard (the element type of a
      // `List<List<? extends Number>>`) has no datatype: its values are objects of the
      // classes below it, each of its own sort.
      auto [base, err] = ast::ResolveStruct(path.scope, instance.Type);
      // The first wildcard settles the result: later arguments are not examined and the instance
      // is not registered. A base that does not resolve is reported as an unsupported argument,
      // like a wildcard on a class.
      if (!err && base && base->IsInterface()) return {SMTAny, nullptr};
      return sortError(ErrUnsupportedType, argument);
    }
  }
  // A failed visit returns before the guard exists, so `ScopeExit` runs only after a visit that
  // succeeded.
  if (Error e = instance.ScopeVisit(path.scope)) return {smt::Term(), e};
  {
    InstanceVisit visit{path.scope, instance};
    // The sorts themselves are dropped. These calls are made for the types they register on the
    // path and for the errors they find.
    if (auto r = smtLibv2Type(path, instance.Type); r.err) return r;
    if (instance.TypeArguments) {
      for (const auto& argument : *instance.TypeArguments) {
        if (auto r = smtLibv2Type(path, argument); r.err) return r;
      }
    }
  }
  // The inner block has closed, so the scope is already left when the instance is registered.
  if (Error e = path.AddType(ast::Ref<ast::Type>::FromNode(&instance))) return {smt::Term(), e};
  return {SMTAny, nullptr};
}

// Maps the resolved type to a sort; `given`, the type as the caller wrote it, is kept for error
// messages. The casts rely on `KindOf` matching the node's class, so a case must cast to its own
// kind. Parts of a type go back through `smtLibv2Type`, which resolves them afresh.
SMTLibv2SortResult sortOfResolved(Path& path, const ast::Ref<ast::Type>& resolved, const ast::Ref<ast::Type>& given) {
  if (!resolved) return sortError(ErrUnknownTypeKind, given);
  using K = ast::NodeKind;
  switch (resolved->KindOf()) {
    case K::TypePrimitive:
      return primitiveSort(static_cast<ast::TypePrimitive&>(*resolved), given);
    case K::TypeArray: {
      auto& array = static_cast<ast::TypeArray&>(*resolved);
      if (Error e = path.AddType(resolved)) return {smt::Term(), e};
      // Size 0 marks a slice, which is held through a pointer. A fixed array is an SMT array
      // value; both are registered first.
      if (array.Size == 0) return {SMTPointer, nullptr};
      return smtLibv2TypeArray(path, array.IndexType, array.Type);
    }
    case K::TypeEnum: {
      // Noted on the path even when the enum is then refused for having no enumerators.
      path.hasEnum = true;
      auto& enumeration = static_cast<ast::TypeEnum&>(*resolved);
      if (!enumeration.Enumerators || enumeration.Enumerators->empty()) {
        return sortError(ErrUnsupportedASTNode, resolved);
      }
      if (Error e = path.AddType(resolved)) return {smt::Term(), e};
      return {SMTAny, nullptr};
    }
    case K::TypeGenericInstance:
      return genericInstanceSort(path, static_cast<ast::TypeGenericInstance&>(*resolved));
    case K::TypeGenericParameter:
      return {SMTAny, nullptr};
    case K::TypeMap:
    case K::TypePointer:
      return {SMTPointer, nullptr};
    case K::TypeStruct: {
      auto& structure = static_cast<ast::TypeStruct&>(*resolved);
      if (structure.Modifier.IsInterface()) return {SMTPointer, nullptr};
      // A struct with type parameters is not registered by itself: `genericInstanceSort` registers
      // its instances, where the parameters have arguments.
      if (!structure.TypeParameters || structure.TypeParameters->empty()) {
        if (Error e = path.AddType(resolved)) return {smt::Term(), e};
      }
      return {SMTAny, nullptr};
    }
    case K::TypeUnsupported:
      return sortError(ErrEncounteredTypeUnsupportedNode, given);
    case K::TypeVariadicParameter: {
      auto [element, err] = static_cast<ast::TypeVariadicParameter&>(*resolved).VariadicElementType();
      if (err) return {smt::Term(), err};
      return smtLibv2Type(path, element);
    }
    case K::TypeWildcard:
      return sortError(ErrUnsupportedType, given);
    default:
      return sortError(ErrUnknownTypeKind, given);
  }
}

}  // namespace

// Asking for a sort is not a pure query: it may register types on the path, and the answer depends
// on the path's current scope.
SMTLibv2SortResult smtLibv2Type(Path& path, const ast::Ref<ast::Type>& type) {
  auto [resolved, err] = ast::ResolveWithReferencesAndAliases(path.scope, type);
  if (err) return {smt::Term(), err};
  auto result = sortOfResolved(path, resolved, type);
  if (result.err) return result;
  // The one shared Pointer atom marks the pointer encoding; both directions must agree.
  bool pointerSort = result.sort.SameAs(SMTPointer);
  // A slice must come out as Pointer and a bool must not. Whoever changes a case of
  // `sortOfResolved` to or from the Pointer sort has to change `hasPointerEncoding` with it, or
  // the type fails here.
  bool pointerLike = hasPointerEncoding(resolved);
  if (pointerLike && !pointerSort) {
    return {smt::Term(), NewInternalError(NewError("pointer-like type should be encoded as pointer"), resolved)};
  }
  if (!pointerLike && pointerSort) {
    return {smt::Term(), NewInternalError(NewError("only pointer-like types should be encoded as pointer"), resolved)};
  }
  return result;
}

// The array's length is not part of the sort, so `[2]int` and `[3]int` with the same index type
// share one. Nested arrays nest their sorts: the element of `[2][3]int` is itself an array sort.
SMTLibv2SortResult smtLibv2TypeArray(Path& path, const ast::Ref<ast::Type>& indexType,
                                     const ast::Ref<ast::Type>& elementType) {
  auto index = smtLibv2Type(path, indexType);
  if (index.err) return index;
  auto element = smtLibv2Type(path, elementType);
  if (element.err) return element;
  return {smt::TypeArray(index.sort, element.sort), nullptr};
}

}  // namespace kelvatrix::symbolicexecution
