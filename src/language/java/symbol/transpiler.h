#pragma once
// `Transpiler`: the record of one Java translation run (a project's Java syntax trees
// into the language-independent syntax tree) and the declaration handlers that fill
// it. One record lives for one run; its handlers are methods, in files by role
// (phases, walks, imports, scope loading, types, classes, methods, constructors,
// bodies, completion).

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "language/adapter.h"
#include "language/java/ast/nodes.h"
#include "language/transpiler.h"
#include "model/analysis.h"
#include "model/ast/location/coverage.h"
#include "model/ast/nodes.h"
#include "model/result.h"

namespace kelvatrix::language::java::symbol {

namespace mast = ::kelvatrix::model::ast;
namespace jast = ::kelvatrix::language::java::ast;

class BodyTranslator;

/// One import of a Java file in model path form ("java/util/List", "java/util" for
/// java.util.*, "java/lang/Math/max" for a static import of max).
struct importDeclaration {
  std::string Path;
  bool Static = false;
  bool Wildcard = false;

  bool operator==(const importDeclaration&) const = default;
};

/// One Java source file of the run with its imports and the model declarations of its
/// top-level types, in source order.
struct fileDeclaration {
  std::shared_ptr<model::AnalyzeFile> AnalyzeFile;
  std::vector<importDeclaration> Imports;
  std::vector<mast::Ref<mast::Declaration>> Declarations;
};
using FileDeclarationPtr = std::shared_ptr<fileDeclaration>;

/// Where a model declaration comes from: its Java declaration, nothing (the
/// translator invented it), or the Java initializers gathered into one function.
using JavaOrigin = std::variant<jast::Ref<jast::Node>, jast::ImplicitDeclaration,
                                std::vector<jast::Ref<jast::InitializerDeclaration>>>;

/// A translated node (expression, statement, type, ...) with the first error met.
template <class T>
struct Handled {
  T Node;
  Error Err;
};

/// What a body operation asks of its caller: to taint the function and take it out of
/// its type (`needsTainting`), or to record the error as a problem of the function.
struct BodyOutcome {
  bool needsTainting = false;
  Error Err;
};

using ResultFiles = std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>>;

struct SignaturesResult {
  ResultFiles Files;
  ResultFiles TestFiles;
  std::vector<Error> Problems;
  Error Err;
};

/// The two halves of a constructor pair.
struct ConstructorPair {
  mast::Ref<mast::Function> constructorFunction;
  mast::Ref<mast::Function> constructorMethod;
  Error Err;
};

/// The answer of `needsSuperConstructorCall`.
struct SuperConstructorCallNeed {
  bool needsSuperConstructorCall = false;
  bool containsThisConstructorCall = false;
  bool unsupportedParentType = false;
  Error Err;
};

/// A resolved overload: the function, the call's type arguments and the converted
/// arguments.
struct ResolvedFunction {
  mast::Ref<mast::Function> Function;
  mast::List<mast::Ref<mast::Type>> TypeArguments;
  std::vector<mast::Ref<mast::Expression>> Arguments;
  Error Err;
  /// The parameters' types with the call's type arguments in place (what a lambda
  /// argument is translated against), and the method's type parameters left as Object.
  std::vector<mast::Ref<mast::Type>> ParameterTypes = {};
  std::set<std::string> Uninferred = {};
};

/// A resolved import: the simple name it enters (empty for an on-demand import) and
/// the node.
struct ResolvedImport {
  std::string Name;
  mast::Ref<mast::Node> Node;
  Error Err;
};

/// A node to use in place of a translated one (none: keep it), and an error.
struct Replacement {
  mast::Ref<mast::Node> Node;
  Error Err;
};

/// The superclass of the type being translated and, when generic, its instance.
struct ParentOfCurrentType {
  mast::Ref<mast::TypeStruct> parent;
  mast::Ref<mast::TypeGenericInstance> parentInstance;
  Error Err;
};

/// The two declarations of a Java enum: the enum type and its companion class.
struct EnumDeclarations {
  mast::Ref<mast::Declaration> e;
  mast::Ref<mast::Declaration> ec;
  Error Err;
};

class Transpiler;

/// Called per file of a walk: the record, the file's problem store, the file and
/// whether static imports are resolved.
using OnFile = std::function<Error(Transpiler&, language::Context&, fileDeclaration&, bool)>;
/// Called per declaration of a walk.
using OnDeclaration = std::function<Error(language::Context&, const mast::Ref<mast::Declaration>&)>;

class Transpiler {
 public:
  /// The language frame's bookkeeping (scope, declarations' order, files, taints,
  /// symbols, problem stores, type-parameter stack).
  std::shared_ptr<language::Transpiler> Base;

  /// The types being translated, innermost last.
  std::vector<mast::Ref<mast::Declaration>> TypeStack;
  /// One entry per class on `TypeStack`: the widest visibility of its members.
  std::vector<mast::Modifier> MaxVisibilityStack;
  std::map<std::shared_ptr<model::AnalyzeFile>, FileDeclarationPtr> FileDeclarations;
  /// The run's packages and every enclosing package of their paths.
  mast::SymbolTable Packages;
  std::vector<std::string> PackageOrder;
  language::NodeMap<std::vector<FileDeclarationPtr>> PackageFiles;
  std::map<FileDeclarationPtr, mast::Ref<mast::Package>> PackageOfFile;
  /// A dependency's package path to the keys (cleaned name, "@", version) of the
  /// dependencies that provide it.
  std::map<std::string, std::vector<std::string>> PackagePathsToDependencies;
  language::NodeMap<std::vector<mast::Ref<mast::Function>>> TypeFunctions;
  language::NodeMap<std::vector<mast::Ref<mast::Variable>>> TypeStaticFields;
  language::NodeMap<std::set<std::string>> Overloads;
  language::NodeMap<std::map<std::string, std::vector<mast::Ref<mast::Declaration>>>> Identifiers;
  /// The enclosing type of each inner class.
  language::NodeMap<mast::Ref<mast::TypeNamed>> OuterTypeOfInnerClass;
  /// The scope of "Resolve type declarations" before any declaration's levels.
  std::unique_ptr<mast::Scope> resolveTypeDeclarationsScope;

  /// Each model declaration's Java origin.
  language::NodeMap<JavaOrigin> JavaDeclarations;
  /// The annotations of each field's declaration, translated with its types.
  language::NodeMap<jast::List<jast::Ref<jast::AnnotationExpr>>> FieldAnnotations;
  /// The analysis record of every function the translator made.
  language::NodeMap<std::shared_ptr<model::Symbol>> SymbolOfFunction;
  /// The functions that became analysis symbols.
  language::NodeSet AnalysableFunctions;
  /// Translates blocks and expressions (the statement and expression translator).
  std::shared_ptr<BodyTranslator> Bodies;

 private:
  /// How deeply statements and expressions are being translated inside each other;
  /// deeper trees are refused rather than overflowing the stack.
  int nesting_ = 0;
  friend class Nesting;
  /// The "+" nodes that join two primitive strings, made by `concatStrings`: their
  /// type is known without walking the chain of a long concatenation.
  language::NodeSet stringConcatenations_;
  /// The creations written with a diamond: their type arguments are Object until a
  /// target type (a declaration, an assignment, a return, an argument) infers them.
  language::NodeSet diamondCreations_;
  /// The type parameters of several bounds, erased to the first, with the problem of
  /// each method they type.
  language::NodeMap<Error> intersectionBounds_;
  /// That problem for `f`, when one of its type parameters has several bounds.
  Error intersectionBoundProblem(const mast::Function& f) const;
  /// A package's level as last filled, and the number of taints then.
  struct PackageLevel {
    mast::ScopeLevel level;
    std::size_t taints = 0;
  };
  language::NodeMap<PackageLevel> packageLevels_;
  /// The next number of the lambda classes of each interface method's container.
  std::map<std::string, int> lambdaNumbers_;
  /// The stand-ins of lambdas written as call arguments, by stand-in, until the call
  /// is chosen and gives each its parameter's type.
  language::NodeMap<jast::Ref<jast::LambdaExpr>> pendingLambdas_;
  /// The stand-ins of generic calls written as call arguments whose lambdas only the
  /// outer call's parameter can type (`sort(comparingInt(s -> s.length()))`).
  language::NodeMap<jast::Ref<jast::Expression>> pendingCalls_;
  /// Set when a lambda argument was refused for a type parameter only the target gives.
  bool lambdaNeedsTarget_ = false;
  /// The call argument being translated that may wait for its target.
  const jast::Node* deferrableArgument_ = nullptr;
  /// The field whose initializer is being translated outside any function.
  mast::Ref<mast::Variable> initializedField_;
  /// The type a call's result is given to (a declaration's), set for the call written
  /// there; `callTarget_` holds it while that call's overloads are resolved.
  mast::Ref<mast::Type> pendingCallTarget_;
  mast::Ref<mast::Type> callTarget_;

 public:

  language::Transpiler& T() { return *Base; }
  const language::Transpiler& T() const { return *Base; }
  mast::Scope& Scope() { return Base->Scope; }
  bool IsStubbing() const { return language::IsStubbing(Base->Mode); }
  bool IsTypeCheckDisabled() const { return language::IsTypeCheckDisabled(Base->Mode); }

  // Entry (symbols.cpp).
  Error AddDependencies(const std::vector<mast::DependencyPtr>& dependencies);

  // Phases (phases.cpp).
  SignaturesResult loadSignatures();
  Error handleBodies();
  Error removeImplicitPackageNodes();
  Error loadDefaultImportsOfStandardLibrary();
  /// One declaration of "Resolve type declarations"; its level is refilled when the
  /// resolution resolved other types on the way.
  Error resolveTypeDeclarationsStep(language::Context& ctx, const mast::Ref<mast::Declaration>& d);
  /// The handler of "Resolve types", and of the bodies, for the declaration's kind.
  Error dispatchResolveTypes(language::Context& ctx, const mast::Ref<mast::Declaration>& d);
  Error dispatchBodies(language::Context& ctx, const mast::Ref<mast::Declaration>& d);

  // Walks over packages, files and declarations (walk.cpp).
  Error walkFilesAndDeclarations(bool resolveStaticImports, const OnFile& onFile, const OnDeclaration& onDeclaration);
  Error walkPackage(bool resolveStaticImports, const OnFile& onFile, const OnDeclaration& onDeclaration,
                    const mast::Ref<mast::Package>& package);
  void addPackageFilesToScope(const std::vector<FileDeclarationPtr>& packageFiles);
  Error walkFile(bool resolveStaticImports, const OnFile& onFile, const OnDeclaration& onDeclaration,
                 const mast::Ref<mast::Package>& package, fileDeclaration& file);
  Error addFileToScope(language::Context& ctx, fileDeclaration& file, bool resolveStaticImports);
  Error walkSubDeclarations(language::Context& ctx, const OnDeclaration& onDeclaration,
                            const mast::Ref<mast::Package>& package, fileDeclaration& file,
                            const mast::Ref<mast::Declaration>& declaration);

  // Imports (imports.cpp).
  void handleUnknownImport(const importDeclaration& import);
  ResolvedImport resolveImport(const importDeclaration& import);
  Error addImportToScope(const importDeclaration& import);

  // Scope loading (scope_loading.cpp).
  Error addDeclarationsToScope(const mast::Ref<mast::Declaration>& declaration);
  Error addTypeStructDeclarationsToScope(const mast::Ref<mast::TypeStruct>& ts, bool addPrivateDeclarations,
                                         std::set<std::string>& declaredNames);
  Error addTypeInterfaceDeclarationsToScope(const mast::Ref<mast::TypeStruct>& ts,
                                            std::set<std::string>& declaredNames);
  Error addTypeInterfaceInheritedDeclarationsToScope(const mast::Ref<mast::TypeStruct>& ts,
                                                     std::set<std::string>& declaredNames);

  // Type stack and registration (type_stack.cpp).
  Error pushType(const mast::Ref<mast::Declaration>& typ);
  void popType();
  Error addDeclaration(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                       const mast::Ref<mast::Declaration>& typ, const jast::Ref<jast::Node>& javaDeclaration);
  void addIdentifier(const mast::Ref<mast::Declaration>& parent, const mast::Ref<mast::Declaration>& identifier);
  std::pair<mast::Ref<mast::Type>, Error> GetTypeFromScope(const std::string& name);
  /// The type of that name in scope, null when there is none (no problem made).
  mast::Ref<mast::Type> findTypeInScope(const std::string& name);
  mast::location::CompactFileRange location(language::Context& ctx, const std::shared_ptr<jast::Range>& range);
  /// The top of `MaxVisibilityStack`, public when it is empty.
  mast::Modifier currentMaxVisibility() const;

  // Compilation units and type-declaration resolution (compilation_units.cpp).
  Error handleCompilationUnitSignature(language::Context& ctx, const jast::Ref<jast::CompilationUnit>& cu);
  std::pair<bool, Error> handleResolveTypeDeclarations(language::Context& ctx,
                                                       const mast::Ref<mast::Declaration>& declaration,
                                                       bool buildNewScope);
  Error loadScopeOfDeclaration(language::Context& ctx, const mast::Ref<mast::Declaration>& declaration);

  // Java types (types.cpp, class_types.cpp).
  Handled<mast::Ref<mast::Type>> handleType(language::Context& ctx, const jast::Ref<jast::Type>& typ);
  Handled<mast::Ref<mast::Type>> handleArrayType(language::Context& ctx, const jast::Ref<jast::ArrayType>& typ);
  Handled<mast::Ref<mast::Type>> handleReferenceType(language::Context& ctx, const jast::Ref<jast::Type>& typ);
  mast::Ref<mast::Type> handleClassOrInterfaceResolveType(language::Context& ctx,
                                                          const jast::Ref<jast::ClassOrInterfaceType>& typ,
                                                          bool useFallbackType);
  Handled<mast::Ref<mast::Type>> handleClassOrInterfaceResolveTypeInternal(
      language::Context& ctx, const jast::Ref<jast::ClassOrInterfaceType>& typ, bool useFallbackType);
  Handled<mast::Ref<mast::Type>> handleClassOrInterfaceType(language::Context& ctx,
                                                            const jast::Ref<jast::ClassOrInterfaceType>& typ);
  /// A resolved class type in its model form: classes and enums through a pointer,
  /// interfaces by plain reference. A type that does not resolve is a programming
  /// error unless type checking is disabled.
  mast::Ref<mast::Type> convertPointerTypes(const mast::Ref<mast::Type>& in);
  /// java/lang/Object in its model form; when the scope has no such class, the plain
  /// reference and an "unknown type" problem of the file.
  mast::Ref<mast::Type> javaLangObject(language::Context& ctx);
  /// As the qualifier of a longer name (`asQualifier`), a name that is no type gives
  /// neither node nor error: the caller reads it as a package.
  Handled<mast::Ref<mast::Type>> resolveClassOrInterfaceType(language::Context& ctx,
                                                             const jast::Ref<jast::ClassOrInterfaceType>& typ,
                                                             bool asQualifier = false);
  Handled<mast::Ref<mast::Type>> instantiateGenericType(language::Context& ctx,
                                                        const jast::Ref<jast::ClassOrInterfaceType>& typ,
                                                        const mast::Ref<mast::TypeStruct>& baseType);

  // Type parameters, parameters and results (parameters.cpp).
  Handled<std::vector<mast::Ref<mast::TypeGenericParameter>>> handleTypeParameters(
      language::Context& ctx, const jast::List<jast::Ref<jast::TypeParameter>>& parameterList, bool addInherited);
  Error handleTypeParameter(language::Context& ctx, const mast::Ref<mast::TypeGenericParameter>& tgp,
                            const jast::Ref<jast::TypeParameter>& parameter);
  Handled<mast::List<mast::Ref<mast::Variable>>> handleParameters(
      language::Context& ctx, const jast::List<jast::Ref<jast::Parameter>>& parameterList);
  Handled<mast::List<mast::Ref<mast::Variable>>> handleReturnArgument(language::Context& ctx,
                                                                      const jast::Ref<jast::Type>& result);

  // Modifiers and registration (modifiers.cpp).
  Handled<mast::Modifier> handleModifier(language::Context& ctx, const jast::List<jast::Ref<jast::Modifier>>& modifiers,
                                         mast::Modifier defaultModifier, uint32_t allowedModifier,
                                         bool rejectAbstractStatic, mast::Modifier maxVisibilityModifier);
  void addFunction(language::Context& ctx, const mast::Ref<mast::Function>& function,
                   const mast::Ref<mast::Declaration>& parent, JavaOrigin javaDeclaration);
  Error addSymbol(language::Context& ctx, const std::shared_ptr<model::Symbol>& symbol,
                  const mast::Ref<mast::Declaration>& parent, JavaOrigin javaDeclaration);

  // Classes (classes.cpp).
  Handled<mast::Ref<mast::Declaration>> handleClassOrInterfaceDeclarationSignature(
      language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
      const jast::Ref<jast::ClassOrInterfaceDeclaration>& d);
  Handled<mast::Ref<mast::Declaration>> handleClassDeclarationSignature(
      language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
      const jast::Ref<jast::ClassOrInterfaceDeclaration>& d, bool addImplicitConstructor, bool isLocalClass);
  std::pair<bool, Error> handleClassDeclarationResolveTypeDeclarations(language::Context& ctx,
                                                                       const mast::Ref<mast::TypeStruct>& ts);
  Error handleClassDeclarationResolveTypes(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts);
  Error handleBodyDeclarationResolveTypes(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts);
  Error handleClassDeclarationBodies(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts);
  /// The type parameters of a signature, bound by "@@TemporaryForwardReferences"
  /// until they are resolved.
  mast::List<mast::Ref<mast::TypeGenericParameter>> placeholderTypeParameters(
      language::Context& ctx, const jast::List<jast::Ref<jast::TypeParameter>>& parameters);
  /// Records the enclosing type of an inner class and gives it the "@@outer" field.
  Error addOuterField(language::Context& ctx, const mast::Ref<mast::TypeStruct>& outer,
                      const mast::Ref<mast::TypeStruct>& inner);
  /// The Java declaration recorded for a model declaration, when it is a T.
  template <class T>
  jast::Ref<T> javaDeclarationOf(const mast::Ref<mast::Node>& declaration) const {
    auto origin = JavaDeclarations.find(declaration);
    if (origin == JavaDeclarations.end()) return nullptr;
    const auto* node = std::get_if<jast::Ref<jast::Node>>(&origin->second);
    return node ? jast::As<T>(*node) : nullptr;
  }

  // Interfaces (interfaces.cpp).
  Handled<mast::Ref<mast::Declaration>> handleInterfaceDeclarationSignature(
      language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
      const jast::Ref<jast::ClassOrInterfaceDeclaration>& d);
  std::pair<bool, Error> handleInterfaceDeclarationResolveTypeDeclarations(language::Context& ctx,
                                                                           const mast::Ref<mast::TypeStruct>& ti);
  Error handleInterfaceDeclarationResolveTypes(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ti);
  Error handleInterfaceDeclarationBodies(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ti);

  // Enums (enums.cpp): the enum type beside its companion class, which holds its
  // members and the generated ones (enum_companions.cpp, enum_bodies.cpp), and the
  // shims of the companion's methods (enum_shims.cpp).
  EnumDeclarations handleEnumDeclarationSignature(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                                  const jast::Ref<jast::EnumDeclaration>& d);
  std::pair<bool, Error> handleEnumDeclarationResolveTypeDeclarations(language::Context& ctx,
                                                                      const mast::Ref<mast::TypeStruct>& te);
  Error handleEnumDeclarationResolveTypes(language::Context& ctx, const mast::Ref<mast::TypeStruct>& te);
  Error handleEnumDeclarationBodies(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts);
  Error handleEnumDeclarationImplicitMethod(language::Context& ctx, const mast::Ref<mast::Function>& f,
                                            const mast::Ref<mast::TypeEnum>& e, const mast::Ref<mast::TypeStruct>& c);
  /// A warning of the file that a member of an enum without constants is left out.
  Error deadMemberWarning(language::Context& ctx, const Error& named, const jast::Ref<jast::BodyDeclaration>& member);
  Error enumCompanionSignature(language::Context& ctx, const mast::Ref<mast::TypeEnum>& e,
                               const mast::Ref<mast::TypeStruct>& companion);
  Error enumCompanionSignatureBaseClass(language::Context& ctx, const mast::Ref<mast::TypeEnum>& e,
                                        const mast::Ref<mast::TypeStruct>& companion);
  Error addImplicitFunctionDeclaration(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts,
                                       const mast::Function& f);
  /// The identifiers of the enum's constants in source order (the enum type or its
  /// companion).
  Handled<std::vector<std::string>> enumConstantDeclarationOrder(const mast::Ref<mast::Node>& e);
  using Statements = Handled<std::vector<mast::Ref<mast::Statement>>>;
  Statements enumStaticInitializerStatements(language::Context& ctx, const mast::Ref<mast::TypeStruct>& companion,
                                             const mast::Ref<mast::TypeEnum>& e);
  Statements enumMethodStatementsOrdinal(const mast::Ref<mast::TypeStruct>& companion);
  Statements enumMethodStatementsCompareTo(const mast::Ref<mast::TypeStruct>& companion);
  Statements enumMethodStatementsEquals(const mast::Ref<mast::TypeStruct>& companion);
  Statements enumMethodStatementsName(const mast::Ref<mast::TypeStruct>& companion);
  Statements enumMethodStatementsValueOf(const mast::Ref<mast::TypeEnum>& e);
  Statements enumMethodStatementsValues(const mast::Ref<mast::TypeEnum>& e);
  Statements boxMethodStatementsEnum(const mast::Ref<mast::TypeStruct>& companion, const mast::Ref<mast::TypeEnum>& e);
  Statements enumInternalToStringStatements(const mast::Ref<mast::TypeEnum>& e,
                                            const mast::Ref<mast::TypeStruct>& companion);
  /// Declares the shim of a method of an enum companion: the method taking the enum
  /// value first, which boxes it and calls the method.
  Error declareEnumCompanionShim(language::Context& ctx, const mast::Ref<mast::TypeStruct>& companion,
                                 const mast::Ref<mast::Function>& f);
  /// Gives the shim of a completed method its body.
  Error completeEnumCompanionShim(const mast::Ref<mast::TypeStruct>& companion, const mast::Ref<mast::Function>& f);

  // Annotation types (annotation_types.cpp).
  Handled<mast::Ref<mast::Declaration>> handleAnnotationDeclarationSignature(
      language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
      const jast::Ref<jast::AnnotationDeclaration>& d);
  Error handleAnnotationMemberDeclarationSignature(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                                   const jast::Ref<jast::AnnotationMemberDeclaration>& m);
  Error handleAnnotationDeclarationResolveTypeDeclarations(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ti,
                                                           const jast::Ref<jast::AnnotationDeclaration>& d);
  Error handleAnnotationDeclarationResolveTypes(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ti,
                                                const jast::Ref<jast::AnnotationDeclaration>& d);
  Error handleAnnotationMemberDeclarationBody(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                              const mast::Ref<mast::Function>& f,
                                              const jast::Ref<jast::AnnotationMemberDeclaration>& d);

  // Member types shared by the type handlers (member_types.cpp).
  /// The types of the fields among the declarations; what fails is reported, tainted
  /// and taken out, as are functions (which join the declarations later in the phase)
  /// and other kinds.
  Error resolveMemberFieldTypes(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts);
  void handleTypeStaticFieldsResolveTypes(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts);
  void handleTypeFunctionsResolveTypes(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts);
  /// Reports `reason` (if any), taints the member at `i` and takes it out; `i` then
  /// indexes the member to look at next.
  Error removeMemberWithProblem(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts, std::size_t& i,
                                const Error& reason);
  /// `removeMemberWithProblem` with "unsupported node" and the member's kind.
  Error removeUnsupportedMember(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts, std::size_t& i);

  // Fields and initializers (fields.cpp, initializers.cpp).
  Error handleFieldDeclarationSignature(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                        const jast::Ref<jast::FieldDeclaration>& field);
  Error handleFieldDeclarationResolveTypes(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                           const mast::Ref<mast::Variable>& v);
  Error handleFieldDeclarationBody(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts,
                                   const mast::Ref<mast::Variable>& v);
  Error handleInitializerDeclarationSignature(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                              const jast::Ref<jast::InitializerDeclaration>& m);
  Error addToInitializer(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                         const jast::Ref<jast::InitializerDeclaration>& m);
  BodyOutcome handleInitializerDeclarationBody(language::Context& ctx, const mast::Ref<mast::Function>& f,
                                               const std::function<void()>& onComplete);
  /// A field's part of the bodies phase: its default value translated and folded;
  /// `faulty` when the folding met a run-time fault.
  struct FieldBody {
    bool faulty = false;
    Error Err;
  };
  FieldBody handleFieldBody(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts,
                            const mast::Ref<mast::Variable>& v);
  /// An unsupported default value at the place of the declarator's initializer.
  void giveUnsupportedValue(language::Context& ctx, const mast::Ref<mast::Variable>& v,
                            const jast::Ref<jast::VariableDeclarator>& declarator);
  /// Unsupported bodies and default values for the members from index `from` on.
  void giveUnsupportedBodies(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts, std::size_t from);

  // Member bodies (member_bodies.cpp).
  Error handleClassAndInterfaceDeclarationBodies(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts);
  std::pair<bool, Error> removeTaintedDeclarationFromStruct(const mast::Ref<mast::TypeStruct>& ts, std::size_t i);

  // Constructors (constructors.cpp).
  Error handleConstructorDeclarationSignature(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                              const jast::Ref<jast::ConstructorDeclaration>& c);
  Error handleConstructorDeclarationResolveTypes(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                                 const jast::Ref<jast::ConstructorDeclaration>& d,
                                                 const mast::Ref<mast::Function>& constructor);
  BodyOutcome handleConstructorDeclarationBody(language::Context& ctx, const mast::Ref<mast::Function>& constructor);
  ConstructorPair addImplicitConstructorSignature(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts,
                                                  const mast::List<mast::Ref<mast::Variable>>& parameters);
  mast::Ref<mast::Function> addImplicitFunctionSignature(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts,
                                                         const mast::Function& f);
  Error handleScopedBlockStatement(language::Context& ctx, const mast::Ref<mast::Function>& f,
                                   const jast::Ref<jast::BlockStmt>& block);

  // Implicit constructor code (implicit_constructor_code.cpp).
  std::pair<mast::Ref<mast::Function>, Error> addImplicitConstructorStatements(
      const mast::Ref<mast::Function>& constructor, const std::vector<mast::Ref<mast::Expression>>& parameters);
  SuperConstructorCallNeed needsSuperConstructorCall(const mast::List<mast::Ref<mast::Statement>>& stmts);
  /// Whether the constructor's written first statement is a this(...) or super(...)
  /// call that could not be translated.
  bool startsWithRefusedConstructorCall(const mast::Ref<mast::Function>& constructor) const;
  /// The enclosing instance to pass to the constructor of an inner superclass: the
  /// nearest of "@@outer", its "@@outer", ... whose class is the superclass's outer
  /// class or one of its subclasses.
  Handled<mast::Ref<mast::Expression>> outerExpressionToMatchType(const mast::Ref<mast::TypeStruct>& superclass);
  Handled<mast::Ref<mast::Expression>> assignmentToConstructorCall(
      const mast::Ref<mast::TypeStruct>& ts, const std::vector<mast::Ref<mast::Type>>& typeParameters,
      const std::vector<mast::Ref<mast::Expression>>& parameters, const mast::location::CompactFileRange& loc,
      bool isThis);
  Handled<mast::Ref<mast::TypeNamed>> currentType();
  ParentOfCurrentType parentOfCurrentType();
  mast::Ref<mast::TypeNamed> outerTypeOfInnerClass(const mast::Ref<mast::Type>& typ);
  bool isInnerClass(const mast::Ref<mast::Type>& typ) { return outerTypeOfInnerClass(typ) != nullptr; }

  // Methods (methods.cpp).
  Error handleMethodDeclarationSignature(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                         const jast::Ref<jast::MethodDeclaration>& m, mast::Modifier defaultModifier);
  Error handleMethodOrConstructorSignature(language::Context& ctx, const mast::Ref<mast::Function>& f,
                                           const mast::Ref<mast::Declaration>& parent,
                                           const jast::List<jast::Ref<jast::TypeParameter>>& typeParameters,
                                           const jast::List<jast::Ref<jast::Parameter>>& parameters,
                                           const jast::List<jast::Ref<jast::ReferenceType>>& thrownExceptions,
                                           const jast::Ref<jast::Type>& returnType,
                                           const jast::List<jast::Ref<jast::AnnotationExpr>>& annotations);
  Error handleMethodReceiver(const mast::Ref<mast::Declaration>& parent, const mast::Ref<mast::Function>& f);
  void handleProgramEntryPointModifier(const mast::Ref<mast::Function>& f);
  Error handleMethodDeclarationResolveTypes(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                            const mast::Ref<mast::Function>& f);
  BodyOutcome handleMethodDeclarationBody(language::Context& ctx, const mast::Ref<mast::Declaration>& parent,
                                          const mast::Ref<mast::Function>& f, const std::function<void()>& onComplete);

  // Completion of bodies (completion.cpp).
  bool completeFunctionAndVerify(language::Context& ctx, const mast::Ref<mast::Function>& function);
  /// Turns the null checks of the injected fields of a Spring component into assumptions.
  Error assumeInjectedFieldsAreSet(const mast::TypeStruct& cls, const mast::Ref<mast::Function>& function);
  Error inferBodyTypes(const mast::Ref<mast::Node>& n);

  // Annotations (annotations.cpp).
  Handled<mast::List<mast::Ref<mast::Annotation>>> handleAnnotations(
      language::Context& ctx, const jast::List<jast::Ref<jast::AnnotationExpr>>& annotationExpressions);

  // What the statement and expression translator offers the declarations
  // (body_translator.cpp, null_check.cpp, overloads.cpp).
  Handled<mast::Ref<mast::StatementBlock>> handleBlock(language::Context& ctx, const jast::Ref<jast::BlockStmt>& block);
  Handled<mast::Ref<mast::Expression>> handleExpression(language::Context& ctx,
                                                        const jast::Ref<jast::Expression>& expression);
  Replacement insertImplicitJavaCodeNode(language::Context& ctx, const mast::Ref<mast::Node>& node);
  /// The expression guarded against null ("ensure_not_nil") where it may be null, and
  /// whether it had to be wrapped.
  struct NotNil {
    mast::Ref<mast::Expression> Expression;
    bool Wrapped = false;
    Error Err;
  };
  NotNil ensureNotNil(const mast::Ref<mast::Expression>& expression);
  /// The overload of `name` (through the receiver's class, or the scope without one)
  /// that the arguments call, its call type arguments and the converted arguments;
  /// none fitting is "unknown function", several most specific "call is ambiguous".
  ResolvedFunction getFunction(const mast::Ref<mast::Type>& receiver, const std::string& name,
                               const mast::List<mast::Ref<mast::Type>>& typeArguments,
                               const std::vector<mast::Ref<mast::Expression>>& arguments);

  // Method calls (calls.cpp).
  /// A Java call as a model `Call`, or `Unsupported` (with a recorded problem when no
  /// overload fits).
  Handled<mast::Ref<mast::Expression>> handleExpressionMethodCall(language::Context& ctx,
                                                                  const jast::Ref<jast::MethodCallExpr>& e);
  /// The expression given to a slot of type `target`: a call written there infers its
  /// method's (or diamond's) type arguments from the target where its arguments do not.
  Handled<mast::Ref<mast::Expression>> handleExpressionGivenTo(language::Context& ctx,
                                                               const jast::Ref<jast::Expression>& expression,
                                                               const mast::Ref<mast::Type>& target);
  /// Fills the call's type arguments: the receiver instance's (or one slot per type
  /// parameter of its class), then the explicit ones, java/lang/Object for the rest.
  Error handleMethodCallTypeArguments(language::Context& ctx, const mast::Ref<mast::Call>& call,
                                      const jast::List<jast::Ref<jast::Type>>& explicitTypes,
                                      const mast::Ref<mast::Type>& receiverType);
  ResolvedFunction handleMethodCallReceiver(const std::string& name, const mast::Ref<mast::Type>& receiverType,
                                            const mast::List<mast::Ref<mast::Type>>& typeArguments,
                                            const std::vector<mast::Ref<mast::Expression>>& arguments);
  /// The method the receiver's own class declares that a call through an unseen
  /// supertype reaches, where each argument has its parameter's type exactly; no
  /// function otherwise (unseen_supertype_calls.cpp).
  ResolvedFunction resolveOwnMethodAboveUnseenSupertype(const std::string& name,
                                                        const mast::Ref<mast::Type>& receiver,
                                                        const mast::List<mast::Ref<mast::Type>>& typeArguments,
                                                        const std::vector<mast::Ref<mast::Expression>>& arguments);
  /// `getFunction`, with the trailing arguments of a variadic function packed.
  ResolvedFunction handleMethodCallResolveOverloads(const std::string& name, const mast::Ref<mast::Type>& receiverType,
                                                    const mast::List<mast::Ref<mast::Type>>& typeArguments,
                                                    const std::vector<mast::Ref<mast::Expression>>& arguments);
  /// The receiver itself when its class has the member, else the enclosing instance
  /// ("@@outer" steps) whose class has it.
  Handled<mast::Ref<mast::Expression>> getReceiverExpressionForMethod(const mast::Ref<mast::Expression>& receiver,
                                                                      const std::string& member);
  /// The callee of an unqualified call of an instance method: the member on `this` or
  /// on the enclosing instance that has it, guarded against null.
  Handled<mast::Ref<mast::Expression>> handleMethodCallReceiverExpression(const mast::Ref<mast::Function>& function,
                                                                          const mast::location::CompactFileRange& range);
  /// The arguments translated; with `deferLambdas`, a lambda becomes a stand-in that
  /// `translateLambdaArguments` replaces once the call is chosen.
  Handled<mast::List<mast::Ref<mast::Expression>>> handleArguments(
      language::Context& ctx, const jast::List<jast::Ref<jast::Expression>>& arguments, bool deferLambdas = false);

  // Lambdas written as call arguments (lambda_arguments.cpp).
  /// The stand-in of a lambda argument.
  mast::Ref<mast::Expression> deferLambda(const jast::Ref<jast::LambdaExpr>& lambda);
  /// Whether the lambda can be given to a parameter of `type`: a functional interface
  /// whose method takes as many parameters.
  Handled<bool> lambdaFits(const mast::Ref<mast::Type>& type, const jast::Ref<jast::LambdaExpr>& lambda);
  /// The chosen call's arguments with each stand-in replaced by its lambda translated
  /// against the parameter's type; a problem naming the call where that type holds a
  /// type parameter of the method that nothing inferred.
  Handled<std::vector<mast::Ref<mast::Expression>>> translateLambdaArguments(language::Context& ctx,
                                                                             const ResolvedFunction& resolved);

  // Object creation, casts, class literals, conditionals (object_creation.cpp, casts.cpp).
  Handled<mast::Ref<mast::Expression>> handleExpressionObjectCreationExpr(language::Context& ctx,
                                                                          const jast::Ref<jast::ObjectCreationExpr>& e);
  /// The innermost enclosing instance whose class is `outer` or a subclass of it:
  /// `this`, or `this` and "@@outer" steps; a problem in a static context.
  Handled<mast::Ref<mast::Expression>> enclosingInstanceOf(const mast::Ref<mast::TypeNamed>& outer);
  Handled<mast::Ref<mast::Expression>> handleExpressionCast(language::Context& ctx, const jast::Ref<jast::CastExpr>& e);
  /// C.class as the creation of Class with C's simple name, dotted name and simple name.
  Handled<mast::Ref<mast::Expression>> handleExpressionClass(language::Context& ctx, const jast::Ref<jast::ClassExpr>& e);
  /// "==" or "!=" of two java/lang/Class values as the comparison of their names;
  /// none for other comparisons.
  Handled<mast::Ref<mast::Expression>> compareClassNames(const mast::Ref<mast::ExpressionBinary>& comparison);
  /// "==" or "!=" of two wrapper objects as Java's identity (with the boxing cache);
  /// a problem for two Strings that are not both literals; none for other comparisons.
  Handled<mast::Ref<mast::Expression>> compareReferenceIdentity(const mast::Ref<mast::ExpressionBinary>& comparison,
                                                                const jast::Node* source);
  Handled<mast::Ref<mast::Expression>> handleExpressionConditional(language::Context& ctx,
                                                                   const jast::Ref<jast::ConditionalExpr>& e);
  /// The label of a case over an enum: the constant's value.
  Handled<mast::Ref<mast::Expression>> desugarEnumLabel(language::Context& ctx, const jast::Ref<jast::Expression>& label,
                                                        const mast::Ref<mast::TypeEnum>& enumType);
  /// An expression translated against the type it is given to: a lambda; anything
  /// else is refused.
  Handled<mast::Ref<mast::Expression>> handleExpressionWithParent(language::Context& ctx,
                                                                  const jast::Ref<jast::Expression>& expression,
                                                                  const mast::Ref<mast::Type>& target);

  // Strings (strings.cpp).
  /// The value as a string: a primitive string, or a String object where the library
  /// converts it.
  Handled<mast::Ref<mast::Expression>> convertToString(const mast::Ref<mast::Expression>& value);
  bool isDirectlyConcatenable(const mast::Ref<mast::Expression>& value);
  Handled<mast::Ref<mast::Expression>> boxLeftPrimitiveString(const mast::Ref<mast::Expression>& x,
                                                              const mast::Ref<mast::Expression>& y);
  /// The "equals" call of two strings; none when the left one is no string.
  Handled<mast::Ref<mast::Expression>> equalStrings(const mast::Ref<mast::Expression>& x,
                                                    const mast::Ref<mast::Expression>& y);

  // Overload resolution (overloads.cpp).
  /// The first candidate that takes the arguments as they are, else the most specific
  /// applicable one of the first of Java's phases that has any (no boxing, boxing,
  /// variadic); no function when none applies. Sorts `candidates` for the ambiguity
  /// report.
  ResolvedFunction matchOverloadingFunction(std::vector<mast::Ref<mast::Function>>& candidates,
                                            const mast::Ref<mast::Type>& receiver,
                                            const mast::List<mast::Ref<mast::Type>>& typeArguments,
                                            const std::vector<mast::Ref<mast::Expression>>& arguments);
  struct Applicability {
    bool isApplicable = false;
    bool allTypesAreEqual = false;
    /// An argument is boxed or unboxed for it (Java's second phase).
    bool needsBoxing = false;
    std::vector<mast::Ref<mast::Type>> callTypeArguments;
    /// A copy of the arguments with the converted ones replaced; empty when none changed.
    std::vector<mast::Ref<mast::Expression>> argumentsConverted;
    Error Err;
    /// The parameters' types with the call's type arguments in place.
    std::vector<mast::Ref<mast::Type>> parameterTypes = {};
    std::set<std::string> uninferred = {};
    /// A deferred call argument was taken as fitting (any reference parameter does).
    bool takesDeferredCall = false;
  };
  Applicability checkFunctionApplicability(const mast::Ref<mast::Function>& f, const mast::Ref<mast::Type>& receiver,
                                           const mast::List<mast::Ref<mast::Type>>& typeArguments,
                                           const std::vector<mast::Ref<mast::Expression>>& arguments);
  struct ParameterTypes {
    std::vector<mast::Ref<mast::Type>> callTypeArguments;
    std::vector<mast::Ref<mast::Type>> parameterTypesResolved;
    std::vector<mast::Ref<mast::Type>> parameterTypesResolvedWithPointers;
    /// The method's own type parameters that nothing given implied: they stand as Object.
    std::set<std::string> uninferred;
    Error Err;
  };
  /// The candidate's call type arguments (receiver instance's, explicit ones, those
  /// inferred from `arguments`, then java/lang/Object) and its parameter types with
  /// them bound.
  ParameterTypes resolveTypeGenericMethodParametersAndArguments(const mast::Ref<mast::Function>& f,
                                                                const mast::Ref<mast::Type>& receiver,
                                                                const mast::List<mast::Ref<mast::Type>>& typeArguments,
                                                                const std::vector<mast::Ref<mast::Expression>>& arguments = {});
  /// The type argument of a method's own type parameter that the arguments imply, as
  /// Java infers it where the parameter is the declared type of parameters (`<T> T
  /// requireNonNull(T obj)`): the arguments' one type, a primitive boxed; none when
  /// they disagree or nothing implies it.
  Handled<mast::Ref<mast::Type>> inferTypeArgumentFromArguments(const mast::Function& f, const std::string& parameter,
                                                                 const std::vector<mast::Ref<mast::Expression>>& arguments);
  /// `result` negative when a is the more specific, positive when b is; `success`
  /// false when they are incomparable.
  struct Specificity {
    bool success = false;
    int result = 0;
    Error Err;
  };
  Specificity compareFunctionSpecificity(const mast::Ref<mast::Function>& a, const mast::Ref<mast::Function>& b);
  Specificity compareTypeSpecificity(const mast::Ref<mast::Type>& a, const mast::Ref<mast::Type>& b);
  /// The arguments with the variadic zone packed into one array.
  Handled<std::vector<mast::Ref<mast::Expression>>> boxArgumentsForVariadic(
      const mast::Ref<mast::Function>& f, const std::vector<mast::Ref<mast::Expression>>& arguments);
  /// The creator of the class (class path, "//", simple name) that the arguments call.
  ResolvedFunction getConstructor(const std::string& classPath, const mast::List<mast::Ref<mast::Type>>& typeArguments,
                                  const std::vector<mast::Ref<mast::Expression>>& arguments);

  // The statement frame and simple statements (statements.cpp, loops.cpp).
  /// The statement frame's block: the statements in a fresh scope level.
  Handled<mast::Ref<mast::StatementBlock>> translateBlock(language::Context& ctx,
                                                          const jast::Ref<jast::BlockStmt>& block);
  /// One statement; a failure becomes an `Unsupported` statement and a problem.
  Handled<mast::Ref<mast::Statement>> handleStatement(language::Context& ctx, const jast::Ref<jast::Statement>& stmt);
  Handled<std::vector<mast::Ref<mast::Statement>>> handleStatements(
      language::Context& ctx, const std::vector<jast::Ref<jast::Statement>>& stmts);
  Handled<mast::Ref<mast::Statement>> handleStatementExpression(language::Context& ctx,
                                                                const jast::Ref<jast::Expression>& expression);
  Handled<mast::Ref<mast::Expression>> handleStatementExpressionAssign(language::Context& ctx,
                                                                       const jast::Ref<jast::AssignExpr>& assign);
  Handled<mast::Ref<mast::Statement>> handleStatementFor(language::Context& ctx, const jast::Ref<jast::ForStmt>& stmt);
  Handled<mast::Ref<mast::Statement>> handleStatementAssert(language::Context& ctx,
                                                            const jast::Ref<jast::AssertStmt>& stmt);
  Handled<mast::Ref<mast::Statement>> handleExplicitConstructorCall(
      language::Context& ctx, const jast::Ref<jast::ExplicitConstructorInvocationStmt>& stmt);
  /// The condition of an if, while, do or for: a Boolean object is unboxed.
  mast::Ref<mast::Expression> handleCondition(language::Context& ctx, const jast::Ref<jast::Expression>& condition);
  Handled<mast::Ref<mast::Statement>> handleStatementReturn(language::Context& ctx,
                                                            const jast::Ref<jast::ReturnStmt>& stmt);

  // For-each loops, switches and try statements (for_each.cpp, switches.cpp, try_catch.cpp).
  Handled<mast::Ref<mast::Statement>> handleStatementForEach(language::Context& ctx,
                                                             const jast::Ref<jast::ForEachStmt>& stmt);
  Handled<mast::Ref<mast::Statement>> handleStatementForEachArray(language::Context& ctx,
                                                                  const jast::Ref<jast::ForEachStmt>& stmt,
                                                                  const mast::Ref<mast::Expression>& collection,
                                                                  const mast::Ref<mast::Type>& type);
  Handled<mast::Ref<mast::Statement>> handleStatementForEachIterable(language::Context& ctx,
                                                                     const jast::Ref<jast::ForEachStmt>& stmt,
                                                                     const mast::Ref<mast::Expression>& collection,
                                                                     const mast::Ref<mast::Type>& type);
  Handled<mast::Ref<mast::Statement>> handleStatementSwitch(language::Context& ctx,
                                                            const jast::Ref<jast::SwitchStmt>& stmt);
  Handled<mast::Ref<mast::ClauseCase>> handleStatementSwitchEntry(language::Context& ctx,
                                                                  const mast::Ref<mast::Expression>& selector,
                                                                  const jast::Ref<jast::SwitchEntry>& entry);
  /// The selector's type with aliases, pointers and variadic parameters resolved.
  Handled<mast::Ref<mast::Type>> switchSelectorType(const mast::Ref<mast::Expression>& selector);
  Handled<mast::Ref<mast::Statement>> handleStatementTry(language::Context& ctx, const jast::Ref<jast::TryStmt>& stmt);
  Handled<mast::Ref<mast::Catch>> handleCatchClause(language::Context& ctx, const jast::Ref<jast::CatchClause>& clause);

  // Lambdas and the capture of local variables (lambdas.cpp).
  struct Captures {
    std::vector<std::string> Names;
    Error Err;
  };
  struct LambdaFunction {
    mast::Ref<mast::Function> Function;
    std::vector<std::string> Captured;
    Error Err;
  };
  /// The lambda against its target type: the address of a composite literal of a
  /// class made for it.
  Handled<mast::Ref<mast::Expression>> handleExpressionLambda(language::Context& ctx,
                                                              const jast::Ref<jast::LambdaExpr>& e,
                                                              const mast::Ref<mast::Type>& target);
  LambdaFunction handleLambdaFunction(language::Context& ctx, const jast::Ref<jast::LambdaExpr>& e,
                                      const mast::Ref<mast::TypeStruct>& cls, const mast::Ref<mast::Function>& abstract);
  /// The abstract method as the generic instance sees it: its parameter and result
  /// types with the instance's type arguments.
  Handled<mast::Ref<mast::Function>> instanceView(const mast::Ref<mast::TypeGenericInstance>& instance,
                                                  const mast::Ref<mast::Function>& method);
  /// Replaces each identifier of a local variable below the level `bound` by the select
  /// of `receiver` with its name, and gives the names in the order met.
  Captures captureVariables(const mast::Ref<mast::Node>& node, const std::string& receiver, int64_t bound);

  // Anonymous classes (anonymous_classes.cpp).
  /// A class declared in a method: the class, the assignments of the field
  /// initializers moved into "@@constructor", and the fields of the captured locals.
  struct LocalClass {
    mast::Ref<mast::TypeStruct> Class;
    std::vector<mast::Ref<mast::Statement>> MovedInitializers;
    std::vector<mast::Ref<mast::Variable>> CapturedFields;
    Error Err;
  };
  /// The creation of an anonymous class: the call of its creator.
  Handled<mast::Ref<mast::Expression>> handleAnonymousClass(language::Context& ctx,
                                                            const jast::Ref<jast::ObjectCreationExpr>& e);
  LocalClass handleLocalClass(language::Context& ctx, const jast::Ref<jast::ClassOrInterfaceDeclaration>& d,
                              bool addImplicitConstructor);
  Captures handleLocalClassMethod(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts,
                                  const mast::Ref<mast::Function>& f, int64_t bound);
  Captures handleLocalClassInitializer(language::Context& ctx, const mast::Ref<mast::Function>& f, int64_t bound);
  Captures handleLocalClassField(language::Context& ctx, const mast::Ref<mast::TypeStruct>& ts,
                                 const mast::Ref<mast::Variable>& v, int64_t bound);

  // The expression frame and its handlers (expressions.cpp, literals.cpp, arrays.cpp,
  // operators.cpp, names.cpp, local_variables.cpp).
  /// The expression frame: a failure becomes an `Unsupported` expression and a problem.
  Handled<mast::Ref<mast::Expression>> translateExpression(language::Context& ctx,
                                                           const jast::Ref<jast::Expression>& expression);
  Handled<mast::Ref<mast::Expression>> handleExpressionCharLiteral(language::Context& ctx,
                                                                   const jast::Ref<jast::CharLiteralExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionIntegerLiteral(language::Context& ctx,
                                                                      const jast::Ref<jast::IntegerLiteralExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionLongLiteral(language::Context& ctx,
                                                                   const jast::Ref<jast::LongLiteralExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionDoubleLiteral(language::Context& ctx,
                                                                     const jast::Ref<jast::DoubleLiteralExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionStringLiteral(language::Context& ctx,
                                                                     const jast::Ref<jast::StringLiteralExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionArrayInitializer(
      language::Context& ctx, const jast::Ref<jast::ArrayInitializerExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionArrayCreation(language::Context& ctx,
                                                                     const jast::Ref<jast::ArrayCreationExpr>& e);
  /// Gives a composite literal, and the composites nested in it, the array types.
  void inferNestedElementTypes(const mast::Ref<mast::LiteralComposite>& literal,
                               const mast::Ref<mast::TypeArray>& arrayType, bool keepLocation);
  /// Makes a raw generic class's array (`new LinkedList[n]`) given to an array of an
  /// instance of that class (`LinkedList<K>[]`) as the target's: Java makes the same
  /// array of nulls for both.
  void makeRawArrayAsTarget(const mast::Ref<mast::Expression>& value, const mast::Ref<mast::Type>& target);
  Handled<mast::Ref<mast::Expression>> createMultidimensionalArrayMake(
      language::Context& ctx, const mast::Ref<mast::TypeArray>& typ,
      const std::vector<mast::Ref<mast::Expression>>& dimensions, const std::shared_ptr<jast::Range>& nodeRange);
  Handled<mast::Ref<mast::StatementBlock>> createMultidimensionalArrayMakeRecursive(
      const mast::Ref<mast::Expression>& target, std::size_t index, const mast::Ref<mast::Type>& typ,
      const std::vector<mast::Ref<mast::Expression>>& dims);
  Handled<mast::Ref<mast::Expression>> handleExpressionAssignment(language::Context& ctx,
                                                                  const jast::Ref<jast::AssignExpr>& e);
  /// Masks the distance of a shift to the bits Java uses ("&" 31, or 63 for a long).
  Error maskShiftDistance(mast::ExpressionBinary& shift, const std::string& what);
  /// Java's boolean "&" and "|" (both operands evaluated) in the model's "&&" and
  /// "||"; none for other operators and operands.
  Handled<mast::Ref<mast::Expression>> booleanLogicalOperation(const mast::Ref<mast::ExpressionBinary>& operation);
  Handled<mast::Ref<mast::Expression>> handleExpressionBinary(language::Context& ctx,
                                                              const jast::Ref<jast::BinaryExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionInstanceOf(language::Context& ctx,
                                                                  const jast::Ref<jast::InstanceOfExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionUnary(language::Context& ctx,
                                                             const jast::Ref<jast::UnaryExpr>& e);
  Handled<mast::Ref<mast::Statement>> handleExpressionVariableDeclaration(
      language::Context& ctx, const jast::Ref<jast::VariableDeclarationExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionName(language::Context& ctx, const jast::Ref<jast::NameExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionFieldAccess(language::Context& ctx,
                                                                   const jast::Ref<jast::FieldAccessExpr>& e);
  /// A dotted name whose first identifier is no variable, field or type in scope, read
  /// as javac reads it: a package prefix up to the first type, then that type's
  /// members. None for any other field access.
  Handled<mast::Ref<mast::Expression>> packageQualifiedName(language::Context& ctx,
                                                            const jast::Ref<jast::FieldAccessExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionThis(language::Context& ctx, const jast::Ref<jast::ThisExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleExpressionSuper(language::Context& ctx,
                                                             const jast::Ref<jast::SuperExpr>& e);
  Handled<mast::Ref<mast::Expression>> handleName(language::Context& ctx, const jast::Ref<jast::Name>& name);
  Handled<mast::Ref<mast::Expression>> resolveThisWithName(language::Context& ctx,
                                                           const std::shared_ptr<jast::Range>& range,
                                                           const jast::Ref<jast::Name>& qualifier);
  /// A name (with its element, or none for a simple name) as the model expression it
  /// denotes: a local, a field through the superclass or outer-instance chains, a
  /// static field, an enum constant, a nested type, a package's type or "len".
  Handled<mast::Ref<mast::Expression>> desugarFieldAccess(const mast::Ref<mast::Expression>& element,
                                                          const std::string& field,
                                                          const mast::location::CompactFileRange& range);

  // Java's implicit conversions (conversions.cpp, boxing.cpp, promotion.cpp,
  // conditional_typing.cpp, assignment_conversion.cpp).
  Replacement insertImplicitJavaCodeIncrementAndDecrement(const mast::Ref<mast::ExpressionUnary>& unary);
  Handled<mast::Ref<mast::Expression>> insertAssignmentTypeCasts(const mast::Ref<mast::Expression>& x,
                                                                 const mast::Ref<mast::Expression>& y);
  /// The string concatenation of "+" when an operand is a string; none otherwise.
  Handled<mast::Ref<mast::Expression>> concatStrings(const mast::Ref<mast::Expression>& x,
                                                     const mast::Ref<mast::Expression>& y,
                                                     const mast::location::CompactFileRange& range);
  Handled<mast::Ref<mast::Expression>> convertPrimitiveExpressionToClassExpression(
      const mast::Ref<mast::Expression>& value);
  Handled<mast::Ref<mast::Expression>> convertClassExpressionToPrimitiveExpression(
      const mast::Ref<mast::Expression>& value);
  Handled<mast::Ref<mast::Expression>> insertTypeBoxingConversion(const mast::Ref<mast::Type>& target,
                                                                  const mast::Ref<mast::Expression>& value);
  /// New left and right operands (each or none) of a binary expression.
  struct Operands {
    mast::Ref<mast::Expression> X;
    mast::Ref<mast::Expression> Y;
    Error Err;
  };
  Operands insertTypeUnboxingForExpressionBinary(const mast::Ref<mast::ExpressionBinary>& binary);
  Handled<mast::Ref<mast::TypePrimitive>> resolveTypePrimitive(const mast::Ref<mast::Expression>& value,
                                                               const std::string& kind);
  Handled<mast::Ref<mast::Type>> resolveTypeClass(const mast::Ref<mast::Expression>& value, const std::string& path);
  /// The name of the boxed class's constructor of one parameter of its primitive type.
  Handled<std::string> getBoxingConstructorName(const std::string& boxedClass);
  /// The call of the enum companion's "@@box" with the constant; none when the
  /// companion has no such function.
  Handled<mast::Ref<mast::Expression>> enumBoxingCall(const mast::Ref<mast::Type>& typ,
                                                      const mast::Ref<mast::Expression>& constant);
  Handled<mast::Ref<mast::Expression>> insertTypeCastsUnaryNumericPromotion(const mast::Ref<mast::Expression>& e);
  Operands insertTypeCastsBinaryNumericPromotion(const mast::Ref<mast::ExpressionBinary>& binary);
  Handled<mast::Ref<mast::Expression>> insertNarrowingPrimitiveConversionForAssignment(
      const mast::Ref<mast::TypePrimitive>& target, const mast::Ref<mast::TypePrimitive>& valueType,
      const mast::Ref<mast::Expression>& value);
  Operands insertTypeCastWideningReferenceConversion(const mast::Ref<mast::Expression>& x,
                                                     const mast::Ref<mast::Expression>& y);
  /// For a reference comparison of an enum value with an object (an enum's own `this`,
  /// an Object): the enum side boxed into its companion object, so that both sides are
  /// objects of one model.
  Operands insertEnumBoxingForComparison(const mast::Ref<mast::ExpressionBinary>& binary);
  /// New condition, then-branch and else-branch (each or none) of a conditional.
  struct ConditionalParts {
    mast::Ref<mast::Expression> Condition;
    mast::Ref<mast::Expression> Then;
    mast::Ref<mast::Expression> Else;
    Error Err;
  };
  ConditionalParts insertTypeCastsConditionalConversion(const mast::Ref<mast::ExpressionConditional>& conditional);
  /// A diamond creation (`new C<>()`) with the type arguments its target instance
  /// implies (`List<String>` makes `ArrayList<String>`); none for another value or a
  /// target that implies nothing.
  Handled<mast::Ref<mast::Expression>> inferDiamondTypeArguments(const mast::Ref<mast::TypeGenericInstance>& target,
                                                                 const mast::Ref<mast::Expression>& value);
  /// The value converted into a slot of the target type: widening (mode bit 1),
  /// narrowing of constants (mode bit 2), boxing, reference widening, enum boxing and
  /// diamond type arguments. The value itself, a new expression, or none.
  Handled<mast::Ref<mast::Expression>> insertTypeCastsConversionAndPromotion(const mast::Ref<mast::Type>& target,
                                                                             const mast::Ref<mast::Expression>& value,
                                                                             unsigned mode);
  /// A cast of the value to the type as Java means it: between a primitive and a
  /// wrapper class it unboxes or boxes first (no cast between a primitive and a class);
  /// a primitive of the target type itself is returned as it is.
  Handled<mast::Ref<mast::Expression>> javaCast(const mast::Ref<mast::Expression>& value,
                                                const mast::Ref<mast::Type>& target);

  /// The file's problem store (made on first use).
  language::Context& contextOf(const std::shared_ptr<model::AnalyzeFile>& file);
  /// Pushes the level with a package's top-level declarations, shared with the earlier
  /// pushes of the same package while no declaration was tainted in between.
  void pushPackageLevel(const mast::Ref<mast::Package>& package);
  /// A problem of the file of `declaration`, or none when its file is unknown.
  Error addProblemOfDeclaration(const mast::Ref<mast::Node>& declaration, const Error& err);
  /// The readable name of the member whose body (or field initializer) is being
  /// translated; "" outside one.
  std::string readableMemberName();
  /// Adds `err` to the file's problems, placed at the construct it names, else at
  /// `node`, where it has no place of its own (`PlaceFileProblem`).
  Error addProblem(language::Context& ctx, const Error& err, const jast::Node* node = nullptr);
};

/// The per-file function of every walk: reports each import that does not resolve
/// (in stubbing mode the import is dropped and the file marked tainted instead).
Error validateImports(Transpiler& t, language::Context& ctx, fileDeclaration& file, bool resolveStaticImports);

struct NewTranspilerResult {
  std::shared_ptr<symbol::Transpiler> Transpiler;
  Error Err;
};

/// A record over the context: the frame's translator with overload tables in every
/// scope level, and empty tables.
NewTranspilerResult newTranspiler(const TranspilationContext& context, TranspilerMode mode);
/// `newTranspiler`, then the dependencies added.
NewTranspilerResult newTranspilerFromDataPath(const TranspilationContext& context,
                                              const std::vector<mast::DependencyPtr>& dependencies,
                                              TranspilerMode mode);

/// The decimal text of a Java integer literal of `width` bits (without its "L").
Handled<std::string> handleLiteralInteger(const std::string& text, int width);
/// The decimal text of a Java floating-point literal (without its "f" or "d").
Handled<std::string> handleLiteralDouble(const std::string& text);
/// Whether evaluating the expression can change something: a call, an assignment,
/// an increment or decrement, an allocation anywhere in it.
bool hasSideEffects(const mast::Ref<mast::Expression>& expression);

/// A call's argument list as the model keeps it: none when empty.
inline mast::List<mast::Ref<mast::Expression>> argumentList(std::vector<mast::Ref<mast::Expression>> arguments) {
  if (arguments.empty()) return std::nullopt;
  return arguments;
}

/// The problem of an array given where a class or interface is declared (`Object o =
/// new byte[2]`), which the model holds no array as; none for any other value.
Error ArrayInClassSlot(mast::Scope& scope, const mast::Ref<mast::Type>& slot, const mast::Ref<mast::Expression>& value);

/// Conversion modes of `insertTypeCastsConversionAndPromotion`.
inline constexpr unsigned javaConversionAndPromotionWideningPrimitiveConversion = 1;
inline constexpr unsigned javaConversionAndPromotionConstantNarrowingPrimitiveConversion = 2;

/// The boxed class of a primitive type; empty when it has none.
std::string boxedClassOf(const mast::Ref<mast::TypePrimitive>& primitive);

/// The name of a named type; empty for any other type.
std::string typeNameOf(const mast::Ref<mast::Type>& t);

/// Whether Java widens a value of primitive type `from` to `to` (JLS 5.1.2).
bool isWideningPrimitiveConversion(const mast::Ref<mast::TypePrimitive>& from, const mast::Ref<mast::TypePrimitive>& to);

/// Whether the field's initializer becomes its default value: a static field's, or a
/// final field's that is a literal.
bool initializesDefaultValue(const mast::Variable& v, const jast::VariableDeclarator& declarator);

/// Whether a function of the type needs a shim on the enum companion: the type is a
/// companion and the function neither private nor static.
bool needsEnumCompanionMethod(const mast::Ref<mast::Type>& tc, const mast::Function& f);

/// Whether the type is java/lang/Object, in its model form or as the plain reference.
bool isJavaLangObject(const mast::Ref<mast::Type>& t);

/// The narrower of two visibilities (private, package-private, protected, public);
/// only visibility bits count, and only they are returned.
mast::Modifier minVisibility(mast::Modifier m1, mast::Modifier m2);

/// A file's Java imports in model form: single-type and single-static imports first,
/// then the on-demand ones, each group in source order.
std::vector<importDeclaration> convertJavaImportsToImportDeclarations(
    const jast::List<jast::Ref<jast::ImportDeclaration>>& javaImports);

/// The model primitive of a Java primitive type.
Handled<mast::Ref<mast::Type>> handlePrimitiveType(const jast::PrimitiveType& t);
/// The written name of a class type with its parts joined by "/" (java/util/List).
std::string resolveClassOrInterfaceTypeName(const jast::ClassOrInterfaceType& typ);

/// The kind of a Java node and where it starts, for the data of errors ("MethodDeclaration
/// max at 3:5"): Java nodes do not enter error data themselves.
std::string describe(const jast::Node* node);
/// An internal error around a named error with a Java node's description as data.
Error nodeError(const Error& named, const jast::Node* node);
/// A model type as error data: a declared type (class, interface, enum) as a reference
/// to its name, since printing it prints all its members, for every problem again.
reflect::Any typeData(const mast::Ref<mast::Type>& type);
/// A model node as error data: a type as `typeData` gives it, a node of more than a
/// few dozen nodes by its kind, name and start ("StatementBlock at 12:5"), a smaller
/// one as it is.
reflect::Any nodeData(const mast::Ref<mast::Node>& node);

/// The two names of a constructor pair before mangling.
std::string constructorName(const mast::TypeStruct& ts);
std::string implicitConstructorName(const std::string& parentName);
/// The member name of the shadow constructor of a (mangled) constructor function:
/// "@@constructor", "!" and the constructor's digest.
std::string implicitConstructorMangledName(const std::string& constructorName);
/// The class a method belongs to: its receiver's type without pointer (with the type
/// parameters when it is generic) and the class's name.
struct ReceiverTypeResult {
  mast::Ref<mast::Type> typ;
  std::string name;
  Error Err;
};
ReceiverTypeResult receiverType(const mast::Function& f, const std::vector<mast::Ref<mast::Type>>& typeParameters);

/// The coverage statements of a body; calls of a shadow constructor (`shadowConstructor`)
/// stand for that constructor's statements.
std::pair<std::shared_ptr<mast::location::Statement>, Error> nodeCoverageStructure(
    mast::Scope& scope, const mast::Ref<mast::Node>& node, const mast::Ref<mast::Function>& shadowConstructor);

}  // namespace kelvatrix::language::java::symbol
