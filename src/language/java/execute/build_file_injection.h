#pragma once
// The libraries that generated tests need, added to the build file of a project copy:
// OpenClover, commons-lang3 and the JUnit of the test's framework, at the versions of
// the JAR groups (`build::DependencyJARs`).

#include <string>

#include "language/java/build/dependency_jars.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::execute {

/// Appends an empty "dependencies" and "test" block to the Gradle file when it has
/// none (an opening brace directly followed by a line end); rewrites it only then.
Error gradleConfigAddDependenciesAndTestsSectionIfNecessary(const std::string& path);
/// Adds the libraries at the start of every dependencies block of the Gradle file,
/// and switches the JUnit platform off for "JUnit4" or on for "JUnit5"; another
/// framework fails with `ErrUnsupportedTestFramework` after Clover and commons-lang3.
Error injectDependenciesCompileGradle(const build::DependencyJARGroups& jars, const std::string& path,
                                      const std::string& framework);

/// Puts an empty dependencies section before the POM's closing project tag when it has
/// none.
Error mavenConfigAddDependenciesSectionIfNecessary(const std::string& path);
/// Adds a dependency element of each library directly after the opening line of every
/// dependencies section of the POM, so the last added stands first; another framework
/// than "JUnit4" and "JUnit5" fails with `ErrUnsupportedTestFramework` after Clover and
/// commons-lang3.
Error injectDependenciesCompileMaven(const build::DependencyJARGroups& jars, const std::string& path,
                                     const std::string& framework);
/// One dependency element of type maven-plugin, children indented by a tab.
std::string formatMavenDependency(const std::string& groupID, const std::string& artifactID,
                                  const std::string& version);

}  // namespace kelvatrix::language::java::execute
