#pragma once
// The options and hooks that `unit-tests` and `unit-test-skeletons` share: output
// encoding, dependency fetching, the test-generation group and the workspace.

#include <string>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "model/config/store.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The group "General Options" of the generation commands.
struct TestGenerationGeneralOptions {
  std::string Output;

  static const reflect::Type* ReflectType();
};

struct TestGenerationCodeOptions {
  bool DisableFetchDependencies = false;

  static const reflect::Type* ReflectType();
};

/// The group "Test generation options".
struct TestGenerationOptions {
  Uint SolverTimeoutInSeconds = 0;
  std::string TestsPath;
  Uint TimeoutInSeconds = 0;
  std::string UnitTestFrameworkJava;
  std::string UnitTestStyle;

  static const reflect::Type* ReflectType();
};

class commandGenericTestGeneration : public frame::Object,
                                     public commandSetOptions,
                                     public frame::commandParseArgs,
                                     public frame::commandInit,
                                     public frame::commandClose {
 public:
  TestGenerationGeneralOptions GeneralOptions;
  TestGenerationCodeOptions Code;
  TestGenerationOptions TestGeneration;
  cmd::WorkspaceFilterOptions WorkspaceFilterOptions;

  void setOptions(Command* root) override { options = root; }
  /// Keeps the parser.
  Error ParseArgs(frame::Parser& parser, const std::vector<std::string>& args) override;
  /// Settles the structured output and resolves the workspace directory.
  Error Init(frame::Object* subcommand) override;
  /// Logs the memory in use when logging at debug level.
  Error Close() override;

  /// The options typed on the command line, as an immutable configuration layer.
  model::config::LayerRef argumentsAsConfigurationLayer() const;

 protected:
  Command* options = nullptr;
  frame::Parser* parser = nullptr;
  bool wantStructuredOutput = false;
};

/// The descriptor fields of the shared record, for the records that embed it.
template <class R>
frame::CommandRecordBuilder<R>& AddGenericTestGenerationFields(frame::CommandRecordBuilder<R>& b) {
  return b.template Field<&R::GeneralOptions>("GeneralOptions", {}, {.group = "General Options"})
      .template Field<&R::Code>("Code")
      .template Field<&R::TestGeneration>("TestGeneration", {}, {.group = "Test generation options"})
      .template Field<&R::WorkspaceFilterOptions>("WorkspaceFilterOptions", {.embedded = true});
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
