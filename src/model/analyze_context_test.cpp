/*
 * Checks that derived contexts get their own workspace yet share filter and notifier, and that
 * JSON drops false flags.
 */
#include "model/analyze_context.h"

#include <gtest/gtest.h>

#include "encoding/json.h"
#include "model/errors/panic.h"

namespace kelvatrix::model {
namespace {

TEST(AnalyzeContext, CloneAndLanguageViewShareFilterAndNotifier) {
  AnalyzeContext c;
  c.Workspace = std::make_shared<Workspace>(NewWorkspaceForDataPath("/cache", "/data/"));
  c.Filter = std::make_shared<Filter>();
  c.Notifier = std::make_shared<notification::Notifier>();
  c.FeatureFlags.SendTelemetry = true;

  AnalyzeContext clone = c.Clone();
  // Pointers are compared here: a new workspace, but the same filter and notifier objects.
  EXPECT_NE(clone.Workspace, c.Workspace);
  EXPECT_EQ(clone.Workspace->Project->DataPath, "/data/");
  EXPECT_EQ(clone.Filter, c.Filter);
  EXPECT_EQ(clone.Notifier, c.Notifier);
  EXPECT_TRUE(clone.FeatureFlags.SendTelemetry);

  AnalyzeContext golang = c.ForLanguage("golang");
  // The language view has a configuration store object of its own.
  EXPECT_NE(golang.Workspace->Project->Configuration, c.Workspace->Project->Configuration);
  EXPECT_EQ(golang.Filter, c.Filter);
  EXPECT_THROW(c.ForLanguage(""), Panic);
}

TEST(FeatureFlags, JSONLeavesOutFalseFlags) {
  FeatureFlags f;
  // With the flags at their defaults the object is empty; a flag appears once it is true.
  EXPECT_EQ(encoding::JSONMarshal(f).bytes, "{}");
  f.CheckForUpdates = true;
  f.HideSensitiveInformation = true;
  EXPECT_EQ(encoding::JSONMarshal(f).bytes, R"({"CheckForUpdates":true,"HideSensitiveInformation":true})");
}

}  // namespace
}  // namespace kelvatrix::model
