#pragma once
// `Transpiler`: the bookkeeping that the Go and Java front ends share while they
// translate a project: declarations with their order, files and parents, loaded
// dependencies, per-file problem stores and taint marks.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/transpilation.h"
#include "model/analysis.h"
#include "model/ast/dependency.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "reflect/any.h"

namespace kelvatrix::language {

/// Flags of a translation.
enum TranspilerMode : Int {
  TranspilerModeDefault = 0,
  /// Stubs are generated: nothing counts as tainted.
  TranspilerModeStubbing = 2,
  TranspilerModeTypeCheckDisabled = 4,
};
inline bool IsStubbing(TranspilerMode m) { return (m & TranspilerModeStubbing) != 0; }
inline bool IsTypeCheckDisabled(TranspilerMode m) { return (m & TranspilerModeTypeCheckDisabled) != 0; }

/// The problem store of one file: analysis-result problems in order, source-code
/// problems by fingerprint (a problem found twice is kept once).
class Context {
 public:
  std::shared_ptr<model::AnalyzeFile> AnalyzeFile;
  std::vector<std::shared_ptr<model::AnalyzeProblem>> ProblemsAnalysisResult;
  std::map<std::string, std::shared_ptr<model::AnalyzeProblem>> ProblemsSourceCode;

  /// Stores the error as an analysis problem of the file and returns it, to be the
  /// reason of a taint.
  Error AddProblem(const Error& err);
  void AddProblems(const std::vector<Error>& errs);
};

/// A problem store for a file.
std::shared_ptr<Context> NewContext(std::shared_ptr<model::AnalyzeFile> analyzeFile);

/// A translated function and its analysis symbol.
struct TranspiledSymbol {
  model::ast::Ref<model::ast::Function> Function;
  std::shared_ptr<model::AnalyzeSymbol> Symbol;
};

/// The state of one translation of one project (or of one dependency's stubs).
class Transpiler {
 public:
  language::TranspilationContext TranspilationContext;
  /// The absolute data path with "/" and the configured path offset.
  std::string DataOffsetPath;
  TranspilerMode Mode = TranspilerModeDefault;
  /// Each declaration's source declaration in the front end's own terms.
  NodeMap<reflect::Any> Declarations;
  /// Each declaration's sequence number from 1, in the order they were added.
  NodeMap<uint64_t> DeclarationLocations;
  NodeSet DeclarationsToResolve;
  /// By dependency key (cleaned name, "@", version).
  std::map<std::string, model::ast::DependencyPtr> Dependencies;
  NodeMap<std::shared_ptr<model::AnalyzeFile>> FileOfDeclaration;
  /// The enclosing declaration (a class for its members).
  NodeMap<model::ast::Ref<model::ast::Declaration>> Parents;
  NodeSet Tainted;
  std::set<std::shared_ptr<model::AnalyzeFile>> TaintedFiles;
  /// The translated functions that are symbols, in the order they were added.
  std::vector<TranspiledSymbol> Symbols;
  std::map<std::shared_ptr<model::AnalyzeFile>, std::shared_ptr<language::Context>> Contexts;
  model::ast::Scope Scope = model::ast::Scope::NewScope();
  std::vector<std::vector<model::ast::Ref<model::ast::TypeGenericParameter>>> TypeParameters;

  /// Gives the declaration the next sequence number (once) and records its source.
  void AddDeclaration(const model::ast::Ref<model::ast::Declaration>& declaration, reflect::Any source = {});

  struct AddDependenciesResult {
    std::vector<model::ast::DependencyPtr> Added;
    Error Err;
  };
  /// Records dependencies not seen before (by key) and hands those to the scope.
  AddDependenciesResult AddDependencies(const std::vector<model::ast::DependencyPtr>& dependencies);

  /// The filtered paths below the data offset path, or that path alone.
  std::vector<std::string> FilteredPaths() const;

  /// Marks a node; a reason of error level or worse also marks the declaration's
  /// file; a composed declaration passes the mark to its members.
  void Taint(const model::ast::Ref<model::ast::Node>& node, const Error& reason);
  bool IsTaintedNode(const model::ast::Ref<model::ast::Node>& node) const;
  bool IsTaintedFile(const std::shared_ptr<model::AnalyzeFile>& file) const;
  /// The problem store of the declaration's file (made on first use); null when the
  /// declaration's file is unknown.
  std::shared_ptr<language::Context> ContextOfDeclaration(const model::ast::Ref<model::ast::Node>& declaration);
  /// The problem store of a file, made on first use.
  std::shared_ptr<language::Context> ContextOfFile(const std::shared_ptr<model::AnalyzeFile>& file);

  void PushTypeParameters(std::vector<model::ast::Ref<model::ast::TypeGenericParameter>> parameters);
  /// An empty stack is a programming error.
  void PopTypeParameters();
  bool HasTypeParameters() const { return !TypeParameters.empty(); }

  /// Every problem: per file in file order its source-code problems, then its
  /// analysis-result problems; then the scope's rule violations.
  std::vector<Error> Problems() const;
  /// Drops analysis problems below error level whose file the filter excludes.
  std::pair<std::vector<Error>, Error> FilterProblems(const model::Filter* filter, const std::vector<Error>& errs) const;
  /// Drops tainted declarations from the packages and tainted members from the
  /// classes inside them.
  Error RemoveTaintedDeclarations(model::ast::SymbolTable& packages) const;
};

struct NewTranspilerResult {
  std::shared_ptr<language::Transpiler> Transpiler;
  Error Err;
};

/// A translator state over the context's workspace; its scope has a dependency level
/// (0) and a global level (1).
NewTranspilerResult NewTranspiler(language::TranspilationContext transpilationContext, TranspilerMode mode,
                                  bool storeOverloadedFunctions);

}  // namespace kelvatrix::language
