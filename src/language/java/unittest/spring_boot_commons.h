#pragma once
// What the Spring Boot test writers share: the detection of Spring components and of
// the components a class depends on, and the set-up of the test class (test and runner
// annotations, the component under test and its mocked or autowired dependencies).

#include <string>
#include <utility>
#include <vector>

#include "language/java/ast/generator_interfaces.h"
#include "language/java/ast/nodes.h"
#include "language/java/unittest/node_builders.h"
#include "language/java/unittest/test_framework.h"
#include "language/java/unittest/test_generator_junit.h"
#include "model/analysis.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::unittest {

/// The class behind the type when it carries a Spring stereotype or is a Spring Data
/// repository interface; none otherwise (also when it cannot be resolved).
model::ast::Ref<model::ast::TypeStruct> isSpringComponent(const model::ast::Scope& scope,
                                                          const model::ast::Ref<model::ast::Type>& type);
/// The components among the field types of the class, in field order.
std::pair<std::vector<model::ast::Ref<model::ast::TypeStruct>>, Error> dependingSpringComponents(
    model::ast::Scope& scope, const std::string& typeName);
/// An interface that extends an instance of a Spring Data repository type.
bool isSpringDataInterface(const model::ast::Ref<model::ast::Type>& type);
/// Whether the handler can be tested through the mock web layer.
bool canGenerateControllerTest(const model::AnalyzeTest& test);

/// The function's request mapping: its first request-handler annotation, or none.
model::ast::Ref<model::ast::AnnotationRequestHandler> findAnnotationRequestHandler(const model::ast::Function& f);
/// The literal text of the first of the members that the annotation has; empty when it
/// has none or that member is no literal.
std::string literalMember(const model::ast::Ref<model::ast::AnnotationExpression>& annotation,
                          const std::vector<std::string>& names);

/// The class path of the tested function (its name up to the first "//").
std::string testClassTypeFQN(const model::AnalyzeTest& test);
/// The last "/" element of a class path.
std::string classNameOfPath(const std::string& path);

/// The set-up operations over the test file and the writer's method shell.
class testGeneratorSpringBootCommons {
 public:
  testGeneratorSpringBootCommons(ast::TestFileHandler* file, unittest::TestFramework* framework)
      : TestFileHandler(file), TestFramework(framework) {}

  void addTestClassAnnotationIfNotExists(const ast::Ref<ast::AnnotationExpr>& testAnnotation,
                                         const std::string& testAnnotationImport);
  void addJUnit4SpringRunnerAnnotationIfNotExists();
  bool hasClassAnnotation(const std::string& classAnnotation);
  bool hasTestContextAnnotation(const std::string& annotationName, const std::vector<std::string>& annotationParameterTypes);
  bool hasDifferentTestAnnotation(const std::string& annotationName);
  bool canGenerateSpringBootTestForComponent(const std::string& testAnnotationName);
  bool canGenerateMockitoTest();
  /// The variable of the test class's field of that type, or of a new private field.
  ast::Ref<ast::VariableDeclarator> addMemberIfNotExists(const std::string& memberName, const std::string& memberTypeName,
                                                         const std::vector<std::string>& annotations);
  Error mockOrAutowireDependingComponentsIfNotExist(model::ast::Scope& scope, const std::string& typeFQN,
                                                    bool isMockitoExtension);
  Error autowireDependingComponentsIfNotExist(model::ast::Scope& scope, const std::string& typeFQN) {
    return mockOrAutowireDependingComponentsIfNotExist(scope, typeFQN, false);
  }
  Error mockDependingComponentsIfNotExist(model::ast::Scope& scope, const std::string& typeFQN) {
    return mockOrAutowireDependingComponentsIfNotExist(scope, typeFQN, true);
  }
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> createTestMethod(const model::AnalyzeTest& test);
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> generateDefaultSpringBootTest(TestGeneratorJUnit& testGenerator,
                                                                                  const model::AnalyzeTest& test,
                                                                                  bool needsTestAnnotationDependencies);
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> generateMockitoTest(TestGeneratorJUnit& testGenerator,
                                                                        const model::AnalyzeTest& test);

  ast::TestFileHandler* TestFileHandler;
  unittest::TestFramework* TestFramework;

 private:
  bool isJUnit4() const;
  bool isJUnit5() const;
};

}  // namespace kelvatrix::language::java::unittest
