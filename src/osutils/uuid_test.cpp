/*
 * Makes 50 UUIDs of each kind and checks their form, version, variant and uniqueness, then tries
 * the text check on near misses.
 */
#include "osutils/uuid.h"

#include <gtest/gtest.h>

#include <set>

namespace kelvatrix::osutils {
namespace {

TEST(UUID, RandomAndTimeBasedUUIDsCarryTheirVersionAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    UUIDResult r = NewRandomUUID();
    UUIDResult t = NewTimeUUID();
    ASSERT_FALSE(r.Err);
    ASSERT_FALSE(t.Err);
    ASSERT_TRUE(IsUUIDText(r.UUID)) << r.UUID;
    ASSERT_TRUE(IsUUIDText(t.UUID)) << t.UUID;
    // With dashes at 8, 13, 18 and 23, index 14 is the version digit and 19 the variant digit.
    EXPECT_EQ(r.UUID[14], '4');
    EXPECT_EQ(t.UUID[14], '1');
    EXPECT_NE(std::string("89ab").find(r.UUID[19]), std::string::npos);
    EXPECT_NE(std::string("89ab").find(t.UUID[19]), std::string::npos);
    seen.insert(r.UUID);
    seen.insert(t.UUID);
  }
  EXPECT_EQ(seen.size(), 100u);
  // One digit short: 35 characters.
  EXPECT_FALSE(IsUUIDText("12345678-9123-4567-8912-34567891234"));
  EXPECT_FALSE(IsUUIDText("12345678x9123-4567-8912-345678912345"));
  EXPECT_TRUE(IsUUIDText("12345678-9123-4567-8912-345678912345"));
}

}  // namespace
}  // namespace kelvatrix::osutils
