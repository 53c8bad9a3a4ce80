/*
 * Runs Retry with operations that count their calls, and checks the waits, the hook calls and the
 * returned error. The cases about counts and delays pass a Sleep that records or ignores the wait;
 * the context case leaves it out, so the wait goes through the context.
 */
#include "task/retry.h"

#include <gtest/gtest.h>

#include "model/errors/compound_error.h"

namespace kelvatrix::task {
namespace {

using std::chrono::milliseconds;

TEST(Retry, WaitsDoublingDelaysWithRandomExtraAndKeepsTheLastError) {
  std::vector<milliseconds> waits;
  std::vector<unsigned> hooked;
  int calls = 0;
  Error err = Retry([&] { return NewError("fail " + std::to_string(++calls)); },
                    {.Attempts = 3,
                     .Delay = milliseconds(500),
                     .RandomExtra = true,
                     .OnRetry = [&](unsigned n, const Error&) { hooked.push_back(n); },
                     .Sleep = [&](milliseconds d) { waits.push_back(d); }});
  ASSERT_TRUE(err);
  EXPECT_EQ(err->Text(), "fail 3");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(hooked, (std::vector<unsigned>{1, 2, 3}));
  // Three attempts have two waits between them, 500 ms and 1000 ms, each with 0 to 99 ms added,
  // hence the half-open ranges.
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_GE(waits[0].count(), 500);
  EXPECT_LT(waits[0].count(), 600);
  EXPECT_GE(waits[1].count(), 1000);
  EXPECT_LT(waits[1].count(), 1100);
}

TEST(Retry, ListsAllErrorsStopsOnSuccessAndOnUnretriedErrors) {
  Error boom = NewError("boom");
  int calls = 0;
  Error all = Retry([&] { return NewError(std::to_string(++calls)); },
                    {.Attempts = 2, .LastErrorOnly = false, .Sleep = [](milliseconds) {}});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->Text(), "All attempts fail:\n#1: 1\n#2: 2");

  calls = 0;
  EXPECT_FALSE(Retry([&]() -> Error { return ++calls < 2 ? boom : nullptr; }, {.Sleep = [](milliseconds) {}}));
  EXPECT_EQ(calls, 2);

  calls = 0;
  // With no attempt limit only RetryIf ends the loop: it agrees while calls is 1, 2 and 3 and
  // refuses at 4.
  Error stopped = Retry([&] { ++calls; return boom; },
                        {.Attempts = 0, .LastErrorOnly = false,
                         .RetryIf = [&](const Error&) { return calls < 4; }, .Sleep = [](milliseconds) {}});
  EXPECT_EQ(calls, 4);
  EXPECT_TRUE(ContainsError(stopped, boom));
}

TEST(Retry, EndsWhenTheContextEnds) {
  auto [ctx, cancel] = WithCancel(Background());
  int calls = 0;
  // The context is cancelled inside the first call, so the check after the wait stops the loop
  // despite the unlimited attempts.
  Error err = Retry([&, &cancel = cancel] { ++calls; cancel(); return NewError("x"); },
                    {.Attempts = 0, .Delay = milliseconds(10), .Context = ctx});
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ContainsError(err, ctx.Err()));
}

}  // namespace
}  // namespace kelvatrix::task
