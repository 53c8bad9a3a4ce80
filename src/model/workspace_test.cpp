/*
 * Checks how workspaces are built, which defaults they start with, how paths pass through the
 * offset, and what copies share with their origin. The path and sharing tests change one workspace
 * step by step, so their expectations depend on the statements before them.
 */
#include "model/workspace.h"

#include <gtest/gtest.h>

#include "model/analysis.h"
#include "model/config/registry.h"
#include "model/errors/panic.h"
#include "model/project.h"

namespace kelvatrix::model {
namespace {

TEST(WorkspaceTest, NewWorkspaceForDataPath) {
  EXPECT_EQ(NewWorkspaceForDataPath("/c", "/p").Project->DataPath, "/p/");
  EXPECT_EQ(NewWorkspaceForDataPath("/c", "/p/").Project->DataPath, "/p/");
  // An empty data path turns into the root directory, since the missing slash is added to an empty
  // string.
  EXPECT_EQ(NewWorkspaceForDataPath("/c", "").Project->DataPath, "/");
  Workspace w = NewWorkspaceForDataPath("/c", "/p");
  EXPECT_EQ(w.Project->AnalyzeProject->Project->Name, "kelvatrix");
  EXPECT_EQ(w.Project->AnalyzeProject->Fetch->URL, "/p/");
  EXPECT_EQ(w.CachePath, "/c");
  EXPECT_EQ(CleanDataPath("/a/./b/../c"), "/a/c/");
}

TEST(WorkspaceTest, DefaultLayer) {
  Workspace w = NewWorkspaceForDataPath("/c", "/p");
  const auto& store = *w.Project->Configuration;
  ASSERT_EQ(store.LayerCount(), 1u);
  // This counts the entries of the whole default layer, so registering a setting with a default or
  // enabling a language with its own defaults changes the number.
  EXPECT_EQ(store.Layer(0)->Map().size(), 11u);
  EXPECT_EQ(store.UInt("TestGeneration.TimeoutInSeconds"), 60u);
  // The plain key has no default; the golang view below finds the one stored under the
  // language-specific key.
  EXPECT_FALSE(store.GetIfExists("Code.Dependencies").found);
  Workspace golang = w.ForLanguage("golang");
  auto [deps, found] = config::GetIfExists<config::DependencyReferences>(*golang.Project->Configuration, "Code.Dependencies");
  ASSERT_TRUE(found);
  ASSERT_EQ(deps.size(), 1u);
  EXPECT_EQ(deps[0]->Identifier(), "stdlib@@dev");
  // The same setting reads differently through two views of one store: false for golang, true for
  // java.
  EXPECT_FALSE(golang.Project->Configuration->Bool("TestGeneration.AllowReflectionForFields"));
  EXPECT_TRUE(w.ForLanguage("java").Project->Configuration->Bool("TestGeneration.AllowReflectionForFields"));
}

TEST(WorkspaceTest, Paths) {
  Workspace w = NewWorkspaceForDataPath("/c", "/p/");
  EXPECT_EQ(w.OffsetPath("/p/"), "/p/");
  EXPECT_EQ(w.AbsolutePath("a/b.go"), "/p/a/b.go");
  // Cleaning drops the trailing slash when there is nothing to append.
  EXPECT_EQ(w.AbsolutePath(""), "/p");
  EXPECT_EQ(w.RelativePath("/p/a/b.go"), "a/b.go");
  // A path outside the data path is not rejected; it loses its leading slash.
  EXPECT_EQ(w.RelativePath("/q/c.go"), "q/c.go");
  w.Project->Configuration->Set("PathOffset", std::string("src/x"));
  EXPECT_EQ(w.OffsetPath("/p/"), "/p/");  // malformed offsets are not followed
  w.Project->Configuration->Set("PathOffset", std::string("src/x/"));
  EXPECT_EQ(w.OffsetPath("/p/"), "/p/src/x/");
  EXPECT_EQ(w.AbsolutePath("a.go"), "/p/src/x/a.go");
  // This offset ends in "/" as required but climbs out of the data path, so the result stays
  // directly below "/p".
  w.Project->Configuration->Set("PathOffset", std::string("../../etc/"));
  EXPECT_EQ(w.AbsolutePath("passwd"), "/p/passwd");
}

TEST(WorkspaceTest, ClonesAndViews) {
  Workspace w = NewWorkspaceForDataPath("/c", "/p/");
  Workspace copy = w.Clone();
  EXPECT_EQ(copy.Project->AnalyzeProject, w.Project->AnalyzeProject);
  // The clone still has the same single layer, so this write is visible through the original too.
  copy.Project->Configuration->Set("LLM.Model", std::string("shared"));
  EXPECT_EQ(w.Project->Configuration->String("LLM.Model"), "shared");
  // The clone's list of layers is its own: the push leaves the original at one layer, and the next
  // write lands in the new layer, out of the original's sight.
  copy.Project->Configuration->Push();
  EXPECT_EQ(w.Project->Configuration->LayerCount(), 1u);
  copy.Project->Configuration->Set("LLM.Model", std::string("own"));
  EXPECT_EQ(w.Project->Configuration->String("LLM.Model"), "shared");

  Workspace java = w.ForLanguage("java");
  java.Project->Configuration->Push();
  // Unlike a clone, a language view passes the push on to the workspace's store, which grows from
  // one layer to two.
  EXPECT_EQ(w.Project->Configuration->LayerCount(), 2u);
  try {
    w.ForLanguage("");
    ADD_FAILURE() << "no panic";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "configuration store cannot be created for unknown language");
  }
}

}  // namespace
}  // namespace kelvatrix::model
