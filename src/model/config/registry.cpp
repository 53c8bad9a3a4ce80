/*
 * Declares the configuration settings as a tree of groups and derives flat views from it.
 * BuildTree creates the tree once behind ConfigurationGroupRoot; AddGroup then walks it, indexes
 * each group's settings and enters them in one table under their dotted keys, which AllSettings
 * caches. AllSettingKeysInOrder walks the same tree again to give the keys in the order of
 * declaration. Keys and descriptions are used beyond this table: the command-line records take
 * option texts from it, so renaming a setting here affects them too.
 */
#include "model/config/registry.h"

#include <cmath>
#include <functional>

#include "fmt/sprintf.h"
#include "model/config/item.h"
#include "model/errors/panic.h"
#include "model/language/language.h"
#include "model/test_generation.h"

namespace kelvatrix::model::config {

// Accepts a double only if it is a whole number from 0 up to, but not including, 2^64: 60.0 gives
// 60, while 1.5 and -1 give an error. NaN fails every comparison and infinity fails the upper
// bound. The range has to be checked before the cast, because converting a double that does not
// fit is undefined behaviour.
std::pair<uint64_t, Error> float64ToUint(double number) {
  // 2^64 itself is the first double out of range.
  if (number >= 0 && number < 18446744073709551616.0 && std::floor(number) == number) {
    return {static_cast<uint64_t>(number), nullptr};
  }
  return {0, NewError(fmt::Sprintf("not an unsigned integer: %f", number))};
}

namespace {

using Defaults = std::map<std::string, std::string>;

// Without defaults the setting has no default map at all, which differs from a map holding an
// empty string. Default maps here are keyed by "*" or by a language name such as "java".
SettingRef Text(std::string key, std::string description, std::optional<Defaults> defaults = std::nullopt,
                bool sensitive = false) {
  return NewItem<std::string>({.Key = std::move(key), .Description = std::move(description),
                               .DefaultValues = std::move(defaults), .Sensitive = sensitive});
}

SettingRef Flag(std::string key, std::string description, std::optional<std::map<std::string, bool>> defaults = {}) {
  return NewItem<bool>({.Key = std::move(key), .Description = std::move(description), .DefaultValues = std::move(defaults)});
}

// The default is stored under "*". With fromNumber the item also gets float64ToUint, so a
// floating-point number is checked for being whole and in range before it becomes the value.
SettingRef Unsigned(std::string key, std::string description, uint64_t byDefault, bool fromNumber) {
  Item<uint64_t> i{.Key = std::move(key), .Description = std::move(description),
                   .DefaultValues = std::map<std::string, uint64_t>{{"*", byDefault}}};
  if (fromNumber) i.ParseFromFloat = float64ToUint;
  return NewItem(std::move(i));
}

// For types that need neither a default nor a parser of their own.
template <class T>
SettingRef Plain(std::string key, std::string description) {
  return NewItem<T>({.Key = std::move(key), .Description = std::move(description)});
}

// Leaves the group's key index empty; AddGroup fills it when the flat table is built.
std::shared_ptr<Group> NewGroup(std::string key, std::vector<SettingRef> settings,
                                std::vector<std::shared_ptr<Group>> groups = {}) {
  auto g = std::make_shared<Group>();
  g->Key = std::move(key);
  g->Settings = std::move(settings);
  g->Groups = std::move(groups);
  return g;
}

// Makes a list with one new reference on each call, so the golang and java defaults do not share
// an object.
DependencyReferences Stdlib(const language::Language& language) {
  return {std::make_shared<ast::DependencyReference>(ast::NewDependencyReference("stdlib", "@dev", language))};
}

// Inner groups are built before the groups that hold them. The order of settings and groups in
// these lists is the order that AllSettingKeysInOrder returns. The keys are short names; the
// dotted form comes from the nesting, so "DisableCreateTest" ends up as
// "Editor.CodeLens.DisableCreateTest".
std::shared_ptr<Group> BuildTree() {
  auto debug = NewGroup("Debug", {Text("FailureUnitTestsPath", "Holds the path for saving failure unit tests.")});
  // The names in this group must match the "Code." keys that the project configuration writes.
  // Only golang and java get default dependencies; the item holds no "*" entry for other
  // languages.
  auto code = NewGroup(
      "Code",
      {
          Text("ConfigurationPath", "Holds the path for the project-specific configuration file, i.e. Gradle or Maven."),
          Text("DependenciesCacheOriginalPath",
               "Holds the path for dependency cache files that are copied to the dependencies path. If not set, the "
               "original path is equal to the dependencies path and no files are copied."),
          Flag("DisableFetchingDependencies", "Determines if download sources for dependencies is disabled."),
          Text("LibrariesPath",
               "Holds the path for libraries that are available by default to the user's source code and tests. In "
               "case this directory does not exist, it is created with the libraries' original path during a "
               "migration.",
               Defaults{{"*", "/language"}}),
          Text("LibrariesOriginalPath",
               "Holds the path for libraries that are copied to the libraries path. If not set, the original path is "
               "equal to the libraries path and no files are copied."),
          NewItem<DependencyReferences>({.Key = "Dependencies",
                                         .Description = "Holds the dependencies of the project.",
                                         .DefaultValues = std::map<std::string, DependencyReferences>{
                                             {"golang", Stdlib(language::LanguageGolang)},
                                             {"java", Stdlib(language::LanguageJava)}}}),
          Text("SourceCharsetArgument", "Holds the character set used to encode source code.", Defaults{{"*", "UTF-8"}}),
          Text("SourcePath", "Overwrites the path where source files are located."),
          Text("SourceVersion", "Holds the programming language version of the source code."),
          NewItem<uint64_t>({.Key = "MaxSourceFileSizeInBytes",
                             .Description = "Holds the largest size in bytes of a Go source file that is parsed; a "
                                            "larger file is reported as a problem and left out. If not set or zero, "
                                            "the limit is 64 mebibytes.",
                             .ParseFromFloat = float64ToUint}),
      });
  auto codeLens = NewGroup(
      "CodeLens",
      {
          Flag("DisableCreateTest", "Determines if the \"create test\" code lens should is disabled."),
          Flag("DisableDuplicateTest", "Determines if the \"duplicate test\" code lens should is disabled."),
          Flag("DisableGenerateTestLLM", "Determines if the \"generate test (LLM)\" code lens should is disabled."),
      });
  auto editor = NewGroup(
      "Editor",
      {
          Flag("DisableOnSave", "Determines if unit test generation upon saving a document is disabled."),
          Flag("DisableTestReviews",
               "Determines if manually triggered test generation should start a test review or generate tests "
               "directly to disk."),
      },
      {codeLens});
  // The token is the one setting here marked sensitive. Its defaults are passed as nullopt only to
  // reach that last argument.
  auto provider = NewGroup("Provider", {
                                           Text("Token", "Sets the access token for the model provider API.",
                                                std::nullopt, true),
                                           Text("URL", "Sets the URL for the model provider API."),
                                       });
  auto llm = NewGroup("LLM",
                      {
                          Flag("DisableTestGeneration", "Determines if LLM-based test generation should be used."),
                          Text("Model", "Sets the model to use for queries."),
                      },
                      {provider});
  // Defaults differ in reach: reflection for fields is on for java alone, reflection for
  // assertions under "*". Settings without a default map, such as the loop coverage flag, carry no
  // value of their own.
  auto testGeneration = NewGroup(
      "TestGeneration",
      {
          Flag("AllowReflectionForFields", "Determines if basic reflection to set invisible fields is enabled.",
               std::map<std::string, bool>{{"java", true}}),
          Flag("AllowReflectionForAssertions",
               "Determines if Apache's \"EqualsBuilder.reflectionEquals\" is used for Java classes that don't "
               "implement the \"equals\" method.",
               std::map<std::string, bool>{{"*", true}}),
          Flag("LoopCoverage",
               "Determines if loop-coverage is enabled for the test generation. Hence, if enabled, every loop-body "
               "should be covered zero, once or more than one time."),
          Unsigned("MemoryLimit",
                   "Stop analysis if memory usage exceeds the given number of mebibytes. Zero means no limit.", 1024,
                   false),
          Unsigned("SolverTimeoutInSeconds",
                   "Overwrites the default timeout in seconds for how long each solver call can run during the "
                   "generation of test inputs.",
                   10, true),
          Plain<TestFileLocation>("TestFileLocation",
                                  "Determines if generated test files are placed next to source files or in another "
                                  "path."),
          Text("TestsPath", "Overwrites the path where test files are placed into."),
          Unsigned("TimeoutInSeconds",
                   "Overwrites the default timeout in seconds for the execution time for generating test inputs for "
                   "one function.",
                   60, true),
          Flag("DisableProblemWhitelist",
               "Determines if the whitelist for expected problems is disabled in the test generation."),
          Plain<TestFilePolicy>("TestFilePolicy", "Specifies how test files are handled."),
          Plain<TestFileQuantity>("TestFileQuantity", "Specifies the quantity of generated test files."),
          NewItem<TestFrameworkType>({.Key = "TestFramework",
                                      .Description = "Specifies the used test framework.",
                                      .DefaultValues = std::map<std::string, TestFrameworkType>{{"*", TestFrameworkTypeAutomatic}},
                                      .ParseFromString =
                                          [](const std::string& s) -> std::pair<TestFrameworkType, Error> {
                                        // Repacks the parser's named result into the value and
                                        // error pair that the item expects; the error is passed on
                                        // unchanged.
                                        auto r = TestFrameworkTypeFromString(s);
                                        return {r.framework, r.err};
                                      }}),
          NewItem<UnitTestStyle>({.Key = "UnitTestStyle",
                                  .Description = "Determines the style of the written tests.",
                                  .DefaultValues = std::map<std::string, UnitTestStyle>{{"*", UnitTestStyleTableDrivenKelvatrix}},
                                  .ParseFromString = [](const std::string& s) -> std::pair<UnitTestStyle, Error> {
                                    auto r = UnitTestStyleFromString(s);
                                    return {r.style, r.err};
                                  }}),
      });
  // The root's key is empty, so its own setting is plain "PathOffset" and the groups below start
  // the dotted names.
  return NewGroup("", {Text("PathOffset", "Holds the offset of the repository path to the data path.")},
                  {debug, code, editor, llm, testGeneration});
}

// Visits a group before its subgroups and hands down the joined prefix. For the "Provider" group
// the prefix is "LLM", full becomes "LLM.Provider", and its token is entered as
// "LLM.Provider.Token".
void AddGroup(Group& group, const std::string& prefix, AllowedSettings& all) {
  std::string full = JoinKey(prefix, group.Key);
  // Makes a second run over the same tree possible; with the old index in place, each setting
  // would look like a duplicate of itself.
  group.keys.clear();
  for (const auto& s : group.Settings) {
    std::string key = s->Key();
    // emplace reports false when the name is already taken in this group. Equal short names in
    // different groups are fine, since their dotted keys differ. A clash is a mistake in the tree,
    // so it panics.
    if (!group.keys.emplace(key, s).second) {
      PanicWith(fmt::Sprintf("duplicate configuration key %q in group %q", key, group.Key));
    }
    // The group's index and the flat table refer to the same setting, one by its short name and
    // the other by its full key.
    all[JoinKey(full, key)] = s;
  }
  for (const auto& g : group.Groups) AddGroup(*g, full, all);
}

}  // namespace

// The tree is built on the first call and shared from then on. The pointer is const but the group
// behind it is not, so a change made through it is seen by all users.
const std::shared_ptr<Group>& ConfigurationGroupRoot() {
  static const std::shared_ptr<Group> root = BuildTree();
  return root;
}

// Besides returning the table it clears and refills the key index of each group under the root, so
// it must not run on a tree that another thread is reading.
AllowedSettings BuildAllSettings(Group& root) {
  AllowedSettings all;
  AddGroup(root, "", all);
  return all;
}

// The first call builds the tree if needed and fills the groups' key indexes along with the table.
// Later calls return the same table without walking the tree.
const AllowedSettings& AllSettings() {
  static const AllowedSettings all = BuildAllSettings(*ConfigurationGroupRoot());
  return all;
}

// Lists a group's own settings before those of its subgroups. The result starts with "PathOffset",
// then "Debug.FailureUnitTestsPath", then "Code.ConfigurationPath"; the two "Editor" flags come
// before the "Editor.CodeLens" ones. It reads the setting lists and not the key indexes, so it
// does not depend on AllSettings having run.
std::vector<std::string> AllSettingKeysInOrder() {
  std::vector<std::string> order;
  // A std::function, because the lambda has to call itself by name. It captures by reference and
  // is used only within this call.
  std::function<void(const Group&, const std::string&)> walk = [&](const Group& g, const std::string& prefix) {
    std::string full = JoinKey(prefix, g.Key);
    for (const auto& s : g.Settings) order.push_back(JoinKey(full, s->Key()));
    for (const auto& sub : g.Groups) walk(*sub, full);
  };
  walk(*ConfigurationGroupRoot(), "");
  return order;
}

}  // namespace kelvatrix::model::config
