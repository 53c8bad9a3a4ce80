#include "language/golang/repair/repair.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/source_dir.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::golang::repair {
namespace {

namespace fs = std::filesystem;
using osutils::testing::RunShell;
using osutils::testing::ShellQuote;
using osutils::testing::TemporaryDirectory;

std::string CaseDir(const std::string& name) {
  return std::string(KVX_SOURCE_DIR) + "/src/language/golang/repair/testdata/" + name;
}

// The files below `dir` by relative path.
std::map<std::string, std::string> ReadTree(const std::string& dir) {
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    auto r = osutils::ReadFile(e.path().string());
    out[e.path().lexically_relative(dir).string()] = std::string(r.Bytes.begin(), r.Bytes.end());
  }
  return out;
}

// The message of each problem (an internal error's own error).
std::vector<std::string> Messages(const std::vector<Error>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) {
    auto ie = std::dynamic_pointer_cast<const InternalError>(p);
    out.push_back(ie && ie->Err ? ie->Err->Text() : p->Text());
  }
  return out;
}

// A GOPATH whose src/fix is the case's input, with the case's library tree and
// Debian's Go sources (testify) as further entries.
struct Fixture {
  TemporaryDirectory tmp;
  std::string dir = tmp / "src/fix";
  std::string gopath;
  ast::GoHelper helper{KVX_GOHELPER_PATH, std::chrono::seconds(120)};

  explicit Fixture(const std::string& name) {
    EXPECT_EQ(osutils::testing::CopyTree(CaseDir(name) + "/in", dir), nullptr);
    gopath = tmp.Path();
    if (fs::exists(CaseDir(name) + "/lib")) gopath += ":" + CaseDir(name) + "/lib";
    gopath += std::string(":") + KVX_GO_TESTING_GOPATH;
    helper.SetEnv({{"GOPATH", gopath}, {"GOFLAGS", ""}});
  }

  RepairResult Repair() {
    auto rules = Rules();
    return ApplyRules(rules, dir, helper);
  }

  std::string Go(const std::string& args) {
    auto out = RunShell("cd " + ShellQuote(dir) + " && GO111MODULE=off GOFLAGS= GOPATH=" + ShellQuote(gopath) + " " +
                        args + " 2>&1; echo \"status $?\"");
    return out.Output;
  }
};

struct Case {
  std::string name;
  std::vector<std::string> problems;
  bool compiles;  // the repaired project builds and passes go vet
};

class RepairGolden : public ::testing::TestWithParam<Case> {};

TEST_P(RepairGolden, MatchesTheWantedFiles) {
  const Case& c = GetParam();
  Fixture f(c.name);
  RepairResult r = f.Repair();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.RepairedFiles, ReadTree(CaseDir(c.name) + "/want"));
  EXPECT_EQ(Messages(r.Problems), c.problems);
  if (!c.compiles) return;
  for (const auto& [rel, content] : r.RepairedFiles) {
    ASSERT_EQ(osutils::WriteFileAtomically(f.dir + "/" + rel, content, 0644), nullptr);
  }
  EXPECT_EQ(f.Go("go build ./..."), "status 0\n");
  EXPECT_EQ(f.Go("go vet ./..."), "status 0\n");
  EXPECT_EQ(f.Go("gofmt -l ."), "status 0\n");
}

const std::string kNotFound = "could not find object referenced by identifier";
const std::string kCannotInfer = "cannot infer proper import path for unknown identifier";

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairGolden,
    ::testing::Values(
        // An external test using an unexported name becomes an internal one; one
        // using exported names only stays external.
        Case{"correct_testing_package", {}, true},
        // Missing imports are added once each, unused ones removed (the whole first
        // declaration when it empties); sources the rules leave alone come back
        // formatted. Every use of an undeclared package name is also reported.
        Case{"imports", {kNotFound, kNotFound, kNotFound, kNotFound, kNotFound}, true},
        // Imports are used by the name they bind, which need not be their path's
        // last element; blank imports stay.
        Case{"named_imports", {}, true},
        Case{"undeclared", {}, true},
        // A declared left-hand side and an operator assignment stay as they are.
        Case{"undeclared_left", {}, false},
        // An unknown package name gets no import; a second import declaration is
        // not cleaned.
        Case{"unknown", {kNotFound, kCannotInfer}, false},
        Case{"empty", {}, false}),
    [](const auto& info) { return info.param.name; });

TEST(Repair, AMissingDirectoryIsTheLoadersError) {
  TemporaryDirectory tmp;
  ast::GoHelper helper{KVX_GOHELPER_PATH, std::chrono::seconds(120)};
  auto rules = Rules();
  RepairResult r = ApplyRules(rules, tmp / "missing", helper);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(r.RepairedFiles.empty());
}

// A rule that counts its passes and fails on the second file.
class CountingRule final : public RuleCommon, RuleFixedPass {
 public:
  int packagePasses = 0, filePasses = 0, pre = 0;
  bool failOnSecond = false;
  std::string Name() const override { return "counting"; }
  void Initialize(Package& p) override {
    RuleCommon::Initialize(p);
    ResetPackage(1);
  }
  void NextFile(FileEdits&) override { ResetFile(1); }
  bool NeedsPassPackage() override { return NeedsPassPackageFixed() && ++packagePasses; }
  bool NeedsPassFile() override {
    bool more = NeedsPassFileFixed();
    if (more) ++filePasses;
    if (more && failOnSecond && filePasses == 2) err_ = NewError("second file");
    return more;
  }
  bool Pre(Cursor&) override { return ++pre, true; }
};

TEST(Repair, ARuleWithTotalsOfOneMakesOnePassOfEachFile) {
  Fixture f("correct_testing_package");
  std::vector<std::unique_ptr<Rule>> rules;
  auto counting = std::make_unique<CountingRule>();
  CountingRule* rule = counting.get();
  rules.push_back(std::move(counting));
  RepairResult r = ApplyRules(rules, f.dir, f.helper);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // Packages a, a_test [a.test] and the test main a.test (whose file lies in go's
  // cache): one pass each, one per file below the directory.
  EXPECT_EQ(rule->packagePasses, 3);
  EXPECT_EQ(rule->filePasses, 1 + 2);
  EXPECT_GT(rule->pre, 0);
  EXPECT_EQ(r.RepairedFiles.size(), 3u);
}

TEST(Repair, ARuleErrorEndsTheRepairWithoutFiles) {
  Fixture f("correct_testing_package");
  std::vector<std::unique_ptr<Rule>> rules;
  auto counting = std::make_unique<CountingRule>();
  counting->failOnSecond = true;
  rules.push_back(std::move(counting));
  RepairResult r = ApplyRules(rules, f.dir, f.helper);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("applying repair rule \"counting\" to \""), std::string::npos) << r.Err->Text();
  EXPECT_NE(r.Err->Text().find("second file"), std::string::npos) << r.Err->Text();
  EXPECT_TRUE(r.RepairedFiles.empty());
}

}  // namespace
}  // namespace kelvatrix::language::golang::repair
