/*
 * Tests the test-file services against real files in temporary directories. Writing is judged by
 * content and permission bits, duplication by the new content and by the positions reported for
 * the copy. GeneratingAdapter returns a fixed set of files, so WriteUnitTest can be tried with one
 * file and with two. RangesOf works out the byte, line and column ranges that a parser would
 * otherwise supply to DuplicateTest.
 */
#include "language/test_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "language/common/adapter.h"
#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language {
namespace {

std::string TempDir() {
  char tmpl[] = "/tmp/kvx-test-file-XXXXXX";
  return mkdtemp(tmpl);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// lstat reports on a symbolic link itself instead of its target, and the mask drops the file-type
// bits. EXPECT is used because ASSERT cannot return from a function that has a result.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Each call makes its own project and file objects, so two tests with equal values still hold
// different pointers.
std::shared_ptr<model::AnalyzeTest> TestOf(std::string path, std::string package, std::string language) {
  auto t = std::make_shared<model::AnalyzeTest>();
  t->Project = std::make_shared<model::Project>();
  t->File = std::make_shared<model::ProjectFile>();
  t->File->Path = std::move(path);
  t->File->Package = std::move(package);
  t->File->Language = std::move(language);
  return t;
}

TEST(ValidateUnitTestTargetsForTests, RequiresOneFilePackageAndLanguage) {
  // An empty batch has no target, and that is no error.
  EXPECT_FALSE(ValidateUnitTestTargetsForTests({}).File);
  auto a = TestOf("a.go", "p", "golang");
  auto one = ValidateUnitTestTargetsForTests({a});
  EXPECT_EQ(one.File, a->File);
  EXPECT_EQ(one.Project, a->Project);
  // Equal values in separate file objects are accepted, so the comparison goes by content and not
  // by pointer.
  EXPECT_FALSE(ValidateUnitTestTargetsForTests({a, TestOf("a.go", "p", "golang")}).Err);
  // File and language both differ here; the expected error shows that the path is compared first.
  EXPECT_EQ(ValidateUnitTestTargetsForTests({a, TestOf("b.go", "p", "java")}).Err,
            ErrCanOnlyGenerateUnitTestsForOneFile);
  EXPECT_EQ(ValidateUnitTestTargetsForTests({a, TestOf("a.go", "q", "golang")}).Err,
            ErrCanOnlyGenerateUnitTestsForOnePackage);
  EXPECT_EQ(ValidateUnitTestTargetsForTests({a, TestOf("a.go", "p", "java")}).Err,
            ErrCanOnlyGenerateUnitTestsForOneLanguage);
}

TEST(WriteTestFile, CreatesDirectoriesAndFilesWithFixedModes) {
  std::string dir = TempDir();
  model::UnitTestFile file;
  // Neither a nor b exists yet, so one write has to create two levels of directories.
  file.Path = dir + "/a/b/x_test.go";
  std::string content = "package b\n";
  file.Data.assign(content.begin(), content.end());
  auto w = WriteTestFile(file);
  ASSERT_FALSE(w.Err) << w.Err->Text();
  EXPECT_EQ(w.Path, file.Path);
  EXPECT_EQ(ReadAll(file.Path), content);
  EXPECT_EQ(ModeOf(dir + "/a"), 0700u);
  EXPECT_EQ(ModeOf(dir + "/a/b"), 0700u);
  EXPECT_EQ(ModeOf(file.Path), 0600u);

  // An existing file is replaced and gets the mode too.
  ::chmod(file.Path.c_str(), 0644);
  // The mode was just widened to 0644, so finding 0600 after the second write shows that the old
  // mode is not carried over.
  file.Data.assign(1, 'x');
  ASSERT_FALSE(WriteTestFile(file).Err);
  EXPECT_EQ(ReadAll(file.Path), "x");
  EXPECT_EQ(ModeOf(file.Path), 0600u);
  std::system(("rm -rf " + dir).c_str());
}

// Covers two paths that cannot be written: a link in place of the test file, and a regular file in
// place of its directory. The link's target must keep both its content and its mode.
TEST(WriteTestFile, DoesNotFollowASymbolicLink) {
  std::string dir = TempDir();
  std::string victim = dir + "/victim.txt";
  std::ofstream(victim) << "keep";
  ::chmod(victim.c_str(), 0644);
  std::string link = dir + "/x_test.go";
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  model::UnitTestFile file;
  file.Path = link;
  file.Data.assign(3, 'y');
  auto w = WriteTestFile(file);
  ASSERT_TRUE(w.Err);
  EXPECT_NE(w.Err->Text().find(link), std::string::npos) << w.Err->Text();
  EXPECT_EQ(ReadAll(victim), "keep");
  EXPECT_EQ(ModeOf(victim), 0644u);

  model::UnitTestFile intoFile;
  // The parent of this path is the regular file victim.txt, so creating the directories already
  // fails.
  intoFile.Path = victim + "/x_test.go";
  EXPECT_TRUE(WriteTestFile(intoFile).Err);
  std::system(("rm -rf " + dir).c_str());
}

// Generates a fixed number of files.
class GeneratingAdapter final : public common::Adapter {
 public:
  explicit GeneratingAdapter(std::vector<std::shared_ptr<model::UnitTestFile>> files)
      : common::Adapter("Gen", model::language::Language("gen"), ".gen"), files_(std::move(files)) {}
  // Ignores the tests it is given, which lets the callers pass an empty batch, and reports one
  // problem so they can check that problems are passed through.
  GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext&, const AnalyzeTests&) override {
    return {files_, {NewError("a problem")}, nullptr};
  }

 private:
  std::vector<std::shared_ptr<model::UnitTestFile>> files_;
};

TEST(WriteUnitTest, WritesExactlyOneGeneratedFile) {
  std::string dir = TempDir();
  model::AnalyzeContext context;
  auto file = std::make_shared<model::UnitTestFile>();
  file->Path = dir + "/t/a_test.gen";
  GeneratingAdapter one({file});
  auto w = WriteUnitTest(context, one, {});
  ASSERT_FALSE(w.Err);
  EXPECT_EQ(w.Path, file->Path);
  EXPECT_EQ(w.Problems.size(), 1u);
  EXPECT_EQ(ModeOf(file->Path), 0600u);

  auto other = std::make_shared<model::UnitTestFile>();
  other->Path = dir + "/t/b_test.gen";
  // Two files are one too many. The problem must survive the refusal, and the absence of
  // b_test.gen shows that the refusal came before any write.
  GeneratingAdapter two({file, other});
  auto refused = WriteUnitTest(context, two, {});
  EXPECT_TRUE(ContainsError(refused.Err, ErrTestGenerationUnexpectedNumberOfTestFiles));
  EXPECT_EQ(refused.Problems.size(), 1u);
  EXPECT_NE(::access(other->Path.c_str(), F_OK), 0);

  // The common adapter generates nothing by itself, so its own error has to come through
  // WriteUnitTest.
  common::Adapter none("None", model::language::Language("none"), ".n");
  EXPECT_TRUE(ContainsError(WriteUnitTest(context, none, {}).Err, ErrNotImplemented));
  std::system(("rm -rf " + dir).c_str());
}

// The byte and line/column range of lines [first, last] of `content`, and of `name`
// on the first line.
struct Ranges {
  model::ast::location::TextRange test;
  model::ast::location::TextRange name;
};

Ranges RangesOf(const std::string& content, int64_t first, int64_t last, const std::string& name) {
  // Holds the offset of each line's first byte, so line n starts at starts[n - 1]. Content that
  // ends with a line break gets one more entry, for the empty line after it.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\n') starts.push_back(i + 1);
  }
  auto lineEnd = [&](int64_t line) {
    // The end of a line is the offset of its line break, one before the next line's start; the
    // last line ends with the content.
    std::size_t next = static_cast<std::size_t>(line) < starts.size() ? starts[line] - 1 : content.size();
    return next;
  };
  Ranges r;
  r.test.ByteRange = {starts[first - 1], lineEnd(last)};
  r.test.Range = {{first, 1}, {last, static_cast<int64_t>(lineEnd(last) - starts[last - 1]) + 1}};
  std::size_t at = content.find(name, starts[first - 1]);
  r.name.ByteRange = {at, at + name.size()};
  int64_t column = static_cast<int64_t>(at - starts[first - 1]) + 1;
  // The end column is that of the name's last character, while the byte range ends one past it.
  // DuplicateTest relies on this difference when it places the cursor.
  r.name.Range = {{first, column}, {first, column + static_cast<int64_t>(name.size()) - 1}};
  return r;
}

// One input and its expected outcome: the test occupies lines `first` to `last` of `content`, and
// its copy is expected on lines `rangeStart` to `rangeEnd` of `want`.
struct DuplicateCase {
  const char* name;
  std::string content;
  int64_t first, last;
  std::string want;
  int64_t rangeStart, rangeEnd;
};

TEST(DuplicateTest, CopiesTheTestBelowItself) {
  std::string lines10;
  for (int i = 1; i <= 9; ++i) lines10 += "// " + std::to_string(i) + "\n";
  std::string body = "func TestA(t *testing.T) {\n\ta := 1\n\tb := 2\n\t_ = a + b\n}";
  DuplicateCase cases[] = {
      {"first line", "func TestA() {\n}\nrest\n", 1, 2, "func TestA() {\n}\nfunc TestATODO() {\n}\nrest\n", 3, 4},
      {"last line without line break", "x\nfunc TestA() {\n}", 2, 3, "x\nfunc TestA() {\n}\n\nfunc TestATODO() {\n}", 5, 6},
      {"lines 10 to 14", lines10 + body + "\n// after\n", 10, 14,
       lines10 + body + "\n\n" + "func TestATODO(t *testing.T) {\n\ta := 1\n\tb := 2\n\t_ = a + b\n}" + "\n// after\n", 16,
       20},
  };
  for (const auto& c : cases) {
    std::string dir = TempDir();
    std::ofstream(dir + "/a_test.go") << c.content;
    auto workspace = model::NewWorkspace("", nullptr, dir);
    auto file = std::make_shared<model::AnalyzeFile>();
    file->File = std::make_shared<model::ProjectFile>();
    file->File->Path = "a_test.go";
    Ranges r = RangesOf(c.content, c.first, c.last, "TestA");
    model::ExistingTestDefault test;
    test.AnalyzeFile = file;
    test.TestRange = r.test;
    test.TestNameRange = r.name;

    auto d = DuplicateTest(workspace, test);
    ASSERT_FALSE(d.Err) << c.name;
    EXPECT_EQ(std::string(d.File->Data.begin(), d.File->Data.end()), c.want) << c.name;
    EXPECT_EQ(d.File->Path, dir + "/a_test.go");
    ASSERT_EQ(d.File->Tests.size(), 1u);
    const auto& t = *d.File->Tests.front();
    EXPECT_EQ(t.Function, "");
    EXPECT_EQ(t.Range->Start.Line, c.rangeStart) << c.name;
    EXPECT_EQ(t.Range->End.Line, c.rangeEnd) << c.name;
    EXPECT_EQ(t.Range->Start.File, dir + "/a_test.go");
    // The name stands on the test's first line, so the cursor is expected on the line where the
    // copy starts.
    EXPECT_EQ(t.Cursor->Start.Line, c.rangeStart) << c.name;
    EXPECT_EQ(t.Cursor->Start.Column, r.name.Range.End.Column + 1);
    EXPECT_EQ(t.Cursor->End.Column - t.Cursor->Start.Column, 4);
    // The cursor covers the inserted suffix.
    std::string data(d.File->Data.begin(), d.File->Data.end());
    std::size_t lineStart = 0;
    // Skips one line break for each line above the cursor. Columns count from 1, hence the
    // subtraction when the suffix is cut out below.
    for (int64_t l = 1; l < t.Cursor->Start.Line; ++l) lineStart = data.find('\n', lineStart) + 1;
    EXPECT_EQ(data.substr(lineStart + t.Cursor->Start.Column - 1, 4), "TODO") << c.name;
    std::system(("rm -rf " + dir).c_str());
  }
}

// The directory does not exist either, and the error must name the absolute path made from the
// workspace and the relative file path.
TEST(DuplicateTest, AMissingFileIsAnError) {
  auto workspace = model::NewWorkspace("", nullptr, "/nonexistent-kvx-dir");
  model::ExistingTestDefault test;
  test.AnalyzeFile = std::make_shared<model::AnalyzeFile>();
  test.AnalyzeFile->File = std::make_shared<model::ProjectFile>();
  test.AnalyzeFile->File->Path = "a_test.go";
  auto d = DuplicateTest(workspace, test);
  ASSERT_TRUE(d.Err);
  EXPECT_NE(d.Err->Text().find("/nonexistent-kvx-dir/a_test.go"), std::string::npos);
}

TEST(ConvertName, ConvertsCamelCaseAndSeparators) {
  // "ID2" keeps its D because a digit is not a capital, so the run ends before it. The empty name
  // passes through unchanged.
  struct {
    std::string in, want;
  } lower[] = {{"XMLParser", "xmlParser"}, {"Name", "name"}, {"ABC", "abc"}, {"ID2", "iD2"}, {"", ""}, {"a", "a"}};
  for (const auto& c : lower) EXPECT_EQ(ConvertNameFromCamelToLowerCamel(c.in), c.want) << c.in;

  // Only the length matters here: 32 characters after the "!" are what makes the ending count as a
  // suffix.
  std::string digest(32, 'a');
  struct {
    std::string in, separator, want;
  } camel[] = {
      {"foo_bar_baz", "_", "fooBarBaz"}, {"_foo", "_", "foo"},          {"foo_", "_", "foo"},
      {"a__b", "_", "aB"},                {"foo_bar", "", ""},           {"foo_bar!", "_", "fooBar"},
      {"foo_bar!" + digest, "_", "fooBar"}, {"a--b", "--", "aB"},
  };
  for (const auto& c : camel) EXPECT_EQ(ConvertNameToCamel(c.in, c.separator), c.want) << c.in;
}

}  // namespace
}  // namespace kelvatrix::language
