#pragma once
// Size limits of the inputs a script lets the solver choose: strings shorter than 256
// characters, dynamic arrays of at most 511 elements (fewer when the index type
// cannot count that far), and arrays nested in arrays checked element by element by
// the validity functions "is-valid-array-<id>" of the preamble.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "model/ast/nodes.h"
#include "model/errors/error.h"
#include "model/smtlib/term.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// The most elements a dynamic array may have.
inline constexpr uint64_t arraySizeMaximum = 511;

/// (< (str.len s) 256).
model::smtlib::Term smtLibv2StringSizeConstraints(const model::smtlib::Term& s);

/// Every character of s is a UTF-16 code unit (at most U+FFFF).
model::smtlib::Term smtLibv2CodeUnitsConstraint(const model::smtlib::Term& s);

/// The constraints of a string of the type: its size, and for a UCS-2 string of a
/// path whose strings are bounded (`Path::boundedCharacters`) its code units.
model::smtlib::Term smtLibv2StringConstraints(const Path& path, const model::ast::TypePrimitive& type,
                                             const model::smtlib::Term& s);

/// The largest length of a dynamic array with this index type: 511, or the index
/// type's largest value when that is smaller.
uint64_t smtLibv2ArrayLengthLimit(const model::ast::TypePrimitive& indexType);

/// Whether one of the path's array types has elements that hold a dynamic array.
struct NestedArraysResult {
  bool value = false;
  Error err;
};
NestedArraysResult smtLibv2HoldsArrayOfDynamicArrays(Path& path);

/// Appends the validity functions of the path's array types that hold a dynamic
/// array (themselves or among their element types), then an empty line when any.
Error smtLibv2KelvatrixStdlibTypeArray(Path& path, std::string& out);

/// `definitions` with the functions of `arrayType` and of its element arrays in front
/// (innermost first); types in `handled` are skipped and the others added to it.
/// A fixed-size array's functions take the solver array itself and check its
/// elements; a dynamic array's take the `Any` object and also bound its length.
SMTLibv2TextResult smtLibv2ArraySizeConstrainingFunctions(Path& path, const model::ast::Ref<model::ast::Type>& arrayType,
                                                          std::string definitions, std::set<std::string>& handled);

/// The size assertions of a declaration of the path: its names are bound in a new
/// scope level of the path for the time of the call.
SMTLibv2TextResult smtLibv2SizeConstraints(Path& path, const model::ast::Ref<model::ast::StatementDeclaration>& declaration);

/// Appends the size assertions of the value `v` of the variable `name` of type `type`.
Error smtLibv2SizeConstraintsForDeclaration(Path& path, std::string& out, const std::string& name,
                                            const model::smtlib::Term& v, const model::ast::Ref<model::ast::Type>& type);

}  // namespace kelvatrix::symbolicexecution
