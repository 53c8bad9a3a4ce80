/*
 * Checks validation and the copy of a project configuration into a layer. A fake command stands in
 * for the command-line parser, and the same record is copied once without a command and once with
 * a single option given, which shows the two rules for writing a field side by side.
 */
#include "model/config/project_configuration.h"

#include <gtest/gtest.h>

#include <set>

#include "model/errors/catalogue.h"

namespace kelvatrix::model::config {
namespace {

// Reports exactly the names it was built with as given. It answers false and never an absent value
// for other names, so the panic on an unknown option is not reached here.
class FakeCommand final : public ParsedCommand {
 public:
  explicit FakeCommand(std::set<std::string> given) : given_(std::move(given)) {}
  std::optional<bool> IsOptionSet(std::string_view name) const override {
    return given_.contains(std::string(name));
  }

 private:
  std::set<std::string> given_;
};

TEST(ProjectConfigurationTest, Validate) {
  ProjectConfiguration c;
  c.PathOffset = "src/x";
  c.TestGeneration.TestFramework = TestFrameworkType{"JUnit3"};
  // The offset lacks its final slash. The order of the two errors is part of the check.
  EXPECT_EQ(c.Validate(), (std::vector<Error>{ErrNotAPathOffset, ErrUnknownFramework}));
  c.PathOffset = "src/x/";
  c.TestGeneration.TestFramework = TestFrameworkType{"automatic"};
  EXPECT_TRUE(c.Validate().empty());
  EXPECT_EQ(c.TestGeneration.TestFramework, TestFrameworkTypeAutomatic);
  c.TestGeneration.MemoryLimit = 5;
  EXPECT_EQ(c.TestGeneration.Clone().MemoryLimit, 0u);
}

TEST(ProjectConfigurationTest, AddToConfigurationLayer) {
  ProjectConfiguration c;
  c.PathOffset = "src/a/";
  c.Code.DoNotLoadStandardLibrary = true;
  c.Code.SourcePath = "lib";
  c.TestGeneration.TimeoutInSeconds = 30;
  c.TestGeneration.AllowReflectionForAssertions = true;
  c.TestGeneration.TestFilePolicy = TestFilePolicyAppend;

  auto noCommand = NewMapStore();
  c.AddToConfigurationLayer(nullptr, *noCommand);
  // Four entries come from the "Code" and "TestGeneration" fields that follow the writer's value
  // rule, and two from the path offset and the assertions flag, which are set directly.
  EXPECT_EQ(noCommand->Entries.size(), 6u);
  EXPECT_NE(noCommand->Entries.at("Code.Dependencies").As<DependencyReferences>(), nullptr);
  EXPECT_EQ(*noCommand->Entries.at("TestGeneration.TimeoutInSeconds").As<uint64_t>(), 30u);
  EXPECT_EQ(*noCommand->Entries.at("TestGeneration.TestFilePolicy").As<TestFilePolicy>(), TestFilePolicyAppend);

  // With a command only the given options count; defaults stay out.
  auto given = NewMapStore();
  c.TestGeneration.MemoryLimit = 1024;
  c.Code.SourceCharsetArgument = "UTF-8";
  // Source path, dependencies, charset and memory limit are non-zero but not given, so they must
  // be missing. The path offset, assertions flag and file policy do not depend on the command and
  // stay.
  FakeCommand command({"test-generation-timeout"});
  c.AddToConfigurationLayer(&command, *given);
  std::set<std::string> keys;
  for (const auto& [k, v] : given->Entries) keys.insert(k);
  EXPECT_EQ(keys, (std::set<std::string>{"PathOffset", "TestGeneration.TimeoutInSeconds",
                                         "TestGeneration.AllowReflectionForAssertions",
                                         "TestGeneration.TestFilePolicy"}));
}

}  // namespace
}  // namespace kelvatrix::model::config
