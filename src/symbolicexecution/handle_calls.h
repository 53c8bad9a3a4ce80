#pragma once
// Dynamic dispatch of calls: the method that the receiver's dynamic type runs, chosen
// by a solver query on a copy of the path.

#include "symbolicexecution/execution.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

struct TypeQueryResult {
  ast::Ref<ast::Type> type;
  Error err;
};

/// A type that the expression can have on the path; "type cannot be determined" when
/// the path allows none.
TypeQueryResult dynamicTypeForExpression(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Expression>& expression);

struct DispatchResult {
  ast::Ref<ast::Function> function;
  /// The dynamic type chosen; none when the static function stands.
  ast::Ref<ast::Type> dynamicType;
  Error err;
  /// Whether `function` implements an interface method for `dynamicType`.
  bool throughInterface = false;
  /// The mocked argument the receiver holds on every way of the path (read from a
  /// field it was stored in), whose stub the call is.
  ast::Ref<ast::Variable> mock;
};

/// The method to run for the receiver's value: the static one for constructors and
/// implicit functions, else the override of the type the solver picks; for an
/// interface method the implementation of the receiver's class (the interface's own
/// method for a mocked receiver or one of no implementing class).
DispatchResult resolveFunctionForDynamicType(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Function>& function,
                                             const ast::Ref<ast::Expression>& receiverValue);

/// Whether the call item's callee is running: entered, and not yet left.
bool isCallEntered(const PathItem& item);
/// Leaves an entered call on a flow that does not return through it (a throw): the
/// scope levels the call pushed, and the callee.
Error leaveEnteredCall(Path& path, const PathItem& item);

}  // namespace kelvatrix::symbolicexecution
