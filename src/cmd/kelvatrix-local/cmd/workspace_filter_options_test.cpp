#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"

#include <gtest/gtest.h>

#include "language/common/adapter.h"
#include "model/errors/panic.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

std::vector<std::string> Ids(const std::vector<language::AdapterRef>& adapters) {
  std::vector<std::string> ids;
  for (const auto& a : adapters) ids.push_back(a->ID());
  return ids;
}

TEST(WorkspaceFilterOptionsTest, ParseLanguages) {
  language::AdapterRegistry registry;
  registry.RegisterAdapter(language::common::NewAdapter("Go", model::language::LanguageGolang, ".go"));
  registry.RegisterAdapter(language::common::NewAdapter("Ruby", model::language::LanguageRuby, ".rb"));
  WorkspaceFilterOptions o;
  EXPECT_EQ(Ids(o.ParseLanguages(registry).Adapters), (std::vector<std::string>{"golang", "ruby"}));

  o.Workspace.Languages = {"rb", "golang", "rb"};
  auto chosen = o.ParseLanguages(registry);
  ASSERT_EQ(chosen.Err, nullptr);
  EXPECT_EQ(Ids(chosen.Adapters), (std::vector<std::string>{"ruby", "golang", "ruby"}));

  // One line that names the word and the registered languages (no Java here).
  for (const char* word : {"go", "java", ""}) {
    o.Workspace.Languages = {"golang", word};
    auto failed = o.ParseLanguages(registry);
    ASSERT_NE(failed.Err, nullptr) << word;
    EXPECT_EQ(failed.Err->Text(), "unknown language \"" + std::string(word) + "\"; known: golang, ruby");
    EXPECT_TRUE(failed.Adapters.empty());
    EXPECT_EQ(CheckLanguageWords({"rb", word}, registry)->Text(), failed.Err->Text());
  }
  EXPECT_EQ(CheckLanguageWords({"rb", "golang"}, registry), nullptr);

  EXPECT_THROW(o.ParseLanguages(language::AdapterRegistry()), Panic);
}

// Test files are written only below the workspace: an absolute tests path inside it is
// taken relative to it, one outside is refused instead of being placed below it.
TEST(WorkspaceFilterOptionsTest, AnAbsoluteTestsPathIsTakenBelowTheWorkspace) {
  struct Row {
    std::string given, workspace, want;
    bool refused;
  } rows[] = {
      {"src/test/java", "/nonexistent/ws", "src/test/java", false},
      {"/nonexistent/ws/src/test/java", "/nonexistent/ws", "src/test/java", false},
      {"/nonexistent/ws/./src//test/", "/nonexistent/ws", "src/test", false},
      {"/nonexistent/ws", "/nonexistent/ws", ".", false},
      {"/nonexistent/ws-other/t", "/nonexistent/ws", "", true},
      {"/tmp/xx", "/nonexistent/ws", "", true},
      {"/nonexistent/ws/../t", "/nonexistent/ws", "", true},
      {"/t", "/", "t", false},
  };
  for (Row r : rows) {
    std::string path = r.given;
    Error err = TestsPathBelowWorkspace(path, r.workspace);
    if (r.refused) {
      ASSERT_NE(err, nullptr) << r.given;
      EXPECT_NE(err->Text().find("lies outside the workspace"), std::string::npos) << err->Text();
      EXPECT_EQ(path, r.given);
    } else {
      EXPECT_EQ(err, nullptr) << r.given << ": " << err->Text();
      EXPECT_EQ(path, r.want) << r.given;
    }
  }
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
