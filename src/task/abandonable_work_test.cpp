#include "task/abandonable_work.h"

#include <gtest/gtest.h>

namespace kelvatrix::task {
namespace {

TEST(AbandonableWork, OnlyWorkUnderWayIsGivenUpAndTheNextStartsAfresh) {
  EXPECT_FALSE(AbandonWork());
  EXPECT_EQ(WorkAbandoned(), nullptr);
  {
    AbandonableWork work;
    EXPECT_EQ(WorkAbandoned(), nullptr);
    {
      AbandonableWork nested;
      EXPECT_TRUE(AbandonWork());
      EXPECT_EQ(WorkAbandoned(), ErrWorkAbandoned());
    }
    // The outer work was given up with the nested one.
    EXPECT_EQ(WorkAbandoned(), ErrWorkAbandoned());
  }
  EXPECT_EQ(WorkAbandoned(), nullptr);
  AbandonableWork next;
  EXPECT_EQ(WorkAbandoned(), nullptr);
}

}  // namespace
}  // namespace kelvatrix::task
