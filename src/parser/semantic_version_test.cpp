/*
 * Exercises parsing, printing, matching and sorting of versions, mostly on records parsed from
 * text by one helper. The ordering test goes beyond sample sorts and checks the rules that the
 * standard sort algorithms demand of a comparison.
 */
#include "parser/semantic_version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::parser {
namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void; after a failure the
// caller goes on with the returned record.
SemanticVersion V(const std::string& s) {
  auto r = ParseSemanticVersion(s);
  EXPECT_EQ(r.Err, nullptr) << s;
  return r.Version;
}

TEST(ParserSemanticVersion, ParseAndPrint) {
  auto v = V("1.8.0.292");
  EXPECT_EQ(v.Major, 1u);
  EXPECT_EQ(v.Minor, 8u);
  EXPECT_EQ(v.Patch, 0u);
  EXPECT_EQ(v.Appendix, (std::vector<uint64_t>{292}));
  EXPECT_EQ(v.String(), "1.8.0.292");
  auto m = V("17");
  EXPECT_TRUE(m.IsMinorOmitted && m.IsPatchOmitted);
  EXPECT_FALSE(m.Appendix.has_value());
  EXPECT_EQ(m.String(), "17.0.0");
  // Leading zeros vanish because the parts are kept as numbers.
  EXPECT_EQ(V("01.02").String(), "1.2.0");
  EXPECT_EQ(V("11.0.2").MajorMinorString(), "11.0");
  // The last two entries have a valid shape and fail only in the conversion: 18446744073709551616
  // is one more than a uint64_t can hold.
  for (std::string bad : {"", "v1.2", "1.2-beta", "1..2", "1.2.", " 1", "1.2.3-SNAPSHOT",
                          "18446744073709551616", "1.2.3.99999999999999999999"}) {
    auto r = ParseSemanticVersion(bad);
    ASSERT_NE(r.Err, nullptr) << bad;
    EXPECT_TRUE(ContainsError(r.Err, ErrMalformedData)) << bad;
  }
}

TEST(ParserSemanticVersion, Matches) {
  struct Case {
    std::string a, b;
    bool want;
  } cases[] = {
      {"1.8", "1.8.0", true},     {"1.8", "1.8.5", true},         {"1.8.0", "1.9", false},
      {"11", "11.0.2", true},     {"1.2.3.4", "1.2.3.4.5", true}, {"1.2.3.4", "1.2.3", true},
      {"1.2.3.4", "1.2.3.5", false}, {"2", "1", false},
  };
  // Each pair is tried both ways round, since matching must be symmetric.
  for (const auto& c : cases) {
    EXPECT_EQ(V(c.a).Matches(V(c.b)), c.want) << c.a << " " << c.b;
    EXPECT_EQ(V(c.b).Matches(V(c.a)), c.want) << c.b << " " << c.a;
  }
}

TEST(ParserSemanticVersion, SortIsNumericAndAStrictWeakOrder) {
  // Compared as text, "1.10" would come before "1.9".
  BySemanticVersion list{V("1.10"), V("1.9"), V("1.9.1")};
  list.Sort();
  EXPECT_EQ(list[0].String(), "1.9.0");
  EXPECT_EQ(list[1].String(), "1.9.1");
  EXPECT_EQ(list[2].String(), "1.10.0");
  // Incomparability must be transitive: 1.2.3 ~ 1.2.3.0, and both before 1.2.3.4.
  BySemanticVersion w{V("1.2.3.5"), V("1.2.3"), V("1.2.3.4"), V("1.2.3.0")};
  EXPECT_TRUE(w.Less(1, 2));
  EXPECT_FALSE(w.Less(1, 3));
  EXPECT_FALSE(w.Less(3, 1));
  EXPECT_TRUE(w.Less(2, 0));
  std::vector<std::string> texts = {"1", "1.0", "1.0.0.1", "1.0.0.0.2", "2.1", "1.2.3.4", "1.2.3"};
  std::vector<SemanticVersion> vs;
  for (auto& t : texts) vs.push_back(V(t));
  // Tries all 343 triples of the seven versions. Both "being equivalent" and "being less" must
  // carry over from a to c; std::stable_sort has undefined behaviour with a comparison that breaks
  // this.
  for (auto& a : vs)
    for (auto& b : vs)
      for (auto& c : vs) {
        auto eq = [](auto& x, auto& y) { return !SemanticVersionLess(x, y) && !SemanticVersionLess(y, x); };
        if (eq(a, b) && eq(b, c)) {
          EXPECT_TRUE(eq(a, c));
        }
        if (SemanticVersionLess(a, b) && SemanticVersionLess(b, c)) {
          EXPECT_TRUE(SemanticVersionLess(a, c));
        }
      }
}

}  // namespace
}  // namespace kelvatrix::parser
