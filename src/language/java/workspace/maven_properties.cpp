/*
 * Resolves whole-value references among a POM's properties and picks the Java version from what is
 * left. The version lookup builds its own property map from a default, the POM's properties and
 * the compiler plugin's source, in that order, and hands it to the resolver. The resolver rewrites
 * the map in place and erases entries it cannot resolve, so the lookup afterwards has to cope with
 * missing keys. The errors travel along with the chosen version and do not stop the choice.
 */
#include "language/java/workspace/maven_properties.h"

#include <re2/re2.h>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::workspace {

const Error ErrIdentifierReferencesItself = NewError("identifier references itself");

namespace {

// The pattern is built on first use and shared by later calls. The lazy group leaves trailing
// blanks to the part behind it, so " ${ java.version } " yields "java.version".
const RE2& MavenExpressionMatch() {
  static const RE2 re(R"(^\s*\$\{\s*(.+?)\s*\}\s*$)");
  return re;
}

constexpr const char* kDefaultJavaVersion = "11";
// The plugin's source joins the properties under this key, so that a reference in it is resolved
// along with the rest.
constexpr const char* kCompilerPluginSource = "kelvatrix-maven-compiler-plugin-source";

std::string TrimSpace(const std::string& s) {
  constexpr const char* kSpace = " \t\n\v\f\r";
  std::size_t begin = s.find_first_not_of(kSpace);
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(kSpace) - begin + 1);
}

}  // namespace

std::vector<Error> propertiesEvaluate(parser::MavenPOMProperties& properties) {
  std::vector<Error> errors;
  // Every pass resolves each chain by at least one step, and a cycle ends once one
  // of its values names its own key; the bound only guards against what that misses.
  const std::size_t maxPasses = 2 * properties.size() + 2;
  for (std::size_t pass = 0; pass < maxPasses; ++pass) {
    bool replaced = false;
    // Values change during the pass, which is what ends a cycle. With x=${y} and y=${x}, visiting
    // x first makes both values ${x}; the next pass drops x as naming itself and then y as naming
    // an unknown property.
    for (auto it = properties.begin(); it != properties.end();) {
      std::string name;
      if (!RE2::FullMatch(it->second, MavenExpressionMatch(), &name)) {
        ++it;
        continue;
      }
      if (name == it->first) {
        errors.push_back(NewInternalError(ErrIdentifierReferencesItself, name));
        it = properties.erase(it);
        continue;
      }
      auto referenced = properties.find(name);
      if (referenced == properties.end()) {
        errors.push_back(NewInternalError(ErrUnknownIdentifier, name));
        it = properties.erase(it);
        continue;
      }
      it->second = referenced->second;
      replaced = true;
      ++it;
    }
    if (!replaced) break;
  }
  return errors;
}

JavaSourceVersionResult extractMavenConfigurationJavaSourceVersion(const parser::MavenPOMProject& pom) {
  parser::MavenPOMProperties properties{{"java.version", kDefaultJavaVersion}};
  if (pom.Properties) {
    for (const auto& [key, value] : *pom.Properties) properties[key] = value;
  }
  for (const auto& plugin : pom.Plugins) {
    if (plugin.Artifact != "maven-compiler-plugin") continue;
    auto source = plugin.Configuration.find("source");
    if (source != plugin.Configuration.end() && !source->second.empty()) {
      properties[kCompilerPluginSource] = source->second;
    }
    break;
  }
  JavaSourceVersionResult result;
  result.Errors = propertiesEvaluate(properties);
  // Resolving erases java.version when its reference fails, for example when it names itself, so
  // the default is put back before the choice.
  if (!properties.contains("java.version")) properties["java.version"] = kDefaultJavaVersion;
  for (const char* key : {kCompilerPluginSource, "maven.compiler.source", "java.version"}) {
    auto found = properties.find(key);
    if (found != properties.end()) {
      result.Version = TrimSpace(found->second);
      break;
    }
  }
  // A value made of blanks trims to nothing and gives the default.
  if (result.Version.empty()) result.Version = kDefaultJavaVersion;
  return result;
}

}  // namespace kelvatrix::language::java::workspace
