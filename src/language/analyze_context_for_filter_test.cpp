/*
 * Checks the order and the choice of configuration layers on a real directory tree, and the
 * common-directory helper on a table of paths. The LayerStack fixture lays out marker and settings
 * files in a temporary directory and registers two MarkerAdapters, which turn markers into
 * labelled layers and record the directories they are asked about. Run performs the whole set-up,
 * and Describe translates the layers above the root workspace's own into short texts, so that a
 * test can compare the complete stack with a list.
 */
#include "language/analyze_context_for_filter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fmt/sprintf.h"
#include "language/common/adapter.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language {
namespace {

namespace fs = std::filesystem;

// Finds a configuration in every directory holding "<marker>.marker"; its layer
// names the adapter and the directory under "Who".
class MarkerAdapter final : public common::Adapter {
 public:
  MarkerAdapter(std::string name, model::language::Language language, std::string root)
      : common::Adapter(name, language, "." + name), marker_(name), root_(std::move(root)) {}
  ConfigurationForPathResult ConfigurationForPath(const model::Workspace&, const std::string& dir) override {
    // Recorded before the marker is looked for, so the list also shows directories that were asked
    // about in vain.
    visited.push_back(Relative(dir));
    if (!fs::exists(fs::path(dir) / (marker_ + ".marker"))) return {};
    auto layer = model::config::NewMapStore();
    layer->Set("Who", reflect::Any(marker_ + ":" + Relative(dir)));
    // The settings files set the same key to smaller numbers, so a value of 100 in a test would
    // mean that an adapter's layer had won over them.
    layer->Set("TestGeneration.TimeoutInSeconds", reflect::Any(uint64_t{100}));
    // One problem comes with each layer found, which lets a test count layers through the
    // problems.
    return {layer, {NewError(marker_ + " problem")}, nullptr};
  }
  std::vector<std::string> visited;

 private:
  // The root itself becomes ".", a directory below it something like "a/b", which keeps the
  // expectations free of the random temporary name.
  std::string Relative(const std::string& dir) const {
    std::string r = fs::relative(dir, root_).string();
    return r;
  }
  std::string marker_;
  std::string root_;
};

class LayerStack : public ::testing::Test {
 protected:
  // Markers lie in the root for both adapters and in a for Go only, while a/b has a settings file
  // but no marker. The timeouts 1, 2 and 3 tell which settings files were read.
  void SetUp() override {
    // A writable array is needed because mkdtemp replaces the trailing X characters in place.
    char tmpl[] = "/tmp/kvx-layers-XXXXXX";
    root_ = mkdtemp(tmpl);
    Touch("go.marker");
    Touch("java.marker");
    Settings("", 1);
    Touch("a/go.marker");
    Settings("a", 2);
    Settings("a/b", 3);
    Touch("a/b/c.go");
    Touch("x.go");
    go_ = std::make_shared<MarkerAdapter>("go", model::language::LanguageGolang, root_);
    java_ = std::make_shared<MarkerAdapter>("java", model::language::LanguageJava, root_);
    registry_.RegisterAdapter(go_);
    registry_.RegisterAdapter(java_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Touch(const std::string& relative) {
    fs::create_directories((fs::path(root_) / relative).parent_path());
    std::ofstream(fs::path(root_) / relative) << "";
  }
  void Settings(const std::string& dir, int timeout) {
    fs::create_directories(fs::path(root_) / dir / ".kelvatrix");
    std::ofstream(fs::path(root_) / dir / ".kelvatrix" / "settings.json")
        << "{\"TestGeneration.TimeoutInSeconds\": " << timeout << "}";
  }

  // What each layer above the root workspace's ones stands for.
  std::vector<std::string> Describe(const model::config::Store& store, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < store.LayerCount(); ++i) {
      auto layer = store.Layer(i);
      // Looked up first because the adapter and command-line layers carry a timeout as well and
      // would otherwise be described as settings files.
      if (auto who = layer->GetIfExists("Who"); who.found) {
        out.push_back(*who.value.As<std::string>());
      } else if (auto t = layer->GetIfExists("TestGeneration.TimeoutInSeconds"); t.found) {
        out.push_back("timeout " + fmt::Sprintf("%v", t.value));
      } else {
        out.push_back(layer->Map().empty() ? "empty" : "other");
      }
    }
    return out;
  }

  AnalyzeContextForFilterArgumentsResult Run(const std::vector<std::string>& filters, model::config::LayerRef cli) {
    std::vector<model::FilterArgument> arguments;
    for (const auto& f : filters) arguments.push_back(model::FilterArgument{nullptr, f, ""});
    return AnalyzeContextForFilterArguments(registry_, root_workspace(), std::move(cli), model::FeatureFlags{},
                                            arguments);
  }
  // Created on first use and then kept, so the layer count a test takes beforehand belongs to the
  // same workspace that Run passes on.
  model::Workspace& root_workspace() {
    if (!workspace_) workspace_ = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath("", root_));
    return *workspace_;
  }
  model::config::LayerRef Cli(uint64_t timeout) {
    auto layer = model::config::NewMapStore();
    layer->Set("Who", reflect::Any(std::string("cli")));
    layer->Set("TestGeneration.TimeoutInSeconds", reflect::Any(timeout));
    // Has to follow the two writes, as the layer is closed to changes from here on.
    layer->SetImmutable();
    return layer;
  }

  std::string root_;
  std::shared_ptr<MarkerAdapter> go_, java_;
  AdapterRegistry registry_;
  std::shared_ptr<model::Workspace> workspace_;
};

TEST_F(LayerStack, WithoutFilterOnlyTheWorkspaceDirectory) {
  std::size_t base = root_workspace().Project->Configuration->LayerCount();
  auto r = Run({}, Cli(9));
  ASSERT_FALSE(r.Err) << r.Err->Text();
  const auto& store = *r.AnalyzeContext->Workspace->Project->Configuration;
  EXPECT_EQ(Describe(store, base), (std::vector<std::string>{"go:.", "java:.", "timeout 1", "cli", "empty"}));
  // One problem from each of the two adapters, both for the root directory.
  EXPECT_EQ(r.Problems.size(), 2u);
  EXPECT_EQ(r.Adapters.size(), 2u);
  EXPECT_EQ(r.AnalyzeContext->Notifier, nullptr);
  // The key is set to 100 by the adapters, to 1 by the settings file and to 9 by the command line,
  // which lies highest of the three.
  EXPECT_EQ(store.UInt("TestGeneration.TimeoutInSeconds"), 9u);
  // The root workspace's store is not changed.
  EXPECT_EQ(root_workspace().Project->Configuration->LayerCount(), base);
}

TEST_F(LayerStack, TheNearestConfiguredDirectoryAboveTheFilteredFile) {
  std::size_t base = root_workspace().Project->Configuration->LayerCount();
  auto r = Run({"a/b/c.go"}, nullptr);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  const auto& store = *r.AnalyzeContext->Workspace->Project->Configuration;
  // Only the Go adapter serves a filter of Go files; a/b has no configuration, so its
  // settings file is never read.
  EXPECT_EQ(Describe(store, base), (std::vector<std::string>{"go:.", "timeout 1", "go:a", "timeout 2", "empty"}));
  // The root comes first because its layers are pushed before the walk. The filtered file is
  // replaced by its directory a/b, which has no marker, so a is asked next and ends the walk.
  EXPECT_EQ(go_->visited, (std::vector<std::string>{".", "a/b", "a"}));
  EXPECT_EQ(store.UInt("TestGeneration.TimeoutInSeconds"), 2u);

  auto withCli = Run({"a/b/c.go"}, Cli(9));
  ASSERT_FALSE(withCli.Err);
  EXPECT_EQ(withCli.AnalyzeContext->Workspace->Project->Configuration->UInt("TestGeneration.TimeoutInSeconds"), 9u);
}

// The two filtered files share no leading directory, so the starting point is the workspace
// directory itself and the loop is not entered, although a has a configuration.
TEST_F(LayerStack, NoCommonDirectoryMeansNoWalk) {
  std::size_t base = root_workspace().Project->Configuration->LayerCount();
  auto r = Run({"a/b/c.go", "x.go"}, nullptr);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  EXPECT_EQ(Describe(*r.AnalyzeContext->Workspace->Project->Configuration, base),
            (std::vector<std::string>{"go:.", "timeout 1", "empty"}));
  EXPECT_EQ(go_->visited, (std::vector<std::string>{"."}));
}

TEST_F(LayerStack, ABrokenSettingsFileStopsTheRun) {
  // Replaces the root's valid settings with a key the configuration does not know.
  std::ofstream(fs::path(root_) / ".kelvatrix" / "settings.json") << "{\"NoSuchKey\": 1}";
  auto r = Run({}, nullptr);
  EXPECT_TRUE(r.Err);
  EXPECT_EQ(r.AnalyzeContext, nullptr);
  // The adapters are asked before the settings file is read, so their two problems exist by then
  // and survive the error.
  EXPECT_EQ(r.Problems.size(), 2u);
}

// Covers the boundary cases: no path, a single path returned whole, one path leading the other,
// equal paths, and "ab" against "abc/x", where the text matches but the directory does not.
TEST(GreatestCommonDirectory, FindsTheSharedLeadingDirectory) {
  struct {
    std::vector<std::string> paths;
    std::string want;
  } cases[] = {
      {{}, ""},
      {{"a/b/c.go"}, "a/b/c.go"},
      {{"a/b/c.go", "a/b/d.go"}, "a/b"},
      {{"a/bc/x", "a/bd/y"}, "a"},
      {{"a/b", "a/b/c.go"}, "a/b"},
      {{"x.go", "y.go"}, ""},
      {{"ab", "abc/x"}, ""},
      {{"a/b/c", "a/b/c"}, "a/b/c"},
  };
  for (const auto& c : cases) EXPECT_EQ(GreatestCommonDirectory(c.paths), c.want) << c.paths.size();
}

}  // namespace
}  // namespace kelvatrix::language
