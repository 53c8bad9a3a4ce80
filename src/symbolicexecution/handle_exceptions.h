#pragma once
// Source ranges of nodes as file ranges, for exception origins, call locations and
// problems: a node holds its range packed against its package's file set.

#include <utility>

#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// The file range of `range` in the package of `function` (none: the function being
/// executed).
std::pair<location::FileRange, Error> decodeRange(Path& path, const ast::Ref<ast::Function>& function,
                                                  const location::CompactFileRange& range);
/// The node's file range; the empty range without error when the node has none.
std::pair<location::FileRange, Error> rangeOfNode(Path& path, const ast::Ref<ast::Node>& node);

}  // namespace kelvatrix::symbolicexecution
