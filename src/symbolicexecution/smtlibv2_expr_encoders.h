#pragma once
// The encoders behind the dispatch of `smtLibv2Expression`, one per expression kind,
// and the small helpers they share. Package-private: callers outside the encoding use
// smtlibv2_expression.h.

#include <string_view>

#include "model/ast/nodes.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/smtlibv2_expression.h"

namespace kelvatrix::symbolicexecution::detail {

SMTLibv2ExpressionResult smtLibv2ExpressionBinary(Path& path, model::ast::ExpressionBinary& node);
SMTLibv2ExpressionResult smtLibv2ExpressionUnary(Path& path, model::ast::ExpressionUnary& node);
SMTLibv2ExpressionResult smtLibv2ExpressionCast(Path& path, model::ast::ExpressionCast& node);
SMTLibv2ExpressionResult smtLibv2ExpressionConvert(Path& path, model::ast::ExpressionConvert& node);
SMTLibv2ExpressionResult smtLibv2ExpressionInstanceOf(Path& path, model::ast::ExpressionInstanceOf& node);
/// Whether a type argument of an instance test leaves the argument open: `?` or
/// `? extends Object`.
bool IsUnboundedWildcard(const model::ast::Ref<model::ast::Type>& argument);
SMTLibv2ExpressionResult smtLibv2ExpressionIsType(Path& path, model::ast::ExpressionIsType& node);

// Element access.
SMTLibv2ExpressionResult smtLibv2ExpressionIndex(Path& path, model::ast::ExpressionIndex& node);
/// The character at an index of a UCS-2 string as a Java char: its whole 16-bit code
/// unit (the tree types a string's element as 8 bits).
SMTLibv2ExpressionResult smtLibv2ExpressionCodeUnit(Path& path, model::ast::ExpressionIndex& node);
/// Whether an operand is a UCS-2 string (Java's); false when its type does not resolve.
bool IsUCS2String(Path& path, const model::ast::Ref<model::ast::Node>& operand);
SMTLibv2ExpressionResult smtLibv2ExpressionIndexOf(Path& path, model::ast::ExpressionIndexOf& node);
SMTLibv2ExpressionResult smtLibv2ExpressionReplace(Path& path, model::ast::ExpressionReplace& node);
SMTLibv2ExpressionResult smtLibv2ExpressionSelect(Path& path, model::ast::ExpressionSelect& node);
SMTLibv2ExpressionResult smtLibv2ExpressionSlice(Path& path, model::ast::ExpressionSlice& node);

// Building collections.
SMTLibv2ExpressionResult smtLibv2ExpressionMake(Path& path, model::ast::Make& node);
SMTLibv2ExpressionResult smtLibv2ArrayStore(Path& path, ArrayStore& node);
SMTLibv2ExpressionResult smtLibv2ExpressionAppend(Path& path, model::ast::Append& node);

// Maps as operands of unary operators ("len", "keys", "is_nil") and of "exists-key";
// `x` is the operand's encoding, whose constraints the caller keeps.
struct MapTermResult {
  model::smtlib::Term term;
  SMTLibv2Constraints constraints;
  Error err;
};
MapTermResult smtLibv2MapUnary(Path& path, model::ast::ExpressionUnary& node,
                               const model::ast::Ref<model::ast::TypeMap>& mapType, const model::smtlib::Term& x);
MapTermResult smtLibv2ExistsKey(Path& path, model::ast::ExpressionBinary& node,
                                const model::ast::Ref<model::ast::TypeMap>& mapType, const model::smtlib::Term& x,
                                const model::smtlib::Term& y);

/// `value` with one pointer level added or removed so that it is held as `wanted` holds
/// its values (as `addOrRemovePointerTypesForSMTEncodingByExpressionType`), nil as it
/// is; a type that does not resolve is an error here, not a crash.
struct AdjustedResult {
  model::ast::Ref<model::ast::Expression> value;
  Error err;
};
AdjustedResult AdjustToPointerEncoding(Path& path, const model::ast::Ref<model::ast::Type>& wanted,
                                       const model::ast::Ref<model::ast::Expression>& value);

/// The type of an expression as the tree gives it, and resolved (aliases and
/// variadic parameters unwrapped); during an encoding the types of operators are
/// recorded, so deep operands are not walked at every level.
model::ast::TypeResult ExpressionTypeOf(model::ast::Scope& scope, const model::ast::Ref<model::ast::Node>& node);
model::ast::TypeResult ResolveExpressionType(model::ast::Scope& scope, const model::ast::Ref<model::ast::Node>& node);

/// A term of an encoder's own, or an error.
struct TermResult {
  model::smtlib::Term term;
  Error err;
};

/// A failed encoding: no term, no constraints.
inline SMTLibv2ExpressionResult Failed(Error err) { return {model::smtlib::Term(), {}, std::move(err)}; }

/// The signed minimum of a width as "#x" digits (8 to 128 bits), or `ErrInvalidBitSize`.
struct MinimumResult {
  model::smtlib::Term term;
  Error err;
};
MinimumResult SignedMinimum(int width);

/// Whether a string type holds bytes (Go) rather than UCS-2 code units: its
/// character size, in the upper half of the size, is 1.
inline bool IsByteString(const model::ast::TypePrimitive& t) { return (t.Size >> 4) == 1; }

/// Whether a type is Java's char, a UTF-16 code unit.
bool IsJavaChar(const model::ast::TypePrimitive& t);

/// Whether a literal holds a code above 255 that may reach a UCS-2 string: a UCS-2
/// string with such a code unit, or a Java char beyond it.
bool HoldsCodeAbove255(const model::ast::Literal& literal);

/// A Java char goes into a UCS-2 string (made text, searched for, replaced): unless it
/// is a literal up to 255, the script needs Unicode characters.
void NoteCodeUnitIntoString(Path& path, const model::ast::Ref<model::ast::Node>& character);

}  // namespace kelvatrix::symbolicexecution::detail
