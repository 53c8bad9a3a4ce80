/*
 * Checks that joining drops nulls and keeps the order of the rest, and that a search reaches into
 * wrapped members.
 */
#include "model/errors/joined_error.h"

#include <gtest/gtest.h>

#include "model/errors/compound_error.h"

namespace kelvatrix {
namespace {

TEST(JoinErrorsTest, LeavesOutAbsentErrorsAndJoinsTextsByLine) {
  Error first = NewError("write failed");
  Error second = NewError("close failed");
  EXPECT_EQ(JoinErrors({}), nullptr);
  EXPECT_EQ(JoinErrors({nullptr, nullptr}), nullptr);
  // Pointer equality: the sole error left is handed back itself, without a wrapper.
  EXPECT_EQ(JoinErrors({nullptr, second}), second);
  EXPECT_EQ(JoinErrors({first, nullptr, second})->Text(), "write failed\nclose failed");
}

TEST(JoinErrorsTest, ContainsEveryMemberThroughTheirWrappers) {
  Error named = NewError("named");
  // The match is nested: the second member is a compound error around `named`.
  Error joined = JoinErrors({NewError("other"), NewCompoundError(named, {}, nullptr)});
  EXPECT_TRUE(ContainsError(joined, named));
  EXPECT_FALSE(ContainsError(joined, NewError("absent")));
}

}  // namespace
}  // namespace kelvatrix
