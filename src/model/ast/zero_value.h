#pragma once
// Zero values: the value a variable of a type holds before anything is assigned (0,
// false, the empty string, nil, a composite literal of zero fields), as expressions of
// the tree, and the test whether an expression is such a value. Translators use them
// for declarations without a value, the engine for fresh objects, the code generators
// for missing values.

#include <cstdint>
#include <functional>
#include <utility>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// A value supplied by the language for a type the generic rules do not cover.
struct HandledType {
  Ref<Expression> value;
  Ref<Type> type;
  Error err;
};
/// The language's callback for special and unsupported types; the scope is null when
/// the caller resolves nothing.
using HandleTypeFunction = std::function<HandledType(Scope* scope, const Ref<Type>& t)>;

/// The most elements a fixed-size array's zero value may have: larger ones are refused
/// instead of allocating a composite of that many entries.
inline constexpr uint64_t kMaxZeroValueArraySize = uint64_t{1} << 20;

/// A value expression or an error.
using ValueResult = std::pair<Ref<Expression>, Error>;

/// The zero value of `from` with references and aliases resolved through the scope;
/// unsupported types become `Unsupported`, unknown ones a problem.
ValueResult ZeroValue(Scope& scope, const Ref<Type>& from);
/// The same rules without a scope: types stay unresolved and `handle` answers
/// references and unsupported types.
ValueResult ZeroValueWithoutTypeResolution(const Ref<Type>& from, const HandleTypeFunction& handle);

/// Whether `value` is the zero value of `t` (unresolved): nil for arrays, enumerations,
/// pointers and references, the zero literal for primitives.
std::pair<bool, Error> IsZeroValue(Scope& scope, const Ref<Type>& t, const Ref<Expression>& value);

}  // namespace kelvatrix::model::ast
