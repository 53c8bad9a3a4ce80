#pragma once
// The project configuration records: option groups of the command line (option
// names, environment variables, defaults), their validation and their copy into a
// configuration layer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/config/registry.h"
#include "model/config/store.h"
#include "model/test_generation.h"

namespace kelvatrix::model::config {

/// What the command-line parser tells about one parsed command: whether an option,
/// looked up by long name in the command and then in its enclosing commands
/// (nearest first), was given. Absent when no such option exists.
class ParsedCommand {
 public:
  virtual ~ParsedCommand() = default;
  virtual std::optional<bool> IsOptionSet(std::string_view longName) const = 0;
};

/// The empty dependency list that stands for loading no standard library.
const DependencyReferences& ValueNoDependencies();

struct ProjectConfigurationDebug {
  std::string FailureUnitTestsPath;

  void AddToConfigurationLayer(const ParsedCommand* command, Layer& layer) const;
  static const reflect::Type* ReflectType();
};

struct ProjectConfigurationCode {
  std::string DependenciesCacheOriginalPath;
  bool DisableFetchingDependencies = false;
  std::string LibrariesPath;
  std::string LibrariesOriginalPath;
  bool DoNotLoadStandardLibrary = false;
  std::string SourceCharsetArgument;
  std::string SourcePath;

  /// `SourceCharsetArgument`, or "UTF-8" when it is empty.
  std::string SourceCharset() const;
  void AddToConfigurationLayer(const ParsedCommand* command, Layer& layer) const;
  static const reflect::Type* ReflectType();
};

struct ProjectConfigurationTestGeneration {
  bool AllowReflectionForAssertions = false;
  bool AllowReflectionForFields = false;
  bool LoopCoverage = false;
  uint64_t MemoryLimit = 0;
  uint64_t SolverTimeoutInSeconds = 0;
  model::TestFileLocation TestFileLocation = model::TestFileLocationNextToSource;
  std::string TestsPath;
  uint64_t TimeoutInSeconds = 0;
  bool DisableProblemWhitelist = false;
  model::TestFilePolicy TestFilePolicy = model::TestFilePolicyNew;
  model::TestFileQuantity TestFileQuantity = model::TestFileQuantityAllowMultipleFiles;
  model::TestFrameworkType TestFramework;
  model::UnitTestStyle UnitTestStyle;

  /// Replaces "automatic" by the empty framework, then reports an unknown framework.
  std::vector<Error> Validate();
  /// A copy of every field but `MemoryLimit`, which the copy holds as 0.
  ProjectConfigurationTestGeneration Clone() const;
  void AddToConfigurationLayer(const ParsedCommand* command, Layer& layer) const;
  static const reflect::Type* ReflectType();
};

struct ProjectConfiguration {
  std::string PathOffset;
  ProjectConfigurationDebug Debug;
  ProjectConfigurationCode Code;
  ProjectConfigurationTestGeneration TestGeneration;

  /// A malformed `PathOffset` first, then the test-generation findings.
  std::vector<Error> Validate();
  void AddToConfigurationLayer(const ParsedCommand* command, Layer& layer) const;
  static const reflect::Type* ReflectType();
};

/// Whether a path offset stays inside the data path: relative, no "..", ending in
/// "/". The empty offset is valid.
bool IsValidPathOffset(std::string_view offset);

}  // namespace kelvatrix::model::config
