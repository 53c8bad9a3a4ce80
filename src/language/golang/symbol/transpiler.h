#pragma once
// `Transpiler`: the state of one Go translation (a project's packages into the
// language-independent syntax tree) and the handlers that fill it. One instance
// lives for one call of `Symbols`; nothing of it is shared between translations.

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "language/adapter.h"
#include "language/golang/ast/node.h"
#include "language/golang/ast/program.h"
#include "language/golang/ast/source_file.h"
#include "language/golang/ast/type_records.h"
#include "language/transpiler.h"
#include "model/analysis.h"
#include "model/ast/location/coverage.h"
#include "model/ast/nodes.h"
#include "model/result.h"

namespace kelvatrix::language::golang::symbol {

namespace goast = ::kelvatrix::language::golang::ast;
namespace mast = ::kelvatrix::model::ast;

/// The first phase's loader: the packages found, the program (absent when loading
/// stopped early) and the loader's problems.
using Loader = std::function<goast::LoadingResult()>;

/// A source file of a package with the functions recorded for it in phase 1.
struct functionDeclaration {
  const goast::Node* Declaration = nullptr;
  mast::Ref<mast::Function> Function;
};
struct fileDeclaration {
  std::shared_ptr<model::AnalyzeFile> AnalyzeFile;
  std::shared_ptr<goast::File> GoFile;
  std::vector<functionDeclaration> FunctionDeclarations;
};

using ResultFiles = std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>>;

/// A translated expression, statement, type or the like, with the first error met.
template <class T>
struct Handled {
  T Node;
  Error Err;
};

struct SignaturesResult {
  ResultFiles Files;
  std::vector<Error> Problems;
  Error Err;
};

struct CoverageResult {
  std::shared_ptr<mast::location::Statement> Statement;
  Error Err;
};

struct BodyResult {
  mast::Ref<mast::StatementBlock> Block;
  std::shared_ptr<mast::location::Statement> Coverage;
  Error Err;
};

struct ProblemsResult {
  std::vector<Error> Problems;
  Error Err;
};

/// One file of the body phase with its package; after the phase, the result of each
/// of its functions in order and the scope's rule violations they recorded.
struct bodyJob {
  mast::Ref<mast::Package> Package;
  std::shared_ptr<goast::PackageInfo> GoPackage;
  const fileDeclaration* File = nullptr;
  std::vector<ProblemsResult> Results;
  std::vector<Error> Violations;
};

class Transpiler {
 public:
  /// The language frame's bookkeeping (scope, declarations, files, taints, symbols).
  std::shared_ptr<language::Transpiler> Base;

  mast::SymbolTable Packages;
  NodeMap<std::vector<fileDeclaration>> PackageFiles;
  NodeMap<std::shared_ptr<goast::PackageInfo>> PackagesGoPackages;
  NodeMap<std::vector<mast::Ref<mast::Variable>>> EmbeddedFields;
  /// The analysis symbol of each recorded function.
  NodeMap<std::shared_ptr<model::AnalyzeSymbol>> SymbolOfFunction;
  std::shared_ptr<goast::Program> Program;
  std::shared_ptr<goast::PackageInfo> GoPackage;
  mast::Ref<mast::Package> Package;
  /// The Go file whose nodes are handled now: positions and literal bytes come from it.
  std::shared_ptr<goast::File> File;

  Transpiler() = default;

  language::Transpiler& T() { return *Base; }
  /// The translation's scope; a body worker's own clone of it.
  mast::Scope& Scope() { return scope_ != nullptr ? *scope_ : Base->Scope; }
  bool TypeCheckDisabled() const { return IsTypeCheckDisabled(Base->Mode); }

  // Phases (signatures.cpp, symbols.cpp).
  SymbolsResult symbols(bool collectSymbols, const Loader& loader);
  SignaturesResult signatures(const Loader& loader);
  Error loadDefaultImportsOfStandardLibrary(bool defineInternalPackage);

  // Declarations (declarations.cpp, bodies.cpp).
  std::vector<Error> handleFileSignatures(const std::shared_ptr<model::AnalyzeFile>& file,
                                          const std::shared_ptr<goast::File>& goFile);
  std::pair<mast::Ref<mast::Function>, std::vector<Error>> handleFuncDeclSignature(
      const std::shared_ptr<model::AnalyzeFile>& file, const goast::Node& decl);
  Error handleProgramEntryPointModifier(const mast::Ref<mast::Function>& function);
  /// The variables of a parameter or result list; `failed`, when given, is set to the
  /// type of the field that could not be translated.
  Handled<mast::List<mast::Ref<mast::Variable>>> handleFunctionParameters(const goast::Node* fields,
                                                                          const goast::Node** failed = nullptr);
  Handled<mast::List<mast::Ref<mast::Variable>>> handleFunctionReturns(const goast::Node* fields,
                                                                       const goast::Node** failed = nullptr);
  /// The problem of a function refused for its signature: it names the function, the
  /// line and the part (`kind` and the source of `part`) with what it met.
  Error refusedSignature(const goast::Node& decl, const goast::Node* part, std::string_view kind,
                         const Error& err) const;
  /// The type of the first field of a parameter or result list that holds a function
  /// value, which the engine cannot call or make; null when none does.
  const goast::Node* functionValueField(const goast::Node* fields) const;
  /// A node's source text on one line, cut when long.
  std::string sourceOf(const goast::Node& node) const;
  Handled<std::vector<mast::Ref<mast::Declaration>>> handleGenDecl(const goast::Node& decl);
  /// The unsupported problem of a construct that is refused as a whole (a generic
  /// function, method or type, a construct met in a body): "<name> at line <n>:
  /// unsupported <construct>".
  Error unsupportedConstruct(const goast::Node& node, const std::string& name, std::string_view construct) const;
  /// One type of a type declaration, entered in the global scope; `at` is the node
  /// its problems point to (the declaration, or the type in a group).
  Handled<mast::Ref<mast::Declaration>> handleTypeDeclaration(const goast::Node& at, const goast::Node& spec);
  Handled<mast::Ref<mast::Declaration>> handleTypeSpec(const goast::Node& spec);
  Error handleFieldOfStruct(const mast::Ref<mast::TypeStruct>& s, const std::string& name,
                            const mast::Ref<mast::Type>& type, const goast::Node& rangeNode, bool embedded);
  ProblemsResult handleFuncDeclBodiesResolveTypes(const functionDeclaration& fd);
  ProblemsResult handleFuncDeclBodies(const functionDeclaration& fd);
  /// The body phase of the jobs' files, whose results stay with the jobs to be
  /// recorded in file order: files whose positions all lie in files the package's
  /// file set holds are translated side by side, each by a worker with a clone of the
  /// scope; the others (line directives may name new files) after them, in order.
  void translateBodies(std::vector<bodyJob>& jobs);
  BodyResult handleFuncDeclBody(const goast::Node* body);

  // Types, fields and positions (types.cpp, position.cpp).
  Handled<mast::Ref<mast::Type>> handleType(const goast::Node* expr);
  Handled<std::vector<mast::Ref<mast::Variable>>> handleField(const goast::Node& field);
  Handled<std::vector<mast::Ref<mast::Variable>>> handleParameter(const goast::Node& field);
  mast::location::CompactFileRange location(const goast::Node* node);

  /// The arguments of a call of a variadic function (`signature`): the fixed ones,
  /// then nil for no variadic argument, a slice spread with "..." as it is, or the
  /// variadic ones in one slice literal.
  Handled<std::vector<mast::Ref<mast::Expression>>> boxParametersForVariadic(
      const goast::TypeRecord& signature, const goast::Node& call,
      const std::vector<mast::Ref<mast::Expression>>& arguments);

  // Statements and expressions (statements.cpp, control_statements.cpp, range.cpp,
  // expressions.cpp, calls.cpp, selectors.cpp).
  Handled<std::vector<mast::Ref<mast::Statement>>> handleStatement(const goast::Node* stmt);
  Handled<mast::Ref<mast::StatementBlock>> handleStatementBlock(const goast::Node& block);
  Handled<mast::Ref<mast::Expression>> handleExpression(const goast::Node* expr);
  Handled<mast::Ref<mast::Expression>> handleCallExpression(const goast::Node& call);
  /// Whether the map of an index expression holds its key ("exists-key").
  Handled<mast::Ref<mast::Expression>> handleExistsIndexExpression(const goast::Node& index);
  Handled<mast::Ref<mast::Function>> handleFunctionLiteral(const goast::Node& literal);

  /// A unary expression of `op` on `x` with a range.
  static mast::Ref<mast::ExpressionUnary> unary(std::string op, const mast::Ref<mast::Expression>& x,
                                                const mast::location::CompactFileRange& range);
  /// An assignment "=" of `value` to `target`, without range.
  static mast::Ref<mast::ExpressionBinary> assignment(const mast::Ref<mast::Expression>& target,
                                                      const mast::Ref<mast::Expression>& value);

  /// The package prefix of symbol paths: the import path, or the package name for ".".
  std::string packagePrefix() const;
  /// The prefix, "/" and the name; the name alone when the prefix is empty.
  std::string qualified(std::string_view name) const;
  /// The result file of a path below the data offset path, made when new.
  std::shared_ptr<model::AnalyzeFileWithSymbols> resultFile(ResultFiles& files, const std::string& path);
  void recordFunctionErrors(const fileDeclaration& file, const functionDeclaration& fd, const ProblemsResult& result,
                            std::vector<Error>& problems);
  /// Enters a declaration into the global level and the declaration order; a name
  /// already there is reported instead of entered.
  Error addGlobal(const std::string& name, const mast::Ref<mast::Declaration>& declaration, const goast::Node& source);
  /// A file name with the data offset path cut from its front where it begins so.
  std::string belowDataOffset(const std::string& name) const;
  /// The structural dump of a Go node, for error data.
  std::string readable(const goast::Node& node) const;
  /// An internal error around a named error with the dump of a Go node as data.
  Error nodeError(const Error& named, const goast::Node& node) const;
  /// The type facts of the current package.
  const goast::TypeTables* types() const;
  /// The type checker's type of an expression, for an identifier without one the
  /// type of its object; null when it has none.
  const goast::TypeRecord* typeOf(const goast::Node& expr) const;
  /// Whether a conversion call turns an integer of at most 32 bits (a rune, a byte)
  /// into a string, which Go does as the code point's UTF-8 form.
  bool isRuneToString(const goast::Node& call, const goast::Node& argument) const;
  /// Whether an identifier names Go's predeclared object of its name (`true`, `nil`,
  /// `len`, `int`): the object the type checker resolved has no package. Without
  /// type facts the name alone decides.
  bool isPredeclared(const goast::Node& ident) const;
  /// The symbol path of a Go named type (of its generic origin for an instance).
  std::string qualifiedTypeName(const goast::TypeRecord& named) const;

 private:
  struct BodyWorker;
  /// A body worker: reads the translation's tables, translates in its own scope and,
  /// unless `addsFiles`, only names files the package's file set holds already.
  Transpiler(const Transpiler& translation, mast::Scope& scope, bool addsFiles);
  void translateFileBodies(bodyJob& job);
  /// The translation whose tables (symbols, embedded fields) a worker reads.
  const Transpiler& shared() const { return shared_ != nullptr ? *shared_ : *this; }
  const Transpiler* shared_ = nullptr;
  mast::Scope* scope_ = nullptr;
  bool addsFiles_ = true;
  // The file-set index of the file name `location` saw last.
  struct LocationFile {
    const mast::location::FileSet* set = nullptr;
    std::string name, inSet;  // as the file calls it, as the set does
    Int index = 0;
  };
  LocationFile locationFiles_;

  /// The names declared inside the function being translated, innermost block last:
  /// they hide package-level variables of the same name.
  std::vector<std::set<std::string>> locals_;
  /// The Go function declaration whose body is translated now.
  const goast::Node* currentDeclaration_ = nullptr;
  /// How deeply the handlers of statements, expressions and types nest now; Go
  /// allows trees deeper than the model's walks take, and the stack would not.
  int nesting_ = 0;
  struct Nesting {
    explicit Nesting(Transpiler& t) : t_(t) { ++t_.nesting_; }
    ~Nesting() { --t_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    /// The error of a tree nested too deeply, or null.
    Error TooDeep(const goast::Node& node) const;

   private:
    Transpiler& t_;
  };
  Handled<std::vector<mast::Ref<mast::Statement>>> dispatchStatement(const goast::Node& stmt);
  Handled<mast::Ref<mast::Expression>> dispatchExpression(const goast::Node& expr);
  Handled<mast::Ref<mast::Type>> dispatchType(const goast::Node& expr);
  bool isLocal(const std::string& name) const;
  void declareLocal(const std::string& name);
  /// Opens a block of local names for the lifetime of the returned guard.
  struct LocalBlock {
    explicit LocalBlock(Transpiler& t) : t_(t) { t_.locals_.emplace_back(); }
    ~LocalBlock() { t_.locals_.pop_back(); }
    LocalBlock(const LocalBlock&) = delete;
    LocalBlock& operator=(const LocalBlock&) = delete;

   private:
    Transpiler& t_;
  };

  Handled<std::vector<mast::Ref<mast::Statement>>> handleAssignStatement(const goast::Node& stmt);
  /// The values that one right-hand side gives several targets: a call's results, or
  /// a map lookup and its "exists-key"; none for other values.
  Handled<std::vector<mast::Ref<mast::Expression>>> preparedValues(const goast::Node& value, std::size_t targets);
  Handled<std::vector<mast::Ref<mast::Statement>>> handleDeclStatement(const goast::Node& stmt);
  /// Renames the names of a declaration that its block holds already (or that stand
  /// twice, as "_" may) to fresh temporaries, declares the names as locals, and gives
  /// the assignments of the temporaries to the reused variables.
  Handled<std::vector<mast::Ref<mast::Statement>>> renameRedeclared(std::vector<std::string>& names);
  Handled<mast::Ref<mast::Statement>> handleIncDecStatement(const goast::Node& stmt);
  Handled<mast::Ref<mast::Statement>> handleExpressionStatement(const goast::Node& stmt);
  Handled<mast::Ref<mast::Statement>> handleStatementBranch(const goast::Node& stmt);
  Handled<mast::Ref<mast::Statement>> handleStatementReturn(const goast::Node& stmt);
  Handled<mast::Ref<mast::Statement>> handleStatementIf(const goast::Node& stmt);
  Handled<mast::Ref<mast::Statement>> handleStatementFor(const goast::Node& stmt);
  Handled<mast::Ref<mast::Statement>> handleStatementSwitch(const goast::Node& stmt);
  Handled<mast::Ref<mast::Statement>> handleStatementRange(const goast::Node& stmt);
  /// A key or value of a range statement: a new identifier for a name that `:=`
  /// defines, else the translated expression.
  Handled<mast::Ref<mast::Expression>> definedOrHandled(const goast::Node* node, std::string_view tok);
  Handled<mast::Ref<mast::Expression>> handleBasicLiteral(const goast::Node& lit);
  Handled<mast::Ref<mast::Expression>> handleIdentifier(const goast::Node& ident);
  Handled<mast::Ref<mast::Expression>> handleBinaryExpression(const goast::Node& expr);
  Handled<mast::Ref<mast::Expression>> handleUnaryExpression(const goast::Node& expr);
  Handled<mast::Ref<mast::Expression>> handleIndexExpression(const goast::Node& expr);
  Handled<mast::Ref<mast::Expression>> handleKeyValueExpression(const goast::Node& expr);
  Handled<mast::Ref<mast::Expression>> handleSliceExpression(const goast::Node& expr);
  Handled<mast::Ref<mast::Expression>> handleCompositeLiteral(const goast::Node& expr);
  /// The selector case: a field, method or package member, with promoted members
  /// spelled out through their embedded fields.
  Handled<mast::Ref<mast::Expression>> handleSelectorExpression(const goast::Node& expr);
  /// The model type of the Go named type of an expression; none for unnamed types.
  Handled<mast::Ref<mast::Type>> lookupTypeForSelectExpression(const goast::Node& expr);
  /// The selection of `Sel` on `operand` of structure `s`, through embedded fields
  /// breadth first.
  Handled<mast::Ref<mast::Expression>> desugarStructMemberAccess(const mast::Ref<mast::TypeStruct>& s,
                                                                 const mast::Ref<mast::Expression>& operand,
                                                                 const goast::Node& selector);
  /// The callee of a call whose function is an identifier (builtins, conversions,
  /// functions); `done` tells that the result is the whole call.
  Handled<mast::Ref<mast::Expression>> handleIdentifierCall(const goast::Node& call, const goast::Node& ident,
                                                            bool& done);
  Handled<mast::Ref<mast::Expression>> handleSelectorCallee(const goast::Node& call, const goast::Node& sel,
                                                            bool& done);
  /// Declares the names of a function literal's or declaration's field lists as locals.
  void declareFieldNames(const goast::Node* fieldList);
  mast::Ref<mast::Expression> widenNarrowShift(const goast::Node& expr, const mast::Ref<mast::ExpressionBinary>& shift,
                                               const goast::TypeRecord* leftType);
  Handled<mast::Ref<mast::Type>> handleIdentifierType(const goast::Node& ident);
  Handled<mast::Ref<mast::Type>> handleSelectorType(const goast::Node& sel);
  Handled<mast::Ref<mast::Type>> handleArrayType(const goast::Node& array);
};

struct NewTranspilerResult {
  std::shared_ptr<symbol::Transpiler> Transpiler;
  Error Err;
};

/// A translator over the context; Go has no overloading, so scope levels keep no
/// overload tables.
NewTranspilerResult newTranspiler(const TranspilationContext& context, TranspilerMode mode);

/// The assignment (`=`) or declaration (`:=`) of one name that a range loop makes
/// for its key or value; any other token is `ErrUnknownKind`.
std::pair<mast::Ref<mast::Statement>, Error> assignOrDefineIdentifier(std::string_view tok, const std::string& name,
                                                                      const mast::Ref<mast::Expression>& value);

/// Go allows any number of blank receivers, parameters and results, a function's
/// scope one name once: every blank after the first becomes "_kelvatrixT" and the
/// smallest number that no other name of the function takes. Nothing refers to a blank.
void renameRepeatedBlanks(mast::Function& f);

/// Whether a Go name is exported: its first character is an upper-case letter.
bool isExported(std::string_view name);

/// The range of a Go node in its file: start as the file gives it, end column minus
/// one (inclusive); none when the node has no position.
std::optional<mast::location::FileRange> convertGoASTRange(const goast::File& file, const goast::Node* node);

}  // namespace kelvatrix::language::golang::symbol
