/*
 * Checks one duration for each unit, plus zero, carries into minutes and hours, and a negative
 * value.
 */
#include "executil/duration_text.h"

#include <gtest/gtest.h>

namespace kelvatrix::executil {
namespace {

using namespace std::chrono_literals;

TEST(DurationTextTest, GoForms) {
  struct Case {
    std::chrono::nanoseconds d;
    const char* want;
  };
  // The micro sign is spelled as its two UTF-8 bytes.
  const Case cases[] = {
      {0ns, "0s"},
      {1ns, "1ns"},
      {1100ns, "1.1\xC2\xB5s"},
      {2200us, "2.2ms"},
      {1500ms, "1.5s"},
      {123s, "2m3s"},
      {3h + 1s, "3h0m1s"},
      {-1500ms, "-1.5s"},
      {std::chrono::nanoseconds(4298629), "4.298629ms"},
  };
  // The nanosecond count identifies a failing row.
  for (const Case& c : cases) EXPECT_EQ(DurationText(c.d), c.want) << c.d.count();
}

}  // namespace
}  // namespace kelvatrix::executil
