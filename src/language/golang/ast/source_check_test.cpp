/*
 * Checks which Go files are kept out of a load: the bracket counter on bare strings, then the
 * whole refusal on real files in a temporary directory, for name, nesting and size. A null answer
 * stands for acceptance as well as for a file left to the helper.
 */
#include "language/golang/ast/source_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "language/golang/ast/errors.h"
#include "model/errors/compound_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::golang::ast {
namespace {

TEST(SourceCheck, BracketNestingLeavesOutCommentsAndLiterals) {
  struct Case {
    std::string source;
    std::size_t nesting;
  } cases[] = {
      {"package p\n", 0},
      {"func f() { g(a[1]) }", 3},
      {"// ((((\nfunc f() {}", 1},
      {"/* [[[[ */ x := (1)", 1},
      {"s := `((((` + \"{{{{\\\"((\" + '('", 0},
      {"x := \"unterminated (((\ny := (1)", 1},
      {")))(", 1},  // a stray closer never goes below zero
  };
  // In the second case the pair of `f()` closes before the body opens, so the depth runs 1, 0, 1,
  // 2, 3 and the deepest is 3. The unterminated string ends at the line break, so only the `(1)`
  // after it counts.
  for (const auto& c : cases) EXPECT_EQ(BracketNesting(c.source), c.nesting) << c.source;
}

TEST(SourceCheck, RefusesNamesThatAreNoUTF8AndSourcesNestedTooDeeply) {
  osutils::testing::TemporaryDirectory dir;
  const std::string deep = dir / "deep.go", fine = dir / "fine.go", bad = dir / "bad\xff.go";
  // One pair more than allowed: 3001 parentheses are refused where 3000 would pass, as the check
  // is a strict comparison.
  std::string nested = "package p\n\nvar x = " + std::string(kMaxSourceBracketNesting + 1, '(') + "1" +
                       std::string(kMaxSourceBracketNesting + 1, ')') + "\n";
  ASSERT_EQ(osutils::WriteFileAtomically(deep, nested, 0600), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(fine, "package p\n\nvar x = (1)\n", 0600), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(bad, "package p\n", 0600), nullptr);
  EXPECT_EQ(RefusedGoFile(fine), nullptr);
  EXPECT_EQ(RefusedGoFile(dir / "missing.go"), nullptr);  // the helper reports it
  Error tooDeep = RefusedGoFile(deep);
  EXPECT_TRUE(ContainsError(tooDeep, ErrGoSourceTooDeep));
  Error name = RefusedGoFile(bad);
  ASSERT_TRUE(ContainsError(name, ErrGoFileNameNotUTF8));
  // The name is quoted with its byte escaped (and the data quoted again in the text).
  EXPECT_NE(name->Text().find("bad\\\\xff.go"), std::string::npos) << name->Text();
}

// A source above the limit is refused on its own, before anything reads it.
TEST(SourceCheck, RefusesASourceLargerThanTheLimit) {
  osutils::testing::TemporaryDirectory dir;
  const std::string big = dir / "big.go", limit = dir / "limit.go";
  ASSERT_EQ(osutils::WriteFileAtomically(big, "package p\n", 0644), nullptr);
  // Truncating upwards fills the file with zero bytes, which gives 8388609 bytes without writing
  // them out.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxGoSourceFileSize) + 1), 0);
  ASSERT_EQ(osutils::WriteFileAtomically(limit, "package p\n", 0644), nullptr);
  // Exactly 8388608 bytes pass the size check; the file is then read, and its zero bytes add no
  // brackets.
  ASSERT_EQ(::truncate(limit.c_str(), static_cast<off_t>(kMaxGoSourceFileSize)), 0);
  Error refused = RefusedGoFile(big);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->Text(), "read " + big + ": the file is larger than 8388608 bytes");
  EXPECT_EQ(RefusedGoFile(limit), nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
