#pragma once
// The figures one explored path carries: how deep it is inside loops (the scheduler
// prefers shallow paths), how deep each function is in recursion (the call stack
// limits it) and how long the path has been handled.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "model/ast/ref.h"

namespace kelvatrix::model::ast {
class Function;
}

namespace kelvatrix::symbolicexecution::metrics {

/// One open loop: the iterations counted so far and the loop around it. Items are
/// never changed once another item or a clone links to them.
struct loopItem {
  std::shared_ptr<loopItem> parent;
  int64_t iterations = 0;
};

/// The function with the greatest recursion depth, and that depth.
struct RecursionDepth {
  model::ast::Ref<model::ast::Function> function;
  int64_t depth = 0;
};

/// Loop and recursion depths and the handling time of one path.
class Path {
 public:
  using Clock = std::chrono::steady_clock;

  /// Metrics with no open loop, no recursion and no time spent.
  static Path NewPath() { return Path(); }
  /// A deep copy: later changes of either side do not reach the other.
  Path Clone() const;

  /// A loop is entered.
  void LoopOpen();
  /// A new iteration of the innermost loop starts; a programming error without one.
  void LoopIteration();
  /// The innermost loop is left; nothing happens without an open loop.
  void LoopClose();
  /// The iterations of the innermost loop; 0 without an open loop.
  int64_t CurrentLoopIterations() const { return loopsHead ? loopsHead->iterations : 0; }

  /// One more activation of the function on the call stack.
  void FunctionCall(const model::ast::Ref<model::ast::Function>& function);
  /// One activation fewer; a depth below zero is a programming error.
  void FunctionReturn(const model::ast::Ref<model::ast::Function>& function);
  /// The current depth of a function (0 when it is not on the stack).
  int64_t RecursionDepthOf(const model::ast::Function* function) const;
  /// The deepest function; none and 0 without any.
  RecursionDepth MaxRecursionDepth() const;

  /// The handling of the path starts now.
  void StartHandling();
  /// Adds the time since `StartHandling` to `HandlingTime`; a second call adds nothing.
  void StopHandling();

  /// Iterations under way, summed over all open loops.
  int64_t LoopDepth = 0;
  /// Open loops.
  int64_t NestDepth = 0;
  /// Activations per function, keyed by identity (the key keeps its node alive).
  std::map<const model::ast::Function*, std::pair<model::ast::Ref<model::ast::Function>, int64_t>>
      RecursionDepths;
  /// Time spent handling the path.
  std::chrono::nanoseconds HandlingTime{0};
  /// When the current handling started; the zero time while not handled.
  Clock::time_point ScheduleStartTime{};

 private:
  /// The innermost open loop. Shared with clones until one side changes it, then
  /// copied (copy-on-write of the chain).
  std::shared_ptr<loopItem> loopsHead;
  /// Makes the chain private to this path before it is changed.
  void ownLoops();
};

}  // namespace kelvatrix::symbolicexecution::metrics
