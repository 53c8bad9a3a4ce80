/*
 * Checks the rule that ends a run with a table of made-up results. Two helpers build problems and
 * files, the loop puts them into a Result, and the text of the returned error is compared in full,
 * so a changed word in a message breaks its case. The table also covers how problem texts are
 * shortened to one line, since RunOutcome passes them through ProblemLine.
 */
#include "cmd/kelvatrix-local/cmd/run_outcome.h"

#include <gtest/gtest.h>

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

// Leaves out what is not given: without a file the problem has no origin, and without a line above
// 0 no location is set. The column is fixed at 14, which is why expected texts read "a.go:3:14".
std::shared_ptr<model::AnalyzeProblem> Problem(const std::string& message, ProblemSeverity severity,
                                               ProblemCategory category = ProblemCategoryNone,
                                               const std::string& file = "", int64_t line = 0) {
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Message = message;
  p->Severity = severity;
  p->Category = category;
  if (!file.empty()) {
    p->Origin.File = std::make_shared<model::ProjectFile>();
    p->Origin.File->Path = file;
  }
  if (line > 0) p->Location = {{file, line, 14}, {file, line, 14}};
  return p;
}

std::shared_ptr<model::ProjectFile> File(const std::string& path) {
  auto f = std::make_shared<model::ProjectFile>();
  f->Path = path;
  return f;
}

TEST(RunOutcome, FromTheProblemsAndFilesOfTheResult) {
  struct Case {
    std::string name;
    std::vector<std::string> files;
    std::vector<std::shared_ptr<model::AnalyzeProblem>> problems;
    bool filtered;
    std::string want;  // "" for success
  };
  // In the two-file case both problems block, so the first is shown and the count reads 2 - 1 = 1
  // more, while the newline and tab inside its message fold to one space. The failed Maven goal is
  // taken apart into failure, program and last word: "exit status 1", "mvn" and
  // "dependency:sources". In the last case the run has no file but its problem names b.go, so the
  // filter message wins over the problem.
  const std::vector<Case> cases = {
      {"every file analysed", {"a.go"}, {}, false, ""},
      {"a function the translator refuses is a result",
       {"a.go"},
       {Problem("Internal error: unknown type T", ProblemSeverityError, ProblemCategoryNone, "a.go"),
        Problem("F at line 3: unsupported generic function", ProblemSeverityUnsupported, ProblemCategorySourceCode, "a.go"),
        Problem("uncaught java.lang.IllegalArgumentException", ProblemSeverityCritical),
        Problem("cannot resolve a library", ProblemSeverityError, ProblemCategorySourceCodeDependency, "a.go")},
       false,
       ""},
      {"the only file cannot be parsed",
       {"a.go"},
       {Problem("missing ',' in parameter list", ProblemSeverityError, ProblemCategorySourceCode, "a.go", 3)},
       false,
       "analyzed none of the 1 source files: a.go:3:14: missing ',' in parameter list"},
      {"one of two files cannot be type-checked",
       {"a.go", "b.go"},
       {Problem("could not import x (cannot find package \"x\" in any of:\n\t/r/x (from $GOROOT))", ProblemSeverityError,
                ProblemCategorySourceCode, "b.go", 3),
        Problem("undefined: y", ProblemSeverityError, ProblemCategorySourceCode, "b.go", 7)},
       false,
       "b.go:3:14: could not import x (cannot find package \"x\" in any of: /r/x (from $GOROOT)) (and 1 more errors "
       "that block a full analysis)"},
      {"a test file that cannot be written",
       {"a.go"},
       {Problem("Internal error: open /w/a_test.go: permission denied:\n\"a.go\"\nStacktrace: f\n\t+0x1",
                ProblemSeverityError, ProblemCategoryUser)},
       false,
       "Internal error: open /w/a_test.go: permission denied"},
      {"a missing tool", {"a.go"},
       {Problem("exec: \"go\": executable file not found in $PATH", ProblemSeverityError, ProblemCategoryProject)}, false,
       "go is not on PATH: install it, or put the directory that holds it on PATH"},
      {"a language that failed before it listed its files", {},
       {Problem("internal error: exec: \"mvn\": executable file not found in $PATH:\n[]string{\"mvn\"}",
                ProblemSeverityInternal)},
       false, "analyzed no source file: mvn is not on PATH: install it, or put the directory that holds it on PATH"},
      {"a failed Maven goal", {},
       {Problem("Internal error: exit status 1:\n[]string{\"mvn\", \"--file\", \"/w/pom.xml\", \"dependency:sources\"}\n"
                "Stacktrace: f",
                ProblemSeverityInternal)},
       false, "analyzed no source file: mvn dependency:sources failed: exit status 1"},
      {"an empty workspace", {}, {}, false, "found no source files to analyze in /w"},
      {"filters that match nothing", {}, {}, true, "no source file matches the filters"},
      {"filters that match nothing beside a broken file", {},
       {Problem("missing ',' in parameter list", ProblemSeverityError, ProblemCategorySourceCode, "b.go")}, true,
       "no source file matches the filters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::Result result;
    for (const auto& path : c.files) result.Files.push_back(File(path));
    result.Problems = c.problems;
    Error err = RunOutcome(result, {"/w", c.filtered});
    if (c.want.empty()) {
      // The streamed text is evaluated just when the comparison fails, so a null err is not
      // dereferenced on success.
      EXPECT_EQ(err, nullptr) << err->Text();
      continue;
    }
    // Ends the test on null, since the next check reads through err.
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->Text(), c.want);
    EXPECT_TRUE(IsRunOutcome(err));
  }
  // An ordinary error must not pass for an outcome, else HandleFatalError would send no report for
  // it.
  EXPECT_FALSE(IsRunOutcome(NewError("x")));
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
