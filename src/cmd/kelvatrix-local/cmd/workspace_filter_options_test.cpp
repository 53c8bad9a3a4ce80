/*
 * Checks how language words turn into adapters, using a small registry with only Go and Ruby in
 * place of the process-wide one. That leaves Java as a known language without an adapter.
 */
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

  // Covers the alias, an order other than the registry's, and a repeated word, which is not
  // merged.
  o.Workspace.Languages = {"rb", "golang", "rb"};
  auto chosen = o.ParseLanguages(registry);
  ASSERT_EQ(chosen.Err, nullptr);
  EXPECT_EQ(Ids(chosen.Adapters), (std::vector<std::string>{"ruby", "golang", "ruby"}));

  // One line that names the word and the registered languages (no Java here).
  for (const char* word : {"go", "java", ""}) {
    // The valid first word makes sure that a later failure returns no partial list. "go" is no
    // accepted word, "java" has no adapter here, and the empty word names nothing.
    o.Workspace.Languages = {"golang", word};
    auto failed = o.ParseLanguages(registry);
    ASSERT_NE(failed.Err, nullptr) << word;
    EXPECT_EQ(failed.Err->Text(), "unknown language \"" + std::string(word) + "\"; known: golang, ruby");
    EXPECT_TRUE(failed.Adapters.empty());
    // Both checks must give the user the same message.
    EXPECT_EQ(CheckLanguageWords({"rb", word}, registry)->Text(), failed.Err->Text());
  }
  EXPECT_EQ(CheckLanguageWords({"rb", "golang"}, registry), nullptr);

  // An empty registry panics even though words are set.
  EXPECT_THROW(o.ParseLanguages(language::AdapterRegistry()), Panic);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
