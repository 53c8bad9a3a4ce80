#pragma once
// The statements that run the static state a function reaches before its body: the
// static initializer blocks of the classes it touches (super classes first) and the
// computed defaults of their static final fields.

#include <map>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::symbolicexecution {

/// What one collection has already looked at, so that every function and every type
/// contributes at most once and recursion through calls ends.
struct StaticInitializerVisits {
  /// Functions by declaration identity.
  std::map<const model::ast::Node*, model::ast::Ref<model::ast::Node>> functions;
  /// Types by the identity of their resolved node.
  std::map<const model::ast::Node*, model::ast::Ref<model::ast::Node>> types;
};

/// Statements to run before a body, in order, or the error that ended the collection.
struct StaticInitializerStatements {
  std::vector<model::ast::Ref<model::ast::Statement>> statements;
  Error err;
};

/// The initializers of the function's own class and of every class reached by a type,
/// call or identifier in it, following called functions.
StaticInitializerStatements relevantStaticInitializersForFunctionRecursive(
    model::ast::Scope& scope, const model::ast::Ref<model::ast::Function>& function,
    StaticInitializerVisits& visits);

/// The initializers of a type and of its inherited classes, the furthest ancestor first.
StaticInitializerStatements relevantStaticInitializersForType(model::ast::Scope& scope,
                                                              const model::ast::Ref<model::ast::Type>& type,
                                                              StaticInitializerVisits& visits);

/// The name of the function that assigns a computed static final field.
inline constexpr const char* kStaticInitializerWrapperName = "@@staticInitializerWrapper";

}  // namespace kelvatrix::symbolicexecution
