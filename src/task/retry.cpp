/*
 * Calls an operation in a loop, collecting its errors, until a call returns null, the filter
 * refuses an error, the attempts run out or the context has ended. Between attempts it waits
 * through the caller's sleeper, else the context, else a plain sleep. The result is the last
 * collected error or a RetryError that owns the whole list and searches it entry by entry.
 */
#include "task/retry.h"

#include <random>
#include <thread>

#include "model/errors/compound_error.h"
#include "reflect/record.h"

namespace kelvatrix::task {

namespace {

std::chrono::milliseconds RandomExtra() {
  thread_local std::mt19937 rng{std::random_device{}()};
  return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 99)(rng));
}

void Wait(const RetryOptions& o, std::chrono::milliseconds d) {
  if (o.Sleep) {
    o.Sleep(d);
  } else if (o.Context) {
    (void)o.Context.Wait(d);
  } else {
    std::this_thread::sleep_for(d);
  }
}

}  // namespace

std::string RetryError::Text() const {
  std::string s = "All attempts fail:";
  for (std::size_t i = 0; i < Errors.size(); ++i) {
    s += "\n#" + std::to_string(i + 1) + ": " + (Errors[i] ? Errors[i]->Text() : std::string("<nil>"));
  }
  return s;
}

bool RetryError::Contains(const Error& search) const {
  for (const Error& e : Errors) {
    if (ContainsError(e, search)) return true;
  }
  return false;
}

const reflect::Type* RetryError::ReflectType() {
  static const reflect::Type* t =
      reflect::RecordBuilder<RetryError>("task", "RetryError").Field<&RetryError::Errors>("Errors").Build();
  return t;
}

const reflect::Type* RetryError::DynamicType() const { return ErrorPointerType(ReflectType()); }

std::chrono::milliseconds RetryBackoff(std::chrono::milliseconds delay, unsigned attempt) {
  // Past 2^20 doublings the wait no longer means anything; keep it from overflowing.
  unsigned shift = attempt > 1 ? std::min(attempt - 1, 20u) : 0;
  // Attempt 1 shifts by 0 and attempt 3 by 2, so a 500 ms delay becomes 2000 ms; from attempt 21
  // on the factor stays at 1048576.
  return delay * (1LL << shift);
}

Error Retry(const std::function<Error()>& op, const RetryOptions& o) {
  std::vector<Error> errs;
  for (unsigned attempt = 1;; ++attempt) {
    Error err = op();
    if (!err) return nullptr;
    errs.push_back(err);
    bool again = !o.RetryIf || o.RetryIf(err);
    if (again && o.OnRetry) o.OnRetry(attempt, err);
    if (!again || (o.Attempts != 0 && attempt >= o.Attempts)) break;
    std::chrono::milliseconds wait = RetryBackoff(o.Delay, attempt);
    if (o.RandomExtra) wait += RandomExtra();
    Wait(o, wait);
    // Checked after the wait, whoever did the waiting. The context's error is appended last, so
    // LastErrorOnly returns it instead of the operation's.
    if (o.Context && o.Context.Err()) {
      errs.push_back(o.Context.Err());
      break;
    }
  }
  if (o.LastErrorOnly) return errs.back();
  auto all = std::make_shared<RetryError>();
  all->Errors = std::move(errs);
  return all;
}

}  // namespace kelvatrix::task
