// Nodes that end a path or split a result path off it: assertions, assumptions,
// partial-path markers and unsupported code.

#include <optional>
#include <utility>

#include "log/log.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/handle_error_paths.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageErrorAssertViolation;
using coverage::NodeCoverageErrorAssumeViolation;
using coverage::NodeCoverageTrue;

namespace {

constexpr PathItemPhase statementConditionPhaseCondition = 0;
constexpr PathItemPhase statementConditionPhaseComplete = 1;

// An assumption in the analysed function itself stands at this depth: the function,
// the public method of the support library and its native body.
constexpr std::size_t kAssumeDepthOfAnalysedFunction = 3;

// Splits the violation of `condition` off as a test of `kind`.
Error ViolationTest(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Node>& node,
                    coverage::NodeCoverage goal, PathResultKind kind, const ast::Ref<ast::Expression>& condition) {
  return withNewErrorPath(e, path, node, goal, [&](Path& pathError) -> Error {
    e.addConstraint(pathError, Not(condition));
    return e.solvePathAndSendTest(pathError, ResultAt(kind, node), false).err;
  });
}

// The path goes on under `condition` when it can.
HandlerResult Restrict(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Node>& node,
                       const ast::Ref<ast::Expression>& condition) {
  e.addConstraint(path, condition);
  path.Cover(node, NodeCoverageTrue);
  auto sat = e.isPathSAT(&path);
  if (sat.err || !sat.sat) return {flowKindExit, nullptr, sat.err};
  return {flowKindNext, item->Parent, nullptr};
}

// The condition once evaluated, or what the handler gives before that.
std::pair<ast::Ref<ast::Expression>, std::optional<HandlerResult>> Condition(const PathItemRef& item,
                                                                             const ast::Ref<ast::Node>& node,
                                                                             const ast::Ref<ast::Expression>& child) {
  switch (item->Phase) {
    case statementConditionPhaseCondition:
      item->Phase = statementConditionPhaseComplete;
      return {nullptr, handlerEvaluate(child, item)};
    case statementConditionPhaseComplete: break;
    default: return {nullptr, handlerUnknownPhase(node)};
  }
  auto condition = ResultAt(item, 0);
  if (!condition) return {nullptr, InternalErrorOf(ErrMalformedData, node)};
  return {condition, std::nullopt};
}

}  // namespace

HandlerResult handleStatementAssert(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                    const ast::Ref<ast::StatementAssert>& node) {
  auto [condition, done] = Condition(item, node, node->Condition);
  if (done) return *done;
  if (Error err = ViolationTest(e, path, node, NodeCoverageErrorAssertViolation, PathResultKindAssertViolation,
                                condition)) {
    return handlerError(err);
  }
  return Restrict(e, path, item, node, condition);
}

HandlerResult handleStatementAssume(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                    const ast::Ref<ast::StatementAssume>& node) {
  auto [condition, done] = Condition(item, node, node->Condition);
  if (done) return *done;
  std::size_t depth = path.scope.StackTrace(nullptr).size();
  if (depth < kAssumeDepthOfAnalysedFunction) {
    return handlerError(NewInternalError(ErrMalformedData, static_cast<int64_t>(depth)));
  }
  if (depth == kAssumeDepthOfAnalysedFunction) {
    // What the analysed function assumes is no failure: its other side only counts
    // for coverage.
    PathRef pathError = e.clonePath(path);
    e.addConstraint(*pathError, Not(condition));
    auto sat = e.isPathSAT(pathError.get());
    if (sat.err) return handlerError(sat.err);
    if (sat.sat) e.updateCoverage(*pathError);
  } else if (Error err = ViolationTest(e, path, node, NodeCoverageErrorAssumeViolation, PathResultKindAssumeViolation,
                                       condition)) {
    return handlerError(err);
  }
  return Restrict(e, path, item, node, condition);
}

HandlerResult handleExpressionPartialPath(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                          const ast::Ref<ast::ExpressionPartialPath>& node) {
  auto solved = e.solvePathAndSendTest(path, PathResult{PathResultKindOK, ast::location::NoCompactFileRange}, true);
  return {flowKindExit, nullptr, solved.err};
}

HandlerResult handleUnsupported(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                const ast::Ref<ast::Unsupported>& node) {
  path.Cover(node, NodeCoverageTrue);
  if (log::IsLevelDebug()) {
    auto [fn, err] = path.scope.Function();
    if (err) return handlerError(err);
    log::Debugf("Encountered an unsupported node in %q", fn ? fn->Name : std::string());
  }
  // Kelvatrix.unsupported() is how a member of the model library ends a path it cannot
  // follow exactly (a double's pow, a bucket the JDK makes a tree): that member is named.
  const auto& stack = path.scope.Stack;
  if (stack.size() >= 2 && stack.back().Function &&
      ast::SplitMangledName(stack.back().Function->Name).first == "java/lang/Kelvatrix//unsupported" &&
      stack[stack.size() - 2].Function) {
    e.markPathAsEndedByModel(path, ast::SplitMangledName(stack[stack.size() - 2].Function->Name).first);
    return {flowKindExit, nullptr, nullptr};
  }
  e.markPathAsUnsupported(path);
  return {flowKindExit, nullptr, nullptr};
}

}  // namespace kelvatrix::symbolicexecution
