/*
 * Decides for each test how much of Spring it needs and has the method written accordingly: in a
 * full or JPA test context, with Mockito's injection, or as plain JUnit. The three factories
 * differ only in the kind they pass to make, and AddTest reads that kind when it chooses. The
 * choice also depends on the setup flags and on what springCommons finds on or adds to the test
 * class, so one test can influence how the next is written. The method is added to the file as the
 * last step, or by the JUnit writer itself when a test is handed over to it whole.
 */
#include "language/java/unittest/test_generator_spring_boot.h"

#include "language/test_file.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::unittest {

namespace {

// On failure the generator is null and only the error is set. The JUnit writer's error is checked
// first because the Spring writer's constructor reads the test framework from it.
NewSpringBootGeneratorResult make(SpringBootComponentKind kind, const model::Workspace* workspace,
                                  const std::string& testFramework, ast::TestFileHandler* file, model::ast::Scope* scope,
                                  std::unique_ptr<ast::MockGenerator> mockGenerator, const SpringBootSetup& setup) {
  auto junit = NewTestGeneratorJUnit(workspace, testFramework, file, scope, std::move(mockGenerator));
  if (junit.Err) return {nullptr, junit.Err};
  auto writer = std::make_unique<TestGeneratorSpringBootComponentLike>(kind, std::move(junit.Generator), file);
  // AddTest reads the setup to pick a context, so it has to be in place before the writer is
  // handed out.
  writer->springCommons.Setup = setup;
  return {std::move(writer), nullptr};
}

}  // namespace

NewSpringBootGeneratorResult NewTestGeneratorSpringBootService(const model::Workspace* workspace, const std::string& testFramework,
                                                               ast::TestFileHandler* file, model::ast::Scope* scope,
                                                               std::unique_ptr<ast::MockGenerator> mockGenerator,
    const SpringBootSetup& setup) {
  return make(SpringBootComponentKind::Service, workspace, testFramework, file, scope, std::move(mockGenerator), setup);
}
NewSpringBootGeneratorResult NewTestGeneratorSpringBootRepository(const model::Workspace* workspace,
                                                                  const std::string& testFramework, ast::TestFileHandler* file,
                                                                  model::ast::Scope* scope,
                                                                  std::unique_ptr<ast::MockGenerator> mockGenerator,
    const SpringBootSetup& setup) {
  return make(SpringBootComponentKind::Repository, workspace, testFramework, file, scope, std::move(mockGenerator), setup);
}
NewSpringBootGeneratorResult NewTestGeneratorSpringBootComponent(const model::Workspace* workspace,
                                                                 const std::string& testFramework, ast::TestFileHandler* file,
                                                                 model::ast::Scope* scope,
                                                                 std::unique_ptr<ast::MockGenerator> mockGenerator,
    const SpringBootSetup& setup) {
  return make(SpringBootComponentKind::Component, workspace, testFramework, file, scope, std::move(mockGenerator), setup);
}

// The first part of the result holds the reasons why a test was left out, the second an error that
// stopped the writing. Either way no method is added, though annotations, imports or fields that
// were put on the test class before that point stay there.
ast::TestGenerator::AddTestResult TestGeneratorSpringBootComponentLike::AddTest(const model::AnalyzeTest& test) {
  const auto& function = *test.Symbol->Function;
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> written;
  if (function.Modifier.IsConstructor()) {
    // Constructors skip the choice of context below, because the test creates the object itself. A
    // reason found here leaves the test out without counting as a failure.
    if (Error unwritable = TestGeneratorJUnit->UnwritableTest(test)) return {{unwritable}, nullptr};
    written = TestGeneratorJUnit->generateUnitTestAddTestInternal(test, "");
    // A constructor whose plain test fails is left out; the component writer says why.
    if (written.second && kind != SpringBootComponentKind::Component) return {{leftOutTestProblem(written.second)}, nullptr};
  } else {
    // Only an abstract repository method is a query whose body Spring Data supplies. A repository
    // method with a body is tested like that of a service, under SpringBootTest.
    bool query = kind == SpringBootComponentKind::Repository && function.IsAbstract();
    std::string annotation = query ? "DataJpaTest" : "SpringBootTest";
    const auto& setup = springCommons.Setup;
    bool contextAvailable = query ? setup.DataJpaSlice : setup.SpringBootTestContext;
    if (!contextAvailable && !query) {
      // Without the test context's module a Mockito unit test still tests the class.
      springCommons.addMockitoRunnerIfNoTestContext();
    }
    // This runs ahead of all the branches below, so it applies to queries, Mockito tests and plain
    // tests alike.
    if (Error leftOut = realCollaboratorLeftOut(*TestGeneratorJUnit->Generator->Scope, test)) return {{leftOut}, nullptr};
    // The order of the conditions matters: the last one changes the test class by adding the
    // Mockito runner, so it may run only once the field is known to exist. If it returns false,
    // the branches below decide.
    if (!query && hasPersistenceContext(test) && springCommons.addMockitoRunnerIfNoTestContext()) {
      // Spring injects the shared EntityManager from the factory, never a bean of the
      // test's: only Mockito's injection reaches that field.
      written = springCommons.generateMockitoTest(*TestGeneratorJUnit, test);
    } else if (!query && needsNoBeans(test)) {
      // Nothing of the context reaches the class: a plain test builds the object the
      // path saw, where the context's one bean would keep what other tests left in it
      // (and exist only under its profile). Its tests are left out as a plain
      // writer leaves them out.
      return TestGeneratorJUnit->AddTest(test);
    } else if (contextAvailable && springCommons.canGenerateSpringBootTestForComponent(annotation)) {
      if (query) {
        written = generateSpringBootDataJPATest(test);
      } else {
        written = springCommons.generateDefaultSpringBootTest(*TestGeneratorJUnit, test,
                                                              kind == SpringBootComponentKind::Component);
      }
    } else if (springCommons.canGenerateMockitoTest()) {
      written = springCommons.generateMockitoTest(*TestGeneratorJUnit, test);
    } else {
      // The last resort when neither a context nor Mockito can be used. Unlike the hand-over to
      // AddTest above, a failure here is returned as an error.
      written = TestGeneratorJUnit->generateUnitTestAddTestInternal(test, "");
    }
  }
  // This also catches the failed constructor test of a component, which was deliberately not
  // turned into a left-out test above.
  if (written.second) return {{}, written.second};
  springCommons.TestFileHandler->AddTestMethod(written.first);
  return {{}, nullptr};
}

// Answers true only when everything could be checked: a class that cannot be resolved, an error
// while looking for dependencies or an unreadable annotation all give false, which keeps the test
// on the context or Mockito branches.
bool TestGeneratorSpringBootComponentLike::needsNoBeans(const model::AnalyzeTest& test) {
  // A test class that already runs in a context keeps its kind.
  if (springCommons.hasDifferentTestAnnotation("") || springCommons.canGenerateMockitoTest()) return false;
  auto& scope = *TestGeneratorJUnit->Generator->Scope;
  const std::string classPath = testClassTypeFQN(test);
  auto [dependencies, err] = dependingSpringDependencies(scope, classPath);
  if (err || !dependencies.empty()) return false;
  auto [type, typeErr] = scope.GetType(classPath);
  auto cls = model::ast::As<model::ast::TypeStruct>(type);
  if (typeErr || !cls || !cls->Declarations) return false;
  // A field Spring fills by a value or a context of its own is no constructor's.
  for (const auto& d : *cls->Declarations) {
    auto field = model::ast::As<model::ast::Variable>(d);
    if (!field || !field->Annotations) continue;
    for (const auto& a : *field->Annotations) {
      auto e = model::ast::As<model::ast::AnnotationExpression>(a);
      auto named = e ? model::ast::As<model::ast::TypeNamed>(e->Type) : nullptr;
      // An annotation without a named type might be one of those below, so it counts against a
      // plain test.
      if (!named) return false;
      const std::string name = named->TypeName();
      // Only the part after the last slash is compared, so
      // org/springframework/beans/factory/annotation/Value and a Value from any other package
      // count alike. Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the
      // whole name.
      const std::string simple = name.substr(name.rfind('/') + 1);
      if (simple == "Value" || simple == "PersistenceContext" || simple == "Autowired" || simple == "Inject" ||
          simple == "Resource" || simple == "PersistenceUnit") {
        return false;
      }
    }
  }
  return true;
}

// An unresolved class gives false, and the ordinary choice of test goes on.
bool TestGeneratorSpringBootComponentLike::hasPersistenceContext(const model::AnalyzeTest& test) {
  auto& scope = *TestGeneratorJUnit->Generator->Scope;
  auto [type, typeErr] = scope.GetType(testClassTypeFQN(test));
  auto cls = model::ast::As<model::ast::TypeStruct>(type);
  if (typeErr || !cls || !cls->Declarations) return false;
  for (const auto& d : *cls->Declarations) {
    auto field = model::ast::As<model::ast::Variable>(d);
    // Static fields are passed over, as Spring does not inject into them.
    if (!field || field->IsStatic() || !field->Annotations) continue;
    for (const auto& a : *field->Annotations) {
      auto e = model::ast::As<model::ast::AnnotationExpression>(a);
      auto named = e ? model::ast::As<model::ast::TypeNamed>(e->Type) : nullptr;
      // Here an unreadable annotation is skipped, since only a positive match may send the test to
      // Mockito.
      if (!named) continue;
      const std::string name = named->TypeName();
      if (name.substr(name.rfind('/') + 1) == "PersistenceContext") return true;
    }
  }
  return false;
}

// Adds what the test class needs (annotation, repository field, collaborators, entity manager) and
// then writes the method against the repository field. The fields are added only if absent, so
// several query tests share them.
std::pair<ast::Ref<ast::MethodDeclaration>, Error> TestGeneratorSpringBootComponentLike::generateSpringBootDataJPATest(
    const model::AnalyzeTest& test) {
  std::string classPath = testClassTypeFQN(test);
  std::string className = classNameOfPath(classPath);
  springCommons.addTestClassAnnotationIfNotExists(markerAnnotation("DataJpaTest"), springCommons.Setup.DataJpaTestImport());
  auto* file = springCommons.TestFileHandler;
  file->AddImport("org.springframework.beans.factory.annotation.Autowired", false, false);
  // A type with an abstract method cannot be created with new, so the call has to go through an
  // injected field; UserRepository, for instance, would get a field userRepository.
  auto repository = springCommons.addMemberIfNotExists(ConvertNameFromCamelToLowerCamel(className), className, {"Autowired"});
  if (Error err = springCommons.autowireDependingComponentsIfNotExist(*TestGeneratorJUnit->Generator->Scope, classPath)) {
    return {nullptr, err};
  }
  file->AddImport(springCommons.Setup.TestEntityManagerImport(), false, false);
  springCommons.addMemberIfNotExists("testEntityManager", "TestEntityManager", {"Autowired"});
  return springCommons.generateOnManagedReceiver(*TestGeneratorJUnit, test, repository->Name->Identifier);
}

}  // namespace kelvatrix::language::java::unittest
