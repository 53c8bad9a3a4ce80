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


// What a streamed file line and its package's line give: the error, or the file's
// listing, tree dump, errors, scope objects and the records.
std::string StreamedOutcome(std::string_view fileLine, std::string_view packageLine) {
  StreamedPackages s;
  Error err = s.ReadLine(fileLine);
  if (!err) err = s.ReadLine(packageLine);
  // An error quotes the line's head, which the usual way's blank changes.
  if (err) return "error: " + err->Text().substr(0, err->Text().find('{'));
  LoadResult r;
  s.Finish(r);
  if (r.Err) return "error: " + r.Err->Text();
  std::string out;
  for (const auto& p : r.Packages) {
    for (const auto& f : p.Files) {
      out += "errors " + std::to_string(f->Errors().size()) + ", scope objects " +
             std::to_string(f->ScopeObjects().size()) + "\n";
      if (!f->Root()) continue;
      AppendPositionListing(*f, out);
      out += ReadableAST(*f->Root(), f.get()) + "\n";
    }
  }
  return out + "types " + std::to_string(r.Types->Types.size()) + ", objects " +
         std::to_string(r.Types->Objects.size());
}

// A streamed file line that begins with its tree is read in one pass; a line that
// does not is read the usual way. Both give the same, for damaged lines too.
TEST(AnswerReader, StreamedFileLinesReadInOnePassAsTheUsualWay) {
  GoHelper h(KVX_GOHELPER_PATH);
  std::vector<std::string> lines;
  auto ex = h.ExchangeLines(R"({"id":1,"op":"load","gopath":"","stream":true,"packages":[{"path":"hello","files":[")" +
                                kFile + R"("]}]})",
                            "load", [&](std::string_view line) {
                              lines.emplace_back(line);
                              return Error();
                            });
  ASSERT_EQ(ex.Err, nullptr);
  ASSERT_EQ(lines.size(), 2u);
  const std::string head = R"({"file":{"root":)";
  const std::string& fileLine = lines[0];
  ASSERT_TRUE(fileLine.starts_with(head)) << fileLine.substr(0, 40);
  // A blank after the file's brace: the same line, read the usual way.
  auto usual = [&](const std::string& line) { return R"({"file":{ )" + line.substr(head.size() - 7); };
  std::string read = StreamedOutcome(fileLine, lines[1]);
  ASSERT_FALSE(read.starts_with("error: ")) << read;
  EXPECT_NE(read.find("FuncDecl"), std::string::npos) << read;
  EXPECT_EQ(read, StreamedOutcome(usual(fileLine), lines[1]));
  std::mt19937 rng(23);
  const std::string alphabet = "0123456789-[]{},:\"tpe\\";
  int damaged = 0;
  for (int i = 0; i < 200; ++i) {
    std::string a = fileLine;
    std::size_t at = head.size() + rng() % (a.size() - head.size());
    switch (rng() % 3) {
      case 0: a[at] = alphabet[rng() % alphabet.size()]; break;
      case 1: a.erase(at, 1 + rng() % 8); break;
      default: a.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
    }
    std::string once = StreamedOutcome(a, lines[1]);
    damaged += once.starts_with("error: ") ? 1 : 0;
    EXPECT_EQ(once, StreamedOutcome(usual(a), lines[1])) << a;
  }
  EXPECT_GT(damaged, 0);
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
