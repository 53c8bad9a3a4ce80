/*
 * Turns a project's dependency list into a SpringBootSetup and answers from it which import or
 * annotation a test names. springBootSetupForWorkspace gets the list from the workspace's
 * dependency loader and passes it to springBootSetupFromDependencies, which first settles one
 * version text and only then, if its major number is above 0, replaces the default flags by what
 * the artifact names show. The getters read the finished struct: the Spring ones compare Major and
 * Minor through AtLeast, while ObjectMapperImport reads the Jackson3 flag.
 */
#include "language/java/unittest/spring_boot_setup.h"

#include <cctype>
#include <set>

namespace kelvatrix::language::java::unittest {

namespace {

/// The leading "major.minor" numbers of a version text ("4.0.7", "3.5.0-M1").
std::pair<int, int> majorMinor(const std::string& version) {
  int parts[2] = {0, 0};
  std::size_t i = 0;
  for (int& part : parts) {
    // A part that does not start with a digit ends the scan and stays 0: "3" gives {3, 0} and
    // "4.x" gives {4, 0}.
    if (i >= version.size() || !std::isdigit(static_cast<unsigned char>(version[i]))) break;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) {
      // Below 100000 one more digit gives at most 999999, so the int cannot overflow; further
      // digits are dropped but still stepped over.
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
  std::set<std::string> names;
  // The version: the resolved spring-boot's, else (a POM read without Maven) that of
  // the Spring Boot parent or bill of materials, else of any Spring Boot artifact
  // that names one.
  std::string version, managing, any;
  for (const auto& d : dependencies) {
    if (!d) continue;
    // Stored before the version check, since a starter listed without a version still counts for
    // the flags below.
    names.insert(d->Name);
    // Drops an unresolved property such as "${boot.version}", which would otherwise take the place
    // of a usable version further down the list.
    if (d->Version.empty() || !std::isdigit(static_cast<unsigned char>(d->Version[0]))) continue;
    if (d->Name == "org.springframework.boot:spring-boot" && version.empty()) version = d->Version;
    if ((d->Name == "org.springframework.boot:spring-boot-starter-parent" ||
         d->Name == "org.springframework.boot:spring-boot-dependencies") &&
        managing.empty()) {
      managing = d->Version;
    }
    if (d->Name.starts_with("org.springframework.boot:") && any.empty()) any = d->Version;
  }
  if (version.empty()) version = managing.empty() ? any : managing;
  if (version.empty()) return setup;
  std::tie(setup.Major, setup.Minor) = majorMinor(version);
  // A version such as "0.9" counts as unknown too, so the flags keep their permissive defaults.
  if (!setup.Known()) return setup;
  auto has = [&](const char* artifact) { return names.contains(std::string("org.springframework.boot:") + artifact); };
  // A list that the POM gave names the starters, not the modules they bring.
  const bool testStarter = has("spring-boot-starter-test");
  setup.SpringBootTestContext = has("spring-boot-test") || testStarter;
  if (setup.AtLeast(4, 0)) {
    setup.WebMvcSlice = has("spring-boot-webmvc-test") || has("spring-boot-starter-webmvc-test");
    setup.DataJpaSlice = has("spring-boot-data-jpa-test") || has("spring-boot-starter-data-jpa-test");
  } else {
    setup.WebMvcSlice = has("spring-boot-test-autoconfigure") || testStarter;
    // Before Spring Boot 4 one module carries both slices, so the two flags stand or fall
    // together.
    setup.DataJpaSlice = setup.WebMvcSlice;
  }
  // With both Jackson generations listed, Jackson 2 wins whatever the Spring Boot version; with
  // neither, the version decides, and below 4.0 that means Jackson 2.
  const bool jackson2 = names.contains("com.fasterxml.jackson.core:jackson-databind");
  const bool jackson3 = names.contains("tools.jackson.core:jackson-databind");
  // Spring Boot 4's JSON starters bring Jackson 3 unless the project asks for 2.
  setup.Jackson3 = jackson3 ? !jackson2 : setup.AtLeast(4, 0) && !jackson2 && !has("spring-boot-jackson2") &&
                                              !has("spring-boot-starter-jackson2");
  setup.Mockito = names.contains("org.mockito:mockito-core") || testStarter;
  setup.MockitoJUnit5 = names.contains("org.mockito:mockito-junit-jupiter") || testStarter;
  return setup;
}

SpringBootSetup springBootSetupForWorkspace(const model::Workspace& workspace) {
  if (!workspace.Project || !workspace.Project->DependencyLoader) return {};
  auto loaded = workspace.Project->DependencyLoader->Dependencies();
  if (loaded.Err) return {};
  return springBootSetupFromDependencies(loaded.Dependencies);
}

}  // namespace kelvatrix::language::java::unittest
