#include "language/golang/ast/answer_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "language/golang/ast/position_listing.h"
#include "language/golang/ast/readable_ast.h"

namespace kelvatrix::language::golang::ast {
namespace {

const std::string kFile =
    std::string(KVX_SOURCE_DIR) + "/tools/kelvatrix-gohelper/testdata/gopath/src/hello/hello.go";

// Damaged answers (as a broken helper could write) give errors or odd trees, never
// a crash: every tree that is read is walked, listed and dumped.
TEST(AnswerReader, SurvivesDamagedAnswers) {
  GoHelper h(KVX_GOHELPER_PATH);
  auto ex = h.Exchange(R"({"id":1,"op":"parse","files":[")" + kFile + R"("]})", "parse");
  ASSERT_EQ(ex.Err, nullptr);
  ASSERT_EQ(ReadParseAnswer(ex.Answer, {}).Err, nullptr);
  std::mt19937 rng(17);
  const std::string alphabet = "0123456789-[]{},:\"tpe";
  int readable = 0;
  for (int i = 0; i < 1500; ++i) {
    std::string a = ex.Answer;
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      std::size_t at = rng() % a.size();
      switch (rng() % 3) {
        case 0: a[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: a.erase(at, 1 + rng() % 8); break;
        default: a.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
      }
      if (a.empty()) a = "x";
    }
    auto r = ReadParseAnswer(a, {});
    if (r.Err) continue;
    ++readable;
    for (const auto& f : r.Files) {
      std::string listing;
      if (f->Root()) {
        AppendPositionListing(*f, listing);
        ReadableAST(*f->Root(), f.get());
      }
    }
  }
  EXPECT_GT(readable, 0);
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
