/*
 * Describes the command-line option groups through reflection tags and copies their values into a
 * configuration layer. The copy starts in ProjectConfiguration::AddToConfigurationLayer, which
 * passes the same command and layer on to the three groups; each of them uses a LayerWriter to
 * decide field by field whether an entry is written. The decision rests on the option tag built in
 * ReflectType, so field names, tags and setting keys have to agree. Run Validate before the copy
 * where the test framework may be "automatic", since it rewrites that value in place.
 */
#include "model/config/project_configuration.h"

#include "model/errors/catalogue.h"
#include "model/errors/panic.h"
#include "reflect/record.h"

namespace kelvatrix::model::config {

namespace {

// The description of a registered setting, shared by the matching option.
std::string SettingText(const char* key) { return AllSettings().at(key)->Description(); }

// Copies one field: without a command when it is not zero; with a command, a field
// that has an option only when that option was given.
class LayerWriter {
 public:
  // A null command selects the rule that looks at the value alone. The layer is held by reference
  // and must outlive the writer.
  LayerWriter(const ParsedCommand* command, Layer& layer, const reflect::Type* record)
      : command_(command), layer_(layer), record_(record) {}

  // The field name finds the option tag in the record, while the key names the entry in the layer;
  // the two may differ, as with "DoNotLoadStandardLibrary" and "Code.Dependencies". The caller
  // works out nonzero, because what counts as zero depends on the field's type.
  void Write(const char* field, const char* key, bool nonzero, Value value) {
    // The field must be registered in the record's ReflectType under exactly this name, as the
    // lookup result is dereferenced at once.
    const std::string& option = record_->FieldByName(field)->tags.option;
    bool write = nonzero;
    // Fields without an option tag, such as "TestFilePolicy", keep the nonzero rule even when a
    // command is present, since no option could tell whether they were given.
    if (command_ != nullptr && !option.empty()) {
      std::optional<bool> set = command_->IsOptionSet(option);
      // An absent answer means the command and the tag disagree about which options exist. That is
      // a programming mistake and not bad user input, so it panics instead of skipping the field.
      if (!set) PanicWith("command has no option \"" + option + "\"");
      // Replaces the nonzero rule in both directions. A memory limit of 1024 whose option was not
      // given is left out, while an option given with a zero value is written.
      write = *set;
    }
    if (write) layer_.Set(key, std::move(value));
  }

 private:
  // May be null; Write checks it before each use.
  const ParsedCommand* command_;
  Layer& layer_;
  const reflect::Type* record_;
};

}  // namespace

// The list is created on the first call and shared by all later ones, so the returned reference
// stays valid and callers have to copy the list before changing it.
const DependencyReferences& ValueNoDependencies() {
  static const DependencyReferences none;
  return none;
}

// "src/x/" passes, while "src/x" fails for its missing final slash and "/src/" for its leading
// one. The ".." test looks at characters and not at path segments, so "a..b/" is rejected as well.
bool IsValidPathOffset(std::string_view offset) {
  // Has to come first, because front() and back() are undefined on an empty view.
  if (offset.empty()) return true;
  return offset.front() != '/' && offset.find("..") == std::string_view::npos && offset.back() == '/';
}

// Debug.

const reflect::Type* ProjectConfigurationDebug::ReflectType() {
  // Built once on the first call; later calls return the same pointer, so the descriptor can be
  // kept without owning it.
  static const reflect::Type* t =
      reflect::RecordBuilder<ProjectConfigurationDebug>("model/config", "ProjectConfigurationDebug")
          .Field<&ProjectConfigurationDebug::FailureUnitTestsPath>(
              "FailureUnitTestsPath", {.omitEmpty = true,
                                       .option = "debug-failure-unit-tests-path",
                                       .env = "KELVATRIX_DEBUG_FAILURE_UNITTESTS_PATH",
                                       .description = "The path for saving failure unit tests."})
          .Build();
  return t;
}

// With a null command a non-empty path is written; with a command the path is written exactly when
// its option was given, even if it is empty.
void ProjectConfigurationDebug::AddToConfigurationLayer(const ParsedCommand* command, Layer& layer) const {
  LayerWriter w(command, layer, ReflectType());
  w.Write("FailureUnitTestsPath", "Debug.FailureUnitTestsPath", !FailureUnitTestsPath.empty(), FailureUnitTestsPath);
}

// Code.

std::string ProjectConfigurationCode::SourceCharset() const {
  return SourceCharsetArgument.empty() ? "UTF-8" : SourceCharsetArgument;
}

const reflect::Type* ProjectConfigurationCode::ReflectType() {
  using C = ProjectConfigurationCode;
  // SettingText looks "Code.SourcePath" up in the registry, so the first call also builds the
  // settings tree, and the key must stay registered there.
  static const reflect::Type* t =
      reflect::RecordBuilder<C>("model/config", "ProjectConfigurationCode")
          .Field<&C::DependenciesCacheOriginalPath>(
              "DependenciesCacheOriginalPath",
              {.omitEmpty = true,
               .option = "dependencies-original-path",
               .env = "KELVATRIX_CODE_DEPENDENCIES_CACHE_ORIGINAL_PATH",
               .description = "The path for dependency cache files that are copied to the dependencies path. If not "
                              "set, the original path is equal to the dependencies path and no files are copied."})
          .Field<&C::DisableFetchingDependencies>("DisableFetchingDependencies",
                                                  {.omitEmpty = true,
                                                   .option = "disable-fetching-dependencies",
                                                   .env = "KELVATRIX_CODE_DISABLE_FETCHING_DEPENDENCIES",
                                                   .description = "Do not download sources for dependencies."})
          .Field<&C::LibrariesPath>(
              "LibrariesPath",
              {.omitEmpty = true,
               .option = "libraries-path",
               .env = "KELVATRIX_CODE_LIBRARIES_PATH",
               .defaultValue = "/language",
               .description = "The path for libraries that are available by default to the user's source code and "
                              "tests. In case this directory does not exist, it is created with the libraries' "
                              "original path during a migration.",
               .required = true})
          .Field<&C::LibrariesOriginalPath>(
              "LibrariesOriginalPath",
              {.omitEmpty = true,
               .option = "libraries-original-path",
               .env = "KELVATRIX_CODE_LIBRARIES_ORIGINAL_PATH",
               .description = "The path for libraries that are copied to the libraries path. If not set, the "
                              "original path is equal to the libraries path and no files are copied."})
          .Field<&C::DoNotLoadStandardLibrary>(
              "DoNotLoadStandardLibrary",
              {.omitEmpty = true,
               .option = "do-not-load-standard-library",
               .env = "KELVATRIX_CODE_DO_NOT_LOAD_STANDARD_LIBRARY",
               .description = "Do not load the standard library of any language, which is loaded by default."})
          .Field<&C::SourceCharsetArgument>("SourceCharsetArgument",
                                            {.omitEmpty = true,
                                             .option = "source-charset",
                                             .defaultValue = "UTF-8",
                                             .description = "The character set used to encode source code.",
                                             .required = true})
          .Field<&C::SourcePath>("SourcePath", {.omitEmpty = true,
                                                .option = "source-path",
                                                .description = SettingText("Code.SourcePath")})
          .Build();
  return t;
}

// Each Write pairs a field of this record with a key of the "Code" group in the registry. The
// field name has to match the name in ReflectType above, and the key has to match the registry;
// the compiler checks neither.
void ProjectConfigurationCode::AddToConfigurationLayer(const ParsedCommand* command, Layer& layer) const {
  LayerWriter w(command, layer, ReflectType());
  w.Write("DependenciesCacheOriginalPath", "Code.DependenciesCacheOriginalPath", !DependenciesCacheOriginalPath.empty(),
          DependenciesCacheOriginalPath);
  w.Write("DisableFetchingDependencies", "Code.DisableFetchingDependencies", DisableFetchingDependencies,
          DisableFetchingDependencies);
  w.Write("LibrariesPath", "Code.LibrariesPath", !LibrariesPath.empty(), LibrariesPath);
  w.Write("LibrariesOriginalPath", "Code.LibrariesOriginalPath", !LibrariesOriginalPath.empty(), LibrariesOriginalPath);
  // The flag itself is not stored. It is turned into an explicit empty list under
  // "Code.Dependencies", the key for which the registry holds "stdlib" defaults for golang and
  // java.
  w.Write("DoNotLoadStandardLibrary", "Code.Dependencies", DoNotLoadStandardLibrary, ValueNoDependencies());
  // The test uses the raw argument but the value goes through SourceCharset(), so an option given
  // with empty text stores "UTF-8" and not an empty charset.
  w.Write("SourceCharsetArgument", "Code.SourceCharsetArgument", !SourceCharsetArgument.empty(), SourceCharset());
  w.Write("SourcePath", "Code.SourcePath", !SourcePath.empty(), SourcePath);
}

// Test generation.

const reflect::Type* ProjectConfigurationTestGeneration::ReflectType() {
  using T = ProjectConfigurationTestGeneration;
  // Members that other writers emit whatever their value are left out when zero too, so
  // that the settings file written for a zero record reads back.
  static const reflect::Type* t =
      reflect::RecordBuilder<T>("model/config", "ProjectConfigurationTestGeneration")
          .Field<&T::AllowReflectionForAssertions>(
              "AllowReflectionForAssertions",
              {.omitEmpty = true,
               .option = "test-generation-allow-reflection-for-assertions",
               .env = "KELVATRIX_ALLOW_REFLECTION_FOR_ASSERTIONS",
               .description = "Determines if Apache's 'EqualsBuilder.reflectionEquals' is used for Java classes that "
                              "don't implement the 'equals' method."})
          .Field<&T::AllowReflectionForFields>("AllowReflectionForFields",
                                               {.omitEmpty = true,
                                                .option = "test-generation-allow-reflection-for-fields",
                                                .env = "KELVATRIX_ALLOW_REFLECTION_FOR_FIELDS",
                                                .description = SettingText("TestGeneration.AllowReflectionForFields")})
          .Field<&T::LoopCoverage>("LoopCoverage", {.omitEmpty = true,
                                                    .option = "test-generation-loop-coverage",
                                                    .env = "KELVATRIX_TEST_GENERATION_LOOP_COVERAGE",
                                                    .description = SettingText("TestGeneration.LoopCoverage")})
          .Field<&T::MemoryLimit>("MemoryLimit", {.omitEmpty = true,
                                                  .option = "memory-limit",
                                                  .env = "KELVATRIX_MEMORY_LIMIT",
                                                  .defaultValue = "1024",
                                                  .description = SettingText("TestGeneration.MemoryLimit")})
          .Field<&T::SolverTimeoutInSeconds>("SolverTimeoutInSeconds",
                                             {.omitEmpty = true,
                                              .option = "test-generation-solver-timeout",
                                              .env = "KELVATRIX_TEST_GENERATION_SOLVER_TIMEOUT",
                                              .description = SettingText("TestGeneration.SolverTimeoutInSeconds")})
          .Field<&T::TestFileLocation>("TestFileLocation",
                                       {.omitEmpty = true,
                                        .option = "test-file-location",
                                        .description = SettingText("TestGeneration.TestFileLocation")})
          .Field<&T::TestsPath>("TestsPath", {.omitEmpty = true,
                                              .option = "tests-path",
                                              .description = SettingText("TestGeneration.TestsPath")})
          .Field<&T::TimeoutInSeconds>("TimeoutInSeconds",
                                       {.omitEmpty = true,
                                        .option = "test-generation-timeout",
                                        .env = "KELVATRIX_TEST_GENERATION_TIMEOUT",
                                        .description = SettingText("TestGeneration.TimeoutInSeconds")})
          .Field<&T::DisableProblemWhitelist>("DisableProblemWhitelist", {.omitEmpty = true})
          .Field<&T::TestFilePolicy>("TestFilePolicy", {.omitEmpty = true})
          .Field<&T::TestFileQuantity>("TestFileQuantity", {.omitEmpty = true})
          .Field<&T::TestFramework>("TestFramework", {.omitEmpty = true})
          .Field<&T::UnitTestStyle>("UnitTestStyle", {.omitEmpty = true})
          .Build();
  return t;
}

// Changes the record: "automatic" becomes the empty framework, which the copy into a layer then
// leaves out. Copying without validating first would store the literal text "automatic". An
// unknown name such as "JUnit3" is left in the field and reported.
std::vector<Error> ProjectConfigurationTestGeneration::Validate() {
  if (TestFramework.value == "automatic") TestFramework = TestFrameworkTypeAutomatic;
  // The framework's own error is dropped in favour of the catalogue error, which callers can
  // compare against.
  if (TestFramework.Validate()) return {ErrUnknownFramework};
  return {};
}

ProjectConfigurationTestGeneration ProjectConfigurationTestGeneration::Clone() const {
  ProjectConfigurationTestGeneration c = *this;
  // A zero limit counts as not set, so copying a clone into a layer without a command writes no
  // memory limit entry.
  c.MemoryLimit = 0;
  return c;
}

// Three rules meet here. The assertions flag goes straight to the layer, fields with an option tag
// follow the command when there is one, and the last five fields have no option and are written
// whenever they differ from their initial value.
void ProjectConfigurationTestGeneration::AddToConfigurationLayer(const ParsedCommand* command, Layer& layer) const {
  LayerWriter w(command, layer, ReflectType());
  // Bypasses the writer: the entry appears whenever the flag is true, whether or not the command
  // reports the option as given, and a false flag leaves no entry.
  if (AllowReflectionForAssertions) layer.Set("TestGeneration.AllowReflectionForAssertions", true);
  w.Write("AllowReflectionForFields", "TestGeneration.AllowReflectionForFields", AllowReflectionForFields,
          AllowReflectionForFields);
  w.Write("LoopCoverage", "TestGeneration.LoopCoverage", LoopCoverage, LoopCoverage);
  // With a command, the 1024 that the option's default puts into the field is not enough to write
  // it. The layer then shows only what the user asked for.
  w.Write("MemoryLimit", "TestGeneration.MemoryLimit", MemoryLimit != 0, MemoryLimit);
  w.Write("SolverTimeoutInSeconds", "TestGeneration.SolverTimeoutInSeconds", SolverTimeoutInSeconds != 0,
          SolverTimeoutInSeconds);
  // The enum's initial value plays the part of zero here. The comparison must follow the
  // initializer in the record if that ever changes; the same holds for the file policy and file
  // quantity below.
  w.Write("TestFileLocation", "TestGeneration.TestFileLocation", TestFileLocation != TestFileLocationNextToSource,
          TestFileLocation);
  w.Write("TestsPath", "TestGeneration.TestsPath", !TestsPath.empty(), TestsPath);
  w.Write("TimeoutInSeconds", "TestGeneration.TimeoutInSeconds", TimeoutInSeconds != 0, TimeoutInSeconds);
  // Passing a constant true is enough, because this field has no option and is therefore written
  // only when it is true.
  w.Write("DisableProblemWhitelist", "TestGeneration.DisableProblemWhitelist", DisableProblemWhitelist, true);
  w.Write("TestFilePolicy", "TestGeneration.TestFilePolicy", TestFilePolicy != TestFilePolicyNew, TestFilePolicy);
  w.Write("TestFileQuantity", "TestGeneration.TestFileQuantity", TestFileQuantity != TestFileQuantityAllowMultipleFiles,
          TestFileQuantity);
  // The empty framework stands for automatic detection, so it leaves no entry and the registered
  // default is not overridden from here.
  w.Write("TestFramework", "TestGeneration.TestFramework", !TestFramework.value.empty(), TestFramework);
  w.Write("UnitTestStyle", "TestGeneration.UnitTestStyle", !UnitTestStyle.value.empty(), UnitTestStyle);
}

// The whole record.

const reflect::Type* ProjectConfiguration::ReflectType() {
  using P = ProjectConfiguration;
  // Only the path offset is marked to be left out when empty. The three groups carry no tags of
  // their own; the options sit on the fields inside them.
  static const reflect::Type* t = reflect::RecordBuilder<P>("model/config", "ProjectConfiguration")
                                      .Field<&P::PathOffset>("PathOffset", {.omitEmpty = true})
                                      .Field<&P::Debug>("Debug")
                                      .Field<&P::Code>("Code")
                                      .Field<&P::TestGeneration>("TestGeneration")
                                      .Build();
  return t;
}

// Collects all findings instead of stopping at the first, so a bad offset does not hide an unknown
// framework. It is not const because the test-generation check may rewrite the framework.
std::vector<Error> ProjectConfiguration::Validate() {
  std::vector<Error> errs;
  if (!IsValidPathOffset(PathOffset)) errs.push_back(ErrNotAPathOffset);
  // The returned vector lives until the loop ends, so its errors can be moved out of it.
  for (Error& e : TestGeneration.Validate()) errs.push_back(std::move(e));
  return errs;
}

// The path offset has no option and is written whenever it is non-empty, with or without a
// command. The groups write under separate key prefixes, so their order does not matter.
void ProjectConfiguration::AddToConfigurationLayer(const ParsedCommand* command, Layer& layer) const {
  if (!PathOffset.empty()) layer.Set("PathOffset", PathOffset);
  Debug.AddToConfigurationLayer(command, layer);
  Code.AddToConfigurationLayer(command, layer);
  TestGeneration.AddToConfigurationLayer(command, layer);
}

}  // namespace kelvatrix::model::config
