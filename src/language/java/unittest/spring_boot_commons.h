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
#include "language/java/unittest/spring_boot_setup.h"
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
/// A field of the class under test that Spring fills with a bean: a field of a
/// component type, or one that Spring injects (a constructor's parameter type, or a
/// field marked for injection), and the class or interface behind its type.
struct SpringDependency {
  model::ast::Ref<model::ast::Variable> Field;
  model::ast::Ref<model::ast::TypeStruct> Type;
};
/// The dependencies of the class, in field order.
std::pair<std::vector<SpringDependency>, Error> dependingSpringDependencies(model::ast::Scope& scope,
                                                                           const std::string& typeName);
/// The components among the field types of the class, in field order, and the other
/// classes and interfaces that Spring injects into its fields.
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

/// The warning that leaves out a test whose path ran the methods of a concrete
/// collaborator with state (a class the engine does not mock), which the test class
/// holds as a mock bean; null for any other test.
Error realCollaboratorLeftOut(model::ast::Scope& scope, const model::AnalyzeTest& test);

/// A concrete class without instance fields whose no-argument constructor Spring and
/// Mockito can call: its bean is taken as it is rather than mocked.
bool isStatelessBeanClass(const model::ast::Scope& scope, const model::ast::Ref<model::ast::TypeStruct>& cls);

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
  /// Activates the profile of a class that Spring creates only under one (@Profile).
  void activateProfileOf(model::ast::Scope& scope, const std::string& classPath);
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> generateDefaultSpringBootTest(TestGeneratorJUnit& testGenerator,
                                                                                  const model::AnalyzeTest& test,
                                                                                  bool needsTestAnnotationDependencies);
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> generateMockitoTest(TestGeneratorJUnit& testGenerator,
                                                                        const model::AnalyzeTest& test);

  /// When the project's Spring Boot lacks the module of a test context, the test
  /// class runs with Mockito instead, if it has no runner yet and Mockito is there;
  /// whether a Mockito test can be written into it now.
  bool addMockitoRunnerIfNoTestContext();
  /// The stubbings, on the mocked members, of every call that the explored path made
  /// on the dependencies of the object under test, with the results it assumed.
  std::pair<std::vector<ast::Ref<ast::Statement>>, Error> stubMockedDependencies(TestGeneratorJUnit& testGenerator,
                                                                                const model::ProjectTest& test);

  /// The JUnit writer's test method with the object under test in `receiverName`, a
  /// member that Spring or Mockito fills, its mocked dependencies stubbed.
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> generateOnManagedReceiver(TestGeneratorJUnit& testGenerator,
                                                                              const model::AnalyzeTest& test,
                                                                              const std::string& receiverName);

  ast::TestFileHandler* TestFileHandler;
  unittest::TestFramework* TestFramework;
  /// What the project's Spring Boot offers; the unknown setup writes Spring Boot 3.3's forms.
  SpringBootSetup Setup;

  /// A member that mocks a dependency field of the class under test.
  struct MockedDependency {
    std::string Field;
    std::string Member;
    model::ast::Ref<model::ast::TypeStruct> Type;
  };
  /// The members that the last `mockOrAutowireDependingComponentsIfNotExist` mocked.
  std::vector<MockedDependency> MockedDependencies;

 private:
  bool isJUnit4() const;
  bool isJUnit5() const;
};

}  // namespace kelvatrix::language::java::unittest
