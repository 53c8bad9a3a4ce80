#pragma once
// The terms through which solver scripts build and take apart values of the memory
// model: slices, maps, pointers, enum values and fields of the datatype `Any`, the
// testers and type-constraint calls of registered types, which types are encoded as
// pointers, and the constructors each registered type adds to `Any`.
//
// Names are made from a type's identifier and quoted as one symbol
// (`SMTLibv2SymbolOf`), so "is-" + "@TBox<int32,string22>" is one quoted atom.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"
#include "model/smtlib/term.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// The stash key of what the map encoding has already constrained in the script
/// being written; every script starts it empty.
inline constexpr const char* kStashEnsuredDistinctKeysForMaps = "ensuredDistinctKeysForMaps";
/// The value under that key: the constrained entries as a set (each mapped to true).
using EnsuredDistinctKeysForMaps = std::map<std::string, bool>;

/// Whether values of the (unresolved) type are held through a `Pointer`: dynamic
/// arrays, maps, pointers and interface-marked classes. A type reference is a
/// programming error (a crash with "unsupported type").
bool hasPointerEncoding(const model::ast::Ref<model::ast::Type>& type);

/// The atom of an array type's identifier ("@Slice_..." or "@Array_...").
model::smtlib::Term smtLibv2TypeSlice(const model::ast::Ref<model::ast::Type>& arrayType);
/// (<id> array length).
model::smtlib::Term smtLibv2ConstructSlice(const model::ast::Ref<model::ast::Type>& arrayType,
                                           const model::smtlib::Term& array, const model::smtlib::Term& length);
/// (<id>.array s).
model::smtlib::Term smtLibv2SliceArray(const model::ast::Ref<model::ast::Type>& arrayType,
                                       const model::smtlib::Term& s);
/// (<id>.slice-length s).
model::smtlib::Term smtLibv2SliceLength(const model::ast::Ref<model::ast::Type>& arrayType,
                                        const model::smtlib::Term& s);
/// The length of a slice pointer, nil counting as 0 of the index type.
model::smtlib::Term smtLibv2SliceLengthNilable(const model::ast::Ref<model::ast::TypeArray>& arrayType,
                                               const model::smtlib::Term& s);
/// (is-valid-array-<id> s).
model::smtlib::Term smtLibv2IsValidArray(const model::smtlib::Term& s, const model::ast::Ref<model::ast::Type>& type);

/// The atom of a map type's identifier ("@Map_...").
model::smtlib::Term smtLibv2TypeMap(const model::ast::Ref<model::ast::Type>& mapType);
/// (<id> length entries keys).
model::smtlib::Term smtLibv2ConstructMap(const model::ast::Ref<model::ast::Type>& mapType,
                                         const model::smtlib::Term& length, const model::smtlib::Term& entries,
                                         const model::smtlib::Term& keys);
model::smtlib::Term smtLibv2MapLength(const model::ast::Ref<model::ast::Type>& mapType, const model::smtlib::Term& s);
model::smtlib::Term smtLibv2MapEntries(const model::ast::Ref<model::ast::Type>& mapType, const model::smtlib::Term& s);
model::smtlib::Term smtLibv2MapKeys(const model::ast::Ref<model::ast::Type>& mapType, const model::smtlib::Term& s);

/// (mkPointer true <address> value) with the path's next memory address (the first
/// pointer of a path gets "#x00000001").
model::smtlib::Term smtLibv2ConstructPointer(Path& path, const model::smtlib::Term& value);
/// (not (has-object s)).
model::smtlib::Term smtLibv2IsNil(const model::smtlib::Term& s);

/// "nil-pointer" for the nil literal, else the expression's encoding.
struct SMTLibv2ExpressionResult;
SMTLibv2ExpressionResult smtLibv2ExpressionOrNil(Path& path, const model::ast::Ref<model::ast::Expression>& expression);

/// (<id>.<field> s).
model::smtlib::Term smtLibv2FieldAccess(const model::ast::Ref<model::ast::Type>& type, std::string_view field,
                                        const model::smtlib::Term& s);
/// (@T<name> @E<name>@e<enumerator>).
model::smtlib::Term smtLibv2ConstructEnum(const model::ast::Ref<model::ast::Type>& enumType,
                                          std::string_view enumerator);
/// (is-<id> s): the solver's tester of the type's constructor.
model::smtlib::Term smtLibv2IsType(const model::ast::Ref<model::ast::Type>& type, const model::smtlib::Term& s);
/// (type-constraints-<id> s).
model::smtlib::Term smtLibv2TypeConstraintCall(const model::ast::Ref<model::ast::Type>& type,
                                               const model::smtlib::Term& s);

/// The constructor a type adds to `Any` (the empty list for none), or an error.
struct SMTLibv2ConstructorResult {
  model::smtlib::Term constructor;
  bool has = false;
  Error err;
};
/// The constructor of a registered type; an enum also appends its own datatype
/// declaration to `enumDeclarations`. Taking field sorts may register more types.
SMTLibv2ConstructorResult smtLibv2TypeConstructors(Path& path, const model::ast::Ref<model::ast::Type>& type,
                                                   std::vector<std::string>& enumDeclarations);

/// A script text, or an error.
struct SMTLibv2TextResult {
  std::string text;
  Error err;
};
/// The assertion that a declared value `v` satisfies its type's constraint function;
/// empty when the type needs none.
SMTLibv2TextResult smtLibv2TypeConstraints(Path& path, const model::ast::Ref<model::ast::Type>& type,
                                           const model::smtlib::Term& v);

/// `expression` with one pointer level added ("&") or removed ("*") so that its
/// encoding matches `wanted`'s pointer encoding. A failing resolution crashes.
model::ast::Ref<model::ast::Expression> addOrRemovePointerTypesForSMTEncodingByExpressionType(
    model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& wanted,
    const model::ast::Ref<model::ast::Expression>& expression);
model::ast::Ref<model::ast::Expression> addOrRemovePointerTypesForSMTEncoding(
    const model::ast::Ref<model::ast::Type>& wanted, const model::ast::Ref<model::ast::Expression>& expression,
    const model::ast::Ref<model::ast::Type>& expressionType);
/// Whether an expression's encoding is a `Pointer` already.
bool isAssignableToPointer(const model::ast::Ref<model::ast::Expression>& expression,
                           const model::ast::Ref<model::ast::Type>& expressionType);

}  // namespace kelvatrix::symbolicexecution
