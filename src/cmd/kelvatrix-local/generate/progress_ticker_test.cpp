/*
 * Checks that the ticker speaks repeatedly while it lives and falls silent once destroyed, that
 * its immediate first run stays unreported, and how the line is worded.
 */
#include "cmd/kelvatrix-local/generate/progress_ticker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelvatrix::cmd::kelvatrix_local::generate {
namespace {

TEST(ProgressTicker, SpeaksUntilTheExplorationEnds) {
  std::atomic<int> lines{0};
  {
    ProgressTicker ticker(std::chrono::milliseconds(5), [&](double) { ++lines; });
    while (lines.load() < 2) std::this_thread::yield();
  }
  const int atEnd = lines.load();
  // Four intervals pass here, so a job that outlived the destructor would raise the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(lines.load(), atEnd);
}

TEST(ProgressTicker, AQuickExplorationSaysNothing) {
  std::atomic<int> lines{0};
  { ProgressTicker ticker(std::chrono::hours(1), [&](double) { ++lines; }); }
  EXPECT_EQ(lines.load(), 0);
}

TEST(ProgressTicker, TheLineNamesTheFunctionItsNumberAndTheTime) {
  // The seconds are rounded to a whole number: 20.4 shows as 20.
  EXPECT_EQ(ProgressLine("src/p/p.go: p.F", 3, 12, 20.4), "src/p/p.go: p.F: still exploring (function 3 of 12, 20 s so far)");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::generate
