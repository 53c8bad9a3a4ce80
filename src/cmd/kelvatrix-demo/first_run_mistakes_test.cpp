// The mistakes a new user makes on the first runs, through the program itself: a
// mistyped command, help of one command, output piped on, no mvn, the wrong folder.
// Each ends in one clear line and the status that says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Declares no dependencies. That is enough for the two tests that use it, since both expect the
// run to stop with status 1. The test about missing libraries builds its own pom.
const std::string kPom =
    "<project xmlns=\"http://maven.apache.org/POM/4.0.0\">\n  <modelVersion>4.0.0</modelVersion>\n"
    "  <groupId>com.acme</groupId>\n  <artifactId>calc</artifactId>\n  <version>1.0</version>\n</project>\n";
const std::string kCalc =
    "package com.acme;\n\npublic class Calc {\n  public static int max(int a, int b) {\n    if (a > b) {\n"
    "      return a;\n    }\n    return b;\n  }\n}\n";

// googletest builds a new fixture object for each test, so every test starts with its own project
// folder and files written by one cannot reach another. Inside a test the folder stays the same
// across loop rounds.
class FirstRunMistakes : public ProgramTest {
 protected:
  TemporaryDirectory project;
};

TEST_F(FirstRunMistakes, CommandWordsThatAreNoCommandsSayWhatIsMeant) {
  // Compared as part of a whole line in the two help cases, so a command added, renamed or
  // reordered in the program has to be changed here too.
  const std::string commands =
      "The commands are: fix, help, language-server, lint, run, symbols, test, test-runner, trace, "
      "unit-test-skeletons, unit-tests, update, version";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string firstLine;  // of standard error
  };
  // The second case puts an option before the word, so the word must be found behind it. `nosuch`
  // is near no command and gets the list alone, while `unit-test` after help gets both the
  // suggestion and the list.
  const std::vector<Case> cases = {
      {{"unit-test"}, 1,
       "ERROR: `unit-test' is neither a command nor a file: did you mean `kelvatrix unit-tests'? (kelvatrix help "
       "lists the commands)"},
      {{"--debug", "symbol"}, 1,
       "ERROR: `symbol' is neither a command nor a file: did you mean `kelvatrix symbols'? (kelvatrix help lists the "
       "commands)"},
      {{"help", "nosuch"}, 1, "ERROR: unknown command `nosuch'. " + commands},
      {{"help", "unit-test"}, 1, "ERROR: unknown command `unit-test': did you mean `unit-tests'? " + commands},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // The project folder is still empty here, so none of these words can be taken for a file of
    // it.
    ProgramRun r = Run(c.args, {}, project.Path());
    EXPECT_EQ(r.Status, c.status) << r.Stderr;
    EXPECT_EQ(FirstLine(r.Stderr), c.firstLine) << r.Stderr;
    // A reader on the other end of a pipe must get nothing from a mistyped command.
    EXPECT_EQ(r.Stdout, "");
  }

  // A word that is a file of the folder stays a filter, however near a command.
  WriteFiles(project.Path(), {{"tests/x.txt", "x"}});
  // `tests` is one letter away from `test`, but the folder exists now, so the word is a filter. It
  // holds only x.txt, which is no source file, so the run still ends with status 1, with the
  // message about filters instead of a suggestion.
  ProgramRun filter = Run({"tests"}, {}, project.Path());
  EXPECT_EQ(filter.Status, 1) << filter.Stderr;
  EXPECT_TRUE(filter.Stderr.ends_with("\nERROR: no source file matches the filters\n")) << filter.Stderr;
}

TEST_F(FirstRunMistakes, HelpOfACommandIsItsOwnHelp) {
  // The first element spells out its type because the element type of a braced list cannot be
  // deduced from nested braces alone; the other two then convert to it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"help", "unit-tests"}, {"help", "ut"}, {"h", "unit-tests"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    ProgramRun help = Run(args);
    ProgramRun own = Run({"unit-tests", "--help"});
    EXPECT_EQ(help.Status, 0) << help.Stderr;
    // The comparison with `own` would also hold if both runs printed the same wrong text, such as
    // the general help, so the usage line is pinned as well.
    EXPECT_TRUE(help.Stdout.starts_with("Usage:\n  kelvatrix [OPTIONS] unit-tests [unit-tests-OPTIONS] [filters...]\n"))
        << help.Stdout;
    EXPECT_EQ(help.Stdout, own.Stdout);
  }
}

TEST_F(FirstRunMistakes, PipedOutputHoldsTheResultAlone) {
  WriteFiles(project.Path(),
             {{"src/p/p.go", "package p\n\nfunc F(a int) int {\n\treturn a\n}\n\nfunc G(a int) int {\n\treturn -a\n}\n"}});
  // The project folder is the GOPATH and the package lies under its src, which lets Go find it
  // with modules off and no go.mod.
  ProgramRun r = Run({"symbols", "--workspace", project / "src/p"}, {"GOPATH=" + project.Path(), "GO111MODULE=off"});
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  // One line each for F and G. A progress or closing message that strayed to standard output would
  // raise the count.
  EXPECT_EQ(std::count(r.Stdout.begin(), r.Stdout.end(), '\n'), 2) << r.Stdout;
  EXPECT_TRUE(r.Stderr.ends_with(feedback)) << r.Stderr;
}

TEST_F(FirstRunMistakes, NoMavenIsOneLineWithoutAStack) {
  WriteFiles(project.Path(), {{"pom.xml", kPom}, {"src/main/java/com/acme/Calc.java", kCalc}});
  TemporaryDirectory bin;
  for (const char* tool : {"java", "javac"}) {
    std::error_code ec;
    // Needs java and javac in /usr/bin. The links are resolved first, so the entries in `bin`
    // point straight at the real programs.
    fs::create_symlink(fs::canonical("/usr/bin/" + std::string(tool), ec), bin / tool);
  }
  // PATH names `bin` alone, so java and javac are found and mvn is not, even on a machine that has
  // it installed.
  ProgramRun r = Run({"ut", "--workspace", project.Path()}, {"PATH=" + bin.Path()});
  EXPECT_EQ(r.Status, 1) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("Stacktrace"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("Internal error"), std::string::npos) << r.Stderr;
  EXPECT_TRUE(r.Stderr.ends_with("\nERROR: analyzed no source file: mvn is not on PATH: install it, or put the "
                                 "directory that holds it on PATH\n"))
      << r.Stderr;
}

TEST_F(FirstRunMistakes, ARunInTheSourcesOfAProjectNamesTheFolderToRunIn) {
  WriteFiles(project.Path(), {{"pom.xml", kPom}, {"src/main/java/com/acme/Calc.java", kCalc}});
  const std::string sources = project / "src/main/java";
  // Three ways to the same workspace: the current folder without a command, the current folder
  // with one, and the folder given by option.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"uts"}, {"ut", "--workspace", sources}}) {
    // An empty argument list has no args[0] to read, so it gets a label of its own.
    SCOPED_TRACE(args.empty() ? "no arguments" : args[0]);
    ProgramRun r = Run(args, {}, sources);
    EXPECT_EQ(r.Status, 1) << r.Stderr;
    EXPECT_EQ(FirstLine(r.Stderr), "ERROR: the workspace \"" + sources + "\" lies in the sources of the project \"" +
                                       project.Path() + "\" (its pom.xml is there), so the tests would be written "
                                       "beside the main classes: run kelvatrix in \"" + project.Path() +
                                       "\", or give --workspace \"" + project.Path() + "\"")
        << r.Stderr;
    // The refusal must come before anything is written into the main sources.
    EXPECT_FALSE(fs::exists(sources + "/com/acme/CalcKelvatrixTest.java"));
  }
}

TEST_F(FirstRunMistakes, TestLibrariesTheBuildFileLacksAreNamed) {
  // Declares JUnit only, so the message has to name the two other libraries and not this one.
  const std::string pom =
      "<project xmlns=\"http://maven.apache.org/POM/4.0.0\">\n  <modelVersion>4.0.0</modelVersion>\n"
      "  <groupId>com.acme</groupId>\n  <artifactId>box</artifactId>\n  <version>1.0</version>\n  <dependencies>\n"
      "    <dependency>\n      <groupId>org.junit.jupiter</groupId>\n      <artifactId>junit-jupiter</artifactId>\n"
      "      <version>5.10.5</version>\n      <scope>test</scope>\n    </dependency>\n  </dependencies>\n</project>\n";
  // An interface parameter (a Mockito mock) and a result without equals (commons-lang3).
  WriteFiles(project.Path(),
             {{"pom.xml", pom},
              {"src/main/java/com/acme/Rates.java", "package com.acme;\n\npublic interface Rates {\n  int rate(int day);\n}\n"},
              {"src/main/java/com/acme/Box.java",
               "package com.acme;\n\npublic class Box {\n  int v;\n\n  public Box(int v) {\n    this.v = v;\n  }\n\n"
               "  public static Box of(Rates r, int day) {\n    if (r.rate(day) > 3) {\n      return new Box(1);\n    }\n"
               "    return new Box(2);\n  }\n}\n"}});
  ProgramRun r = Run({"--code-disable-fetch-dependencies"}, {"KELVATRIX_JAVA_JAR_PATH=" + std::string(kvxJavaJarPath())},
                     project.Path());
  // Missing libraries are a remark on a successful run, not a failure.
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  // The versions are part of the expected text, so raising one in the program means changing it
  // here.
  EXPECT_NE(r.Stderr.find("\nThe written tests import what pom.xml does not declare, so mvn test cannot compile them; "
                          "add org.mockito:mockito-core:5.11.0 (test scope) and org.apache.commons:commons-lang3:3.14.0 "
                          "(test scope) to its dependencies\n"),
            std::string::npos)
      << r.Stderr;
}

// A module already copied into a GOPATH tree: the run belongs at the tree's root.
TEST_F(FirstRunMistakes, AModuleInAGopathTreeNamesTheTreesRoot) {
  // The path below src equals the module path in go.mod.
  const std::string module = project / "src/example.com/shop";
  WriteFiles(module, {{"go.mod", "module example.com/shop\n\ngo 1.21\n"},
                      {"inventory/i.go", "package inventory\n\nfunc F(a int) int {\n\treturn a\n}\n"}});
  ProgramRun r = Run({"symbols"}, {"GO111MODULE=off"}, module);
  // The folder is advice only: the symbols are still listed and the run succeeds.
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find(module + " holds a Go module (go.mod) copied into the GOPATH tree " + project.Path() +
                          ": run kelvatrix in " + project.Path() + " (cd " + project.Path() +
                          " && GO111MODULE=off kelvatrix), the folder that holds src/"),
            std::string::npos)
      << r.Stderr;
}

// The remark that full coverage left loop paths without tests: only with --verbose,
// and only where every branch was a goal both ways (a plain `else if (start)` is, see
// plain_conditions_test.cpp); the side of a switch on which no clause matches is not,
// unless it has a default.
TEST_F(FirstRunMistakes, TheFullCoverageRemarkHoldsWhereItIsMade) {
  // DEFAULT is a placeholder that each case replaces with its own clause.
  const std::string blanks =
      "package com.acme;\n\npublic class Words {\n  public static int count(String s) {\n    int n = 0;\n"
      "    for (int i = 0; i < s.length(); i++) {\n      switch (s.charAt(i)) {\n        case ' ': n++; break;\n"
      "        case '\\t': n += 2; break;\n        DEFAULT\n      }\n    }\n    return n;\n  }\n}\n";
  // Stops after "so ", which leaves the rest of the remark free to change.
  const std::string remark = "com/acme/Words//count: every statement and branch is covered, so ";
  struct Case {
    std::string defaultClause;
    bool remarked;
  };
  // A letter such as 'a' matches neither case label. With the default clause that path is a goal
  // and the remark appears; without it the remark must stay away.
  const std::vector<Case> cases = {{"default: n += 3;", true}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultClause);
    std::string source = blanks;
    // 7 is the length of the placeholder. An empty clause leaves a blank line, which is still
    // valid Java.
    source.replace(source.find("DEFAULT"), 7, c.defaultClause);
    // Clears the source of the round before and whatever was written under src, so the second case
    // starts fresh. In the first round there is nothing to remove, which is no error.
    fs::remove_all(project / "src");
    WriteFiles(project.Path(), {{"src/main/java/com/acme/Words.java", source}});
    ProgramRun r = Run({"--verbose"}, {}, project.Path());
    EXPECT_EQ(r.Status, 0) << r.Stderr;
    // Comparing the two truth values checks presence in one case and absence in the other.
    EXPECT_EQ(r.Stderr.find(remark) != std::string::npos, c.remarked) << r.Stderr;
  }
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
