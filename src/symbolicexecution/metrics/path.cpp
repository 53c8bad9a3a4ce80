#include "symbolicexecution/metrics/path.h"

#include "model/ast/nodes.h"
#include "model/errors/error.h"
#include "model/errors/panic.h"

namespace kelvatrix::symbolicexecution::metrics {

Path Path::Clone() const {
  // Loop items are copied on the first change (`ownLoops`), so sharing them is a copy.
  Path p;
  p.LoopDepth = LoopDepth;
  p.NestDepth = NestDepth;
  p.RecursionDepths = RecursionDepths;
  p.HandlingTime = HandlingTime;
  p.ScheduleStartTime = ScheduleStartTime;
  p.loopsHead = loopsHead;
  return p;
}

void Path::ownLoops() {
  if (!loopsHead || loopsHead.use_count() == 1) return;
  // Copy only the items shared with another path; an item held by this path alone
  // has a parent chain that may still be shared, which is copied on its own change.
  auto copy = std::make_shared<loopItem>(*loopsHead);
  loopsHead = std::move(copy);
}

void Path::LoopOpen() {
  ++NestDepth;
  auto item = std::make_shared<loopItem>();
  item->parent = loopsHead;
  loopsHead = std::move(item);
}

void Path::LoopIteration() {
  if (!loopsHead) PanicWith("PathMetrics: LoopIteration without LoopOpen");
  ownLoops();
  ++LoopDepth;
  ++loopsHead->iterations;
}

void Path::LoopClose() {
  if (!loopsHead) return;
  --NestDepth;
  LoopDepth -= loopsHead->iterations;
  loopsHead = loopsHead->parent;
}

void Path::FunctionCall(const model::ast::Ref<model::ast::Function>& function) {
  auto& entry = RecursionDepths[function.get()];
  entry.first = function;
  ++entry.second;
}

void Path::FunctionReturn(const model::ast::Ref<model::ast::Function>& function) {
  auto& entry = RecursionDepths[function.get()];
  entry.first = function;
  if (entry.second - 1 < 0) {
    PanicWithError(NewError("PathMetrics: Negative recursion depth reached for function: " +
                            (function ? function->Name : std::string())));
  }
  --entry.second;
}

int64_t Path::RecursionDepthOf(const model::ast::Function* function) const {
  auto it = RecursionDepths.find(function);
  return it == RecursionDepths.end() ? 0 : it->second.second;
}

RecursionDepth Path::MaxRecursionDepth() const {
  RecursionDepth best;
  for (const auto& [key, entry] : RecursionDepths) {
    if (!best.function || entry.second > best.depth) best = {entry.first, entry.second};
  }
  return best;
}

void Path::StartHandling() { ScheduleStartTime = Clock::now(); }

void Path::StopHandling() {
  if (ScheduleStartTime == Clock::time_point{}) return;
  HandlingTime += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - ScheduleStartTime);
  ScheduleStartTime = Clock::time_point{};
}

}  // namespace kelvatrix::symbolicexecution::metrics
