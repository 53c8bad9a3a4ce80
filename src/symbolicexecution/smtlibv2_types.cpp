/*
 * Composes the solver terms for values of the memory model and decides when a value has to be
 * wrapped in a pointer or freed from one. Symbols of datatypes start from smtLibv2TypeIDString, so
 * a constructor, its accessors and its tester match by name alone. hasPointerEncoding judges types
 * and isAssignableToPointer judges expressions; addOrRemovePointerTypesForSMTEncoding compares the
 * two answers and adds one & or * where they differ. Pointer construction draws on the path's
 * object counter, so the order of such calls decides the addresses.
 */
#include "symbolicexecution/smtlibv2_types.h"

#include <cstdio>

#include "model/ast/expression_type.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_symbol.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {

namespace smt = model::smtlib;
using smt::List;

namespace {

// A symbol made of a type's identifier and a fixed prefix and suffix.
Term idSymbol(std::string_view prefix, const ast::Ref<ast::Type>& type, std::string_view suffix = {}) {
  std::string name(prefix);
  name += smtLibv2TypeIDString(type);
  name += suffix;
  return SMTLibv2SymbolOf(name);
}

// The identifier is part of the accessor's name, so field x of C is read with @TC.x and does not
// clash with an x of another class.
Term accessor(const ast::Ref<ast::Type>& type, std::string_view field, const Term& s) {
  std::string suffix = ".";
  suffix += field;
  return List({idSymbol("", type, suffix), s});
}

// A variable's declared type names a class by reference; its resolved type (the
// expression's) then decides, as the two agree.
const ast::Ref<ast::Type>& declaredOrResolved(const ast::Ref<ast::Type>& declared, const ast::Ref<ast::Type>& resolved) {
  // Without a resolved type the reference itself is returned, and hasPointerEncoding then panics
  // on it.
  return declared && declared->KindOf() == ast::NodeKind::TypeReference && resolved ? resolved : declared;
}

}  // namespace

bool hasPointerEncoding(const ast::Ref<ast::Type>& type) {
  if (!type) return false;
  switch (type->KindOf()) {
    case ast::NodeKind::TypeArray:
      // A fixed array, say of size 4, is held as a plain value.
      return ast::As<ast::TypeArray>(type)->Size == 0;
    case ast::NodeKind::TypeMap:
    case ast::NodeKind::TypePointer:
      return true;
    case ast::NodeKind::TypeStruct:
      return ast::As<ast::TypeStruct>(type)->IsInterface();
    case ast::NodeKind::TypeReference:
      PanicWithError(NewInternalError(ErrUnsupportedType, reflect::Any(type)));
    default:
      return false;
  }
}

Term smtLibv2TypeSlice(const ast::Ref<ast::Type>& arrayType) { return idSymbol("", arrayType); }

Term smtLibv2ConstructSlice(const ast::Ref<ast::Type>& arrayType, const Term& array, const Term& length) {
  return List({smtLibv2TypeSlice(arrayType), array, length});
}

Term smtLibv2SliceArray(const ast::Ref<ast::Type>& arrayType, const Term& s) { return accessor(arrayType, "array", s); }

Term smtLibv2SliceLength(const ast::Ref<ast::Type>& arrayType, const Term& s) {
  return accessor(arrayType, "slice-length", s);
}

Term smtLibv2SliceLengthNilable(const ast::Ref<ast::TypeArray>& arrayType, const Term& s) {
  // Nil has to be tested first: without that the length would be read from whatever the nil
  // pointer dereferences to, which need not be 0.
  return smt::If(smtLibv2IsNil(s), smtLibv2BitVectorLiteral(arrayType->IndexType, "0"),
                 smtLibv2SliceLength(arrayType, List({SMTDereference, s})));
}

Term smtLibv2IsValidArray(const Term& s, const ast::Ref<ast::Type>& type) {
  return List({idSymbol("is-valid-array-", type), s});
}

Term smtLibv2TypeMap(const ast::Ref<ast::Type>& mapType) { return idSymbol("", mapType); }

Term smtLibv2ConstructMap(const ast::Ref<ast::Type>& mapType, const Term& length, const Term& entries,
                          const Term& keys) {
  // Arguments are matched by position, and a map takes its length first where a slice takes it
  // last.
  return List({smtLibv2TypeMap(mapType), length, entries, keys});
}

Term smtLibv2MapLength(const ast::Ref<ast::Type>& mapType, const Term& s) { return accessor(mapType, "map-length", s); }
Term smtLibv2MapEntries(const ast::Ref<ast::Type>& mapType, const Term& s) { return accessor(mapType, "entries", s); }
Term smtLibv2MapKeys(const ast::Ref<ast::Type>& mapType, const Term& s) { return accessor(mapType, "keys", s); }

Term smtLibv2ConstructPointer(Path& path, const Term& value) {
  // Counting before use leaves address 0 untaken; the 26th object gets 0000001A. isPathSAT
  // compares this count too before it reuses the answer to an earlier script.
  ++path.memoryObjectCount;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%08llX", static_cast<unsigned long long>(path.memoryObjectCount));
  return List({SMTMkPointer, smt::True, smt::BitVectorLiteralHex(digits), value});
}

Term smtLibv2IsNil(const Term& s) { return smtLibv2Not(List({SMTHasObject, s})); }

SMTLibv2ExpressionResult smtLibv2ExpressionOrNil(Path& path, const ast::Ref<ast::Expression>& expression) {
  if (expression && expression->KindOf() == ast::NodeKind::Nil) return {SMTNilPointer, {}, nullptr};
  // The zero value of a field of a type without model: an opaque reference no code reads.
  if (expression && expression->KindOf() == ast::NodeKind::Unsupported) return {SMTNilPointer, {}, nullptr};
  return smtLibv2Expression(path, expression);
}

Term smtLibv2FieldAccess(const ast::Ref<ast::Type>& type, std::string_view field, const Term& s) {
  return accessor(type, field, s);
}

Term smtLibv2ConstructEnum(const ast::Ref<ast::Type>& enumType, std::string_view enumerator) {
  // For enumerator Red of enum Color the variant is @EColor@eRed, wrapped in the constructor
  // @TColor of the type.
  std::string variant = "@E" + enumType->TypeName() + "@e";
  variant += enumerator;
  return List({idSymbol("", enumType), SMTLibv2SymbolOf(variant)});
}

Term smtLibv2IsType(const ast::Ref<ast::Type>& type, const Term& s) { return List({idSymbol("is-", type), s}); }

Term smtLibv2TypeConstraintCall(const ast::Ref<ast::Type>& type, const Term& s) {
  return List({idSymbol("type-constraints-", type), s});
}

// Goes by the form of the expression and not just by its type: a slice variable is a pointer
// already, a slice literal is not.
bool isAssignableToPointer(const ast::Ref<ast::Expression>& expression, const ast::Ref<ast::Type>& expressionType) {
  if (!expression) return false;
  switch (expression->KindOf()) {
    case ast::NodeKind::Nil:
      return true;
    case ast::NodeKind::VariableReference:
      return hasPointerEncoding(declaredOrResolved(ast::As<VariableReference>(expression)->Type, expressionType));
    case ast::NodeKind::Variable:
      return hasPointerEncoding(declaredOrResolved(ast::As<ast::Variable>(expression)->Type, expressionType));
    // A field or an element is held in the sort of its type: a pointer-like one as a
    // pointer already.
    case ast::NodeKind::ExpressionSelect:
    case ast::NodeKind::ExpressionIndex:
      return hasPointerEncoding(expressionType);
    case ast::NodeKind::ExpressionUnary: {
      auto unary = ast::As<ast::ExpressionUnary>(expression);
      // Other unary operators answer false here even if they yield a pointer;
      // addOrRemovePointerTypesForSMTEncoding tests for a pointer type on its own.
      if (unary->Operator != "keys") return false;
      auto literal = ast::As<ast::LiteralComposite>(unary->X);
      return !(literal && ast::As<ast::TypeMap>(literal->Type));
    }
    case ast::NodeKind::ExpressionCast: {
      auto cast = ast::As<ast::ExpressionCast>(expression);
      // A cast adds no pointer level, so its operand decides, judged by the cast's target type: a
      // cast nil is still a pointer.
      return isAssignableToPointer(cast->X, cast->Type);
    }
    default:
      return false;
  }
}

ast::Ref<ast::Expression> addOrRemovePointerTypesForSMTEncoding(const ast::Ref<ast::Type>& wanted,
                                                                const ast::Ref<ast::Expression>& expression,
                                                                const ast::Ref<ast::Type>& expressionType) {
  // With a slice wanted, a slice variable passes unchanged and a slice literal gets &; with int32
  // wanted, a variable of type pointer to int32 gets *.
  bool hasPointer = ast::As<ast::TypePointer>(expressionType) || isAssignableToPointer(expression, expressionType);
  bool wantsPointer = hasPointerEncoding(wanted);
  if (!hasPointer && wantsPointer) return ast::MakeNode<ast::ExpressionUnary>("&", expression);
  if (hasPointer && !wantsPointer) return ast::MakeNode<ast::ExpressionUnary>("*", expression);
  return expression;
}

ast::Ref<ast::Expression> addOrRemovePointerTypesForSMTEncodingByExpressionType(
    ast::Scope& scope, const ast::Ref<ast::Type>& wanted, const ast::Ref<ast::Expression>& expression) {
  // Both types must be resolved before they are compared, as hasPointerEncoding panics on a
  // reference and takes an alias of a slice for a plain value.
  auto [resolvedWanted, err] = ast::resolve(scope, wanted, ast::kAliasesAndVariadic);
  if (err) PanicWithError(err);
  auto [expressionType, typeErr] = ast::ExpressionTypeOf(scope, expression);
  if (typeErr) PanicWithError(typeErr);
  auto [resolvedType, resolveErr] = ast::resolveNested(scope, expressionType, ast::kAliasesAndVariadic);
  if (resolveErr) PanicWithError(resolveErr);
  return addOrRemovePointerTypesForSMTEncoding(resolvedWanted, expression, resolvedType);
}

}  // namespace kelvatrix::symbolicexecution
