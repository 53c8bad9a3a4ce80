// What a user reads of a run on projects a little off the beaten track: the exit status
// says whether every source file was read and analysed, the count of errors agrees with
// it, and each problem is one line that names the user's own file, never a dump of this
// program's trees, a stack trace or an address (those go to --debug and --log-path).

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using namespace testing;

using Files = std::map<std::string, std::string>;

constexpr const char* kSources = "src/main/java/com/acme/";

const std::string kBag =
    "package com.acme;\n\nimport java.util.ArrayList;\nimport java.util.List;\n\npublic class Bag {\n"
    "    private final int limit;\n    private List<String> items = new ArrayList<>();\n\n"
    "    public Bag(int limit) {\n        this.limit = limit;\n    }\n\n    public boolean add(String item) {\n"
    "        if (items.size() >= limit) {\n            return false;\n        }\n        items.add(item);\n"
    "        return true;\n    }\n}\n";
const std::string kBox =
    "package com.acme;\n\npublic class Box {\n    private String[][] box = {{\"a1\", \"b2\"}, {\"c3\", \"d4\"}};\n\n"
    "    public String at(int i, int j) {\n        return box[i][j];\n    }\n}\n";
const std::string kRoman =
    "package com.acme;\n\nimport java.util.HashMap;\nimport java.util.Map;\n\npublic class Roman {\n"
    "    private static final Map<Character, Integer> VALUES = new HashMap<>() {{\n        put('I', 1);\n    }};\n\n"
    "    public static int value(char c) {\n        Integer v = VALUES.get(c);\n        if (v == null) {\n"
    "            return 0;\n        }\n        return v;\n    }\n}\n";
// An enum constant with a body of its own.
const std::string kLevel =
    "package com.acme;\n\npublic enum Level {\n    LOW { int weight() { return 1; } };\n\n"
    "    abstract int weight();\n}\n";
const std::string kBroken = "package com.acme;\n\npublic class Broken {\n  public int f( {\n    return 1;\n  }\n}\n";
const std::string kGoRefusals =
    "package p\n\ntype Shape interface{ Area() float64 }\n\ntype Sq struct{ S float64 }\n\n"
    "func (s Sq) Area() float64 { return s.S * s.S }\n\nfunc Total(xs []Shape) float64 {\n\tt := 0.0\n"
    "\tfor _, x := range xs {\n\t\tt += x.Area()\n\t}\n\treturn t\n}\n\nfunc Run(n int) int {\n"
    "\tch := make(chan int, 1)\n\tch <- n\n\treturn <-ch\n}\n\nfunc Defer(n int) (r int) {\n"
    "\tdefer func() { r++ }()\n\treturn n\n}\n";

// The number in "Had N errors", or -1 when no summary was printed.
int ErrorCount(const std::string& text) {
  std::size_t at = text.find("\nHad ");
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + 5));
}

// A line that only a dump of a tree, a record or a stack has.
bool HasDump(const std::string& text) {
  for (const char* mark : {"Stacktrace", "PANIC=", "0x", "*ast.", "modelast.", "&{", "\tdata: "}) {
    if (text.find(mark) != std::string::npos) return true;
  }
  return false;
}

class RunStatusAndLog : public MavenExampleTest {
 protected:
  void SetUp() override {
    if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
    MavenExampleTest::SetUp();
  }
};

struct Case {
  std::string name;
  // Below the project's directory of Java sources, or, for Go, below src/p of a GOPATH.
  Files files;
  std::vector<std::string> args;
  int status;
  // The start of the "ERROR: " line; none when empty.
  std::string error;
  // Texts that must appear on standard error.
  std::vector<std::string> logged = {};
  bool golang = false;
  // What the POM's build says of the tests' directory.
  std::string testSourceDirectory = "";
};

TEST_F(RunStatusAndLog, TheStatusFollowsTheRuleAndEachProblemIsOneLine) {
  std::string big = "package com.acme;\n\npublic class Big {\n";
  for (int i = 0; big.size() <= (std::size_t{8} << 20); ++i) big += "    int f" + std::to_string(i) + " = 1;\n";
  big += "}\n";
  const std::string binary = std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + std::string(2000, '\0') + "class {";
  const std::vector<std::string> ut = {"ut", "--code-disable-fetch-dependencies"};
  const std::vector<Case> cases = {
      {"a test the writer cannot write is a warning of a run that wrote its files", {{"Bag.java", kBag}}, ut, 0, "",
       {"Generated "}},
      {"a Java file with a syntax error", {{"Broken.java", kBroken}}, ut, 1,
       "src/main/java/com/acme/Broken.java:4:16: parse error"},
      {"symbols of a Java file with a syntax error", {{"Broken.java", kBroken}},
       {"symbols"}, 1, "src/main/java/com/acme/Broken.java:4:16: parse error"},
      {"skeletons of a Java file with a syntax error", {{"Broken.java", kBroken}},
       {"uts", "--code-disable-fetch-dependencies"}, 1, "src/main/java/com/acme/Broken.java:4:16: parse error"},
      {"a binary file named .java", {{"Blob.java", binary}}, ut, 1,
       "src/main/java/com/acme/Blob.java: the file holds binary data (NUL bytes), not Java source text"},
      {"a Java file over 8 MiB", {{"Big.java", big}}, ut, 1,
       "src/main/java/com/acme/Big.java: read "},
      {"a tests directory of the POM outside the project", {}, ut, 1,
       "the tests path \"../elsewhere\" lies outside the workspace", {}, false, "../elsewhere"},
      {"a field initializer of arrays and an anonymous subclass give one line per problem, with its place",
       {{"Box.java", kBox}, {"Roman.java", kRoman}, {"Level.java", kLevel}},
       ut,
       0,
       "",
       {"src/main/java/com/acme/Roman.java:7:59: unsupported: unsupported AST node: an anonymous class of a generic "
        "class written with <> at ObjectCreationExpr at 7:59 (in com.acme.Roman.VALUES)\n",
        "src/main/java/com/acme/Level.java:4:5: unsupported: unsupported AST node: EnumConstantDeclaration at 4:5\n"}},
      {"Go constructs that are refused give one line each", {{"p.go", kGoRefusals}}, {"ut"}, 0, "",
       {"p.go:3:1: unsupported: Shape at line 3: unsupported type declaration interface{ Area() float64 }\n",
        "p.go:17:1: unsupported: Run at line 17: unsupported construct: Internal error: unknown type (a channel type)\n"},
       true},
  };
  TemporaryDirectory gopath;
  const std::string pom = Slurp(project / "pom.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = c.golang ? gopath / "src/p" : project / kSources;
    fs::remove_all(project / "src/test");
    WriteFiles(dir, c.files);
    if (!c.testSourceDirectory.empty()) {
      std::string changed = pom;
      changed.replace(changed.find("<build>"), 7,
                      "<build>\n    <testSourceDirectory>" + c.testSourceDirectory + "</testSourceDirectory>");
      WriteFiles(project.Path(), {{"pom.xml", changed}});
    }
    ProgramRun r = c.golang ? Run(c.args, {"GOPATH=" + gopath.Path(), "GO111MODULE=off"}, dir) : Kelvatrix(c.args);
    EXPECT_EQ(r.Status, c.status) << r.Stderr;
    // `symbols` logs nothing: its first line is the error.
    const std::string first = c.args[0] == "symbols" ? "ERROR: " + c.error
                                                     : "Analyzing workspace " + (c.golang ? dir : project.Path()) + "/";
    EXPECT_TRUE(FirstLine(r.Stderr).starts_with(first)) << r.Stderr;
    EXPECT_TRUE(ErrorLine(r.Stderr).starts_with(c.error)) << r.Stderr;
    if (c.error.empty()) {
      EXPECT_EQ(ErrorLine(r.Stderr), "") << r.Stderr;
    }
    // "Had N errors" and the status say the same.
    if (int count = ErrorCount(r.Stderr); count >= 0) {
      EXPECT_EQ(count > 0, r.Status != 0) << r.Stderr;
    }
    for (const std::string& text : c.logged) EXPECT_NE(r.Stderr.find(text), std::string::npos) << text << r.Stderr;
    EXPECT_FALSE(HasDump(r.Stderr)) << r.Stderr;
    // Problems point into the user's files, not into the model of the library.
    EXPECT_EQ(r.Stderr.find("src/java/"), std::string::npos) << r.Stderr;
    for (const auto& [name, content] : c.files) fs::remove(dir + "/" + name);
    WriteFiles(project.Path(), {{"pom.xml", pom}});
  }

  // The dumps are there for those who ask: in the log file, and with --debug.
  WriteFiles(gopath / "src/p", {{"p.go", kGoRefusals}});
  const std::vector<std::string> env = {"GOPATH=" + gopath.Path(), "GO111MODULE=off"};
  ProgramRun logged = Run({"ut", "--log-path", io / "log"}, env, gopath / "src/p");
  EXPECT_EQ(logged.Status, 0) << logged.Stderr;
  EXPECT_FALSE(HasDump(logged.Stderr)) << logged.Stderr;
  EXPECT_NE(Slurp(io / "log").find("not a type:\n\t\"p/Shape\""), std::string::npos) << Slurp(io / "log");
  ProgramRun debug = Run({"--debug", "ut"}, env, gopath / "src/p");
  EXPECT_EQ(debug.Status, 0) << debug.Stderr;
  EXPECT_NE(debug.Stderr.find("not a type:\n\t\"p/Shape\""), std::string::npos) << debug.Stderr;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
