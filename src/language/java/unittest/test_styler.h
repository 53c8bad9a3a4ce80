#pragma once
// `TestStyler`: the writer of one Java test file. It picks a test writer for each
// tested function, keeps the test class that receives the methods, gathers imports and
// names to shorten, and serves the writers as their test file.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "language/java/ast/generator_interfaces.h"
#include "language/java/ast/java_file.h"
#include "language/java/ast/nodes.h"
#include "language/java/unittest/spring_boot_setup.h"
#include "model/analysis.h"
#include "model/ast/location/location.h"
#include "model/test_generation.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::unittest {

/// Where one written test method lies in the printed file.
struct Positions {
  /// package/path/TestClass//method (without the package part for the default
  /// package).
  std::string Function;
  model::ast::location::Location Begin;
  model::ast::location::Location End;
  /// The end of the method's name, or the "_<n>" that made the name unique.
  model::ast::location::Range Cursor;
};

struct AddTestResult {
  bool Added = false;
  std::vector<Error> Problems;
  Error Err;
};

struct TestFileResult {
  std::string Source;
  std::vector<Positions> Tests;
  Error Err;
};

/// A style of Java test files.
class TestStyler {
 public:
  virtual ~TestStyler() = default;
  /// Writes one test; tests of one function come in a row.
  virtual AddTestResult AddTest(const model::AnalyzeTest& test) = 0;
  /// The printed file; called once after the last test.
  virtual TestFileResult TestFile() = 0;
};

struct NewTestStylerResult {
  std::unique_ptr<TestStyler> Styler;
  Error Err;
};

/// A styler of the style ("basic" only) over the unit of the test file at
/// `testFilePath`, for the framework ("JUnit4" or "JUnit5").
NewTestStylerResult NewTestStyler(const model::Workspace& workspace, const ast::Ref<ast::CompilationUnit>& unit,
                                  const std::string& testFilePath, const model::UnitTestStyle& style,
                                  const model::TestFrameworkType& framework);

/// The basic style: one test method per test.
class testStyleBasic final : public TestStyler, public ast::TestFileHandler {
 public:
  testStyleBasic(const model::Workspace& workspace, const ast::Ref<ast::CompilationUnit>& unit,
                 std::string testFilePath, model::TestFrameworkType framework);
  ~testStyleBasic() override;

  AddTestResult AddTest(const model::AnalyzeTest& test) override;
  TestFileResult TestFile() override;

  void AddAnnotation(const ast::Ref<ast::AnnotationExpr>& annotation) override;
  void AddFQNSimplificationCandidate(const std::string& name) override;
  void AddImport(const std::string& name, bool isStatic, bool isWildcard) override;
  void AddMembers(ast::InsertionMode mode, const std::vector<ast::Ref<ast::BodyDeclaration>>& members) override;
  void AddTestMethod(const ast::Ref<ast::MethodDeclaration>& method) override;
  std::size_t ImportCount() const override { return addedImports.size(); }
  void DropImportsFrom(std::size_t count) override {
    if (count < addedImports.size()) addedImports.resize(count);
  }
  void AddType(const ast::Ref<ast::TypeDeclaration>& declaration) override { JavaFile.AddType(declaration); }
  void SetCurrentClass(const ast::Ref<ast::ClassOrInterfaceDeclaration>& cls) override { JavaFile.SetCurrentClass(cls); }
  void IterateAnnotations(const std::function<bool(const ast::Ref<ast::AnnotationExpr>&)>& visit) override;
  void IterateFields(const std::function<bool(const ast::Ref<ast::FieldDeclaration>&)>& visit) override;
  void IterateMethods(const std::function<bool(const ast::Ref<ast::MethodDeclaration>&)>& visit) override;

  ast::JavaFile JavaFile;

 private:
  AddTestResult addTest(const model::AnalyzeTest& test);
  /// Whether the symbol differs from the previous test's; selects the test class.
  bool setSymbol(const std::shared_ptr<model::Symbol>& symbol);
  struct ChosenGenerator {
    std::unique_ptr<ast::TestGenerator> Generator;
    Error Err;
  };
  ChosenGenerator generatorForTest(const model::AnalyzeTest& test);
  /// The writer that the class's Spring stereotype calls for; none for other classes.
  ChosenGenerator springBootGeneratorForTest(const model::ast::Ref<model::ast::TypeStruct>& cls,
                                             const model::AnalyzeTest& test);
  std::pair<std::string, Error> printUnit();
  /// Line of the written file for each printed line, when tests went into an existing file.
  std::vector<std::size_t> printedLineOf;

  /// A copy, so that the styler does not depend on its caller's workspace living on.
  model::Workspace workspace;
  std::string testFilePath;
  model::TestFrameworkType testFramework;
  std::vector<ast::Ref<ast::ImportDeclaration>> addedImports;
  std::vector<ast::Ref<ast::ClassOrInterfaceDeclaration>> addedTestClasses;
  std::map<const ast::Node*, std::vector<ast::Ref<ast::MethodDeclaration>>> addedTestFunctions;
  std::set<std::string> fqnSimplificationCandidates;
  std::shared_ptr<model::Symbol> currentSymbol;
  std::unique_ptr<model::ast::Scope> scope;
  std::unique_ptr<ast::TestGenerator> currentGenerator;
  /// What the project's Spring Boot offers, read once when a Spring Boot writer is first needed.
  std::optional<SpringBootSetup> springBootSetup;
  /// Test methods handed over so far: a test counts as added only when it gave one.
  std::size_t testMethodCount = 0;
};

}  // namespace kelvatrix::language::java::unittest
