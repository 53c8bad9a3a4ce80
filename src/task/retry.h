#pragma once
// `Retry`: runs an operation up to a number of attempts with a doubling delay between
// them, for requests to outside services and other flaky steps.

#include <chrono>
#include <functional>
#include <vector>

#include "model/errors/error.h"
#include "task/context.h"

namespace kelvatrix::task {

/// Waits for a duration; tests put a recording clock in so that no test sleeps.
using Sleeper = std::function<void(std::chrono::milliseconds)>;

/// How `Retry` runs an operation.
struct RetryOptions {
  /// Attempts in all; 0 means no limit.
  unsigned Attempts = 3;
  /// The wait before the second attempt; doubled for every later one.
  std::chrono::milliseconds Delay{100};
  /// Adds a random extra below 100 ms to every wait.
  bool RandomExtra = false;
  /// Returns only the last attempt's error instead of all of them.
  bool LastErrorOnly = true;
  /// Whether an error is worth another attempt; every error when unset.
  std::function<bool(const Error&)> RetryIf;
  /// Called after every failed attempt (numbered from 1), the last one included.
  std::function<void(unsigned attempt, const Error&)> OnRetry;
  /// Does the waiting; a sleep that ends early when `Context` ends when unset.
  Sleeper Sleep;
  /// Ends the attempts early (its error is returned) when it ends.
  task::Context Context;
};

/// The errors of every attempt: "All attempts fail:" and one line "#<n>: <error>"
/// per attempt.
class RetryError final : public ErrorObject {
 public:
  std::vector<Error> Errors;

  std::string Text() const override;
  bool HasContains() const override { return true; }
  bool Contains(const Error& search) const override;
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

/// Runs `op` until it succeeds, an error is not to be retried, the attempts are used
/// up or the context ends. Returns null on success, else the last error alone or a
/// `RetryError` with all of them (`LastErrorOnly`).
Error Retry(const std::function<Error()>& op, const RetryOptions& options);

/// The wait before attempt `attempt + 1` (attempt counted from 1) without the random
/// extra: the delay doubled `attempt - 1` times.
std::chrono::milliseconds RetryBackoff(std::chrono::milliseconds delay, unsigned attempt);

}  // namespace kelvatrix::task
