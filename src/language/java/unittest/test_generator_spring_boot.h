#pragma once
// The Spring Boot test writers of services, repositories and components: each test is
// written inside a Spring Boot context (or a JPA one for repository query methods),
// with Mockito's injection, or plainly, over the embedded JUnit writer.

#include <memory>
#include <string>

#include "language/java/unittest/spring_boot_commons.h"
#include "language/java/unittest/test_generator_junit.h"

namespace kelvatrix::language::java::unittest {

/// Which stereotype a writer serves; the three differ only in their rules.
enum class SpringBootComponentKind { Service, Repository, Component };

class TestGeneratorSpringBootComponentLike final : public ast::TestGenerator {
 public:
  TestGeneratorSpringBootComponentLike(SpringBootComponentKind kind, std::unique_ptr<unittest::TestGeneratorJUnit> junit,
                                       ast::TestFileHandler* file)
      : kind(kind), TestGeneratorJUnit(std::move(junit)), springCommons(file, TestGeneratorJUnit->TestFramework.get()) {}

  AddTestResult AddTest(const model::AnalyzeTest& test) override;
  model::ast::location::Range CursorPosition(const ast::Ref<ast::MethodDeclaration>& method) override {
    return TestGeneratorJUnit->CursorPosition(method);
  }
  std::vector<Error> ReturnAndClearProblems() override { return TestGeneratorJUnit->ReturnAndClearProblems(); }

  /// The test method of a repository query method in a JPA test context.
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> generateSpringBootDataJPATest(const model::AnalyzeTest& test);
  /// Whether the class takes nothing from the context: no bean, value or persistence
  /// context is injected, so a plain test of it needs none.
  bool needsNoBeans(const model::AnalyzeTest& test);
  /// Whether the class holds a field Spring fills with a persistence context, which no
  /// mock bean replaces: its tests hand it a Mockito mock through @InjectMocks.
  bool hasPersistenceContext(const model::AnalyzeTest& test);

  SpringBootComponentKind kind;
  std::unique_ptr<unittest::TestGeneratorJUnit> TestGeneratorJUnit;
  testGeneratorSpringBootCommons springCommons;
};

struct NewSpringBootGeneratorResult {
  std::unique_ptr<ast::TestGenerator> Generator;
  Error Err;
};

NewSpringBootGeneratorResult NewTestGeneratorSpringBootService(const model::Workspace* workspace, const std::string& testFramework,
                                                               ast::TestFileHandler* file, model::ast::Scope* scope,
                                                               std::unique_ptr<ast::MockGenerator> mockGenerator,
    const SpringBootSetup& setup = SpringBootSetup{});
NewSpringBootGeneratorResult NewTestGeneratorSpringBootRepository(const model::Workspace* workspace,
                                                                  const std::string& testFramework, ast::TestFileHandler* file,
                                                                  model::ast::Scope* scope,
                                                                  std::unique_ptr<ast::MockGenerator> mockGenerator,
    const SpringBootSetup& setup = SpringBootSetup{});
NewSpringBootGeneratorResult NewTestGeneratorSpringBootComponent(const model::Workspace* workspace,
                                                                 const std::string& testFramework, ast::TestFileHandler* file,
                                                                 model::ast::Scope* scope,
                                                                 std::unique_ptr<ast::MockGenerator> mockGenerator,
    const SpringBootSetup& setup = SpringBootSetup{});

}  // namespace kelvatrix::language::java::unittest
