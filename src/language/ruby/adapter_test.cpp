/*
 * Checks the Ruby adapter from outside: which files of a temporary workspace on disk it takes for
 * tests, and what a registry returns for Ruby once Register has run on it.
 */
#include "language/ruby/adapter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::ruby {
namespace {

namespace fs = std::filesystem;

TEST(RubyAdapter, FindsTestFilesWhateverThePattern) {
  // mkdtemp fills in the X characters in place, so the template must be a writable array.
  char tmpl[] = "/tmp/kvx-ruby-XXXXXX";
  std::string root = mkdtemp(tmpl);
  // Only two of the five files are expected back: helper.rb lies in test/ but lacks the _test
  // suffix, and c_test.py has the suffix with another extension. Comparing whole vectors also
  // fixes the order of the paths.
  for (const char* f : {"lib/a.rb", "test/a_test.rb", "test/nested/b_test.rb", "test/helper.rb", "c_test.py"}) {
    fs::create_directories((fs::path(root) / f).parent_path());
    std::ofstream(fs::path(root) / f) << "";
  }
  model::AnalyzeContext context;
  context.Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath("", root));
  Adapter adapter;
  for (auto pattern : {TestFileNamePattern::TestFileNamePatternManual, TestFileNamePattern::TestFileNamePatternKelvatrix}) {
    auto r = adapter.FindTestFiles(context, pattern);
    ASSERT_FALSE(r.Err);
    EXPECT_EQ(r.TestFilePathsAbsolute,
              (std::vector<std::string>{root + "/test/a_test.rb", root + "/test/nested/b_test.rb"}));
  }
  fs::remove_all(root);
}

TEST(RubyAdapter, IsRegisteredAsTheDefaultAdapterOfRuby) {
  AdapterRegistry registry;
  Register(registry);
  auto a = registry.AdapterWithLanguage(model::language::LanguageRuby);
  EXPECT_EQ(a->ID(), "ruby");
  EXPECT_EQ(a->Name(), "Ruby");
  EXPECT_EQ(a->DefaultFileExtension(), ".rb");
  auto symbols = a->Symbols(TranspilationContextForSymbols(nullptr), true);
  EXPECT_TRUE(ContainsError(symbols.Err, ErrNotImplemented));
  EXPECT_NE(symbols.Err->Text().find("functionality not yet been implemented"), std::string::npos);
}

}  // namespace
}  // namespace kelvatrix::language::ruby
