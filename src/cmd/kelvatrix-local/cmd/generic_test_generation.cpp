/*
 * Declares the options shared by the test generation commands and prepares them for use.
 * `ParseArgs` keeps the parser, `Init` checks and resolves the workspace, and
 * `argumentsAsConfigurationLayer` later asks the parser which options were given and copies just
 * those into a configuration layer. The option names in that method must match the ones in the
 * descriptors, since they are looked up as plain text.
 */
#include "cmd/kelvatrix-local/cmd/generic_test_generation.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cmd/parser.h"
#include "executil/os_error.h"
#include "log/log.h"
#include "cmd/kelvatrix-local/cmd/memory_limit.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "language/tests_path_below_workspace.h"
#include "model/errors/internal_error.h"
#include "model/test_generation.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

// The descriptor is built on the first call and shared afterwards, as a function-local static; the
// two below work the same way.
const reflect::Type* TestGenerationGeneralOptions::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<TestGenerationGeneralOptions>(kPackage, "TestGenerationGeneralOptions")
          .Field<&TestGenerationGeneralOptions::Output>(
              "Output", {.option = "output",
                         .defaultValue = "none",
                         .description = "Print all results in the given encoding. (go|json|none)",
                         // A misspelt encoding printed nothing and passed for success.
                         .choices = "go|json|none"})
          .Build();
  return t;
}

// This switch has no default text, so the member's own `false` stands when neither the option nor
// the environment variable sets it.
const reflect::Type* TestGenerationCodeOptions::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<TestGenerationCodeOptions>(kPackage, "TestGenerationCodeOptions")
          .Field<&TestGenerationCodeOptions::DisableFetchDependencies>(
              "DisableFetchDependencies", {.option = "code-disable-fetch-dependencies",
                                           .env = "KELVATRIX_CODE_DISABLE_FETCH_DEPENDENCIES",
                                           .description = "Disable downloading dependencies upon analyzing source code."})
          .Build();
  return t;
}

// The defaults users get are the texts here, such as 10 and 60 seconds; the zeros in the struct
// are merely its state before parsing. The choices of the framework and the style are compared as
// text in `argumentsAsConfigurationLayer`, so a new choice needs a look there as well.
const reflect::Type* TestGenerationOptions::ReflectType() {
  using T = TestGenerationOptions;
  static const reflect::Type* t =
      frame::CommandRecordBuilder<T>(kPackage, "TestGenerationOptions")
          .Field<&T::SolverTimeoutInSeconds>(
              "SolverTimeoutInSeconds",
              {.option = "test-generation-solver-timeout",
               .env = "KELVATRIX_TEST_GENERATION_SOLVER_TIMEOUT",
               .defaultValue = "10",
               .description = "Overwrites the default timeout in seconds for how long each solver call can run during "
                              "the generation of test inputs."})
          .Field<&T::TestsPath>("TestsPath",
                                {.option = "tests-path", .description = "Overwrites the path where test files are placed into."})
          .Field<&T::TimeoutInSeconds>(
              "TimeoutInSeconds",
              {.option = "test-generation-timeout",
               .env = "KELVATRIX_TEST_GENERATION_TIMEOUT",
               .defaultValue = "60",
               .description = "Overwrites the default timeout in seconds for the execution time for generating test "
                              "inputs for one function."})
          .Field<&T::UnitTestFrameworkJava>("UnitTestFrameworkJava",
                                            {.option = "java-test-framework",
                                             .env = "KELVATRIX_TEST_GENERATION_TEST_FRAMEWORK_JAVA",
                                             .defaultValue = "automatic",
                                             .description = "Test framework for generating Java unit tests.",
                                             .choices = "automatic|JUnit4|JUnit5"})
          .Field<&T::UnitTestStyle>("UnitTestStyle", {.option = "test-style",
                                                      .env = "KELVATRIX_TEST_GENERATION_TEST_STYLE",
                                                      .defaultValue = "table-driven-kelvatrix",
                                                      .description = "Style of the generated unit tests.",
                                                      .choices = "basic|table-driven-kelvatrix"})
          .Build();
  return t;
}

// The parser is kept by address, not copied, so it must outlive the calls that use it.
Error commandGenericTestGeneration::ParseArgs(frame::Parser& p, const std::vector<std::string>&) {
  parser = &p;
  return nullptr;
}

Error commandGenericTestGeneration::Init(frame::Object*) {
  // `go` and `json` ask for structured output; `none` does not, nor does an empty text, which a
  // record that never went through parsing has.
  wantStructuredOutput = !GeneralOptions.Output.empty() && GeneralOptions.Output != "none";
  // Accepted without effect, but a word that names no language is a typing mistake.
  if (Error err = CheckLanguageWords(WorkspaceFilterOptions.Workspace.Languages)) return err;
  // A reference, so the resolved path below replaces the option's value for all later readers.
  std::string& workspace = WorkspaceFilterOptions.Workspace.WorkspacePath;
  // Checked before resolving, so an unusable path is reported by this check and not as a bare
  // `realpath` failure.
  if (Error err = CheckWorkspaceDirectory(workspace)) return err;
  // `realpath` needs room for PATH_MAX bytes when the caller supplies the buffer.
  char resolved[PATH_MAX];
  if (::realpath(workspace.c_str(), resolved) == nullptr) {
    return NewInternalError(executil::NewOsError("lstat", workspace, errno), workspace);
  }
  workspace = resolved;
  // Links may have led elsewhere, so the resolved directory is checked again.
  if (Error err = CheckWorkspaceDirectory(workspace)) return err;
  if (Error err = CheckWorkspaceIsNoSourceFolder(workspace)) return err;
  // Comes last because the tests path is judged against the resolved workspace.
  return language::TestsPathBelowWorkspace(TestGeneration.TestsPath, workspace);
}

Error commandGenericTestGeneration::Close() {
  // Logged through `Errorf`, but just when debug logging is on. The division rounds down: 5767168
  // bytes, which is 5.5 MB, shows as 5.
  if (log::IsLevelDebug()) log::Errorf("Used %dMB of memory", Uint(AllocatedHeapBytes() / (1024 * 1024)));
  return nullptr;
}

// Values left at their defaults stay out of the layer. If the solver timeout is not given, the
// field still holds 10, but writing it here would make it look like a user's choice.
model::config::LayerRef commandGenericTestGeneration::argumentsAsConfigurationLayer() const {
  auto layer = model::config::NewMapStore();
  // Without a kept parser no option counts as given, and the result is an empty layer.
  const frame::ParserCommand* command = parser != nullptr ? &parser->ActiveOrTop() : nullptr;
  // An option the command cannot answer for gives no value, which counts as not given.
  auto given = [&](std::string_view option) {
    return command != nullptr && command->IsOptionSet(option).value_or(false);
  };
  if (given("code-disable-fetch-dependencies")) {
    layer->Set("Code.DisableFetchingDependencies", Code.DisableFetchDependencies);
  }
  if (given("test-generation-solver-timeout")) {
    // Widened to a fixed 64-bit type, so the stored type does not depend on how `Uint` is defined.
    layer->Set("TestGeneration.SolverTimeoutInSeconds", uint64_t(TestGeneration.SolverTimeoutInSeconds));
  }
  if (given("tests-path")) layer->Set("TestGeneration.TestsPath", TestGeneration.TestsPath);
  if (given("test-generation-timeout")) {
    layer->Set("TestGeneration.TimeoutInSeconds", uint64_t(TestGeneration.TimeoutInSeconds));
  }
  if (given("java-test-framework")) {
    // `automatic` maps to its own constant; `JUnit4` and `JUnit5` become the framework type's
    // value as typed.
    const std::string& f = TestGeneration.UnitTestFrameworkJava;
    layer->Set("TestGeneration.TestFramework",
               f == "automatic" ? model::TestFrameworkTypeAutomatic : model::TestFrameworkType{f});
  }
  // Anything but `basic` becomes the table-driven style, which is sound while the descriptor
  // allows just these two words. A third style would silently end up here.
  if (given("test-style")) {
    layer->Set("TestGeneration.UnitTestStyle", TestGeneration.UnitTestStyle == "basic"
                                                   ? model::UnitTestStyleBasic
                                                   : model::UnitTestStyleTableDrivenKelvatrix);
  }
  // Sealed after the last `Set`; new options have to be copied above this line.
  layer->SetImmutable();
  return layer;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
