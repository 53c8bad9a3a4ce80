#pragma once
// The short readable forms of conditions and test data that trace records carry.

#include <string>

#include "model/ast/nodes.h"
#include "model/test_data.h"

namespace kelvatrix::symbolicexecution {

/// The readable form of a node down to `depth` levels; deeper parts print as "…".
std::string humanReadable(const model::ast::Node* node, int depth);
/// One line per present part of the data: receiver, type arguments, arguments, returns.
std::string humanReadableTestdata(const model::ProjectTestData& data);

}  // namespace kelvatrix::symbolicexecution
