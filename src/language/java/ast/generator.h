#pragma once
// `Generator`: builds the Java statements and expressions of generated tests, partial
// test drivers and stubs from values and types of the model. It only builds nodes; the
// file handler receives imports and members, and printing is the printer's business.

#include <map>
#include <memory>
#include <set>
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

/// One field of an object value, rendered once before the object is built.
struct fieldValue {
  std::string Name;
  /// The model value; for an object-valued field the composite inside the "&".
  model::ast::Ref<model::ast::Expression> Value;
  Ref<Expression> JavaValue;
  /// The value's type, a boxed class counted as its primitive.
  model::ast::Ref<model::ast::Type> Type;
  /// The class or superclass that declares the field.
  model::ast::Ref<model::ast::TypeStruct> Parent;
  std::vector<Ref<Statement>> SetupStatements;
  /// Run once the field holds `JavaValue`: the nested object's own setters and fields.
  std::vector<Ref<Statement>> NestedStatements;
  /// The reflection variable through which a nested object in an invisible field is reached.
  std::string ReflectionFieldName;
};
using FieldValues = model::ast::FieldMap<std::shared_ptr<fieldValue>>;

/// Every listed field, and only those whose value differs from the field's default.
struct FieldValuesResult {
  FieldValues WithZeroValues;
  FieldValues Values;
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
  /// The class and the fields of the receiver being built that keep what its
  /// constructor gave them: its value leaves them out, and no call sets them.
  std::pair<std::string, std::set<std::string>> ConstructorValuesLeftAlone;
  /// The class and the final fields of the expected receiver after a call that its
  /// constructor built and the call changed in place (an element added to a final list):
  /// the expected object gets their values by reflection, as the object the call changed.
  std::pair<std::string, std::set<std::string>> ConstructorValuesChanged;
  ast::FileHandler* FileHandler = nullptr;
  std::vector<Error> Problems;
  /// The test's mocked arguments by the names of their variables: a value holding one
  /// of them (a field it was stored in, a result) is that variable, the same object.
  std::map<const model::ast::Node*, std::string> ArgumentMocks;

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
  /// The generic outer class of the inner (non-static) class named `name` where that
  /// class takes its outer class's type parameters; none otherwise.
  std::pair<model::ast::Ref<model::ast::TypeStruct>, Error> GenericOuterOfInnerClass(const std::string& name);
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

  // Object creation.

  /// Statements and an expression that build an object equal to the value: through the
  /// constructor under test, analysed constructors and setters, a minimal constructor,
  /// or reflection; fields left over are assigned afterwards on `target`.
  GeneratedValue objectCreation(const model::ast::Ref<model::ast::Type>& type, const Ref<Expression>& target,
                                const model::ast::Ref<model::ast::Expression>& value);
  std::pair<Ref<Expression>, Error> parameterValue(const model::ast::Ref<model::ast::TypeStruct>& cls,
                                                   const Ref<Expression>& element,
                                                   const model::ast::Ref<model::ast::Variable>& parameter,
                                                   const fieldValue& value);
  /// Default or zero arguments for every parameter but the outer instance.
  std::pair<List<Ref<Expression>>, Error> getConstructorArguments(const model::ast::Ref<model::ast::Function>& constructor,
                                                                  const model::ast::Ref<model::ast::TypeStruct>& cls);

  // Field values.

  FieldValuesResult assignFieldValues(const model::ast::Ref<model::ast::Type>& type, const Ref<Expression>& element,
                                      const model::ast::Ref<model::ast::Expression>& value);
  Error assignFieldValuesStructField(const Ref<Expression>& element, const model::ast::Ref<model::ast::TypeStruct>& cls,
                                     const std::map<std::string, model::ast::Ref<model::ast::Expression>>& values,
                                     const model::ast::Ref<model::ast::Variable>& field, FieldValues& withZeroValues,
                                     FieldValues& values_);
  /// The record, and the record again unless the value is the field's default.
  struct AssignedField {
    std::shared_ptr<fieldValue> WithZeroValue;
    std::shared_ptr<fieldValue> Changed;
    Error Err;
  };
  AssignedField assignFieldValue(const model::ast::Ref<model::ast::TypeStruct>& cls, const Ref<Expression>& element,
                                 const model::ast::Ref<model::ast::Variable>& field,
                                 const model::ast::Ref<model::ast::Expression>& value);
  /// The value to assign, or none when it equals the default (zero values only when allowed).
  std::pair<Ref<Expression>, Error> assignmentValue(const model::ast::Ref<model::ast::Variable>& variable,
                                                    const model::ast::Ref<model::ast::Expression>& value,
                                                    bool allowZeroValues);
  std::pair<bool, Error> defaultValueEquals(const model::ast::Ref<model::ast::Expression>& defaultValue,
                                            const Ref<Expression>& value);

  // Arrays, reflection and class expressions.

  /// A field's array: elements that are objects become variables declared first.
  GeneratedValue ArrayCreation(const model::ast::Ref<model::ast::Type>& arrayType,
                               const model::ast::Ref<model::ast::Expression>& value, const std::string& baseName);
  struct ArrayInitializerResult {
    std::vector<Ref<Statement>> Setup;
    Ref<ArrayInitializerExpr> Initializer;
    Error Err;
  };
  ArrayInitializerResult generateArrayInitializer(const model::ast::Ref<model::ast::LiteralComposite>& composite,
                                                  const std::string& baseName);
  std::string reflectionFieldName(const std::string& fieldName);
  /// The statements that give the final collection or map field of `object` the
  /// contents of `value` through its own methods (clear, then addAll or putAll), read
  /// by reflection where it is not `visible`: a final field is never set.
  StatementsResult refilledField(const model::ast::Ref<model::ast::Type>& type, const Ref<Expression>& object,
                                 const model::ast::Ref<model::ast::Variable>& field, const std::string& variable,
                                 const Ref<Expression>& value, const std::string& through, bool visible);
  StatementsResult reflectionField(const model::ast::Ref<model::ast::Type>& type, const Ref<Expression>& object,
                                   const model::ast::Ref<model::ast::Variable>& field,
                                   const std::string& reflectionFieldName, const Ref<Expression>& value);
  /// The statements that declare `variable` as the accessible reflected field `name` of
  /// the class of `type` that declares it.
  StatementsResult accessibleField(const model::ast::Ref<model::ast::Type>& type, const std::string& name,
                                   const std::string& variable);
  /// Statements that make the constructor accessible, and the call that uses them.
  GeneratedValue reflectionConstructor(const model::ast::Ref<model::ast::Type>& type,
                                       const model::ast::Ref<model::ast::Function>& constructor,
                                       const Ref<Expression>& outer);
  GeneratedValue reflectionArray(const model::ast::Ref<model::ast::TypeStruct>& elementClass, int dimensions,
                                 const model::ast::Ref<model::ast::Expression>& value);
  std::pair<Ref<Expression>, Error> classExpression(const model::ast::Ref<model::ast::Type>& type);

  /// Whether the configuration lets generated code reach hidden members reflectively.
  bool ReflectionAllowed() const;

  // Method scaffolding.

  /// A public static void main method with one String[] parameter and an empty body.
  Ref<MethodDeclaration> MainMethod(const std::string& parameterName);

 private:
  GeneratedValue boxedLiteral(const model::ast::Ref<model::ast::TypePrimitive>& type,
                              const model::ast::Ref<model::ast::Expression>& value);
  GeneratedValue primitiveLiteral(const model::ast::Ref<model::ast::TypePrimitive>& type,
                                  const model::ast::Ref<model::ast::Expression>& value);
  GeneratedValue arrayLiteral(const Ref<Expression>& target, const model::ast::Ref<model::ast::TypeArray>& type,
                              const model::ast::Ref<model::ast::Expression>& value);
  GeneratedValue literalForReferenceType(const Ref<Expression>& target, const model::ast::Ref<model::ast::Type>& type,
                                         const model::ast::Ref<model::ast::Expression>& value);
  GeneratedValue explicitCallObjectCreation(const model::ast::Ref<model::ast::Type>& type,
                                            const model::ast::Ref<model::ast::Call>& call);
  /// A value of the model's ArrayList or HashMap (`instance` gives the element types
  /// when known), built through the JDK class's public API.
  GeneratedValue modelCollectionLiteral(const Ref<Expression>& target,
                                        const model::ast::Ref<model::ast::TypeGenericInstance>& instance,
                                        const model::ast::Ref<model::ast::TypeStruct>& cls,
                                        const model::ast::Ref<model::ast::LiteralComposite>& value);
  /// A value of the model's StringBuilder, started with its text by the JDK class's
  /// constructor.
  GeneratedValue modelStringBuilderLiteral(const model::ast::Ref<model::ast::TypeStruct>& cls,
                                           const model::ast::Ref<model::ast::LiteralComposite>& value);
  /// A value of the model's Optional, written as the JDK's factory that makes it.
  GeneratedValue modelOptionalLiteral(const model::ast::Ref<model::ast::TypeGenericInstance>& instance,
                                      const model::ast::Ref<model::ast::TypeStruct>& cls,
                                      const model::ast::Ref<model::ast::LiteralComposite>& value);
  /// A value of the model's LocalDate, written as the JDK's factory that makes it.
  GeneratedValue modelLocalDateLiteral(const model::ast::Ref<model::ast::TypeStruct>& cls,
                                       const model::ast::Ref<model::ast::LiteralComposite>& value);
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

/// Whether the class is one of the model library's collections (java/util/ArrayList,
/// java/util/HashMap), whose values are rebuilt through their public API.
bool IsModelCollectionClass(const std::string& className);
/// Whether the class is the model library's java/time/LocalDate.
bool IsModelLocalDateClass(std::string_view className);

/// The year, month and day of a model LocalDate's value (its fields as int literals),
/// for a date `LocalDate.of` accepts; none otherwise, with `bad` the node at fault.
struct LocalDateParts {
  int64_t year = 0, month = 0, day = 0;
};
std::optional<LocalDateParts> ModelLocalDateParts(const model::ast::Ref<model::ast::LiteralComposite>& value,
                                                  model::ast::Ref<model::ast::Node>* bad = nullptr);
/// The constructor with the fewest object parameters, then the fewest primitive ones;
/// sorts `functions`.
model::ast::Ref<model::ast::Function> findMinimalConstructor(std::vector<model::ast::Ref<model::ast::Function>>& functions,
                                                             bool includePrivate);
/// Whether another overload of the method takes the same shape, so that null arguments
/// need casts.
std::pair<bool, Error> isMethodAmbiguous(model::ast::Scope& scope, const model::ast::Ref<model::ast::TypeStruct>& cls,
                                         const model::ast::Ref<model::ast::Function>& function);
/// The variable-name form of a field access chain (order.items gives orderItems).
std::pair<std::string, Error> FieldAccessAsCamelCaseName(const Ref<FieldAccessExpr>& access);
/// a.b.c gives aBC.
std::string identifierAsCamelCaseName(const std::string& identifier);
/// Raises each dimension's size to the length of every composite at that depth; false
/// when the value nests deeper than there are dimensions.
bool computeArrayDimensionsRecursive(const model::ast::Ref<model::ast::LiteralComposite>& value, std::size_t dimension,
                                     std::vector<int64_t>& dimensionSizes);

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
