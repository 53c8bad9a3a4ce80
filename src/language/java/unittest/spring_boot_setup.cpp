#include "language/java/unittest/spring_boot_setup.h"

#include <cctype>

namespace kelvatrix::language::java::unittest {

namespace {

/// The leading "major.minor" numbers of a version text ("4.0.7", "3.5.0-M1").
std::pair<int, int> majorMinor(const std::string& version) {
  int parts[2] = {0, 0};
  std::size_t i = 0;
  for (int& part : parts) {
    if (i >= version.size() || !std::isdigit(static_cast<unsigned char>(version[i]))) break;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) {
      if (part < 100000) part = part * 10 + (version[i] - '0');
      ++i;
    }
    if (i < version.size() && version[i] == '.') ++i;
  }
  return {parts[0], parts[1]};
}

}  // namespace

std::string SpringBootSetup::WebMvcTestImport() const {
  return AtLeast(4, 0) ? "org.springframework.boot.webmvc.test.autoconfigure.WebMvcTest"
                       : "org.springframework.boot.test.autoconfigure.web.servlet.WebMvcTest";
}

std::string SpringBootSetup::DataJpaTestImport() const {
  return AtLeast(4, 0) ? "org.springframework.boot.data.jpa.test.autoconfigure.DataJpaTest"
                       : "org.springframework.boot.test.autoconfigure.orm.jpa.DataJpaTest";
}

std::string SpringBootSetup::TestEntityManagerImport() const {
  return AtLeast(4, 0) ? "org.springframework.boot.jpa.test.autoconfigure.TestEntityManager"
                       : "org.springframework.boot.test.autoconfigure.orm.jpa.TestEntityManager";
}

std::string SpringBootSetup::MockBeanAnnotation() const { return AtLeast(3, 4) ? "MockitoBean" : "MockBean"; }

std::string SpringBootSetup::MockBeanImport() const {
  return AtLeast(3, 4) ? "org.springframework.test.context.bean.override.mockito.MockitoBean"
                       : "org.springframework.boot.test.mock.mockito.MockBean";
}

std::string SpringBootSetup::ObjectMapperImport() const {
  return Jackson3 ? "tools.jackson.databind.ObjectMapper" : "com.fasterxml.jackson.databind.ObjectMapper";
}

SpringBootSetup springBootSetupFromDependencies(
    const std::vector<std::shared_ptr<model::ast::DependencyReference>>& dependencies) {
  SpringBootSetup setup;
  bool testAutoconfigure = false, webMvcTest = false, dataJpaTest = false, springBootTest = false;
  bool jackson2 = false, jackson3 = false, mockito = false, mockitoJUnit5 = false;
  for (const auto& d : dependencies) {
    if (!d) continue;
    const std::string& name = d->Name;
    if (name == "org.springframework.boot:spring-boot" && !setup.Known()) {
      std::tie(setup.Major, setup.Minor) = majorMinor(d->Version);
    } else if (name == "org.springframework.boot:spring-boot-test-autoconfigure") {
      testAutoconfigure = true;
    } else if (name == "org.springframework.boot:spring-boot-webmvc-test") {
      webMvcTest = true;
    } else if (name == "org.springframework.boot:spring-boot-data-jpa-test") {
      dataJpaTest = true;
    } else if (name == "org.springframework.boot:spring-boot-test") {
      springBootTest = true;
    } else if (name == "org.mockito:mockito-core") {
      mockito = true;
    } else if (name == "org.mockito:mockito-junit-jupiter") {
      mockitoJUnit5 = true;
    } else if (name == "com.fasterxml.jackson.core:jackson-databind") {
      jackson2 = true;
    } else if (name == "tools.jackson.core:jackson-databind") {
      jackson3 = true;
    }
  }
  if (!setup.Known()) return setup;
  setup.SpringBootTestContext = springBootTest;
  if (setup.AtLeast(4, 0)) {
    setup.WebMvcSlice = webMvcTest;
    setup.DataJpaSlice = dataJpaTest;
  } else {
    setup.WebMvcSlice = testAutoconfigure;
    setup.DataJpaSlice = testAutoconfigure;
  }
  setup.Jackson3 = jackson3 && !jackson2;
  setup.Mockito = mockito;
  setup.MockitoJUnit5 = mockitoJUnit5;
  return setup;
}

SpringBootSetup springBootSetupForWorkspace(const model::Workspace& workspace) {
  if (!workspace.Project || !workspace.Project->DependencyLoader) return {};
  auto loaded = workspace.Project->DependencyLoader->Dependencies();
  if (loaded.Err) return {};
  return springBootSetupFromDependencies(loaded.Dependencies);
}

}  // namespace kelvatrix::language::java::unittest
