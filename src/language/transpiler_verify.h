#pragma once
// The end of a translation: tainted declarations removed, every declaration verified
// (what fails becomes "unsupported"), the project saved as a dependency record and
// the functions to analyse collected; and the finishing of one translated function.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/transpiler.h"
#include "model/ast/location/location.h"
#include "model/result.h"

namespace kelvatrix::language {

/// A language's own check of a composed declaration (class, package, alias): a
/// problem or nothing.
using VisitFunction = std::function<Error(model::ast::Scope& scope, const model::ast::Ref<model::ast::Declaration>&)>;

using FileMap = std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>>;

struct VerifyAndCollectSymbolsResult {
  FileMap Files;
  Error Err;
};

/// Removes tainted declarations and verifies the rest (not for signatures only);
/// with `collectSymbols` also saves the project's dependency record and fills each
/// file record with its symbols and coverable lines. `verifyWorkers` as for
/// `verifyDeclarations`.
VerifyAndCollectSymbolsResult VerifyAndCollectSymbols(Transpiler& t, FileMap rawFiles,
                                                      const std::string& projectDependencyName,
                                                      const model::language::Language& language,
                                                      model::ast::SymbolTable& packages,
                                                      const VisitFunction& languageVerifier, bool collectSymbols,
                                                      std::size_t verifyWorkers = 1);

/// Verifies every declaration of the packages in their scope; failures become
/// problems of the declaration's file and unsupported nodes, those of the walk itself too.
/// With more than one worker the declarations are checked side by side, each worker
/// in a clone of the scope, for a language whose checks read nothing that another
/// declaration's check writes; what they give is recorded in declaration order.
Error verifyDeclarations(Transpiler& t, model::ast::SymbolTable& packages, const VisitFunction& languageVerifier,
                         std::size_t workers = 1);

/// Replaces the executable parts of a declaration by unsupported nodes.
void markDeclarationAsUnsupported(const model::ast::Ref<model::ast::Node>& declaration);

/// The per-line ranges restricted to the lines of the symbols' functions (implicit
/// functions add none).
std::vector<model::ast::location::Range> CoverableLines(
    std::vector<model::ast::location::Range> lines, const std::vector<std::shared_ptr<model::AnalyzeSymbol>>& symbols);

/// Deletes the files that the filter excludes.
Error RemoveFilesOutsideFilter(const model::Filter* filter, FileMap& files);

struct OptimizeAndVerifyResult {
  /// The folded function; null when folding changed nothing or the result failed
  /// verification with a problem.
  model::ast::Ref<model::ast::Function> Function;
  std::vector<Error> Problems;
  Error Err;
};

/// Folds constants in the function, verifies the folded tree and reports code that
/// cannot be reached.
OptimizeAndVerifyResult OptimizeAndVerify(model::ast::Scope& scope, const model::ast::Ref<model::ast::Function>& function);

}  // namespace kelvatrix::language
