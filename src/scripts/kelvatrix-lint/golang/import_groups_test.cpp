/*
 * Checks the import-grouping rule on Go packages loaded from a generated source tree, where the
 * kind of an import depends on where its package's files lie. Fixture adds the files of one app
 * package to a few importable packages, LoadedProject loads them, and ByFile lints them and sorts
 * the findings by file. ScopedGoRoot controls the GOROOT variable, which the rule reads at lint
 * time and prefers to the root stored in the program; tests can therefore load once and lint under
 * several roots. The last test feeds the rule a wrong node and expects a panic.
 */
#include <cstdlib>
#include <optional>

#include "model/errors/panic.h"
#include "scripts/kelvatrix-lint/golang/loaded_project_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using osutils::testing::RunShell;
using osutils::testing::ShellQuote;
using testing::Finding;
using testing::LoadedProject;
using testing::ParsedSources;

// The rule takes this as a plain string prefix of import paths, so the fixture's project packages
// have to start with it.
const std::string kRoot = "kelvatrix.example/proj";
const std::string kOnlyOne = "There should be only one import";
const std::string kOrder = "Import groups should have the following order: stdlib, third party, project";
const std::string kSameType = "Import groups of the same type should be grouped together: stdlib, third party, project";
const std::string kMix = "Mix imports in this group. Import groups should have the following order: stdlib, third party, project";

// Default settings leave the root package empty, which makes the rule fail on a file with imports,
// so tests that expect findings pass these.
Settings Rooted() {
  Settings s;
  s.ConfigurationRootPackage = kRoot;
  return s;
}

// Sets or unsets GOROOT for a scope.
class ScopedGoRoot {
 public:
  // The old value is copied before the variable changes, since the pointer from getenv may not
  // survive setenv. An unset variable and an empty one are kept apart: the first leaves old_
  // without a value, the second stores "".
  explicit ScopedGoRoot(std::optional<std::string> value) {
    if (const char* old = std::getenv("GOROOT")) old_ = old;
    if (value) {
      ::setenv("GOROOT", value->c_str(), 1);
    } else {
      ::unsetenv("GOROOT");
    }
  }
  // Nested scopes unwind in reverse order, each putting back what it found, so the outermost one
  // restores the value from before the test.
  ~ScopedGoRoot() {
    if (old_) {
      ::setenv("GOROOT", old_->c_str(), 1);
    } else {
      ::unsetenv("GOROOT");
    }
  }

 private:
  std::optional<std::string> old_;
};

// Packages of every kind to import; each file of "proj/app" uses what it imports.
std::map<std::string, std::string> Fixture(const std::map<std::string, std::string>& app) {
  std::map<std::string, std::string> files{
      {"example.com/third/lib/lib.go", "package lib\n\nfunc L() {}\n"},
      {"example.com/third/other/other.go", "package other\n\nfunc O() {}\n"},
      {"kelvatrix.example/proj/pkg/pkg.go", "package pkg\n\nfunc P() {}\n"},
      {"kelvatrix.example/proj/debug/debug.go", "package debug\n\nfunc D() {}\n"},
  };
  // The app/ prefix keeps these files apart from the four packages above, whatever their names.
  for (const auto& [name, content] : app) files["kelvatrix.example/proj/app/" + name] = content;
  return files;
}

// All these files belong to one package when loaded together, which is why their functions are
// numbered use1 to use8. The numbers in the expectations are lines of these sources, so adding a
// line to an import block moves them.
const std::map<std::string, std::string> kGroupFiles{
    {"good.go",
     "package app\n\nimport (\n\t\"fmt\"\n\t\"strings\"\n\n\t\"example.com/third/lib\"\n\t\"example.com/third/other\"\n\n"
     "\t\"kelvatrix.example/proj/pkg\"\n)\n\nfunc use1() { fmt.Print(); strings.ToUpper(\"\"); lib.L(); other.O(); pkg.P() }\n"},
    {"mixed.go",  // 4 fmt, 5 lib, 6 strings, 7 pkg, 8 other
     "package app\n\nimport (\n\t\"fmt\"\n\t\"example.com/third/lib\"\n\t\"strings\"\n\t\"kelvatrix.example/proj/pkg\"\n"
     "\t\"example.com/third/other\"\n)\n\nfunc use2() { fmt.Print(); strings.ToUpper(\"\"); lib.L(); other.O(); pkg.P() }\n"},
    {"jumbled.go",  // 4 pkg, 5 fmt
     "package app\n\nimport (\n\t\"kelvatrix.example/proj/pkg\"\n\tf \"fmt\"\n\t\"example.com/third/lib\"\n\t\"strings\"\n"
     "\t\"example.com/third/other\"\n)\n\nfunc use8() { f.Print(); strings.ToUpper(\"\"); lib.L(); other.O(); pkg.P() }\n"},
    {"order.go",  // 7 the third party group after the project group
     "package app\n\nimport (\n\t\"fmt\"\n\n\t\"kelvatrix.example/proj/pkg\"\n\n\t\"example.com/third/lib\"\n)\n\n"
     "func use3() { fmt.Print(); lib.L(); pkg.P() }\n"},
    {"same.go",  // 6 a second standard-library group
     "package app\n\nimport (\n\t\"fmt\"\n\n\t\"strings\"\n)\n\nfunc use4() { fmt.Print(); strings.ToUpper(\"\") }\n"},
    {"comment.go",  // 6 a comment line splits the standard library
     "package app\n\nimport (\n\t\"fmt\"\n\t// Strings.\n\t\"strings\"\n)\n\n"
     "func use5() { fmt.Print(); strings.ToUpper(\"\") }\n"},
    {"two.go",  // 5 the second declaration's keyword
     "package app\n\nimport \"fmt\"\n\nimport \"strings\"\n\nfunc use6() { fmt.Print(); strings.ToUpper(\"\") }\n"},
    {"cgo.go",
     "package app\n\n// int one() { return 1; }\nimport \"C\"\n\nimport _ \"unsafe\"\n\nimport (\n\t\"fmt\"\n\n"
     "\t\"kelvatrix.example/proj/pkg\"\n)\n\nfunc use7() { fmt.Print(); pkg.P() }\n"},
    {"empty.go", "package app\n\nimport ()\n\nfunc noBody()\n"},
    {"none.go", "package app\n"},
    {"unsafe.go", "package app\n\nimport (\n\t\"fmt\"\n\t\"unsafe\"\n)\n\nvar _ = unsafe.Sizeof(fmt.Print)\n"},
};

// A file without findings gets no key, so comparing whole maps also proves that the files left out
// of the expectation are silent. Within a file the findings keep the order of the lint result.
std::map<std::string, std::vector<Finding>> ByFile(const LoadedProject& project, const Settings& settings) {
  LintResult r = project.LintAll("ThreeImportGroups", settings);
  EXPECT_EQ(r.Err, nullptr) << (r.Err ? r.Err->Text() : "");
  std::map<std::string, std::vector<Finding>> out;
  for (const auto& p : r.Problems) out[p.File].push_back(Finding{p.Line, p.Message});
  return out;
}

std::string App(const LoadedProject& project, const std::string& name) {
  return project.Src("kelvatrix.example/proj/app/" + name);
}

TEST(ImportGroups, ThreeImportGroupsAgainstTheRealGoRoot) {
  ScopedGoRoot unset(std::nullopt);
  LoadedProject project(Fixture(kGroupFiles), "kelvatrix.example/proj/app");
  // An empty root would hold every file and turn all imports into standard library, and the
  // expectations below would no longer fit.
  ASSERT_FALSE(project.Prog().GOROOT.empty());
  std::map<std::string, std::vector<Finding>> want{
      {App(project, "mixed.go"), {{5, kMix}}},
      {App(project, "jumbled.go"), {{5, kMix}}},
      {App(project, "order.go"), {{8, kOrder}}},
      {App(project, "same.go"), {{6, kSameType}}},
      {App(project, "comment.go"), {{6, kSameType}}},
      {App(project, "two.go"), {{5, kOnlyOne}}},
  };
  EXPECT_EQ(ByFile(project, Rooted()), want);
}

TEST(ImportGroups, GoRootFromTheEnvironment) {
  LoadedProject project(Fixture({{"good.go", kGroupFiles.at("good.go")},
                                 {"same.go", kGroupFiles.at("same.go")},
                                 {"mixed.go", kGroupFiles.at("mixed.go")}}),
                        "kelvatrix.example/proj/app");
  {
    // Another root: the standard library counts as third party, so good.go has
    // two third party groups; the first group of same.go decides its kind alone.
    ScopedGoRoot other("/nonexistent-goroot");
    std::map<std::string, std::vector<Finding>> want{{App(project, "good.go"), {{7, kSameType}}},
                                                     {App(project, "same.go"), {{6, kSameType}}},
                                                     {App(project, "mixed.go"), {{7, kMix}}}};
    EXPECT_EQ(ByFile(project, Rooted()), want);
  }
  {
    // A root that is a prefix of the real one without its last path element's
    // end is no root of it.
    std::string real = project.Prog().GOROOT;
    // Dropping one character turns a root like /opt/go into /opt/g, a string prefix but not a
    // parent directory, so good.go is reported again.
    ScopedGoRoot prefix(real.substr(0, real.size() - 1));
    EXPECT_EQ(ByFile(project, Rooted()).count(App(project, "good.go")), 1u);
    // Trailing slashes are stripped before the comparison, so this is the real root again and
    // good.go passes.
    ScopedGoRoot slash(real + "/");
    EXPECT_EQ(ByFile(project, Rooted()).count(App(project, "good.go")), 0u);
  }
  {
    // No root at all: every import is standard library, so the one group of
    // mixed.go passes.
    ScopedGoRoot empty("");
    // An empty variable counts as unset and the rule falls back to the program's root, so that has
    // to be cleared too. This stays the last block because the one above reads the real root from
    // the same project.
    project.MutableProg().GOROOT.clear();
    std::map<std::string, std::vector<Finding>> want{{App(project, "good.go"), {{7, kSameType}}},
                                                     {App(project, "same.go"), {{6, kSameType}}}};
    EXPECT_EQ(ByFile(project, Rooted()), want);
  }
}

TEST(ImportGroups, GoRootIsComparedAtAPathBoundary) {
  // A root that is a bare prefix of GOPATH (/opt/go and /opt/gopath) does not
  // hold its packages: the third party group stays third party and repeats the
  // kind of the standard library, now third party too, instead of coming
  // before it.
  LoadedProject project(Fixture({{"good.go", kGroupFiles.at("good.go")}}), "kelvatrix.example/proj/app");
  std::string gopath = project.Src("");
  // Cuts the "/src/" at the end of the source path, which leaves the GOPATH directory.
  gopath.resize(gopath.size() - std::string("/src/").size());
  ScopedGoRoot bare(gopath.substr(0, gopath.size() - 2));
  std::map<std::string, std::vector<Finding>> want{{App(project, "good.go"), {{7, kSameType}}}};
  EXPECT_EQ(ByFile(project, Rooted()), want);
}

// Ties the rule to the real tool: what goimports makes of two badly grouped files must pass
// without findings.
TEST(ImportGroups, GoimportsOutputPasses) {
  ScopedGoRoot unset(std::nullopt);
  std::map<std::string, std::string> fixed;
  {
    LoadedProject original(Fixture({{"mixed.go", kGroupFiles.at("mixed.go")},
                                    {"jumbled.go", kGroupFiles.at("jumbled.go")}}),
                           "kelvatrix.example/proj/app");
    auto found = ByFile(original, Rooted());
    for (const std::string name : {"mixed.go", "jumbled.go"}) {
      EXPECT_EQ(found[App(original, name)], (std::vector<Finding>{{5, kMix}})) << name;
      std::string gopath = original.Src("");
      gopath.resize(gopath.size() - std::string("/src/").size());
      // Without -w the tool prints the result and leaves the file as it is. GOPATH points at the
      // fixture tree with modules off, and -local puts the imports under kRoot into a group of
      // their own after the third party ones.
      auto out = RunShell("GO111MODULE=off GOFLAGS= GOPATH=" + ShellQuote(gopath) + " " + ShellQuote(std::string(kvxGoToolsBin()) + "/goimports") + " -local " + kRoot +
                          " " + ShellQuote(App(original, name)));
      ASSERT_EQ(out.Status, 0) << out.Output;
      // Makes sure the tool changed the file, so that the clean result below comes from its work.
      EXPECT_NE(out.Output, kGroupFiles.at(name));
      fixed[name] = out.Output;
    }
  }
  LoadedProject rewritten(Fixture(fixed), "kelvatrix.example/proj/app");
  EXPECT_TRUE(ByFile(rewritten, Rooted()).empty()) << fixed["mixed.go"];
}

// The rule looks for import specs before it looks at the root package. An empty "import ()" and a
// file without imports therefore return early, while same.go reaches the check and the run ends
// with the error.
TEST(ImportGroups, EmptyRootPackageFailsOnlyWithImports) {
  ScopedGoRoot unset(std::nullopt);
  LoadedProject with(Fixture({{"same.go", kGroupFiles.at("same.go")}}), "kelvatrix.example/proj/app");
  EXPECT_EQ(with.LintAll("ThreeImportGroups").Err, ErrConfigurationRootPackageIsEmpty);
  LoadedProject without(Fixture({{"empty.go", kGroupFiles.at("empty.go")}, {"none.go", "package app\n"}}),
                        "kelvatrix.example/proj/app");
  LintResult r = without.LintAll("ThreeImportGroups");
  EXPECT_EQ(r.Err, nullptr);
  EXPECT_TRUE(r.Problems.empty());
}

TEST(ImportGroups, CalledBelowTheRootIsACrash) {
  ParsedSources src({{"a.go", "package p\n\nimport \"fmt\"\n"}});
  auto parsed = language::golang::ast::testing::BuildTreeHelper()->Parse({src.Dir() + "/a.go"});
  ASSERT_EQ(parsed.Err, nullptr);
  Program program;
  program.Packages.push_back(ast::LoadedPackage{"p", "p", true, true, {}, parsed.Files, {}});
  program.Linted = 1;
  // For the File node the lambda returns true without calling the rule, and the walk goes on to
  // the children. The first of them reaches ThreeImportGroups, which accepts a File node only and
  // panics.
  const std::array<RuleEntry, 1> table{RuleEntry{"below", [](const Pass& pass, const ast::Node& node) {
                                         return node.Is(ast::NodeKind::File) || ThreeImportGroups(pass, node);
                                       }}};
  EXPECT_THROW(lint(program, table, Rooted()), Panic);
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
