#pragma once
// `TestGeneratorJUnit`: one JUnit test method per analysed test: its name, the object
// under test and the arguments, the call, an expected exception, and the assertions on
// the result, the changed static fields and the changed receiver.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "language/java/ast/generator.h"
#include "language/java/ast/generator_interfaces.h"
#include "language/java/unittest/assertion_framework.h"
#include "language/java/unittest/test_framework.h"
#include "model/analysis.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::unittest {

/// Names that a test method never takes: those of java.lang.Object's methods.
bool isObjectMethodName(const std::string& name);

struct TestMethodNameResult {
  std::string Name;
  /// The function's path with every "@@" in front of a part dropped.
  std::string SymbolPath;
};

/// The test method's name before it is made unique in its class: the member (nested
/// classes joined in camel case) and the test's ID when it has one.
TestMethodNameResult TestMethodBaseName(const std::string& functionName, uint64_t id);

/// The test method's name: the member (nested classes joined in camel case) and the
/// test's ID, numbered "_2", "_3", ... while it names an Object method or a method that
/// the current test class has.
TestMethodNameResult TestMethodName(const model::ProjectTest& test, ast::TestFileHandler& file);

/// The test to write: for a nondeterministic test a copy that only calls the function
/// (no result, and no java/util/Random globals); else the test itself.
std::shared_ptr<model::ProjectTest> removeNondeterminism(const std::shared_ptr<model::ProjectTest>& test);

/// A warning problem of a test that could not be written and is left out.
Error leftOutTestProblem(const Error& err);

/// Whether the function is a method of an enum's companion class (its receiver's class
/// name begins with "@@"); the receiver type resolves through the scope for generic
/// functions.
bool isEnumCompanionMethod(model::ast::Scope& scope, const model::ast::Function& function);

class TestGeneratorJUnit : public ast::TestGenerator {
 public:
  TestGeneratorJUnit(const model::Workspace* workspace, ast::TestFileHandler* file,
                     std::unique_ptr<ast::MockGenerator> mockGenerator, model::ast::Scope* scope);

  AddTestResult AddTest(const model::AnalyzeTest& test) override;
  model::ast::location::Range CursorPosition(const ast::Ref<ast::MethodDeclaration>& method) override;
  std::vector<Error> ReturnAndClearProblems() override { return Generator->ReturnAndClearProblems(); }

  /// The finished method of the test; `receiverName` names the variable or field that
  /// holds the object under test (empty: the method sets it up itself).
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> generateUnitTestAddTestInternal(const model::AnalyzeTest& test,
                                                                                    const std::string& receiverName);

  /// A warning problem when the test cannot be written soundly as a plain test (a
  /// receiver holding a mocked dependency, a constructed object keeping a mocked
  /// argument); null otherwise.
  Error UnwritableTest(const model::AnalyzeTest& test);

  /// The dotted name of the exception that the test's path ends in, empty for none; it
  /// joins `thrown` unless Java needs no declaration for it.
  std::pair<std::string, Error> expectedException(const model::ProjectTest& test, std::vector<std::string>& thrown);

  std::unique_ptr<ast::MockGenerator> MockGenerator;
  std::unique_ptr<ast::Generator> Generator;
  /// Set while the object under test is one that a Spring context or Mockito made (a
  /// named receiver): the statements that stub its mocked dependencies as the path
  /// assumed, written before the call; its own state is then not compared.
  std::function<std::pair<std::vector<ast::Ref<ast::Statement>>, Error>(const model::ProjectTest&)> ManagedReceiverStubs;
  const model::Workspace* Workspace = nullptr;
  ast::TestFileHandler* TestFileHandler = nullptr;
  std::shared_ptr<frameworkCommons> commons;
  /// The test file as the frameworks' importer.
  struct fileImporter final : ast::Importer {
    ast::FileHandler* file = nullptr;
    void AddImport(const std::string& name, bool isStatic, bool isWildcard) override {
      file->AddImport(name, isStatic, isWildcard);
    }
  } importer;
  std::unique_ptr<unittest::TestFramework> TestFramework;
  std::unique_ptr<unittest::AssertionFramework> AssertionFramework;

 private:
  Error writeTest(const model::AnalyzeTest& analyzed, const std::shared_ptr<model::ProjectTest>& test,
                  const std::string& givenReceiverName);
  void append(const std::vector<ast::Ref<ast::Statement>>& statements);
  void append(const ast::Ref<ast::Statement>& statement) { append(std::vector<ast::Ref<ast::Statement>>{statement}); }
  model::ast::Ref<model::ast::Type> typeOfFunction(const model::ast::Ref<model::ast::Type>& type);
  /// A problem when the written method names a private class; none when it names none.
  Error privateClassNamed(model::ast::Scope& scope, ast::MethodDeclaration& method);
  struct Initialized {
    std::string Name;
    Error Err;
  };
  Initialized receiverInitialization(const model::ProjectTest& test, bool enumCompanion);
  std::pair<ast::Ref<ast::Expression>, Error> methodCall(const model::ProjectTest& test, const std::string& symbolPath,
                                                         const std::string& receiverName,
                                                         const std::vector<ast::Ref<ast::Expression>>& arguments);
  struct Expected {
    std::vector<ast::Ref<ast::Statement>> Statements;
    ast::Ref<ast::Expression> Expr;
    Error Err;
  };
  Expected expressionExpected(const model::ProjectTest& test, const model::ast::Ref<model::ast::Expression>& value,
                              const model::ast::Ref<model::ast::Type>& type, const std::string& name,
                              const std::string& comment);
  Error staticFieldAssertions(const model::ProjectTest& test);
  Error receiverAssertion(const model::AnalyzeTest& analyzed, const model::ProjectTest& test,
                          const std::string& receiverName);
  Error argumentAssertions(const model::ProjectTest& test, const std::vector<std::string>& parameterNames,
                           bool enumCompanion);
};

struct NewTestGeneratorJUnitResult {
  std::unique_ptr<TestGeneratorJUnit> Generator;
  Error Err;
};

/// A writer over the scope (not owned) for the framework ("JUnit4" or "JUnit5"); it
/// owns the mock writer and a clone of the workspace's configuration.
NewTestGeneratorJUnitResult NewTestGeneratorJUnit(const model::Workspace* workspace, const std::string& testFramework,
                                                  ast::TestFileHandler* file, model::ast::Scope* scope,
                                                  std::unique_ptr<ast::MockGenerator> mockGenerator);

}  // namespace kelvatrix::language::java::unittest
