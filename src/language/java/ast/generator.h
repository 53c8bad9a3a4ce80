#pragma once
// `Generator`: builds the Java statements and expressions of generated tests, partial
// test drivers and stubs from values and types of the model. It only builds nodes; the
// file handler receives imports and members, and printing is the printer's business.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/java/ast/generator_interfaces.h"
#include "language/java/ast/nodes.h"
#include "model/ast/getter_setter_analyzer.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::model {
struct Workspace;
}

namespace kelvatrix::language::java::ast {

/// The one shared null literal; nobody changes it.
const Ref<NullLiteralExpr>& SharedNullLiteral();

/// The scope expression (null when there is none) and the name of a symbol path.
struct SymbolScopeAndName {
  Ref<Expression> Scope;
  Ref<SimpleName> Name;
};

/// The outer instance of an inner-class value: its type, the variable that holds it,
/// and its composite.
struct OuterClassValue {
  model::ast::Ref<model::ast::Type> Type;
  std::string Name;
  model::ast::Ref<model::ast::LiteralComposite> Value;
  Error Err;
};

struct StatementsResult {
  std::vector<Ref<Statement>> Statements;
  Error Err;
};

/// The variables of a test method's parameters.
struct InitializedParameters {
  std::vector<Ref<Statement>> Statements;
  std::vector<Ref<Expression>> Params;
  std::string OuterClassVariableName;
  std::vector<Ref<Statement>> OuterClassStatements;
  Error Err;
};

struct InitializedVariable {
  std::vector<Ref<Statement>> Statements;
  std::string Name;
  Error Err;
};

/// One generator per file being built, used by one writer at a time. It refers to the
/// workspace, the scope, the file handler and the mock writer and owns none of them
/// (but for a scope it made itself); the mock writer keeps a pointer to it, so it does
/// not move.
class Generator {
 public:
  Generator(const model::Workspace* workspace, FileHandler* fileHandler, model::ast::Scope* scope,
            ast::MockGenerator* mockGenerator);
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  const model::Workspace* Workspace = nullptr;
  ast::MockGenerator* MockGenerator = nullptr;
  std::unique_ptr<model::ast::GetterSetterAnalyzer> GetterSetter;
  model::ast::Scope* Scope = nullptr;
  /// The method being filled; set by the caller.
  Ref<MethodDeclaration> CurrentFunction;
  /// The function under test; set by the caller.
  model::ast::Ref<model::ast::Function> SymbolFunction;
  ast::FileHandler* FileHandler = nullptr;
  std::vector<Error> Problems;

  // Lifecycle.

  /// Pushes a level for the test, then lets the test prepare its values in it; the
  /// level stays also when that fails.
  Error PrepareTest(const model::AnalyzeTest& test);
  /// Lets the test undo its preparation, then pops the level, whatever happened.
  Error ExitTest(const model::AnalyzeTest& test);
  void ResetForTestCase() { variableNameCount.clear(); }
  std::vector<Error> ReturnAndClearProblems() { return std::exchange(Problems, {}); }

  // Variable names unique within one test.

  /// name, then name2, name3, ... for the same requested text.
  std::string UniqueName(const std::string& name);
  /// Keeps `name` itself from being handed out.
  void ReserveName(const std::string& name);
  std::string GetOuterName() { return UniqueName("outerClass"); }

  // Java names.

  /// The dotted form of a model type path; its outermost class is offered to the file.
  std::string ConvertToJavaFQN(std::string_view path);
  SymbolScopeAndName JavaSymbolPackageAndName(std::string_view path);

  // throws entries.

  void AddThrows(const std::string& name);

  // Types, declarations and assignments.

  std::pair<Ref<Type>, Error> ConvertTypeToJavaType(const model::ast::Ref<model::ast::Type>& type);
  std::pair<Ref<ClassOrInterfaceType>, Error> TypeStructAsClassOrInterfaceType(
      const model::ast::Ref<model::ast::TypeStruct>& cls);
  StatementsResult VariableDeclarationWithAssignment(const model::ast::Ref<model::ast::Type>& type,
                                                     const std::string& name,
                                                     const model::ast::Ref<model::ast::Expression>& value,
                                                     const std::string& comment);
  StatementsResult VariableDeclarationWithInitializer(const model::ast::Ref<model::ast::Type>& type,
                                                      const std::string& name,
                                                      const std::string& outerClassVariableName,
                                                      const Ref<Expression>& initializer,
                                                      const std::vector<Ref<Statement>>& outerClassStatements);
  /// Assignments of the values to the static variables the names denote, in name order.
  StatementsResult GlobalAssignments(const std::map<std::string, model::ast::Ref<model::ast::Expression>>& globals);
  /// `Expr` is the assignment, or null when reflection sets the field.
  GeneratedValue VariableAssignment(const Ref<Expression>& scope, const model::ast::Ref<model::ast::TypeStruct>& cls,
                                    const model::ast::Ref<model::ast::Variable>& variable,
                                    const model::ast::Ref<model::ast::Expression>& value);

  // Values.

  /// The Java expression of a model value of a model type; `target` (may be null)
  /// will hold it.
  GeneratedValue Literal(const Ref<Expression>& target, const model::ast::Ref<model::ast::Type>& type,
                         const model::ast::Ref<model::ast::Expression>& value);
  /// `Literal` without target, written so that it compiles as a method or constructor
  /// argument of `type`: int literals of byte, short and char are cast, and arrays
  /// are array creations.
  GeneratedValue LiteralAsArgument(const model::ast::Ref<model::ast::Type>& type,
                                   const model::ast::Ref<model::ast::Expression>& value);
  /// The argument for a variable's default value, or the zero value of its type.
  GeneratedValue DefaultOrZeroValueLiteral(const model::ast::Ref<model::ast::Variable>& variable);
  OuterClassValue outerClassValue(const model::ast::Ref<model::ast::TypeStruct>& cls,
                                  const model::ast::Ref<model::ast::Expression>& value);

  // Built by object creation and arrays; not available yet.

  GeneratedValue objectCreation(const model::ast::Ref<model::ast::Type>& type, const Ref<Expression>& target,
                                const model::ast::Ref<model::ast::Expression>& value);
  GeneratedValue ArrayCreation(const model::ast::Ref<model::ast::Type>& arrayType,
                               const model::ast::Ref<model::ast::LiteralComposite>& value,
                               const std::string& baseName);

  // Method scaffolding.

  /// A public static void main method with one String[] parameter and an empty body.
  Ref<MethodDeclaration> MainMethod(const std::string& parameterName);

 private:
  GeneratedValue primitiveLiteral(const model::ast::Ref<model::ast::TypePrimitive>& type,
                                  const model::ast::Ref<model::ast::Expression>& value);
  GeneratedValue arrayLiteral(const Ref<Expression>& target, const model::ast::Ref<model::ast::TypeArray>& type,
                              const model::ast::Ref<model::ast::Expression>& value);
  GeneratedValue literalForReferenceType(const Ref<Expression>& target, const model::ast::Ref<model::ast::Type>& type,
                                         const model::ast::Ref<model::ast::Expression>& value);
  GeneratedValue explicitCallObjectCreation(const model::ast::Ref<model::ast::Type>& type,
                                            const model::ast::Ref<model::ast::Call>& call);
  std::pair<Ref<VariableDeclarator>, Error> declareVariable(const model::ast::Ref<model::ast::Type>& type,
                                                            const std::string& name);
  /// An array initializer as an array creation, since only declarations and other
  /// initializers take a bare one.
  Ref<Expression> asAssignedValue(const model::ast::Ref<model::ast::Type>& type, Ref<Expression> expr);
  /// As `asAssignedValue`, and an int literal of byte, short or char cast to it.
  Ref<Expression> asArgument(const model::ast::Ref<model::ast::Type>& type, Ref<Expression> expr);

  std::unique_ptr<model::ast::Scope> ownScope;
  std::map<std::string, int64_t> variableNameCount;
};

/// A new generator; an absent scope is replaced by a fresh one of one level.
std::unique_ptr<Generator> NewGenerator(const model::Workspace* workspace, FileHandler* fileHandler,
                                        model::ast::Scope* scope, ast::MockGenerator* mockGenerator);

/// An import of a dotted name, split at "." into a `Name` chain.
Ref<ImportDeclaration> NewImportDeclaration(const std::string& name, bool isStatic, bool isWildcard);

/// Appends the exception to the method's throws list unless an equal entry is listed.
void AddThrowsEntry(MethodDeclaration& method, const Ref<ReferenceType>& exception);

/// The name without its overload mark: a trailing "!", or "!" and 32 digest digits.
std::string StripOverloadMark(std::string_view name);

/// Whether a model name cannot be a Java identifier (it holds "@").
bool invalidIdentifier(std::string_view name);

/// One declared variable per parameter; the outer instance "@@outer" of an inner-class
/// constructor comes back apart, and an enum companion method's first parameter is
/// left out.
InitializedParameters InitializeParameters(Generator& g,
                                           const std::vector<model::ast::Ref<model::ast::Variable>>& parameters,
                                           const std::vector<std::string>& parameterUniqueNames,
                                           const std::vector<model::ast::Ref<model::ast::Expression>>& values,
                                           bool isEnumCompanionMethod,
                                           const std::map<const model::ast::Node*, std::string>& comments);

/// One variable, named after the type's first letter, for a value of a named type.
InitializedVariable InitializeVariableOfType(Generator& g, const model::ast::Ref<model::ast::Type>& typ,
                                             const model::ast::Ref<model::ast::Expression>& value,
                                             const std::string& comment);

/// Appends the assignments of the globals to the current method's body.
Error AddGlobalDeclarationsToCurrentFunction(Generator& g,
                                             const std::map<std::string, model::ast::Ref<model::ast::Expression>>& globals);

}  // namespace kelvatrix::language::java::ast
