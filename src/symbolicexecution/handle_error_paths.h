#pragma once
// Error paths: where an operation of the analysed code can fail at run time, a copy of
// the path on which it fails is split off (and solved or scheduled), while the path
// under evaluation goes on with the failure excluded. Also the small pieces the
// branching and checking handlers share.

#include <functional>

#include "symbolicexecution/handlers.h"

namespace kelvatrix::symbolicexecution {

/// What to do with a freshly split error path.
using handleErrorPath = std::function<Error(Path& pathError)>;

/// Splits an error path for the goal of `node` when the goal is still worth exploring
/// (a trusted function only records the goal) and hands it to `callback`.
Error withNewErrorPath(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Node>& node,
                       coverage::NodeCoverage goals, const handleErrorPath& callback);

struct PruneResult {
  /// The path must end here without a test: the value can only be nil.
  bool prunePath = false;
  Error err;
};

/// Explores the nil case of dereferencing `element` at `origin`, then constrains the
/// path to a non-nil value. `kind` is how the nil case fails where the language does
/// not continue it its own way (indexing a nil slice is out of range in Go).
PruneResult checkExpressionForNilDereferenceProblem(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                                    const ast::Ref<ast::Node>& origin,
                                                    const ast::Ref<ast::Expression>& element,
                                                    PathResultKind kind = PathResultKindNilDereference);
/// Constrains the path to a non-nil `element` and tests it.
PruneResult ensureExpressionIsNotNil(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Expression>& element);
Error assembleConstraintsExpressionIsNotNil(kelvatrixExecution& e, Path& path,
                                            const ast::Ref<ast::Expression>& element);
/// The object behind selections of inherited parts ("@T"): they share its memory.
ast::Ref<ast::Expression> reduceSelectToMemoryVariable(ast::Ref<ast::Expression> expression);

/// Explores an access outside its collection, then constrains the path to
/// `inRangeConstraint` (also when no error path was split).
Error handleOutOfRange(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Node>& node,
                       const ast::Ref<ast::Expression>& inRangeConstraint);

// Shared pieces.

ast::Ref<ast::Expression> Not(const ast::Ref<ast::Expression>& x);
ast::Ref<ast::Expression> IsNil(const ast::Ref<ast::Expression>& x);
/// The result of a failing path at the node's source range.
PathResult ResultAt(PathResultKind kind, const ast::Ref<ast::Node>& node);
/// The first and second value of the item's finished children (none when missing).
ast::Ref<ast::Expression> ResultAt(const PathItemRef& item, std::size_t i);
/// Covers the node, hands `value` up and continues at the parent.
HandlerResult CoverAndHandUp(Path& path, const PathItemRef& item, const ast::Ref<ast::Node>& node,
                             const ast::Ref<ast::Expression>& value, coverage::NodeCoverage goals);
/// Appends `value` to the item's results.
void HandUp(const PathItemRef& item, const ast::Ref<ast::Expression>& value);
/// The internal error for the node as a handler result.
HandlerResult InternalErrorOf(const Error& named, const ast::Ref<ast::Node>& data);
/// A plain condition (`else if (start)`) has no false side of its own: the path that
/// goes its false way covers its goal false.
void CoverFalseSide(Path& path, const ast::Ref<ast::Expression>& condition);
/// Schedules the path under evaluation.
void Schedule(kelvatrixExecution& e, Path& path);
/// Splits at `node` on `condition`: the false side (with "!" of it) is scheduled
/// first, then the current path as the true side; both continue at the parent. The
/// false side also covers the goal false of `alsoFalse`, when given.
HandlerResult SplitOnCondition(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                               const ast::Ref<ast::Node>& node, const ast::Ref<ast::Expression>& condition,
                               const ast::Ref<ast::Expression>& alsoFalse = nullptr);

}  // namespace kelvatrix::symbolicexecution
