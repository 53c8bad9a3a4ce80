#pragma once
// What the project's own Spring Boot offers the written tests. Spring Boot 4 moved
// the slice annotations into modules of their own (and packages named after them),
// 3.4 replaced MockBean by Spring's MockitoBean, and Jackson 3 came with 4.0: the
// resolved versions and the test modules among the project's dependencies decide
// which annotations a test names and whether a slice can start at all.

#include <memory>
#include <string>
#include <vector>

#include "model/ast/dependency_reference.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::unittest {

struct SpringBootSetup {
  /// The resolved version of org.springframework.boot:spring-boot; 0.0 when the
  /// dependencies name none (then the Spring Boot 3.3 forms are written).
  int Major = 0;
  int Minor = 0;
  /// Whether the module of each test context is on the test class path; true when
  /// the dependencies are not known.
  bool WebMvcSlice = true;
  bool DataJpaSlice = true;
  bool SpringBootTestContext = true;
  /// Mockito with its JUnit 5 extension, for the unit tests written where no slice can start.
  bool Mockito = true;
  bool MockitoJUnit5 = true;
  /// Jackson 3 (tools.jackson) instead of Jackson 2 for the JSON of request bodies.
  bool Jackson3 = false;

  bool Known() const { return Major > 0; }
  bool AtLeast(int major, int minor) const { return Major > major || (Major == major && Minor >= minor); }
  std::string WebMvcTestImport() const;
  std::string DataJpaTestImport() const;
  std::string TestEntityManagerImport() const;
  /// "MockitoBean" from Spring Boot 3.4 on, else "MockBean".
  std::string MockBeanAnnotation() const;
  std::string MockBeanImport() const;
  std::string ObjectMapperImport() const;
};

/// The setup that the flattened dependency tree of a project gives.
SpringBootSetup springBootSetupFromDependencies(
    const std::vector<std::shared_ptr<model::ast::DependencyReference>>& dependencies);

/// The setup of the workspace's project: its dependency loader's dependencies; the
/// unknown setup without a loader or when it fails.
SpringBootSetup springBootSetupForWorkspace(const model::Workspace& workspace);

}  // namespace kelvatrix::language::java::unittest
