#pragma once
// The initial coverage goals of syntax-tree nodes by their kind, and the seeding of
// whole subtrees and of type declarations into a coverage `State`.

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "symbolicexecution/coverage/state.h"

namespace kelvatrix::symbolicexecution::coverage {

/// What the goal rules read and write beside the state: the loop-coverage setting
/// ("TestGeneration.LoopCoverage") and the selects that name a called function, which
/// get only the goal true, and the map index expressions that are written (a nil
/// map panics on them), and the plain conditions met under the branch that decides on
/// them (they get the goal false too). The analysis keeps one per function.
struct GoalSeeding {
  bool loopCoverage = false;
  NodeIdentityMap<bool> selectOfCall;
  NodeIdentityMap<bool> mapWrites;
  NodeIdentityMap<bool> branchConditions;
};

/// Whether a condition that decides a branch (of an if, a loop, "&&" or "||") gets
/// its goal false from that branch: any boolean value but a literal and the
/// comparisons, logical operators, negations, nil and type tests, which split the path
/// and cover both their sides themselves. A plain `start` or `done()` would otherwise
/// never need its false side.
bool IsPlainCondition(const model::ast::Ref<model::ast::Expression>& condition);

/// The operand whose sign a shift's count takes: a count converted to the left
/// operand's type is checked before the conversion.
model::ast::Ref<model::ast::Expression> ShiftCountBeforeConversion(const model::ast::Ref<model::ast::Expression>& count);
/// Whether the count may be negative, so that the shift can panic: a signed integer
/// that is no literal at or above zero.
std::pair<bool, Error> ShiftCountMayBeNegative(model::ast::Scope& scope, const model::ast::Ref<model::ast::Expression>& count);

struct GoalsResult {
  coverage::NodeCoverage goals = NodeCoverageFullyCovered;
  Error err;
};

/// The goals a node starts with; 0 for types (a function declaration gets 1).
GoalsResult initialCoverageOfNode(GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::Node>& node);
/// Tracks every node of the subtree with its initial goals, pending when asked; an
/// already tracked root is left alone.
Error initNodeCoverages(State& state, GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::Node>& root,
                        bool addToPending);
/// Seeds the default values of a class's fields.
Error initNodeCoverageOfType(State& state, GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::Type>& type);

}  // namespace kelvatrix::symbolicexecution::coverage
