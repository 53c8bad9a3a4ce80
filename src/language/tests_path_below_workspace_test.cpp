#include "language/tests_path_below_workspace.h"

#include <gtest/gtest.h>

namespace kelvatrix::language {
namespace {

// Test files are written only below the workspace: an absolute tests path inside it is
// taken relative to it, one outside is refused instead of being placed below it.
TEST(TestsPathBelowWorkspace, AnAbsoluteTestsPathIsTakenBelowTheWorkspace) {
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

// A tests path from a layer below the option's (the project's settings or build file)
// is checked as the option is, in whichever layer gives the value in force; the layer
// itself, which others may share, stays as it was.
TEST(TestsPathBelowWorkspace, EveryTestsPathInForceIsCheckedWhateverItsLayer) {
  auto layerOf = [](std::map<std::string, std::string> entries) {
    model::config::LayerRef layer = model::config::NewMapStore();
    for (const auto& [key, value] : entries) layer->Set(key, value);
    layer->SetImmutable();
    return layer;
  };
  const std::string ws = "/nonexistent/ws";
  struct Row {
    std::vector<std::map<std::string, std::string>> layers;
    std::string key, want;
    bool refused;
  } rows[] = {
      {{{{"TestGeneration.TestsPath", ws + "/src/test/java"}}}, "TestGeneration.TestsPath", "src/test/java", false},
      {{{{"TestGeneration.TestsPath", "/elsewhere/t"}}}, "", "", true},
      {{{{"TestGeneration.TestsPath", "/elsewhere/t"}}, {{"TestGeneration.TestsPath", "t"}}},
       "TestGeneration.TestsPath", "t", false},
      {{{{"[java].TestGeneration.TestsPath", ws + "/t"}}, {{"TestGeneration.TestsPath", "u"}}},
       "[java].TestGeneration.TestsPath", "t", false},
      {{{{"[java].TestGeneration.TestsPath", "/elsewhere/t"}}}, "", "", true},
      {{{{"Code.SourcePath", "/elsewhere/src"}}}, "Code.SourcePath", "/elsewhere/src", false},
  };
  for (const Row& r : rows) {
    model::config::HierarchicalStore store;
    for (const auto& entries : r.layers) store.PushLayer(layerOf(entries));
    const model::config::LayerRef bottom = store.Layers.front();
    Error err = CheckTestsPathsInForce(store, ws);
    for (const auto& [key, value] : r.layers.front()) EXPECT_EQ(*bottom->GetIfExists(key).value.As<std::string>(), value);
    if (r.refused) {
      ASSERT_NE(err, nullptr);
      EXPECT_NE(err->Text().find("lies outside the workspace"), std::string::npos) << err->Text();
      continue;
    }
    ASSERT_EQ(err, nullptr) << err->Text();
    EXPECT_EQ(store.String(r.key), r.want) << r.key;
  }
}

}  // namespace
}  // namespace kelvatrix::language
