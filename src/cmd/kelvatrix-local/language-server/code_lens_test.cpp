// Lenses of a test file and the duplication of its tests, with an engine that reports
// the file's existing tests and duplicates them as the program does.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cmd/kelvatrix-local/language-server/server_test_session.h"
#include "model/existing_test.h"
#include "model/result.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {
namespace {

using testing::Message;
using testing::Session;

const std::string kTests =
    "package calc\n\nimport \"testing\"\n\nfunc TestOne(t *testing.T) {\n\tt.Log(1)\n}\n\n"
    "func TestTwo(t *testing.T) {\n\tt.Log(2)\n}\n";

// The range of `text` inside `content`, in bytes and in lines and columns from 1.
model::ast::location::TextRange RangeOf(const std::string& content, const std::string& text) {
  // The first occurrence counts, and `text` must occur in `content`, as a failed search is not
  // handled.
  std::size_t start = content.find(text);
  auto at = [&](std::size_t offset) {
    int64_t line = 1 + std::count(content.begin(), content.begin() + offset, '\n');
    std::size_t lineStart = content.rfind('\n', offset == 0 ? 0 : offset - 1);
    int64_t column = int64_t(offset - (lineStart == std::string::npos || offset == 0 ? 0 : lineStart + 1)) + 1;
    return model::ast::location::Location{line, column};
  };
  model::ast::location::TextRange r;
  r.ByteRange = {start, start + text.size()};
  // The byte range ends after the last byte, but this one ends on the last character, hence the
  // step back by one.
  r.Range = {at(start), at(start + text.size() - 1)};
  return r;
}

// Reports the two tests of `kTests` without any analysis, and no functions, so that duplicate
// lenses are the only ones to expect. Duplicating is left to the default engine, which works on
// the real file on disk.
class TestFileEngine final : public generate::testing::RefusingEngine {
 public:
  std::string workspace;
  generate::EngineSymbolsResult Symbols(const model::Workspace&, model::config::LayerRef, const model::FeatureFlags&,
                                        generate::Notifier, const generate::FilterArguments& filters,
                                        generate::SymbolType) override {
    auto file = std::make_shared<model::AnalyzeFile>();
    file->File = std::make_shared<model::ProjectFile>();
    file->File->Path = "calc_test.go";
    auto withSymbols = std::make_shared<model::AnalyzeFileWithSymbols>();
    withSymbols->File = file;
    for (const char* name : {"TestOne", "TestTwo"}) {
      // The fifth letter tells the names apart, O for TestOne and T for TestTwo, and selects the
      // logged number. The text must match `kTests` to the letter or `RangeOf` won't find it.
      std::string whole = std::string("func ") + name + "(t *testing.T) {\n\tt.Log(" + (name[4] == 'O' ? "1" : "2") + ")\n}";
      auto test = std::make_shared<model::ExistingTestDefault>();
      test->AnalyzeFile = file;
      test->TestRange = RangeOf(kTests, whole);
      test->TestNameRange = RangeOf(kTests, name);
      withSymbols->Tests.push_back(test);
    }
    generate::EngineSymbolsResult out;
    out.Result = std::make_shared<model::Result>();
    // Reported only when the server filters by the path relative to the workspace, so the lenses
    // below also prove that the path was cut correctly.
    if (!filters.empty() && filters[0].File == "calc_test.go") out.TestFiles["calc_test.go"] = withSymbols;
    return out;
  }
  generate::DuplicateTestResult DuplicateTest(const model::Workspace& w, const model::ExistingTest& test) override {
    return generate::AnalyzeEngineDefault().DuplicateTest(w, test);
  }
};

// Follows one session from the lenses to the commands they carry: an index out of range, a
// successful copy, and a file that can't be written.
TEST(CodeLensTest, DuplicatesATestOfTheLastLensesAndShowsTheChangedFile) {
  auto engine = std::make_shared<TestFileEngine>();
  Session s(engine);
  std::string dir = s.dir / "ws";
  ASSERT_EQ(osutils::MakeDirectories(dir, 0700), nullptr);
  std::string file = dir + "/calc_test.go";
  ASSERT_EQ(osutils::WriteFileAtomically(file, kTests, 0644), nullptr);
  std::string uri = "file://" + file;
  s.Request(1, "initialize",
            R"({"capabilities":{},"initializationOptions":{},"workspaceFolders":[{"uri":"file://)" + dir + R"(","name":"w"}]})");
  s.Answer(1);
  // This request must come before the commands, as it is what makes the server remember the tests
  // by index.
  s.Request(2, "textDocument/codeLens", R"({"textDocument":{"uri":")" + uri + R"("}})");
  EXPECT_EQ(s.Answer(2),
            R"({"jsonrpc":"2.0","id":2,"result":[{"range":{"start":{"line":4,"character":0},"end":{"line":4,"character":999}},)"
            R"("command":{"title":"duplicate test","command":"kelvatrix.test.duplicate","arguments":[{"testFile":{"uri":")" +
                uri + R"("},"testIndex":0}]}},{"range":{"start":{"line":8,"character":0},"end":{"line":8,"character":999}},)"
                R"("command":{"title":"duplicate test","command":"kelvatrix.test.duplicate","arguments":[{"testFile":{"uri":")" +
                uri + R"("},"testIndex":1}]}}]})");
  auto duplicate = [&](int64_t id, int index) {
    s.Request(id, "workspace/executeCommand",
              R"({"command":"kelvatrix.test.duplicate","arguments":[{"testFile":{"uri":")" + uri +
                  R"("},"testIndex":)" + std::to_string(index) + "}]}");
    return s.Until(id);
  };
  // Index 2 is one past the last of the two tests.
  std::vector<Message> got = duplicate(3, 2);
  EXPECT_EQ(Session::Shown(got),
            (std::vector<std::string>{R"x({"message":"Test index out of range: 2 (max available: 1)","type":1})x"}));
  got = duplicate(4, 0);
  // The notification that shows the changed file comes first, before the answer to the command, so
  // there are at least two messages.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].Method(), "kelvatrix/showTests");
  EXPECT_NE(got[0].Body.find(R"("Data":null)"), std::string::npos) << got[0].Body;
  std::string written = osutils::ReadFile(file).Bytes;
  EXPECT_NE(written.find("func TestOneTODO(t *testing.T) {"), std::string::npos) << written;
  EXPECT_NE(written.find("func TestTwo(t *testing.T) {"), std::string::npos) << written;

  // A file that cannot be written fails the command; the server goes on. Who may
  // write read-only files meets a directory in the file's place instead.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  // A privileged user passes this check despite mode 0444, so the write would succeed; a directory
  // under the same name makes it fail for them too.
  if (::access(file.c_str(), W_OK) == 0) {
    ASSERT_EQ(osutils::RemoveAll(file), nullptr);
    ASSERT_EQ(osutils::MakeDirectories(file, 0700), nullptr);
  }
  // Index 1 still works as no lens request has replaced the remembered list, so the failure comes
  // from the file and not from the lookup.
  got = duplicate(5, 1);
  ASSERT_EQ(Session::Shown(got).size(), 1u);
  EXPECT_NE(Session::Shown(got)[0].find("calc_test.go"), std::string::npos) << Session::Shown(got)[0];
  s.Request(6, "kelvatrix/ping");
  EXPECT_EQ(s.Answer(6), R"({"jsonrpc":"2.0","id":6,"result":"pong"})");
}

// A virtual document takes the same route as an ordinary file, where the failure is answered with
// null and no message to the user, but is reported to the service.
TEST(CodeLensTest, VirtualDocumentsGetNoLensesAndAReport) {
  Session s;
  s.Initialize(1, "{}");
  s.Answer(1);
  s.Request(2, "textDocument/codeLens", R"({"textDocument":{"uri":"kelvatrix-virtual:Tests%20for%20a.go"}})");
  std::vector<Message> got = s.Until(2);
  EXPECT_EQ(got.back().Body, R"({"jsonrpc":"2.0","id":2,"result":null})");
  EXPECT_TRUE(Session::Shown(got).empty());
  s.Notify("exit");
  // The posts are read only after the server has ended, so that the check doesn't race with a
  // report still being sent.
  s.server->Wait();
  bool reported = false;
  for (const auto& p : s.service.Posts()) {
    reported = reported || p.Body.find("languageserver-error-code-lens-create-test") != std::string::npos;
  }
  EXPECT_TRUE(reported);
}

// Review URIs are decoded and get a capital drive letter, file URIs are decoded, and the other
// schemes stay as they are, escapes included.
TEST(CodeLensTest, NormalisesReviewAndFileURIs) {
  struct {
    std::string in, want;
  } cases[] = {
      {"kelvatrix-review:c:/x/a_test.go?id=1", "kelvatrix-review:C:/x/a_test.go?id=1"},
      {"kelvatrix-review:%2Fw%2Fa%20b_test.go%3Fid%3D1", "kelvatrix-review:/w/a b_test.go?id=1"},
      {"file:///w/a%20b.go", "file:///w/a b.go"},
      {"untitled:Untitled-1", "untitled:Untitled-1"},
      {"kelvatrix-virtual:Tests%20for%20a.go", "kelvatrix-virtual:Tests%20for%20a.go"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDocumentURI(lsp::DocumentURI(c.in)).Uri, c.want) << c.in;
  // "%zz" is no valid escape, as z is not a hexadecimal digit, so parsing must fail rather than
  // keep the text.
  EXPECT_NE(parseDocumentURI(lsp::DocumentURI("file:///%zz")).Err, nullptr);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
