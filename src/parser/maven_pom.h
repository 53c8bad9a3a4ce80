#pragma once
// Reader of the parts of a Maven project file that the Java side configures from.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::parser {

struct MavenPOMDependency {
  std::string Group;
  std::string Artifact;
  std::string Version;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};

/// Child element name to its direct text.
using MavenPOMPluginConfiguration = std::map<std::string, std::string>;
using MavenPOMProperties = std::map<std::string, std::string>;

struct MavenPOMPlugin {
  std::string Group;
  std::string Artifact;
  std::string Version;
  /// Always made, also when empty.
  MavenPOMPluginConfiguration Configuration;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};

struct MavenPOMProject {
  std::string Version;
  std::string TestSourceDirectory;
  /// The parent project; empty names when there is none.
  MavenPOMDependency Parent;
  /// The bills of materials that "dependencyManagement" imports (scope "import").
  std::vector<MavenPOMDependency> Imports;
  std::vector<MavenPOMDependency> Dependencies;
  std::vector<MavenPOMPlugin> Plugins;
  /// Set only when it holds at least one entry.
  std::optional<MavenPOMProperties> Properties;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};

struct MavenPOMResult {
  MavenPOMProject Project;
  Error Err;
};
/// Reads a pom.xml (documents in another declared encoding such as ISO-8859-1 are
/// converted to UTF-8); the root must be "project". External entities are never read.
MavenPOMResult ParseMavenPOM(const std::string& data);

}  // namespace kelvatrix::parser
