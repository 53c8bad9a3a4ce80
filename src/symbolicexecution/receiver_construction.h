#pragma once
// The receiver of an instance method as a test can build it: through the constructor
// that takes its fields' values.

#include <utility>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::symbolicexecution {

/// For an instance method of a class whose tests build the receiver through a
/// constructor that assigns each of its parameters to a field: a statement that calls
/// that constructor with the receiver's own field values and ends every path on which
/// it throws, since no test can build such a receiver. None for any other function
/// (a static one, a constructor, an interface's, a class of no such constructor) and
/// where the program has no java/lang/Throwable to catch with.
std::pair<model::ast::Ref<model::ast::Statement>, Error> ReceiverConstructionCheck(
    model::ast::Scope& scope, const model::ast::Function& function);

}  // namespace kelvatrix::symbolicexecution
