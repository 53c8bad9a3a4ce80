#pragma once
// Default values: representative, non-trivial values of a type ("123", "abc", true, a
// constructor call with sample arguments) for default-value tests of symbols and the
// path variables of generated web-controller tests. Most failures become problems next
// to a usable value, so a caller gets a value for every part it asked for.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/ast/zero_value.h"

namespace kelvatrix::model::ast {

/// Constructor names not to choose again further down one branch.
using ExcludedConstructors = std::map<std::string, bool>;

/// The language's choice of the constructor to call for a class (null: none); the
/// excluded set may be null.
using SuitableConstructorFunction =
    std::function<Ref<Function>(Scope& scope, const Ref<TypeStruct>& s, const ExcludedConstructors* excluded)>;
/// Whether the language counts a type as primitive.
using IsPrimitiveTypeFunction = std::function<bool(const Ref<Type>& t)>;

/// A default value with the problems met while building it, and an error for the few
/// kinds that have no value at all.
struct DefaultValueResult {
  Ref<Expression> value;
  std::vector<Error> problems;
  Error err;
};

/// The default value of `from`.
DefaultValueResult DefaultValue(Scope& scope, const Ref<Type>& from, const HandleTypeFunction& handle,
                                const SuitableConstructorFunction& suitableConstructor);

/// The constructor with the cheapest parameters to fill: constructors first, then
/// functions returning the class; ties keep the earlier one; null when none is usable.
Ref<Function> SuitableConstructorForDefaultValue(Scope& scope, const Ref<TypeStruct>& s,
                                                 const ExcludedConstructors* excluded,
                                                 const IsPrimitiveTypeFunction& isPrimitive);

}  // namespace kelvatrix::model::ast
