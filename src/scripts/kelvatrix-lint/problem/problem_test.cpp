/*
 * Pins the printed form of a list of findings, which depends on the field order of the reflected
 * type; an empty list prints as bare brackets.
 */
#include "scripts/kelvatrix-lint/problem/problem.h"

#include "fmt/sprintf.h"

namespace kelvatrix::scripts::kelvatrix_lint::problem {
namespace {

TEST(Problem, ListPrintsAsTheLintLine) {
  std::vector<Problem> list{{"a/b.go", 3, "Comment should not be empty"}, {"p", 0, "x y"}};
  EXPECT_EQ(fmt::Sprintf("%v", list), "[{a/b.go 3 Comment should not be empty} {p 0 x y}]");
  EXPECT_EQ(fmt::Sprintf("%v", std::vector<Problem>{}), "[]");
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::problem
