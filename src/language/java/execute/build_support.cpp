/*
 * Supplies the process-wide BuildSupport through DefaultBuildSupport. Operations whose result
 * carries an Error answer with an internal error made from ErrNotImplemented beside empty data.
 * Lookups that have no Error in their result answer with an empty value, so a caller can't tell
 * from those alone that nothing was searched.
 */
#include "language/java/execute/build_support.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::execute {

namespace {

// The Java build support is not part of the program yet: every operation that can
// fail says so, the others find nothing.
class MissingBuildSupport final : public BuildSupport {
 public:
  Error InitializeDependencyJARFilePaths() override { return Missing("InitializeDependencyJARFilePaths"); }
  std::optional<std::string> DependencyJARVersion(const std::string&, const std::string&) override { return {}; }
  std::vector<std::string> DependencyJARFilePaths(const std::string&) override { return {}; }
  std::string KelvatrixJARFilePath() override { return {}; }
  std::vector<std::string> ClassPathsFromDependencies(const std::string&,
                                                      const std::vector<model::ast::DependencyPtr>&) override {
    return {};
  }
  JavaEnvironmentResult JavaEnvironmentForVersion(const std::string&, const std::string&) override {
    return {{}, Missing("JavaEnvironmentForVersion")};
  }
  MavenCommandResult MavenDependencyCommand(const std::string&, const std::optional<std::map<std::string, std::string>>&,
                                            const std::vector<std::string>&) override {
    return {{}, Missing("MavenDependencyCommand")};
  }
  parser::XUnitResult GradleTestParseResults(const std::string&) override {
    return {{}, Missing("GradleTestParseResults")};
  }

 private:
  // The operation's name goes along with the error, since the error kind is the same for all
  // callers here.
  static Error Missing(const char* operation) { return NewInternalError(ErrNotImplemented, std::string(operation)); }
};

}  // namespace

std::shared_ptr<BuildSupport> DefaultBuildSupport() {
  // Built on the first call. C++ makes this initialisation thread-safe, and all callers share the
  // one object, which has no fields.
  static const auto support = std::make_shared<MissingBuildSupport>();
  return support;
}

}  // namespace kelvatrix::language::java::execute
