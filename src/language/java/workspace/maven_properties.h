#pragma once
// The Java source version a Maven project asks for, from its properties and its
// compiler plugin, with whole-value "${name}" references resolved.

#include <string>
#include <vector>

#include "model/errors/error.h"
#include "parser/maven_pom.h"

namespace kelvatrix::language::java::workspace {

/// "identifier references itself": a property whose value is "${<its own name>}".
extern const Error ErrIdentifierReferencesItself;

/// Replaces every value that is exactly one reference "${name}" (blanks allowed
/// around the braces and the name) by the named property's value, pass after pass
/// until nothing changes. A reference to itself or to no property is recorded
/// (`ErrIdentifierReferencesItself`, `ErrUnknownIdentifier`, carrying the name) and
/// drops the entry. Text around a reference leaves the value as written.
std::vector<Error> propertiesEvaluate(parser::MavenPOMProperties& properties);

struct JavaSourceVersionResult {
  std::string Version;
  /// The failures of resolving the properties; they are warnings, not failures.
  std::vector<Error> Errors;
};

/// The first compiler plugin's "source", else "maven.compiler.source", else
/// "java.version" (which defaults to "11"), resolved and trimmed; never empty.
JavaSourceVersionResult extractMavenConfigurationJavaSourceVersion(const parser::MavenPOMProject& pom);

}  // namespace kelvatrix::language::java::workspace
