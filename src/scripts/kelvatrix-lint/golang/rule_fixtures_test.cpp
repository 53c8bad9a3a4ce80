// The call, comparison and declaration rules on one small package each, loaded
// with their type facts from the fixture GOPATH, and the same packages under
// staticcheck's checks of the same meaning.

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "language/golang/ast/parse_test_support.h"
#include "osutils/temporary_directory_test.h"
#include "scripts/kelvatrix-lint/golang/lint.h"
#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

namespace fs = std::filesystem;
using testing::Finding;

// The expected messages are compared as whole strings with what the rules report, so a rule's
// wording and its constant here have to change together.
const std::string kErrorf = "`fmt.Errorf` should be replaced with `errors.New` if only 1 argument is given.";
const std::string kItoa = "Use \"strconv.Itoa\" instead of \"fmt.Sprintf\" for converting an integer to a string";
const std::string kQuote = "Use \"strconv.Quote\" instead of \"fmt.Sprintf\" for quoting a single value";
const std::string kPrintf =
    "Unnecessary use of `Printf(x)` resp. `Sprintf(x)` since `Print(x)` resp. just using the format string suffices";
const std::string kPrint = "Do not use `print` or `println` calls as they are debugging functions";
const std::string kRaw = "Use a raw string literal for regular expression patterns";
const std::string kBytesReplace = "Instead of `bytes.Replace(x, y, z, -1)` use `bytes.ReplaceAll()`";
const std::string kStringsReplace = "Instead of `strings.Replace(x, y, z, -1)` use `strings.ReplaceAll()`";
const std::string kAtoi = "Instead of `strconv.ParseInt(s, 10, 0)` use `strconv.Atoi(s)`";
const std::string kMake = "Unnecessary use of `make(T)` since the object can be initialized using a composite literal";
const std::string kParen = "Parenthesis is unnecessary`";
const std::string kEqualValues = "Use assert.Equal instead of assert.EqualValues to avoid implicit conversions";
const std::string kEqualValuesf = "Use assert.Equalf instead of assert.EqualValuesf to avoid implicit conversions";
const std::string kNil = "Use assert.NoError instead of assert.Nil to increase the readability of outputs";
const std::string kNilf = "Use assert.NoErrorf instead of assert.Nilf to increase the readability of outputs";

// `len` and `cap` have separate constants, so a finding that names the wrong builtin fails the
// comparison even when its line is right.
const std::string kLenSmallerOne = "Use an equal-zero rather than a smaller-one for `len` call comparisons";
const std::string kCapSmallerOne = "Use an equal-zero rather than a smaller-one for `cap` call comparisons";
const std::string kLenNotZero = "Use a greater-zero rather than a not-equal-zero for `len` call comparisons";
const std::string kCapNotZero = "Use a greater-zero rather than a not-equal-zero for `cap` call comparisons";
const std::string kLenSmallerEqual = "Use an equal-zero rather than a smaller-equal-zero for `len` call comparisons";
const std::string kCapSmallerEqual = "Use an equal-zero rather than a smaller-equal-zero for `cap` call comparisons";
const std::string kNilFirst =
    "List check expression such as `len(x) == 0 && x != nil` should be written as `x != nil && len(x) == 0`, such "
    "that nil check is first.";
const std::string kYoda = "Constant portion of the expression should be on the right side of the conditional statement";
const std::string kReverse = "Use >= 0 instead of > -1 since it is more readable";

const std::string kVarShare = "Instead of `var x, y int` use `var x int` and on a new line `var y int`";
const std::string kFieldShare = "Instead of `x, y int` use `x int, y int`";
const std::string kEmptySlice =
    "Instead of `x := []string{}` use `var x []string`, to avoid unnecessary memory allocation";
const std::string kUnnamedParams = "Instead of `int, int` use `x int, y int`";
const std::string kUnnamedResults = "Instead of `int, int` return `x int, y int` for interfaces";
const std::string kEnum = "Inconsistent types for the enum entries";
const std::string kBareReturn = "Always explicitly specify return arguments in return statements";
const std::string kAny = "Instead of `interface{}` use `any`";
const std::string kDefaultLast = "Put default case clause always as the last case clause";

std::string FixtureGOPATH() { return std::string(KVX_SOURCE_DIR) + "/tests/fixtures/golang-lint/rules"; }

// The fixture packages, loaded once for all tests: loading costs seconds.
class RuleFixtures : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. A load error is only stored as text here, and
  // SetUp turns it into a failure of each test.
  static void SetUpTestSuite() {
    ast::BuildContext context;
    context.GOPATH = FixtureGOPATH();
    context.Helper = language::golang::ast::testing::BuildTreeHelper();
    fs::path before = fs::current_path();
    // The pattern `./...` is relative, so the load runs from src/. The working directory belongs
    // to the whole process and is put back afterwards for the other tests.
    fs::current_path(FixtureGOPATH() + "/src");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Output is captured during the load: stdout is thrown away, stderr is kept to explain a load
    // error.
    loaded_ = new ProgramResult(LoadProgram(&context, {"./..."}, {}));
    ::testing::internal::GetCapturedStdout();
    std::string errors = ::testing::internal::GetCapturedStderr();
    fs::current_path(before);
    // The newline between the two texts keeps loadError_ non-empty even if both are empty, so a
    // failed load cannot pass the check in SetUp.
    if (loaded_->Err) loadError_ = loaded_->Err->Text() + "\n" + errors;
  }
  static void TearDownTestSuite() {
    // The suite owns the loaded program through this raw pointer. Lint works on copies of the
    // packages that end with each call, so nothing of it is in use any more.
    delete loaded_;
    loaded_ = nullptr;
  }
  // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test reads a program
  // that did not load.
  void SetUp() override { ASSERT_EQ(loadError_, ""); }

  // The findings of one rule on the packages with these import paths, as
  // (file below src/, line, message).
  static std::vector<std::tuple<std::string, Int, std::string>> Lint(std::string_view rule,
                                                                     const std::set<std::string>& paths) {
    // Builds a smaller program from the loaded one, so that a rule runs on the chosen packages
    // only. The type tables and the helper are shared with the full program, not built again.
    const Program& all = loaded_->Prog;
    Program some;
    some.GOROOT = all.GOROOT;
    some.Types = all.Types;
    some.Helper = all.Helper;
    for (const auto& p : all.LintedPackages()) {
      if (paths.count(p.Path)) some.Packages.push_back(p);
    }
    // A misspelt or missing import path shows up here, not as a puzzling empty list of findings.
    EXPECT_EQ(some.Packages.size(), paths.size()) << rule;
    // LintedPackages returns the first Linted packages, so with the default of 0 the program would
    // have none to lint. Dependencies are left out, which makes this the full size.
    some.Linted = some.Packages.size();
    // The span passed to lint points at this local, so it has to live until the call returns.
    const RuleEntry entry = testing::RuleNamed(rule);
    LintResult r = lint(some, std::span<const RuleEntry>(&entry, 1), {});
    EXPECT_EQ(r.Err, nullptr);
    std::vector<std::tuple<std::string, Int, std::string>> out;
    const std::string src = FixtureGOPATH() + "/src/";
    for (const auto& p : r.Problems) {
      // Makes paths independent of the checkout: `<src>/yoda/yoda.go` becomes `yoda/yoda.go`. A
      // file outside src/ keeps its full path and so fails the comparisons visibly.
      std::string file = p.File.starts_with(src) ? p.File.substr(src.size()) : p.File;
      out.emplace_back(file, p.Line, p.Message);
    }
    return out;
  }

  // The import paths of all linted packages, to be handed to Lint. Lint compares the number of
  // packages with the size of this set, so two linted packages with one path would fail there.
  static std::set<std::string> AllPackages() {
    std::set<std::string> out;
    for (const auto& p : loaded_->Prog.LintedPackages()) out.insert(p.Path);
    return out;
  }

  // Gives the tests access to the program: TEST_F bodies are members of derived classes and cannot
  // reach the private loaded_.
  static const Program& Prog() { return loaded_->Prog; }

 private:
  // Static because GoogleTest creates a new fixture object for each test, while the program has to
  // outlive them all.
  static ProgramResult* loaded_;
  static std::string loadError_;
};

ProgramResult* RuleFixtures::loaded_ = nullptr;
std::string RuleFixtures::loadError_;

// One rule, the package it runs on and the findings it must give. Want is compared as a sequence,
// so it lists findings in the order in which lint returns them.
struct RuleCase {
  std::string Rule;
  std::string Package;  // its one linted file is <package>/<package>.go
  std::vector<Finding> Want;
};

const std::vector<RuleCase> kCases{
    // Calls.
    {"ErrorsCreation", "errorscreation", {{11, kErrorf}, {20, kErrorf}}},
    {"FormatCalls", "formatcalls", {{7, kItoa}, {8, kQuote}}},
    {"MarkUnnecessaryPrintfs", "markunnecessaryprintfs", {{9, kPrintf}, {10, kPrintf}, {17, kPrintf}, {20, kPrintf}}},
    {"PrintAndPrintlnAreForDebuggingOnly", "printandprintln", {{8, kPrint}, {9, kPrint}, {17, kPrint}}},
    {"RegexShouldUseARawStringLiteral", "regexraw", {{11, kRaw}, {12, kRaw}, {15, kRaw}, {16, kRaw}, {17, kRaw}}},
    {"UseBytesStringsReplaceAll",
     "replaceall",
     {{10, kStringsReplace}, {11, kBytesReplace}, {12, kStringsReplace}, {18, kStringsReplace}}},
    {"UseAtoiForParseInt", "useatoi", {{6, kAtoi}}},
    {"UnnecessaryMakes", "unnecessarymakes", {{8, kMake}, {12, kMake}}},
    {"UnnecessaryParenthesis", "unnecessaryparenthesis", {{7, kParen}, {9, kParen}}},
    {"NoAssertEqualValues", "noassertequalvalues", {{11, kEqualValues}, {12, kEqualValuesf}}},
    {"NoAssertNilForErrors", "noassertnilforerrors", {{20, kNil}, {22, kNilf}}},
    // Comparisons.
    {"LenCapComparison",
     "lencapcomparison",
     {{5, kLenSmallerOne},
      {6, kCapSmallerOne},
      {7, kLenNotZero},
      {8, kCapNotZero},
      {9, kLenNotZero},
      {10, kCapNotZero},
      {11, kLenSmallerEqual},
      {12, kCapSmallerEqual}}},
    {"NilCheckBeforeLengthCheck", "nilcheck", {{10, kNilFirst}, {11, kNilFirst}, {12, kNilFirst}}},
    {"PreventYodaConditions", "yoda", {{7, kYoda}, {8, kYoda}, {9, kYoda}, {10, kYoda}}},
    {"ReverseLoopCondition", "reverseloop", {{5, kReverse}, {14, kReverse}}},
    // Declarations, types and statements.
    {"DeclarationsShareType",
     "sharetype",
     {{5, kVarShare}, {7, kVarShare}, {7, kVarShare}, {14, kFieldShare}, {17, kFieldShare}, {19, kVarShare}}},
    {"DoNotAllocateEmptySlice", "emptyslice", {{6, kEmptySlice}, {7, kEmptySlice}, {8, kEmptySlice}}},
    {"FunctionParametersShouldBeNamed",
     "namedparams",
     // The interface's methods at the interface, before the walk reaches their signatures.
     {{3, kUnnamedParams},
      {9, kUnnamedResults},
      {11, kUnnamedResults},
      {8, kUnnamedParams},
      {15, kUnnamedParams},
      {19, kUnnamedParams}}},
    {"InconsistentEnumTypes", "enumtypes", {{12, kEnum}, {17, kEnum}, {32, kEnum}}},
    {"NoImplicitArgumentsForReturnStatement", "barereturns", {{8, kBareReturn}, {25, kBareReturn}, {29, kBareReturn}}},
    {"UseAnyForEmptyInterface", "useany", {{3, kAny}, {5, kAny}, {11, kAny}}},
    {"DefaultCaseClauseShouldBeLastCaseClause", "defaultlast", {{6, kDefaultLast}, {10, kDefaultLast}, {18, kDefaultLast}}},
};

// Runs each rule alone on its own package, so other rules' findings cannot mix in. Both missing
// and extra findings fail, since the whole lists are compared.
TEST_F(RuleFixtures, EachRuleOnItsFixture) {
  std::set<std::string> messages;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Rule);
    std::vector<Finding> got;
    for (const auto& [file, line, message] : Lint(c.Rule, {c.Package})) {
      // Finding has no file field, so the file is checked here before it is dropped.
      EXPECT_EQ(file, c.Package + "/" + c.Package + ".go");
      got.push_back({line, message});
    }
    EXPECT_EQ(got, c.Want);
    // Collected from the expected lists, so the count below checks the table itself: a message
    // constant that loses its last case lowers the total of 33.
    for (const auto& w : c.Want) messages.insert(w.Message);
  }
  // Every message of the rules is met at least once.
  EXPECT_EQ(messages.size(), 33u);
}

// The line range of the declaration around a line of a file below src/.
std::pair<Int, Int> DeclarationAround(const Program& prog, const std::string& file, Int line) {
  // Looks through the top-level declarations of each file whose path ends in the given one. The
  // slash put in front makes the match start at a directory name, so `enumtypes/enumtypes.go` does
  // not match a directory that merely ends in `enumtypes`.
  for (const auto& p : prog.LintedPackages()) {
    for (const auto& f : p.Files) {
      if (!f || !f->Root() || !f->Name().ends_with("/" + file)) continue;
      for (const ast::Node* d : f->Root()->Children(ast::Field::File_Decls)) {
        Int from = f->Start(*d).Line, to = f->Finish(*d).Line;
        // Both ends belong to the range, so a one-line declaration is found too.
        if (from <= line && line <= to) return {from, to};
      }
    }
  }
  // An empty range: a loop from 0 to -1 does not run, so the caller finds nothing and its
  // expectation fails.
  return {0, -1};
}

// staticcheck's checks of the same meaning: each of its findings has the
// rule's on the same line (SA9004: in the same constant group). The rules are
// stricter where listed.
TEST_F(RuleFixtures, CoverStaticcheck) {
  using osutils::testing::RunShell;
  using osutils::testing::ShellQuote;
  // GO111MODULE=off makes Go resolve the packages through GOPATH, and the empty GOFLAGS shuts out
  // flags from the environment. stderr joins the output so that an error of the tool meets the
  // line check below. The exit status is not checked, because staticcheck exits non-zero when it
  // has findings.
  auto out = RunShell("cd " + ShellQuote(FixtureGOPATH() + "/src") + " && GO111MODULE=off GOFLAGS= GOPATH=" +
                      ShellQuote(FixtureGOPATH()) + " GOCACHE=" + ShellQuote(kvxGoBuildCache()) +
                      " " + ShellQuote(std::string(kvxGoToolsBin()) + "/staticcheck") +
                      " -checks ST1015,ST1017,S1007,SA1006,SA9004 ./... 2>&1");
  // The five codes also stand in the `-checks` list and in the regex below. Another check needs
  // all three places, an entry in `stricter`, and a higher count in the size assertion.
  const std::map<std::string, std::string> ruleOf{{"ST1017", "PreventYodaConditions"},
                                                  {"ST1015", "DefaultCaseClauseShouldBeLastCaseClause"},
                                                  {"S1007", "RegexShouldUseARawStringLiteral"},
                                                  {"SA1006", "MarkUnnecessaryPrintfs"},
                                                  {"SA9004", "InconsistentEnumTypes"}};
  // Where the rules report and staticcheck does not.
  const std::map<std::string, std::set<std::string>> stricter{
      // Ordering comparisons count, not only == and !=.
      {"PreventYodaConditions",
       {"lencapcomparison/lencapcomparison.go:15", "lencapcomparison/lencapcomparison.go:16", "yoda/yoda.go:9"}},
      // A default clause first, and in a select.
      {"DefaultCaseClauseShouldBeLastCaseClause", {"defaultlast/defaultlast.go:10", "defaultlast/defaultlast.go:18"}},
      // Every interpreted string, not only those with a backslash; the POSIX forms.
      {"RegexShouldUseARawStringLiteral",
       {"regexraw/regexraw.go:11", "regexraw/regexraw.go:15", "regexraw/regexraw.go:16", "regexraw/regexraw.go:17"}},
      // Constant formats too.
      {"MarkUnnecessaryPrintfs",
       {"formatcalls/formatcalls.go:12", "markunnecessaryprintfs/markunnecessaryprintfs.go:9", "markunnecessaryprintfs/markunnecessaryprintfs.go:17",
        "markunnecessaryprintfs/markunnecessaryprintfs.go:20"}},
      // Groups with more than one explicit type, and groups of several names per spec.
      {"InconsistentEnumTypes", {"enumtypes/enumtypes.go:17", "enumtypes/enumtypes.go:32"}},
  };
  // Findings by rule name, each as `file:line`. Columns are dropped, and several findings on one
  // line become one.
  std::map<std::string, std::set<std::string>> theirs;
  // Group 1 is the file, group 2 the line and group 3 the code: `yoda/yoda.go:7:5: text (ST1017)`
  // is stored under PreventYodaConditions as `yoda/yoda.go:7`.
  const std::regex finding(R"(^([a-z]+/[a-z_]+\.go):(\d+):\d+: .*\((ST1015|ST1017|S1007|SA1006|SA9004)\)$)");
  std::istringstream lines(out.Output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    // Each line has to be a finding. A build error or a message of the tool ends the test here and
    // is shown.
    ASSERT_TRUE(std::regex_match(line, m, finding)) << line;
    theirs[ruleOf.at(m[3])].insert(m[1].str() + ":" + m[2].str());
  }
  // Each of the five checks must have found something, or its rule would drop out of the loop
  // below without being compared.
  ASSERT_EQ(theirs.size(), 5u) << out.Output;
  for (const auto& [rule, lines] : theirs) {
    SCOPED_TRACE(rule);
    std::set<std::string> ours;
    // Linted over all packages, as staticcheck ran on `./...`: a rule can also report in another
    // rule's fixture, such as PreventYodaConditions in `lencapcomparison`.
    for (const auto& [file, line, message] : Lint(rule, AllPackages())) ours.insert(file + ":" + std::to_string(line));
    // Starts as all findings of the rule and loses those that staticcheck shares, so what is left
    // is what only the rule reports.
    std::set<std::string> only = ours;
    for (const auto& at : lines) {
      std::string file = at.substr(0, at.find(':'));
      Int line = std::stoll(at.substr(at.find(':') + 1));
      if (rule == "InconsistentEnumTypes") {
        // staticcheck reports the group's first constant, the rule the odd value.
        auto [from, to] = DeclarationAround(Prog(), file, line);
        bool found = false;
        // The erase stands before `|| found` so that it runs for each line of the group. The other
        // way round, the first hit would short-circuit the rest and leave further findings of the
        // group in `only`.
        for (Int l = from; l <= to; ++l) found = only.erase(file + ":" + std::to_string(l)) > 0 || found;
        EXPECT_TRUE(found) << at;
      } else {
        // An erase count of 0 means that staticcheck reports a line which the rule misses.
        EXPECT_EQ(only.erase(at), 1u) << at;
      }
    }
    // The sets must be equal, so an unlisted extra finding fails, and so does a listed one that
    // the rule no longer reports.
    EXPECT_EQ(only, stricter.at(rule));
  }
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
