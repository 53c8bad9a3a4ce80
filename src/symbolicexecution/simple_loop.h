#pragma once
// Simple loops: a counter that runs from 0 over the indices of one array or string,
// incremented by one after each iteration, with a body that neither breaks, calls nor
// writes anything but array elements. Such a loop asks the solver once for an
// iteration count instead of forking at every condition check.

#include <cstdint>
#include <memory>

#include "symbolicexecution/execution.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// What the recognition found: the loop variable, the array it runs over and the
/// array's index type.
struct simpleLoop {
  ast::Ref<ast::Identifier> LoopVariable;
  ast::Ref<ast::Expression> Array;
  ast::Ref<ast::TypePrimitive> ArrayIndexType;
};

/// The state of a simple loop on one path.
class simpleLoopState final : public SimpleLoopState {
 public:
  std::shared_ptr<SimpleLoopState> Clone() const override { return std::make_shared<simpleLoopState>(*this); }

  /// The array value when the loop was entered on the path.
  ast::Ref<ast::Expression> Array;
  /// Iterations still to unroll before the exit split; -1 while no count is known.
  int64_t RemainingIterations = -1;
  /// The iterations that the counts so far cover.
  int64_t TotalIterations = 0;
};

struct SimpleLoopResult {
  /// None: the loop is not simple.
  std::shared_ptr<const simpleLoop> loop;
  Error err;
};

/// Recognises a simple loop; a body node of a kind the recognition does not know is
/// the error "unsupported node".
SimpleLoopResult simpleLoopAnalyze(Path& path, const ast::Ref<ast::StatementLoop>& loop);

struct LoopVariableResult {
  ast::Ref<ast::Expression> expression;
  ast::Ref<ast::TypePrimitive> type;
  Error err;
};

/// The current value of the loop variable in the index type, and the variable's type.
LoopVariableResult simpleLoopVariable(Path& path, const simpleLoop& simple);

/// Asks the solver for the next iteration count and makes a fresh loop item (phase 0)
/// the path's entry point; an unsatisfiable count leaves the state without a count.
Error simpleLoopComputeIterations(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                  const ast::Ref<ast::StatementLoop>& loop, const simpleLoop& simple,
                                  simpleLoopState& state);

}  // namespace kelvatrix::symbolicexecution
