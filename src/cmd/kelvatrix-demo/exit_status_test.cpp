// What a script and a user learn from a run: its exit status and the first line it
// prints (and the "ERROR:" line that says why it failed), for runs that did their
// job, runs that did not, and the user's own mistakes, through the program itself
// with the real go, mvn and solver.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using namespace testing;

using Files = std::map<std::string, std::string>;

// One comparison gives two paths, for example a = 4 returns 1 and a = 3 returns 2, which is why a
// case below expects "computed 2 unit tests" for F.
const std::string kBranch = "func F(a int) int {\n\tif a > 3 {\n\t\treturn 1\n\t}\n\treturn 2\n}\n";

// With the project directory as GOPATH, the folder src/p is the package p. It imports nothing.
const Files kGopath = {{"src/p/p.go", "package p\n\n" + kBranch}};
// Unlike the package above, this one imports a standard package, and its case expects a run
// without go on PATH to fail.
const Files kImportsErrors = {
    {"src/p/p.go", "package p\n\nimport \"errors\"\n\nfunc F(a int) error {\n\tif a > 3 {\n\t\treturn "
                   "errors.New(\"big\")\n\t}\n\treturn nil\n}\n"}};
const Files kSyntaxError = {{"src/p/p.go", "package p\n\nfunc F(a int int {\n}\n"}};
const Files kModule = {
    {"go.mod", "module example.com/shop\n\ngo 1.21\n"},
    {"inventory/i.go", "package inventory\n\n" + kBranch},
    {"shop/s.go",
     "package shop\n\nimport \"example.com/shop/inventory\"\n\nfunc Total(a int) int {\n\treturn inventory.F(a) + 1\n}\n"}};
const Files kGenerics = {
    {"src/p/p.go", "package p\n\nfunc Max[T int | float64](a, b T) T {\n\tif a > b {\n\t\treturn a\n\t}\n\treturn b\n}\n\n"
                   "type Box[T any] struct{ v T }\n\nfunc (b Box[T]) Get() T {\n\treturn b.v\n}\n\n"
                   "type S struct{ xs []int }\n\nfunc (s S) N() int {\n\tn := 0\n\tfor range s.xs {\n\t\tn++\n\t}\n"
                   "\treturn n\n}\n\n" +
                       kBranch}};
// The mark %PARENT% stands at the start of a line with no line break of its own, so text put in
// its place must end with one.
const std::string kPom =
    "<project xmlns=\"http://maven.apache.org/POM/4.0.0\">\n  <modelVersion>4.0.0</modelVersion>\n%PARENT%"
    "  <groupId>com.acme</groupId>\n  <artifactId>calc</artifactId>\n  <version>1.0</version>\n"
    "  <properties>\n    <maven.compiler.source>17</maven.compiler.source>\n"
    "    <maven.compiler.target>17</maven.compiler.target>\n  </properties>\n</project>\n";
const std::string kCalc =
    "package com.acme;\n\npublic class Calc {\n  public static int max(int a, int b) {\n    if (a > b) {\n"
    "      return a;\n    }\n    return b;\n  }\n}\n";

std::string Pom(const std::string& parent) {
  // Works on a copy, so the template keeps its mark for the next call. The 8 is the length of
  // "%PARENT%"; an empty parent leaves a POM without one.
  std::string pom = kPom;
  pom.replace(pom.find("%PARENT%"), 8, parent);
  return pom;
}

class ExitStatus : public ProgramTest {
 protected:
  // GoogleTest makes a new fixture object for each test, so tests do not see each other's project
  // files.
  TemporaryDirectory project;
};

struct Case {
  std::string name;
  Files files;
  // The arguments; "@" stands for the project directory.
  std::vector<std::string> args;
  // Variables as NAME=value. An entry starting with "HOME=" changes how the program is started, as
  // the loop below shows.
  std::vector<std::string> env;
  int status;
  // The first line on standard error; an "ERROR: " line then holds `error`.
  std::string firstLine;
  // Compared as a prefix, so a message may go on with text that depends on the machine. Empty
  // means that no error line may appear at all.
  std::string error;
  // Texts that must appear on standard error.
  std::vector<std::string> logged = {};
};

TEST_F(ExitStatus, RunsEndWithAStatusThatSaysWhetherTheyDidTheirJob) {
  const std::string dir = project.Path();
  const std::string gopath = "GOPATH=" + dir;
  // A plain file where some cases need a directory: making a directory at or below it fails with
  // "not a directory" whatever the user's rights. The loop's cleanup leaves it in place for all
  // cases.
  ASSERT_EQ(osutils::WriteFileAtomically(dir + "/cache-file", "x", 0600), nullptr);
  // The program prints the workspace with a slash at its end, so cases in a subfolder append
  // "src/p/".
  const std::string analyzing = "Analyzing workspace " + dir + "/";
  // Where the first line is the analyzing line, the run got as far as the workspace before it
  // failed or finished. Where it is an "ERROR: " line, nothing else came before it, and the text
  // is given twice: with the prefix as the first line and without it as the error. Refused
  // functions alone do not fail a run: the generics case ends with status 0 because F was
  // computed.
  const std::vector<Case> cases = {
      {"a GOPATH package", kGopath, {"ut", "--workspace", "@/src/p"}, {gopath, "GO111MODULE=off"}, 0, analyzing + "src/p/", ""},
      {"no go on PATH", kImportsErrors, {"ut", "--workspace", "@/src/p"}, {gopath, "GO111MODULE=off", "PATH=/usr/bin:/bin"}, 1,
       analyzing + "src/p/",
       "analyzed none of the 1 source files: go is not on PATH: install it, or put the directory that holds it on PATH"},
      {"a syntax error", kSyntaxError, {"ut", "--workspace", "@/src/p"}, {gopath, "GO111MODULE=off"}, 1, analyzing + "src/p/",
       "analyzed none of the 1 source files: p.go:3:14: missing ',' in parameter list"},
      {"an empty directory", {}, {"ut", "--workspace", "@"}, {}, 1, analyzing,
       "found no source files to analyze in " + dir},
      {"a filter that matches nothing", kGopath, {"ut", "--workspace", "@/src/p", "nothing.go"}, {gopath, "GO111MODULE=off"},
       1, analyzing + "src/p/", "no source file matches the filters"},
      {"the dependency cache is a file", kGopath, {"ut", "--workspace", "@/src/p"},
       {gopath, "GO111MODULE=off", "KELVATRIX_CACHE_PATH=" + dir + "/cache-file"}, 1, analyzing + "src/p/",
       "analyzed no source file: Internal error: mkdir " + dir + "/cache-file: not a directory"},
      {"a Go module whose packages import each other", kModule, {"ut", "--workspace", "@"}, {}, 1, analyzing,
       "shop/s.go:3:8: could not import example.com/shop/inventory (cannot find package \"example.com/shop/inventory\" in "
       "any of: ",
       {dir + "/ holds a Go module (go.mod): kelvatrix reads Go projects in GOPATH layout, so a package that imports "
            "another package of the module is not found. From the module's folder, ",
        "mkdir -p $d/src/example.com/shop && cp -r . $d/src/example.com/shop && cd $d && GO111MODULE=off kelvatrix && "
        "cd $d/src/example.com/shop && find . -name '*_kelvatrix_test.go' -exec cp --parents {} $m \\; && cd $m && "
        "go get github.com/stretchr/testify/assert && go test ./...\n"}},
      {"generic functions and an uncovered construct are refused one by one", kGenerics, {"ut", "--workspace", "@/src/p"},
       {gopath, "GO111MODULE=off"}, 0, analyzing + "src/p/", "",
       {"p.go:3:1: unsupported: Max at line 3: unsupported generic function (generics are not translated)\n",
        "p.go:10:1: unsupported: Box at line 10: unsupported generic type (generics are not translated)\n",
        "p.go:12:1: unsupported: Get at line 12: unsupported method of a generic type (generics are not translated)\n",
        "p.go:18:1: unsupported: N at line 18: unsupported construct: coverageStructureOfNode: unknown Go AST node "
        "*ast.SelectorExpr\n",
        "p.go: p.F: computed 2 unit tests\n"}},
      {"skeletons of a file that cannot be parsed", kSyntaxError, {"uts", "--workspace", "@/src/p"},
       {gopath, "GO111MODULE=off"}, 1, analyzing + "src/p/",
       "p.go:3:14: missing ',' in parameter list (and 1 more errors that block a full analysis)"},
      {"symbols of a file that cannot be parsed", kSyntaxError, {"symbols", "--workspace", "@/src/p"},
       {gopath, "GO111MODULE=off"}, 1, "ERROR: analyzed none of the 1 source files: p.go:3:14: missing ',' in parameter list",
       "analyzed none of the 1 source files: p.go:3:14: missing ',' in parameter list"},
      {"run without an entry point", kGopath, {"run", "--workspace", "@/src/p"}, {gopath, "GO111MODULE=off"}, 1,
       "ERROR: error: program entry point not found: run explores a program from its one entry point (a Go func main "
       "in package main, a Java main method); filter the files so that exactly one is among them",
       "error: program entry point not found: run explores a program from its one entry point (a Go func main in "
       "package main, a Java main method); filter the files so that exactly one is among them"},
      {"an encoding that does not exist", kGopath, {"ut", "--workspace", "@/src/p", "--output=jsn"}, {}, 1,
       "ERROR: Invalid value `jsn' for option `--output'. Allowed values are: go, json or none",
       "Invalid value `jsn' for option `--output'. Allowed values are: go, json or none"},
      {"a missing workspace", {}, {"ut", "--workspace", "@/missing"}, {}, 1,
       "ERROR: the workspace \"" + dir + "/missing\" does not exist: give --workspace the project's directory",
       "the workspace \"" + dir + "/missing\" does not exist: give --workspace the project's directory"},
      {"a file as workspace", kGopath, {"symbols", "--workspace", "@/src/p/p.go"}, {}, 1,
       "ERROR: the workspace \"" + dir + "/src/p/p.go\" is not a directory: give --workspace the project's directory",
       "the workspace \"" + dir + "/src/p/p.go\" is not a directory: give --workspace the project's directory"},
      {"a language that does not exist", kGopath, {"test", "--language", "go", "--workspace", "@/src/p"}, {}, 1,
       "ERROR: unknown language \"go\"; known: golang, java, typescript, ruby",
       "unknown language \"go\"; known: golang, java, typescript, ruby"},
      {"a language that does not exist, for a command that ignores it", kGopath,
       {"ut", "--language", "go", "--workspace", "@/src/p"}, {}, 1,
       "ERROR: unknown language \"go\"; known: golang, java, typescript, ruby",
       "unknown language \"go\"; known: golang, java, typescript, ruby"},
      {"no home", {}, {"--version"}, {"HOME="}, 1, "",
       "neither $XDG_CONFIG_HOME nor $HOME are defined: set HOME, or give --share-path a directory for kelvatrix's "
       "assets and caches"},
      {"a home where no directory can be made", {}, {"--version"}, {"HOME=" + dir + "/cache-file/home"}, 1, "",
       "cannot create the share directory \"" + dir + "/cache-file/home/.config/kelvatrix\": mkdir " + dir +
           "/cache-file: not a directory; make its parent writable, or give --share-path a writable directory"},
      {"test-runner passes the wrapped command's options on", {}, {"test-runner", "sh", "-c", "echo \"$@\" >&2", "sh", "-B",
       "test"}, {}, 0, "-B test", ""},
      {"test-runner fails with its command", {}, {"test-runner", "sh", "-c", "exit 3"}, {}, 1, "ERROR: exit status 3",
       "exit status 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory, so the sources of the case before are removed; otherwise the
    // empty directory case, for one, would find files to analyze.
    fs::remove_all(dir + "/src");
    for (const char* f : {"go.mod", "inventory", "shop"}) fs::remove_all(dir + "/" + f);
    WriteFiles(dir, c.files);
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
      // Only a leading "@" is replaced: "@/src/p" becomes the project path plus "/src/p", and "@"
      // alone the project path. The "$@" inside the shell command of the test-runner case is
      // passed on untouched.
      args.push_back(a.starts_with("@") ? dir + a.substr(1) : a);
    }
    // A case with a HOME of its own runs without the test's (an empty one stands for none).
    std::vector<std::string> env;
    bool ownHome = false;
    for (const std::string& e : c.env) {
      ownHome = ownHome || e.starts_with("HOME=");
      // "HOME=" is left out instead of being passed as an empty value, so the program sees no HOME
      // at all.
      if (e != "HOME=") env.push_back(e);
    }
    env.push_back("PATH=/usr/bin:/bin");
    ProgramRun r = ownHome ? testing::RunProgram(args, env, io) : Run(args, c.env);
    EXPECT_EQ(r.Status, c.status) << r.Stderr;
    // Cases with an empty first line make no claim about it; the error line is still checked.
    if (!c.firstLine.empty()) {
      EXPECT_EQ(FirstLine(r.Stderr), c.firstLine) << r.Stderr;
    }
    // substr cuts the actual line to the length of the expected text. For "could not import ... in
    // any of: " this leaves out the searched directories.
    EXPECT_EQ(ErrorLine(r.Stderr).substr(0, c.error.size()), c.error) << r.Stderr;
    // An empty expected error matches any line in the prefix comparison above, so the absence of
    // an error line needs its own check.
    if (c.error.empty()) {
      EXPECT_EQ(ErrorLine(r.Stderr), "") << r.Stderr;
    }
    // These texts may stand anywhere on standard error and in any order.
    for (const std::string& text : c.logged) EXPECT_NE(r.Stderr.find(text), std::string::npos) << text << r.Stderr;
    // The user's mistakes and the run's failures come without this program's stack.
    EXPECT_EQ(r.Stderr.find("Stacktrace"), std::string::npos) << r.Stderr;
    // Standard error is no terminal: the feedback line has no colour.
    EXPECT_EQ(r.Stderr.find('\x1b'), std::string::npos) << r.Stderr;
  }
}

// Covers two ways in which Maven fails a run: first it cannot be found, then it is found but its
// goal fails. Both must end with status 1 and one line that names the cause.
TEST_F(ExitStatus, ARunThatCannotRunMavenSaysSo) {
  WriteFiles(project.Path(), {{"pom.xml", Pom("")}, {"src/main/java/com/acme/Calc.java", kCalc}});
  // Only go and java: no mvn anywhere on PATH.
  TemporaryDirectory bin;
  for (const char* tool : {"java", "javac"}) {
    std::error_code ec;
    fs::create_symlink(fs::canonical("/usr/bin/" + std::string(tool), ec), bin / tool);
  }
  // PATH is replaced by the directory of links alone, so a Maven installed on the machine does not
  // help.
  ProgramRun r = Run({"ut", "--workspace", project.Path()}, {"PATH=" + bin.Path()});
  EXPECT_EQ(r.Status, 1) << r.Stderr;
  EXPECT_EQ(ErrorLine(r.Stderr), "analyzed no source file: mvn is not on PATH: install it, or put the directory that "
                                 "holds it on PATH")
      << r.Stderr;

  // A parent POM that no repository has: the failed Maven goal is named.
  WriteFiles(project.Path(), {{"pom.xml", Pom("  <parent>\n    <groupId>com.acme.absent</groupId>\n    <artifactId>none"
                                              "</artifactId>\n    <version>9.9.9</version>\n  </parent>\n")}});
  // This run gets no PATH of its own, so mvn is found and starts, and then fails on the parent
  // that it cannot resolve. Calc.java is still there from the first part; only the POM was
  // rewritten.
  r = Run({"ut", "--workspace", project.Path()});
  EXPECT_EQ(r.Status, 1) << r.Stderr;
  EXPECT_EQ(ErrorLine(r.Stderr), "analyzed no source file: mvn dependency:sources failed: exit status 1") << r.Stderr;
}

TEST_F(ExitStatus, TestWithoutTheCoveragePluginNamesIt) {
  // The POM is valid but declares no plugins, so the coverage goal in the Maven command has
  // nothing to run it.
  WriteFiles(project.Path(),
             {{"pom.xml", Pom("")},
              {"src/main/java/com/acme/Calc.java", kCalc},
              {"src/test/java/com/acme/CalcTest.java", "package com.acme;\n\npublic class CalcTest {\n}\n"}});
  ProgramRun r = Run({"test", "--language", "java", "--workspace", project.Path()});
  EXPECT_EQ(r.Status, 1) << r.Stderr;
  // The message goes on over several lines; the error line ends at "last lines:", and Maven's
  // output is checked separately below.
  EXPECT_EQ(ErrorLine(r.Stderr),
            "\"mvn clean compile test-compile clover:setup test\" failed with exit status 1: the project's POM does not declare the "
            "OpenClover plugin org.openclover:clover-maven-plugin, which measures the coverage of its tests; add it "
            "to the POM's build plugins; Maven's last lines:")
      << r.Stderr;
  // Maven's own lines follow as lines, without colours.
  EXPECT_NE(r.Stderr.find("\n[INFO] BUILD FAILURE\n"), std::string::npos) << r.Stderr;
  // An escape character would mean that colour codes from Maven's output had been copied into the
  // message.
  EXPECT_EQ(r.Stderr.find('\x1b'), std::string::npos) << r.Stderr;
}

// An error of the program itself keeps its stack trace for those who ask for it.
TEST_F(ExitStatus, StackTracesOnlyWithDebugOrInTheLogFile) {
  // Linting Java is answered with a "not yet been implemented" error, which gives an internal
  // error without any project files.
  const std::vector<std::string> lint = {"lint", "--language", "java", "--workspace", project.Path()};
  ProgramRun plain = Run(lint);
  EXPECT_EQ(plain.Status, 1);
  // Compared as a whole, so neither a stack trace nor any other line may appear.
  EXPECT_EQ(plain.Stderr, "ERROR: Internal error: functionality not yet been implemented:\n\"java\"\n");

  std::vector<std::string> debug = lint;
  debug.push_back("--debug");
  ProgramRun traced = Run(debug);
  EXPECT_EQ(traced.Status, 1);
  // The same message as in the plain run, now followed directly by the trace.
  EXPECT_NE(traced.Stderr.find("ERROR: Internal error: functionality not yet been implemented:\n\"java\"\nStacktrace: "),
            std::string::npos)
      << traced.Stderr;

  std::vector<std::string> logged = lint;
  logged.insert(logged.end(), {"--log-path", io / "log"});
  ProgramRun toFile = Run(logged);
  EXPECT_EQ(toFile.Status, 1);
  // Logging to a file must not change what the user sees: the trace goes to the file only.
  EXPECT_EQ(toFile.Stderr, plain.Stderr);
  EXPECT_NE(testing::Slurp(io / "log").find("ERROR: Internal error: functionality not yet been implemented:\n\"java\"\n"
                                            "Stacktrace: "),
            std::string::npos);
}

TEST_F(ExitStatus, AReadOnlyHomeIsOneLine) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  // 0500 lets the owner read and enter the directory but create nothing in it.
  ASSERT_EQ(::chmod(home.Path().c_str(), 0500), 0);
  ProgramRun r = Run({"--version"});
  // Write permission is restored before the results are checked, so a failed check does not leave
  // behind a directory whose contents cannot be removed.
  ASSERT_EQ(::chmod(home.Path().c_str(), 0700), 0);
  EXPECT_EQ(r.Status, 1);
  // Only the beginning is compared, because the rest of the line gives the reason of the failure.
  EXPECT_TRUE(ErrorLine(r.Stderr).starts_with("cannot create the share directory \"" + home / ".config/kelvatrix\": "))
      << r.Stderr;
}

// An editor's configuration puts root options before the command word; the server
// then speaks on standard output, and an exit without shutdown ends with status 1.
TEST_F(ExitStatus, TheLanguageServerStartsAfterRootOptionsAndEndsAsTheProtocolAsks) {
  // Builds one message of the language server protocol: a header with the body's length in bytes,
  // an empty line, then the body. The exit message below has 33 bytes and so gets "Content-Length:
  // 33".
  auto frame = [](const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; };
  const std::string ping = frame(R"({"jsonrpc":"2.0","id":1,"method":"kelvatrix/ping"})");
  // A request whose id is null is answered with an "invalid request" error, and the server must go
  // on to handle the shutdown after it.
  const std::string nullId = frame(R"({"jsonrpc":"2.0","id":null,"method":"kelvatrix/ping"})");
  const std::string exit = frame(R"({"jsonrpc":"2.0","method":"exit"})");
  const std::string shutdown = frame(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
  struct ServerCase {
    std::string name, input;
    int status;
  };
  for (const ServerCase& c : {ServerCase{"exit after shutdown", ping + nullId + shutdown + exit, 0},
                              ServerCase{"exit without shutdown", ping + exit, 1}}) {
    SCOPED_TRACE(c.name);
    const std::string input = io / "input";
    // The whole conversation is written beforehand and given to the server as its input, so the
    // test does not have to wait for one answer before sending the next message.
    ASSERT_EQ(osutils::WriteFileAtomically(input, c.input, 0600), nullptr);
    ProgramRun r = testing::WaitProgram(Start({"--debug", "language-server"}, {}, "", input), io);
    EXPECT_EQ(r.Status, c.status) << r.Stderr;
    // Both cases must answer the ping, which shows that the server was working before it ended
    // with either status.
    EXPECT_NE(r.Stdout.find(R"({"jsonrpc":"2.0","id":1,"result":"pong"})"), std::string::npos) << r.Stdout;
    // The feedback line of the analyzing commands must not appear when the server runs.
    EXPECT_EQ(r.Stderr.find("Analyzing workspace"), std::string::npos) << r.Stderr;
    if (c.status == 1) {
      EXPECT_EQ(ErrorLine(r.Stderr), "received an \"exit\" notification without a preceding \"shutdown\" request")
          << r.Stderr;
    } else {
      EXPECT_NE(r.Stdout.find(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"JSON RPC invalid request"}})"),
                std::string::npos)
          << r.Stdout;
    }
  }
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
