#pragma once
// Jobs that run now and then again at a fixed period until a context ends.

#include <chrono>
#include <functional>

#include "task/context.h"
#include "task/wait_group.h"

namespace kelvatrix::task {

/// Starts a task that runs `job` at once and then at every tick of a `period`
/// ticker until `ctx` ends; the task counts as one member of `wg` until it has
/// stopped. Ticks missed while the job runs collapse into one. Returns at once.
void BackgroundRecurring(const Context& ctx, WaitGroup& wg, std::chrono::nanoseconds period,
                         std::function<void()> job);

}  // namespace kelvatrix::task
