#pragma once
// The JUnit 4 and JUnit 5 shells of a test method: visibility, result, name, throws
// clause and annotation, and the call of the function under test when it is expected
// to throw.

#include <memory>
#include <string>
#include <vector>

#include "language/java/ast/generator_interfaces.h"
#include "language/java/ast/nodes.h"
#include "model/config/store.h"
#include "model/test_generation.h"
#include "model/test_record.h"

namespace kelvatrix::language::java::unittest {

/// What a writer's test framework and assertion framework share: the writer's own
/// configuration (with "TestGeneration.TestFramework" set) and the file's importer.
struct frameworkCommons {
  model::config::StoreRef configuration;
  ast::Importer* importer = nullptr;
};

/// Whether the framework enforces an expected exception rather than only noting it.
bool isWhitelistedException(const frameworkCommons& commons, const std::string& exception);

class TestFramework {
 public:
  virtual ~TestFramework() = default;
  /// JUnit 4 or JUnit 5.
  virtual model::TestFrameworkType Type() const = 0;
  /// The statements that call `call` when it is expected to throw `exception` (empty:
  /// nothing is expected).
  virtual std::vector<ast::Ref<ast::Statement>> MethodCallWithException(const ast::Ref<ast::Expression>& call,
                                                                        const std::string& exception) = 0;
  /// The empty, annotated test method.
  virtual std::pair<ast::Ref<ast::MethodDeclaration>, Error> TestMethod(const model::ProjectTest& test,
                                                                        const std::string& name,
                                                                        const std::string& expectedException,
                                                                        const std::vector<std::string>& thrown) = 0;
};

struct NewTestFrameworkResult {
  std::unique_ptr<TestFramework> Framework;
  Error Err;
};

/// The framework that "TestGeneration.TestFramework" names ("JUnit4" or "JUnit5").
NewTestFrameworkResult NewTestFramework(const std::shared_ptr<frameworkCommons>& commons);

/// The framework named in the store, empty when none is set.
std::string configuredTestFramework(const model::config::Store& store);

}  // namespace kelvatrix::language::java::unittest
