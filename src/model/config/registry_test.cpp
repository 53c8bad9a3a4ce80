#include "model/config/registry.h"

#include <gtest/gtest.h>

#include "fmt/type_string.h"
#include "model/config/item.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "model/test_generation.h"

namespace kelvatrix::model::config {
namespace {

struct Row {
  const char* key;
  const char* type;
  const char* description;
};

// The registry as users see it: every key in order, its type and its description.
const Row kRows[] = {
    {"PathOffset", "string", "Holds the offset of the repository path to the data path."},
    {"Debug.FailureUnitTestsPath", "string", "Holds the path for saving failure unit tests."},
    {"Code.ConfigurationPath", "string",
     "Holds the path for the project-specific configuration file, i.e. Gradle or Maven."},
    {"Code.DependenciesCacheOriginalPath", "string",
     "Holds the path for dependency cache files that are copied to the dependencies path. If not set, the original "
     "path is equal to the dependencies path and no files are copied."},
    {"Code.DisableFetchingDependencies", "bool", "Determines if download sources for dependencies is disabled."},
    {"Code.LibrariesPath", "string",
     "Holds the path for libraries that are available by default to the user's source code and tests. In case this "
     "directory does not exist, it is created with the libraries' original path during a migration."},
    {"Code.LibrariesOriginalPath", "string",
     "Holds the path for libraries that are copied to the libraries path. If not set, the original path is equal to "
     "the libraries path and no files are copied."},
    {"Code.Dependencies", "[]*ast.DependencyReference", "Holds the dependencies of the project."},
    {"Code.SourceCharsetArgument", "string", "Holds the character set used to encode source code."},
    {"Code.SourcePath", "string", "Overwrites the path where source files are located."},
    {"Code.SourceVersion", "string", "Holds the programming language version of the source code."},
    {"Code.MaxSourceFileSizeInBytes", "uint64",
     "Holds the largest size in bytes of a Go source file that is parsed; a larger file is reported as a problem and "
     "left out. If not set or zero, the limit is 64 mebibytes."},
    {"Editor.DisableOnSave", "bool", "Determines if unit test generation upon saving a document is disabled."},
    {"Editor.DisableTestReviews", "bool",
     "Determines if manually triggered test generation should start a test review or generate tests directly to "
     "disk."},
    {"Editor.CodeLens.DisableCreateTest", "bool", "Determines if the \"create test\" code lens should is disabled."},
    {"Editor.CodeLens.DisableDuplicateTest", "bool",
     "Determines if the \"duplicate test\" code lens should is disabled."},
    {"Editor.CodeLens.DisableGenerateTestLLM", "bool",
     "Determines if the \"generate test (LLM)\" code lens should is disabled."},
    {"LLM.DisableTestGeneration", "bool", "Determines if LLM-based test generation should be used."},
    {"LLM.Model", "string", "Sets the model to use for queries."},
    {"LLM.Provider.Token", "string", "Sets the access token for the model provider API."},
    {"LLM.Provider.URL", "string", "Sets the URL for the model provider API."},
    {"TestGeneration.AllowReflectionForFields", "bool",
     "Determines if basic reflection to set invisible fields is enabled."},
    {"TestGeneration.AllowReflectionForAssertions", "bool",
     "Determines if Apache's \"EqualsBuilder.reflectionEquals\" is used for Java classes that don't implement the "
     "\"equals\" method."},
    {"TestGeneration.LoopCoverage", "bool",
     "Determines if loop-coverage is enabled for the test generation. Hence, if enabled, every loop-body should be "
     "covered zero, once or more than one time."},
    {"TestGeneration.MemoryLimit", "uint64",
     "Stop analysis if memory usage exceeds the given number of mebibytes. Zero means no limit."},
    {"TestGeneration.SolverTimeoutInSeconds", "uint64",
     "Overwrites the default timeout in seconds for how long each solver call can run during the generation of test "
     "inputs."},
    {"TestGeneration.TestFileLocation", "model.TestFileLocation",
     "Determines if generated test files are placed next to source files or in another path."},
    {"TestGeneration.TestsPath", "string", "Overwrites the path where test files are placed into."},
    {"TestGeneration.TimeoutInSeconds", "uint64",
     "Overwrites the default timeout in seconds for the execution time for generating test inputs for one function."},
    {"TestGeneration.DisableProblemWhitelist", "bool",
     "Determines if the whitelist for expected problems is disabled in the test generation."},
    {"TestGeneration.TestFilePolicy", "model.TestFilePolicy", "Specifies how test files are handled."},
    {"TestGeneration.TestFileQuantity", "model.TestFileQuantity", "Specifies the quantity of generated test files."},
    {"TestGeneration.TestFramework", "model.TestFrameworkType", "Specifies the used test framework."},
    {"TestGeneration.UnitTestStyle", "model.UnitTestStyle", "Determines the style of the written tests."},
};

// The type a setting accepts unchanged, found by offering a zero value of each type.
std::string AcceptedType(const Setting& s) {
  const reflect::Any candidates[] = {false, std::string(), uint64_t{0}, DependencyReferences{},
                                     TestFileLocationNextToSource, TestFilePolicyNew,
                                     TestFileQuantityAllowMultipleFiles};
  std::string found;
  for (const auto& c : candidates) {
    if (!s.Parse(c).err) found += (found.empty() ? "" : "|") + fmt::TypeString(c.GetType());
  }
  if (found == "string") {
    // The text enumerations convert strings; tell them by their parsed type.
    auto r = s.Parse(std::string());
    if (!r.err && r.value.GetType() != reflect::TypeOf<std::string>()) return fmt::TypeString(r.value.GetType());
  }
  if (found.empty()) {
    auto r = s.Parse(std::string("basic"));
    if (!r.err) return fmt::TypeString(r.value.GetType());
  }
  return found;
}

TEST(ConfigRegistryTest, AllKeysInOrderWithTypesAndDescriptions) {
  std::vector<std::string> keys = AllSettingKeysInOrder();
  ASSERT_EQ(keys.size(), std::size(kRows));
  ASSERT_EQ(AllSettings().size(), std::size(kRows));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(kRows[i].key);
    EXPECT_EQ(keys[i], kRows[i].key);
    const SettingRef& s = AllSettings().at(kRows[i].key);
    EXPECT_EQ(s->Description(), kRows[i].description);
    EXPECT_EQ(AcceptedType(*s), kRows[i].type);
  }
  EXPECT_FALSE(AllSettings().contains("TestGeneration"));
  EXPECT_FALSE(AllSettings().contains("Editor.CodeLens"));
  EXPECT_EQ(AllSettings().at("Editor.CodeLens.DisableCreateTest")->Key(), "DisableCreateTest");
}

TEST(ConfigRegistryTest, Defaults) {
  const auto& all = AllSettings();
  int withDefault = 0;
  for (const auto& [key, s] : all) {
    for (const char* language : {"*", "golang", "java", "ruby"}) withDefault += s->DefaultValueForLanguage(language).found;
  }
  EXPECT_EQ(withDefault, 11);

  auto get = [&](const char* key, const char* language) { return all.at(key)->DefaultValueForLanguage(language); };
  EXPECT_EQ(*get("Code.LibrariesPath", "*").value.As<std::string>(), "/language");
  EXPECT_EQ(*get("Code.SourceCharsetArgument", "*").value.As<std::string>(), "UTF-8");
  EXPECT_EQ(*get("TestGeneration.MemoryLimit", "*").value.As<uint64_t>(), 1024u);
  EXPECT_EQ(*get("TestGeneration.SolverTimeoutInSeconds", "*").value.As<uint64_t>(), 10u);
  EXPECT_EQ(*get("TestGeneration.TimeoutInSeconds", "*").value.As<uint64_t>(), 60u);
  EXPECT_EQ(*get("TestGeneration.TestFramework", "*").value.As<TestFrameworkType>(), TestFrameworkTypeAutomatic);
  EXPECT_EQ(*get("TestGeneration.UnitTestStyle", "*").value.As<UnitTestStyle>(), UnitTestStyleTableDrivenKelvatrix);
  EXPECT_TRUE(*get("TestGeneration.AllowReflectionForAssertions", "*").value.As<bool>());
  EXPECT_FALSE(get("TestGeneration.AllowReflectionForAssertions", "java").found);
  EXPECT_TRUE(*get("TestGeneration.AllowReflectionForFields", "java").value.As<bool>());
  EXPECT_FALSE(get("TestGeneration.AllowReflectionForFields", "*").found);

  for (const char* language : {"golang", "java"}) {
    Lookup l = get("Code.Dependencies", language);
    auto deps = l.value.As<DependencyReferences>();
    ASSERT_NE(deps, nullptr);
    ASSERT_EQ(deps->size(), 1u);
    EXPECT_EQ(*(*deps)[0], (ast::DependencyReference{"stdlib", "@dev", language::Language(language)}));
  }
  EXPECT_FALSE(get("Code.Dependencies", "*").found);
  EXPECT_FALSE(get("Code.Dependencies", "ruby").found);
}

TEST(ConfigRegistryTest, Parse) {
  const auto& all = AllSettings();
  struct Case {
    const char* key;
    reflect::Any input;
    std::string error;  // empty: parses
  };
  const Case cases[] = {
      {"TestGeneration.TimeoutInSeconds", 30.0, ""},
      {"TestGeneration.TimeoutInSeconds", 30.5, "not an unsigned integer: 30.500000"},
      {"TestGeneration.SolverTimeoutInSeconds", -1.0, "not an unsigned integer: -1.000000"},
      {"TestGeneration.TimeoutInSeconds", 18446744073709551616.0, "not an unsigned integer: 18446744073709551616.000000"},
      {"TestGeneration.TimeoutInSeconds", std::string("30"), "cannot parse value"},
      {"TestGeneration.MemoryLimit", 2048.0, "cannot parse value"},
      {"TestGeneration.TestFilePolicy", 1.0, "cannot parse value"},
      {"TestGeneration.TestFramework", std::string("automatic"), "unknown framework"},
      {"TestGeneration.TestFramework", std::string(""), ""},
      {"TestGeneration.TestFramework", std::string("JUnit5"), ""},
      {"TestGeneration.UnitTestStyle", std::string("basic"), ""},
      {"TestGeneration.UnitTestStyle", std::string(""), "unknown test style"},
      {"Editor.DisableOnSave", std::string("true"), "cannot parse value"},
      {"Editor.DisableOnSave", true, ""},
      {"LLM.Model", reflect::Any(), "cannot parse value"},
      {"Code.Dependencies", std::string("stdlib"), "cannot parse value"},
      {"Code.MaxSourceFileSizeInBytes", 1048576.0, ""},
      {"Code.MaxSourceFileSizeInBytes", 0.5, "not an unsigned integer: 0.500000"},
      {"Code.MaxSourceFileSizeInBytes", std::string("1M"), "cannot parse value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + (c.error.empty() ? "ok" : c.error));
    ParseResult r = all.at(c.key)->Parse(c.input);
    if (c.error.empty()) {
      EXPECT_EQ(r.err, nullptr);
    } else {
      ASSERT_NE(r.err, nullptr);
      EXPECT_TRUE(ContainsError(r.err, NewError(c.error))) << r.err->Text();
    }
  }
  EXPECT_EQ(*all.at("TestGeneration.TimeoutInSeconds")->Parse(30.0).value.As<uint64_t>(), 30u);
  EXPECT_EQ(*all.at("TestGeneration.TestFramework")->Parse(std::string("")).value.As<TestFrameworkType>(),
            TestFrameworkTypeAutomatic);
}

TEST(ConfigRegistryTest, DuplicateKeysInOneGroupStopTheStart) {
  auto flag = [](const char* key) { return NewItem<bool>({.Key = key, .Description = "d"}); };
  Group root;
  auto a = std::make_shared<Group>(Group{.Key = "A", .Settings = {flag("X")}});
  auto b = std::make_shared<Group>(Group{.Key = "B", .Settings = {flag("X")}});
  root.Groups = {a, b};
  EXPECT_EQ(BuildAllSettings(root).size(), 2u);

  a->Settings.push_back(flag("X"));
  try {
    BuildAllSettings(root);
    ADD_FAILURE() << "no panic";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "duplicate configuration key \"X\" in group \"A\"");
  }
}

}  // namespace
}  // namespace kelvatrix::model::config
