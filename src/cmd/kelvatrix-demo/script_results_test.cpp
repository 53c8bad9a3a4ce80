// What a script sees of the commands, run as the program with the real solver and go:
// exit status, standard output and standard error, and the generated tests kept by
// filtered runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Runs the built program as a script would and checks exit status, standard output and standard
// error apart. The first test walks a table of command lines over small Go projects laid out in a
// temporary directory, each case with its own check of the two streams. The second runs the test
// generator twice on one package, the second time with a filter on one function, and compares the
// generated test file before and after.
const char* const kSource =
    "package p\n\nfunc F(a int) int {\n\tif a > 3 {\n\t\treturn 1\n\t}\n\treturn 2\n}\n\n"
    "func G(b bool) bool {\n\treturn !b\n}\n";

// The top-level function of that name with its body, as the file holds it.
std::string FunctionText(const std::string& file, const std::string& name) {
  // The parenthesis keeps a longer name with the same beginning from matching.
  std::size_t begin = file.find("func " + name + "(");
  if (begin == std::string::npos) return "";
  // Go formatting puts only a top-level closing brace at the start of a line, so the first such
  // brace ends the function; nested ones are indented.
  std::size_t end = file.find("\n}\n", begin);
  // The 3 takes in the newline, the brace and the newline after it. A function without that ending
  // gives the empty text, as a missing one does.
  return end == std::string::npos ? "" : file.substr(begin, end + 3 - begin);
}

class ScriptResults : public ProgramTest {
 protected:
  // Whether python3's json module reads the text as one document.
  bool ParsesAsJSON(const std::string& text) {
    // The text goes through a file, so its quotes and newlines never meet the shell.
    EXPECT_EQ(osutils::WriteFileAtomically(io / "document", text, 0600), nullptr);
    // A parse error, or text after the document, makes python3 print a traceback, which the merged
    // streams put before the status line. The comparison with the whole output then fails.
    return RunShell("python3 -c 'import json,sys; json.load(sys.stdin)' < " + ShellQuote(io / "document") +
                    " 2>&1; echo status $?")
               .Output == "status 0\n";
  }
  TemporaryDirectory project;
};

TEST_F(ScriptResults, StatusAndStreamsOfEachCommand) {
  WriteFiles(project / "module", {{"go.mod", "module example.com/p\n\ngo 1.19\n"}, {"x.go", kSource}});
  // There is no go.mod here, which the last case depends on.
  WriteFiles(project / "gopath", {{"q.go", "package q\n\nfunc Add(a, b int) int {\n\treturn a + b\n}\n"},
                                  {"q_test.go", "package q\n\nimport \"testing\"\n\nfunc TestAdd(t *testing.T) {\n"
                                                "\tif Add(1, 2) != 3 {\n\t\tt.Fail()\n\t}\n}\n"}});
  WriteFiles(project.Path(), {{"file", "x"}});
  const std::string module = project / "module";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::function<void(const ProgramRun&)> check;
  };
  // The checks capture by reference, which holds because the loop below calls them before this
  // test returns.
  const std::vector<Case> cases = {
      {"json alone on standard output",
       {"ut", "--workspace", module, "--output", "json"},
       0,
       [&](const ProgramRun& r) {
         EXPECT_TRUE(ParsesAsJSON(r.Stdout)) << r.Stdout;
         EXPECT_TRUE(r.Stdout.starts_with("{\"Project\":")) << r.Stdout;
         EXPECT_TRUE(r.Stderr.ends_with(feedback)) << r.Stderr;
         // With an encoding chosen, the summary that a plain run logs is absent from standard
         // error too.
         EXPECT_EQ(r.Stderr.find("Analyzed "), std::string::npos) << r.Stderr;
       }},
      {"go alone on standard output",
       {"ut", "--workspace", module, "--output", "go"},
       0,
       [&](const ProgramRun& r) {
         EXPECT_TRUE(r.Stdout.starts_with("model.Result{\n    Project: &model.Project{\n")) << r.Stdout;
         EXPECT_TRUE(r.Stdout.ends_with("}\n")) << r.Stdout;
         EXPECT_EQ(r.Stdout.find(feedback), std::string::npos);
         EXPECT_TRUE(r.Stderr.ends_with(feedback)) << r.Stderr;
       }},
      {"no encoding: summary and feedback in the log, nothing on standard output",
       {"ut", "--workspace", module},
       0,
       [&](const ProgramRun& r) {
         EXPECT_EQ(r.Stdout, "");
         EXPECT_TRUE(r.Stderr.ends_with(feedback)) << r.Stderr;
         // The module's one source file, x.go, gives the 1 out of 1.
         EXPECT_NE(r.Stderr.find("Analyzed 1 out of 1 source files\nHad 0 errors that block a full analysis\n"),
                   std::string::npos)
             << r.Stderr;
       }},
      {"symbols on a missing workspace",
       {"symbols", "--workspace", project / "missing"},
       1,
       [&](const ProgramRun& r) {
         EXPECT_EQ(r.Stdout, "");
         // Comparing the whole stream also rules out a stack trace or further log lines around the
         // message.
         EXPECT_EQ(r.Stderr, "ERROR: the workspace \"" + project / "missing" +
                                 "\" does not exist: give --workspace the project's directory\n");
       }},
      {"symbols on a file",
       {"symbols", "--workspace", project / "file"},
       1,
       [&](const ProgramRun& r) {
         EXPECT_EQ(r.Stdout, "");
         EXPECT_EQ(r.Stderr, "ERROR: the workspace \"" + project / "file" +
                                 "\" is not a directory: give --workspace the project's directory\n");
       }},
      {"test on a project without go.mod",
       {"test", "--language", "golang", "--workspace", project / "gopath"},
       0,
       [&](const ProgramRun& r) {
         EXPECT_NE(r.Stdout.find("--- PASS: TestAdd"), std::string::npos) << r.Stdout << r.Stderr;
         EXPECT_EQ(r.Stderr.find("ERROR"), std::string::npos) << r.Stderr;
       }},
  };
  for (const Case& c : cases) {
    // Names the case in each failure, including those raised inside its check.
    SCOPED_TRACE(c.name);
    ProgramRun r = Run(c.args);
    EXPECT_EQ(r.Status, c.status) << r.Stderr;
    c.check(r);
  }
}

// A GOPATH project, so that go test finds testify in the build's testing GOPATH.
TEST_F(ScriptResults, FilteredRunKeepsTheTestsOfTheOtherFunctions) {
  const std::string dir = project / "src/p";
  WriteFiles(dir, {{"x.go", kSource}});
  // The project comes first in the list, and its src/p directory makes the package's import path
  // p.
  const std::string gopath = project.Path() + ":" + KVX_GO_TESTING_GOPATH;
  const std::vector<std::string> env = {"GOPATH=" + gopath, "GO111MODULE=off"};
  ProgramRun all = Run({"ut", "--workspace", dir}, env);
  ASSERT_EQ(all.Status, 0) << all.Stderr;
  // Read now, because the filtered run writes to the same file.
  const std::string before = Slurp(dir + "/x_kelvatrix_test.go");
  const std::string g = FunctionText(before, "TestKelvatrixG");
  // An empty text here would let the later comparison pass with G's test missing from both files.
  ASSERT_NE(g, "") << before;
  ASSERT_NE(FunctionText(before, "TestKelvatrixF"), "") << before;

  // F changes, so its new tests differ from the old ones.
  WriteFiles(dir, {{"x.go", std::string(kSource).replace(std::string(kSource).find("a > 3"), 5, "a > 7")}});
  // The part before the colons picks the file, and the anchored pattern after them picks F alone.
  ProgramRun one = Run({"ut", "--workspace", dir, "x.go::^F$"}, env);
  ASSERT_EQ(one.Status, 0) << one.Stderr;
  const std::string after = Slurp(dir + "/x_kelvatrix_test.go");
  EXPECT_EQ(FunctionText(after, "TestKelvatrixG"), g) << after;
  // F now branches at 7, so 8 is the smallest input that enters the branch, as 4 was for the old
  // bound of 3.
  EXPECT_NE(FunctionText(after, "TestKelvatrixF").find("A: 8,"), std::string::npos) << after;
  // G has no parameter a, so an A of 4 could only be left over from F's old tests.
  EXPECT_EQ(after.find("A: 4,"), std::string::npos) << after;
  // The kept and the new tests must also compile together in one file and pass against the changed
  // source.
  std::string test = testing::GoTestInGopath(dir, gopath, home.Path());
  EXPECT_TRUE(test.ends_with("status 0\n")) << test;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
