#include "scripts/kelvatrix-lint/golang/lint.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/errors/panic.h"
#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

namespace fs = std::filesystem;
using language::golang::ast::testing::BuildTreeHelper;
using language::golang::ast::testing::WriteTree;

const std::string kDocumented = "This declaration should be documented";

// A lint run in `dir` with what it printed.
struct LintRun {
  LintResult Result;
  std::string Stdout, Stderr;
};

LintRun LintIn(const std::string& dir, const ast::BuildContext& context, const std::vector<std::string>& patterns,
           const std::vector<std::string>& tags = {}, const Settings& settings = {}) {
  fs::path before = fs::current_path();
  fs::current_path(dir);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  LintRun run;
  run.Result = LintPackages(&context, patterns, tags, settings);
  run.Stdout = ::testing::internal::GetCapturedStdout();
  run.Stderr = ::testing::internal::GetCapturedStderr();
  fs::current_path(before);
  return run;
}

ast::BuildContext Context(const std::string& gopath) {
  ast::BuildContext c;
  c.GOPATH = gopath;
  c.Helper = BuildTreeHelper();
  return c;
}

// Only the documentation finding, so that the fixtures stay short.
std::vector<problem::Problem> Undocumented(const std::vector<problem::Problem>& all) {
  std::vector<problem::Problem> out;
  for (const auto& p : all) {
    if (p.Message == kDocumented) out.push_back(p);
  }
  return out;
}

// Files with imports need the root package to group them.
Settings RootedAt(const std::string& root) {
  Settings s;
  s.ConfigurationRootPackage = root;
  return s;
}

class LintPackagesTest : public ::testing::Test {
 protected:
  osutils::testing::TemporaryDirectory tmp;
  std::string Src(const std::string& rel) const { return tmp / ("src/" + rel); }
};

// A //line directive on the line above a function is the function's doc comment (go/ast
// groups comments by their own lines), so the directives below stand on the function's line.
TEST_F(LintPackagesTest, LintsPackagesWithTestsExternalTestsFirst) {
  WriteTree(tmp.Path(), {
                            {"src/fix/a.go", "// Package fix is linted.\npackage fix\n\nfunc A() {}\n"},
                            {"src/fix/a_test.go", "package fix\n\nfunc InTest() {}\n"},
                            {"src/fix/x_test.go",
                             "package fix_test\n\nimport \"fix\"\n\nfunc External() { fix.A() }\n"},
                            {"src/fix/sub/s.go", "// Package sub is linted too.\npackage sub\n\nfunc S() {}\n"},
                            {"src/fix/line/l.go",
                             "// Package line has a line directive.\npackage line\n\n/*line other.go:100:1*/func L() {}\n"},
                        });
  LintRun run = LintIn(Src("fix"), Context(tmp.Path()), {"./..."}, {}, RootedAt("fix"));
  ASSERT_EQ(run.Result.Err, nullptr) << run.Result.Err->Text();
  std::vector<problem::Problem> want{
      {Src("fix/x_test.go"), 5, kDocumented},
      {Src("fix/a.go"), 4, kDocumented},
      {Src("fix/a_test.go"), 3, kDocumented},
      {Src("fix/line/other.go"), 100, kDocumented},
      {Src("fix/sub/s.go"), 4, kDocumented},
  };
  EXPECT_EQ(Undocumented(run.Result.Problems), want);
  EXPECT_EQ(run.Stdout, "");
  // The same problems in the same order on every run.
  LintRun again = LintIn(Src("fix"), Context(tmp.Path()), {"./..."}, {}, RootedAt("fix"));
  EXPECT_EQ(again.Result.Problems, run.Result.Problems);
}

TEST_F(LintPackagesTest, NoMatchWarnsThenFailsWithNoInitialPackages) {
  WriteTree(tmp.Path(), {{"src/fix/a.go", "package fix\n"}});
  LintRun run = LintIn(Src("fix"), Context(tmp.Path()), {"./nothing/..."});
  ASSERT_NE(run.Result.Err, nullptr);
  EXPECT_EQ(run.Result.Err->Text(), "no initial packages were loaded");
  EXPECT_TRUE(run.Result.Problems.empty());
  EXPECT_EQ(run.Stdout, "warning: \"./nothing/...\" matched no packages\n");
}

TEST_F(LintPackagesTest, BrokenPackagesNameThreeAndCountTheRest) {
  std::map<std::string, std::string> files;
  for (char c = '1'; c <= '5'; ++c) {
    files["src/broken/b" + std::string(1, c) + "/b.go"] = "package b\n\nvar X int = \"not an int\"\n";
  }
  files["src/broken/ok/ok.go"] = "package ok\n";
  WriteTree(tmp.Path(), files);
  LintRun run = LintIn(Src("broken"), Context(tmp.Path()), {"./..."});
  ASSERT_NE(run.Result.Err, nullptr);
  EXPECT_EQ(run.Result.Err->Text(), "couldn't load packages due to errors: broken/b1, broken/b2, broken/b3 and 2 more");
  EXPECT_TRUE(run.Result.Problems.empty());
  // The loader's own lines, one per error.
  for (char c = '1'; c <= '5'; ++c) {
    std::string line = Src("broken/b" + std::string(1, c) + "/b.go") +
                       ":3:13: cannot use \"not an int\" (untyped string constant) as int value in variable declaration\n";
    EXPECT_NE(run.Stderr.find(line), std::string::npos) << run.Stderr;
  }
}

TEST_F(LintPackagesTest, LintsCgoFilesWithoutACCompiler) {
  WriteTree(tmp.Path(), {{"src/cg/c.go",
                          "// Package cg uses C.\npackage cg\n\n// #cgo CFLAGS: -DNOTHING\n// int one() { return 1; }\n"
                          "import \"C\"\n\nfunc One() int { return int(C.one()) }\n"}});
  auto helper = std::make_shared<ast::GoHelper>(KVX_GOHELPER_PATH, std::chrono::seconds(120));
  helper->SetEnv({{"CC", tmp / "no-such-compiler"}, {"CGO_ENABLED", "1"}});
  ast::BuildContext context = Context(tmp.Path());
  context.Helper = helper;
  LintRun run = LintIn(Src("cg"), context, {"./..."});
  ASSERT_EQ(run.Result.Err, nullptr) << run.Result.Err->Text();
  EXPECT_EQ(Undocumented(run.Result.Problems), (std::vector<problem::Problem>{{Src("cg/c.go"), 8, kDocumented}}));
}

TEST_F(LintPackagesTest, ModuleWithoutGopathImportsItsOwnPackages) {
  WriteTree(tmp.Path(), {{"mod/go.mod", "module example.com/mod\n\ngo 1.19\n"},
                         {"mod/a.go", "// Package mod imports its own.\npackage mod\n\nimport \"example.com/mod/sub\"\n\n"
                                      "func A() int { return sub.One }\n"},
                         {"mod/sub/s.go", "// Package sub is imported.\npackage sub\n\n// One is one.\nconst One = 1\n"}});
  LintRun run = LintIn(tmp / "mod", Context(tmp / "empty-gopath"), {"./..."}, {}, RootedAt("example.com/mod"));
  ASSERT_EQ(run.Result.Err, nullptr) << run.Result.Err->Text() << run.Stderr;
  EXPECT_EQ(Undocumented(run.Result.Problems), (std::vector<problem::Problem>{{tmp / "mod/a.go", 6, kDocumented}}));
}

TEST_F(LintPackagesTest, TagsOfOneCallStayOutOfTheContext) {
  WriteTree(tmp.Path(), {{"src/tg/a.go", "// Package tg has a tagged file.\npackage tg\n"},
                         {"src/tg/t.go", "//go:build special\n\npackage tg\n\nfunc Tagged() {}\n"}});
  ast::BuildContext context = Context(tmp.Path());
  LintRun tagged = LintIn(Src("tg"), context, {"."}, {"special"});
  ASSERT_EQ(tagged.Result.Err, nullptr);
  EXPECT_EQ(Undocumented(tagged.Result.Problems), (std::vector<problem::Problem>{{Src("tg/t.go"), 5, kDocumented}}));
  EXPECT_TRUE(context.BuildTags.empty());
  LintRun plain = LintIn(Src("tg"), context, {"."});
  ASSERT_EQ(plain.Result.Err, nullptr);
  EXPECT_TRUE(Undocumented(plain.Result.Problems).empty());
}

// The whole program loaded first, then linted: what a streamed run must equal.
LintRun LintWhole(const std::string& dir, const ast::BuildContext& context, const std::vector<std::string>& patterns,
                  const Settings& settings) {
  fs::path before = fs::current_path();
  fs::current_path(dir);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  LintRun run;
  ProgramResult loaded = LoadProgram(&context, patterns, {});
  run.Result = loaded.Err ? LintResult{{}, loaded.Err} : lint(loaded.Prog, rules(), settings);
  run.Stdout = ::testing::internal::GetCapturedStdout();
  run.Stderr = ::testing::internal::GetCapturedStderr();
  fs::current_path(before);
  return run;
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

const std::map<std::string, std::string> kPackagesWithTests{
    {"src/fix/a.go", "// Package fix is linted.\npackage fix\n\nimport (\n\t\"fmt\"\n\n\t\"fix/sub\"\n)\n\n"
                     "func A() { fmt.Println(sub.S) }\n"},
    {"src/fix/a_test.go", "package fix\n\nfunc InTest() {}\n"},
    {"src/fix/x_test.go", "package fix_test\n\nimport (\n\t\"fix\"\n\t\"strings\"\n)\n\n"
                          "func External() { fix.A(); _ = strings.ToUpper(\"\") }\n"},
    {"src/fix/sub/s.go", "// Package sub is linted too.\npackage sub\n\nfunc S() {}\n"},
    {"src/fix/line/l.go", "// Package line has a line directive.\npackage line\n\n/*line other.go:100:1*/func L() {}\n"},
};

TEST_F(LintPackagesTest, StreamedRunFindsWhatTheWholeProgramDoes) {
  struct Case {
    std::string Name;
    std::map<std::string, std::string> Files;
    std::string Dir;  // below the case's directory
    std::string Root;
    bool OwnGoroot = false;  // GOROOT and GOPATH below the case's directory
  };
  std::map<std::string, std::string> broken{{"src/broken/ok/ok.go", "// Package ok is fine.\npackage ok\n\nfunc F() {}\n"}};
  for (char c = '1'; c <= '2'; ++c) broken["src/broken/b" + std::string(1, c) + "/b.go"] = "package b\n\nvar X int = \"\"\n";
  // An external test that imports its own package, which arrives after it: the
  // group mixes the standard library with a third party only if the names of
  // that package's files are known before.
  std::map<std::string, std::string> goroot{
      {"goroot/src/std/a.go", "// Package std is in GOROOT.\npackage std\n\n// A is a.\nfunc A() {}\n"},
      {"goroot/src/std/x_test.go",
       "package std_test\n\nimport (\n\t\"other/x\"\n\t\"std\"\n)\n\nfunc T() { std.A(); x.X() }\n"},
      {"gopath/src/other/x/x.go", "// Package x is a third party.\npackage x\n\n// X is x.\nfunc X() {}\n"}};
  const std::vector<Case> cases{
      {"tests", kPackagesWithTests, "src/fix", "fix"},
      {"broken", broken, "src/broken", "broken"},
      {"module",
       {{"mod/go.mod", "module example.com/mod\n\ngo 1.19\n"},
        {"mod/a.go", "package mod\n\nimport \"example.com/mod/sub\"\n\nfunc A() int { return sub.One }\n"},
        {"mod/sub/s.go", "package sub\n\nconst One = 1\n"}},
       "mod",
       "example.com/mod"},
      {"goroot", goroot, "goroot/src/std", "none.example", true},
  };
  for (const auto& c : cases) {
    fs::path dir = tmp / c.Name;
    WriteTree(dir, c.Files);
    ast::BuildContext context = Context(c.OwnGoroot ? (dir / "gopath").string() : dir.string());
    if (c.OwnGoroot) context.GOROOT = dir / "goroot";
    LintRun streamed = LintIn(dir / c.Dir, context, {"./..."}, {}, RootedAt(c.Root));
    LintRun whole = LintWhole(dir / c.Dir, context, {"./..."}, RootedAt(c.Root));
    ASSERT_EQ(streamed.Result.Err == nullptr, whole.Result.Err == nullptr) << c.Name << ": " << streamed.Stderr;
    if (whole.Result.Err) EXPECT_EQ(streamed.Result.Err->Text(), whole.Result.Err->Text()) << c.Name;
    EXPECT_EQ(streamed.Result.Problems, whole.Result.Problems) << c.Name;
    EXPECT_EQ(streamed.Stdout, whole.Stdout) << c.Name;
    // The type checker reports in the order its packages end.
    EXPECT_EQ(SortedLines(streamed.Stderr), SortedLines(whole.Stderr)) << c.Name;
    EXPECT_EQ(whole.Result.Err != nullptr, c.Name == "broken") << c.Name;
    EXPECT_EQ(whole.Result.Problems.empty(), c.Name == "broken") << c.Name;
    if (c.OwnGoroot) {
      auto mixed = std::count_if(whole.Result.Problems.begin(), whole.Result.Problems.end(),
                                 [](const problem::Problem& p) { return p.Message.starts_with("Mix imports"); });
      EXPECT_EQ(mixed, 1);
    }
  }
}

// A helper that streams the real helper's lines through `filter`.
std::shared_ptr<ast::GoHelper> FilteredHelper(const fs::path& dir, const std::string& name, const std::string& filter) {
  fs::path script = dir / name;
  std::ofstream(script) << "#!/bin/sh\n'" << KVX_GOHELPER_PATH << "' | " << filter << "\n";
  fs::permissions(script, fs::perms::owner_all);
  return std::make_shared<ast::GoHelper>(script.string(), std::chrono::seconds(120));
}

// Packages are linted as they arrive, but a load that then fails gives its
// failure and none of the findings; so does a rule's crash.
TEST_F(LintPackagesTest, StreamedRunThatFailsLaterGivesNoFindings) {
  WriteTree(tmp.Path(), kPackagesWithTests);
  const std::string brokenSub =
      R"(sed '/"package":{"path":"fix\/sub"/s/"errors":\[\]/"errors":[{"kind":"type","text":"s.go:1:1: broken","msg":"broken"}]/')";
  struct Case {
    std::string Name, Filter;
    std::string Want;  // a part of the error's text
    std::vector<std::string> Seen;  // the packages linted, with their findings
  };
  const std::vector<Case> cases{
      {"later-broken", brokenSub, "couldn't load packages due to errors: fix/sub",
       {"fix_test:1", "fix:2", "fix/line:1", "fix/sub:1"}},
      // Cut one line after the first package's line (its files come on lines ahead of
      // it): the last line read is taken for the answer, so only that package is linted.
      {"cut", R"(awk '{ print } cut { exit } /^[{]"package":/ { cut = 1 }'; exit 2)", "exit status 2",
       {"fix_test:1"}},
  };
  const RuleEntry documentation = testing::RuleNamed("DeclarationDocumentation");
  const std::array<RuleEntry, 2> crashing{
      documentation, RuleEntry{"crash", [](const Pass&, const ast::Node&) -> bool { PanicWith("rule crashed"); }}};
  for (const auto& c : cases) {
    ast::BuildContext context = Context(tmp.Path());
    context.Helper = FilteredHelper(tmp.Path(), c.Name, c.Filter);
    std::vector<std::string> seen;
    PackageObserver observe = [&](const Program& prog, const ast::LoadedPackage& pkg,
                                  std::span<const problem::Problem> found) {
      seen.push_back(pkg.Path + ":" + std::to_string(found.size()));
      EXPECT_FALSE(pkg.Files.empty()) << pkg.Path;
      // Every package's file names, dependencies too.
      auto fmt = std::find_if(prog.Packages.begin(), prog.Packages.end(), [](const auto& p) { return p.Path == "fmt"; });
      EXPECT_TRUE(fmt != prog.Packages.end() && !fmt->FileNames.empty());
    };
    fs::path before = fs::current_path();
    fs::current_path(Src("fix"));
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    LintResult r = LintStreamed(&context, {"./..."}, {}, std::span<const RuleEntry>(&documentation, 1),
                                RootedAt("fix"), observe);
    LintResult crashed = LintStreamed(&context, {"./..."}, {}, crashing, RootedAt("fix"));
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    fs::current_path(before);
    ASSERT_NE(r.Err, nullptr) << c.Name;
    EXPECT_NE(r.Err->Text().find(c.Want), std::string::npos) << c.Name << ": " << r.Err->Text();
    EXPECT_TRUE(r.Problems.empty()) << c.Name;
    EXPECT_EQ(seen, c.Seen) << c.Name;
    ASSERT_NE(crashed.Err, nullptr) << c.Name;
    EXPECT_EQ(FirstLine(crashed.Err->Text()), FirstLine(r.Err->Text())) << c.Name;
  }
  // The same crash on a load that succeeds reaches the caller.
  ast::BuildContext context = Context(tmp.Path());
  fs::path before = fs::current_path();
  fs::current_path(Src("fix"));
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(LintStreamed(&context, {"./..."}, {}, crashing, RootedAt("fix")), Panic);
  ::testing::internal::GetCapturedStdout();
  fs::current_path(before);
}

// The walk itself, on parsed files.

Program ProgramOf(const std::vector<std::shared_ptr<ast::File>>& files) {
  Program program;
  program.Packages.push_back(ast::LoadedPackage{"p", "p", true, true, {}, files, {}});
  program.Linted = 1;
  program.Helper = BuildTreeHelper();
  return program;
}

std::vector<std::shared_ptr<ast::File>> Parse(const std::vector<std::string>& paths) {
  auto parsed = BuildTreeHelper()->Parse(paths);
  EXPECT_EQ(parsed.Err, nullptr);
  return parsed.Files;
}

TEST(Lint, CgoGeneratedFilesAreLintedFromTheirSourceAndCFilesSkipped) {
  osutils::testing::TemporaryDirectory tmp;
  WriteTree(tmp.Path(), {{"orig.go", "package p\n\nfunc FromSource() {}\n"},
                         {"gen.go", "// Created by cgo - DO NOT EDIT\n\n//line " + tmp / "orig.go" +
                                        ":1:1\npackage p\n\nfunc Generated() {}\n"},
                         {"c.go", "//line " + tmp / "C" + ":1:1\npackage p\n\nfunc InC() {}\n"}});
  Program program = ProgramOf(Parse({tmp / "gen.go", tmp / "c.go"}));
  const RuleEntry entry = testing::RuleNamed("DeclarationDocumentation");
  LintResult r = lint(program, std::span<const RuleEntry>(&entry, 1), {});
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Problems, (std::vector<problem::Problem>{{tmp / "orig.go", 3, kDocumented}}));

  // A source that does not parse ends the run.
  WriteTree(tmp.Path(), {{"orig.go", "package p\n\nfunc (\n"}});
  r = lint(program, std::span<const RuleEntry>(&entry, 1), {});
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("orig.go:"), std::string::npos) << r.Err->Text();
  EXPECT_TRUE(r.Problems.empty());
}

TEST(Lint, FindingsMergeInRuleOrderAndAFailureEndsTheRun) {
  osutils::testing::TemporaryDirectory tmp;
  WriteTree(tmp.Path(), {{"a.go", "package p\n\nfunc F() {}\n"}, {"b.go", "package p\n\nimport \"fmt\"\n"}});
  Program program = ProgramOf(Parse({tmp / "a.go", tmp / "b.go"}));
  const std::array<RuleEntry, 3> table{
      RuleEntry{"first", [](const Pass& pass, const ast::Node& node) {
                  pass.Report(node.Pos, "first");
                  return false;
                }},
      RuleEntry{"second", [](const Pass& pass, const ast::Node& node) {
                  if (node.Is(ast::NodeKind::FuncDecl)) pass.Report(node.Pos, "second");
                  return true;
                }},
      RuleEntry{"third", [](const Pass& pass, const ast::Node& node) {
                  pass.Report(node.Pos, "third");
                  return false;
                }},
  };
  LintResult r = lint(program, table, {});
  ASSERT_EQ(r.Err, nullptr);
  std::vector<problem::Problem> want{{tmp / "a.go", 1, "first"},
                                     {tmp / "a.go", 3, "second"},
                                     {tmp / "a.go", 1, "third"},
                                     {tmp / "b.go", 1, "first"},
                                     {tmp / "b.go", 1, "third"}};
  EXPECT_EQ(r.Problems, want);

  const std::array<RuleEntry, 2> failing{
      table[0], RuleEntry{"imports", [](const Pass& pass, const ast::Node& node) {
                            if (node.Is(ast::NodeKind::ImportSpec)) pass.Fail(ErrConfigurationRootPackageIsEmpty);
                            return true;
                          }}};
  r = lint(program, failing, {});
  EXPECT_EQ(r.Err, ErrConfigurationRootPackageIsEmpty);
  EXPECT_TRUE(r.Problems.empty());
}

TEST(Lint, ACrashInARuleReachesTheCaller) {
  osutils::testing::TemporaryDirectory tmp;
  WriteTree(tmp.Path(), {{"a.go", "package p\n"}});
  Program program = ProgramOf(Parse({tmp / "a.go"}));
  const std::array<RuleEntry, 2> table{
      RuleEntry{"fine", [](const Pass&, const ast::Node&) { return true; }},
      RuleEntry{"crash", [](const Pass&, const ast::Node&) -> bool { PanicWith("rule crashed"); }}};
  EXPECT_THROW(lint(program, table, {}), Panic);
}

TEST(Lint, BadIssuePatternIsACrash) {
  Program program;
  Settings settings;
  settings.ConfigurationIssueURLRe = "(unclosed";
  EXPECT_THROW(lint(program, rules(), settings), Panic);
}

TEST(Lint, TableHoldsTheRulesInCaseInsensitiveOrder) {
  auto table = rules();
  ASSERT_EQ(table.size(), 43u);
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(lower(table[i - 1].Name), lower(table[i].Name));
  EXPECT_EQ(table.front().Name, "AttributeQuotes");
  EXPECT_EQ(table.back().Name, "UseBytesStringsReplaceAll");
  for (const auto& r : table) EXPECT_NE(r.Fn, nullptr) << r.Name;
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
