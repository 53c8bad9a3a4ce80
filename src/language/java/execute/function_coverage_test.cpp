// Covered lines mapped onto a function's statements: leaves covered by any of their
// lines, compound statements only as a whole, the whole function when everything is
// covered, and functions without body statements.

#include "language/java/execute/function_coverage.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::execute {
namespace {

using model::ast::location::Function;
using model::ast::location::Range;
using model::ast::location::Statement;

Range R(int64_t l1, int64_t c1, int64_t l2, int64_t c2) { return {{l1, c1}, {l2, c2}}; }

std::shared_ptr<Statement> S(Range r, std::vector<std::shared_ptr<Statement>> parts = {}) {
  auto s = std::make_shared<Statement>();
  s->Location = r;
  if (!parts.empty()) s->Statements = std::move(parts);
  return s;
}

// int sign(int x) {          line 1
//   int y = x;               line 2
//   if (x > 0) {             line 3
//     y = 1;                 line 4
//   } else {
//     y = -1;                line 6
//   }
//   return y;                line 8
// }
std::shared_ptr<Function> Sign() {
  auto f = std::make_shared<Function>();
  f->Location = R(1, 1, 9, 1);
  f->Block = S(R(1, 17, 9, 1), {S(R(2, 3, 2, 12)),
                                S(R(3, 3, 7, 3), {S(R(4, 5, 4, 10)), S(R(6, 5, 6, 11))}),
                                S(R(8, 3, 8, 11))});
  return f;
}

TEST(FunctionCoverage, StatementsOfABody) {
  struct Case {
    std::string name;
    std::map<int64_t, bool> lines;
    std::vector<Range> want;
  } cases[] = {
      {"only the first branch", {{2, true}, {3, true}, {4, true}, {6, false}, {8, true}},
       {R(2, 3, 2, 12), R(4, 5, 4, 10), R(8, 3, 8, 11)}},
      {"everything", {{2, true}, {4, true}, {6, true}, {8, true}}, {R(1, 1, 9, 1)}},
      // The if statement itself is covered through its parts, not its own line.
      {"both branches, nothing else", {{3, true}, {4, true}, {6, true}}, {R(3, 3, 7, 3)}},
      {"lines marked uncovered", {{2, false}, {4, false}, {6, false}, {8, false}}, {}},
      {"nothing reported", {}, {}},
      {"lines outside the function", {{20, true}}, {}},
  };
  for (const auto& c : cases) {
    auto r = ApplyCoveredLinesToFunctionCoverage(c.lines, Sign());
    ASSERT_EQ(r.Err, nullptr) << c.name;
    EXPECT_EQ(r.Ranges, c.want) << c.name;
  }
}

TEST(FunctionCoverage, LeafCoveredByAnyOfItsLines) {
  auto f = std::make_shared<Function>();
  f->Location = R(1, 1, 10, 1);
  // A call spread over lines 2 to 5 and a statement on line 5 as well.
  f->Block = S(R(1, 10, 10, 1), {S(R(2, 3, 5, 4)), S(R(5, 6, 5, 12)), S(R(7, 3, 7, 9))});
  auto r = ApplyCoveredLinesToFunctionCoverage({{4, true}}, f);
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Ranges, (std::vector<Range>{R(2, 3, 5, 4)}));
  r = ApplyCoveredLinesToFunctionCoverage({{5, true}}, f);
  EXPECT_EQ(r.Ranges, (std::vector<Range>{R(2, 3, 5, 4), R(5, 6, 5, 12)}));
}

TEST(FunctionCoverage, FunctionsWithoutBodyStatements) {
  auto empty = std::make_shared<Function>();
  empty->Location = R(3, 2, 4, 2);
  empty->Block = S(R(3, 20, 4, 2));
  auto abstract = std::make_shared<Function>();
  abstract->Location = R(3, 2, 3, 30);
  for (const auto& f : {empty, abstract}) {
    auto r = ApplyCoveredLinesToFunctionCoverage({{3, true}}, f);
    ASSERT_EQ(r.Err, nullptr);
    EXPECT_EQ(r.Ranges, (std::vector<Range>{f->Location}));
    r = ApplyCoveredLinesToFunctionCoverage({{3, false}, {4, true}}, f);
    ASSERT_EQ(r.Err, nullptr);
    EXPECT_TRUE(r.Ranges.empty());
  }
  auto r = ApplyCoveredLinesToFunctionCoverage({{3, true}}, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrUndefinedSymbol));
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
