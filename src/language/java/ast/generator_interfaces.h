#pragma once
// The interfaces through which the Java code generator meets the file it writes into,
// the mock writer and the test writers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "language/java/ast/nodes.h"
#include "model/ast/location/location.h"
#include "model/ast/nodes.h"
#include "model/errors/error.h"

namespace kelvatrix::model {
struct AnalyzeTest;
}

namespace kelvatrix::language::java::ast {

class Generator;

/// Where `AddMembers` puts new members.
using InsertionMode = int64_t;
/// After the existing members.
inline constexpr InsertionMode InsertionModeAppend = 0;
/// In front of the class's first method, or at the end without one.
inline constexpr InsertionMode InsertionModeBeforeMethods = 1;

/// What every operation that builds a value gives: statements that must run before
/// the value, the value, statements that must run after the statement that stores it,
/// and an error (with which nothing else is returned).
struct GeneratedValue {
  std::vector<Ref<Statement>> Setup;
  Ref<Expression> Expr;
  std::vector<Ref<Statement>> FollowUp;
  Error Err;
};

/// The file a generator writes into.
class FileHandler {
 public:
  virtual ~FileHandler() = default;
  /// Offers the dotted name of a class that the file may shorten later (by an import).
  virtual void AddFQNSimplificationCandidate(const std::string& name) = 0;
  virtual void AddImport(const std::string& name, bool isStatic, bool isWildcard) = 0;
  /// Adds members to the current class at the place `mode` names, keeping their order.
  virtual void AddMembers(InsertionMode mode, const std::vector<Ref<BodyDeclaration>>& members) = 0;
  virtual void AddType(const Ref<TypeDeclaration>& declaration) = 0;
  virtual void SetCurrentClass(const Ref<ClassOrInterfaceDeclaration>& cls) = 0;
};

/// A test file being written.
class TestFileHandler : public FileHandler {
 public:
  virtual void AddAnnotation(const Ref<AnnotationExpr>& annotation) = 0;
  virtual void AddTestMethod(const Ref<MethodDeclaration>& method) = 0;
  /// The number of imports added so far; a test left out after it began takes back the
  /// imports it added with `DropImportsFrom` (the count it saw).
  virtual std::size_t ImportCount() const { return 0; }
  virtual void DropImportsFrom(std::size_t /*count*/) {}
  /// Each visit calls `visit` in order until it returns false.
  virtual void IterateAnnotations(const std::function<bool(const Ref<AnnotationExpr>&)>& visit) = 0;
  virtual void IterateFields(const std::function<bool(const Ref<FieldDeclaration>&)>& visit) = 0;
  virtual void IterateMethods(const std::function<bool(const Ref<MethodDeclaration>&)>& visit) = 0;
};

/// The writer of mocks for values of interface types.
class MockGenerator {
 public:
  virtual ~MockGenerator() = default;
  /// The mock that `target` (may be null) will hold for `value` of the interface `cls`.
  virtual GeneratedValue Mock(const Ref<Expression>& target, const model::ast::Ref<model::ast::TypeStruct>& cls,
                              const model::ast::Ref<model::ast::Expression>& value) = 0;
  /// The verifications of the stubs recorded since the last call, which are forgotten.
  virtual std::vector<Ref<Statement>> PopVerifyStatements() = 0;
  /// Binds the writer to the generator whose operations it uses.
  virtual void SetGenerator(Generator* generator) = 0;
};

/// A writer of test methods.
class TestGenerator {
 public:
  virtual ~TestGenerator() = default;
  struct AddTestResult {
    std::vector<Error> Problems;
    Error Err;
  };
  virtual AddTestResult AddTest(const model::AnalyzeTest& test) = 0;
  /// Where an editor places its cursor for a written test method.
  virtual model::ast::location::Range CursorPosition(const Ref<MethodDeclaration>& method) = 0;
  virtual std::vector<Error> ReturnAndClearProblems() = 0;
};

/// What the code of test and assertion frameworks needs of a test file.
class Importer {
 public:
  virtual ~Importer() = default;
  virtual void AddImport(const std::string& name, bool isStatic, bool isWildcard) = 0;
};

}  // namespace kelvatrix::language::java::ast
