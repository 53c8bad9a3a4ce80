// Reads the TypeScript sources that scripts/setup fetches: rxjs 7.8.1's src and the
// .d.ts files of typescript 4.9.5's lib. Every file reads without an error, and the
// typed tree's dump equals the parser's own S-expression without comments.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "language/typescript/typescript/ast/treesitter/dump.h"
#include "language/typescript/typescript/ast/treesitter/parse.h"
#include "language/typescript/typescript/ast/treesitter/sexpression_test_support.h"
#include "osutils/files.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {
namespace {

// The size test has to come first: sizes are unsigned, so for a path shorter than the suffix the
// subtraction would wrap around and compare would throw std::out_of_range.
bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Returns how many files under root end in suffix, for the caller to hold against a fixed number.
// A file that fails is recorded and the callback still returns null, so one bad file does not end
// the walk.
int ReadCorpus(const std::string& root, std::string_view suffix) {
  // The ASSERT macros need a function that returns void, so here a missing root is recorded as a
  // failure and the walk is still tried.
  EXPECT_EQ(access(root.c_str(), R_OK), 0) << root << " is missing: run scripts/setup";
  int files = 0;
  kelvatrix::Error err = osutils::Walk(root, [&](const std::string& path, bool isDir,
                                                 const kelvatrix::Error& e) -> kelvatrix::Error {
    if (e) return e;
    if (isDir || !EndsWith(path, suffix)) return nullptr;
    // Counted before the parse, so a file that cannot be read does not also upset the total.
    ++files;
    ParseFileResult r = ParseFile(path);
    if (r.Err) {
      ADD_FAILURE() << path << ": " << r.Err->Text();
      return nullptr;
    }
    if (!r.File->Errors.empty()) {
      const auto& first = *r.File->Errors[0];
      ADD_FAILURE() << path << ": " << r.File->Errors.size() << " errors, first " << first.Reason->Text()
                    << " " << first.Type << " at row " << first.Start.Row << ": " << first.Content.substr(0, 80);
    }
    EXPECT_EQ(SExpression(*r.File), ParserSExpression(r.File->Source)) << path;
    return nullptr;
  });
  EXPECT_EQ(err, nullptr);
  return files;
}

TEST(TypeScriptGrammarCorpus, ReadsRxjsSources) {
  // The exact count catches a corpus that is incomplete or a suffix that matches nothing, where
  // the loop alone would pass without comparing a file.
  EXPECT_EQ(ReadCorpus(std::string(KVX_SOURCE_DIR) + "/.cache/npm/rxjs-7.8.1/src", ".ts"), 251);
}

TEST(TypeScriptGrammarCorpus, ReadsTheTypeScriptLibraryDeclarations) {
  EXPECT_EQ(ReadCorpus(std::string(KVX_SOURCE_DIR) + "/.cache/npm/typescript-4.9.5/lib", ".d.ts"), 77);
}

}  // namespace
}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
