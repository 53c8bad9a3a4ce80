/*
 * Finishes a translation: checks declarations in place, so that a failure leaves a problem and an
 * unsupported node or body instead of ending the run, then saves the project's dependency record
 * and gathers symbols with their coverable lines. VerifyAndCollectSymbols drives this and verifies
 * before it saves, so the record is built from packages whose failing parts are already replaced.
 * verifyDeclarations works directly in the transpiler's scope or, through verifySideBySide, in
 * clones of it; both ways lead to verifyDeclaration. Scope levels are shared state and are brought
 * back to the entry level, also when an exception passes through. OptimizeAndVerify stands apart
 * and finishes one function.
 */
#include "language/transpiler_verify.h"

#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>

#include "bytesutil/lines.h"
#include "log/log.h"
#include "model/analyze_context.h"
#include "model/ast/expression_type_memo.h"
#include "model/ast/flow/control_flow_graph.h"
#include "model/ast/optimize.h"
#include "model/ast/type_resolve.h"
#include "model/ast/walk_verify.h"
#include "model/config/errors.h"
#include "model/coverage/coverage.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "task/large_stack_workers.h"

namespace kelvatrix::language {

using model::ast::As;
using model::ast::Declaration;
using model::ast::Family;
using model::ast::Function;
using model::ast::MakeNode;
using model::ast::Node;
using model::ast::Ref;
using model::ast::location::Range;

namespace {

Ref<model::ast::StatementBlock> UnsupportedBlock() {
  auto block = MakeNode<model::ast::StatementBlock>();
  block->List = std::vector<Ref<model::ast::Statement>>{MakeNode<model::ast::Unsupported>()};
  return block;
}

void MarkMembersUnsupported(Node& composed) {
  composed.IterateDeclarations([](const Ref<Declaration>& member) { markDeclarationAsUnsupported(member); });
}

// Tells a finding about the analysed code from an internal failure. A null error gives false,
// since the cast of a null pointer is null.
bool IsProblem(const Error& err) { return dynamic_cast<const Problem*>(err.get()) != nullptr; }

// What is derived from one source file's text, kept per path so that the file is read once however
// many symbols it has.
struct FileLines {
  std::shared_ptr<std::vector<Uint>> lengths;  // shared by the file's functions
  std::vector<Range> ranges;
};

}  // namespace

void markDeclarationAsUnsupported(const Ref<Node>& declaration) {
  if (!declaration) return;
  if (auto d = As<model::ast::StatementDeclaration>(declaration)) {
    std::vector<Ref<model::ast::Expression>> values;
    if (d->Value) {
      // One unsupported node per value, so the declaration keeps its number of values; a
      // declaration without a value list stays without one.
      for (std::size_t i = 0; i < d->Value->size(); ++i) values.push_back(MakeNode<model::ast::Unsupported>());
    }
    if (d->Value) d->Value = std::move(values);
  } else if (auto f = As<Function>(declaration)) {
    // Set even where the function had no body, so a refused function has a block with exactly one
    // statement.
    f->Body = UnsupportedBlock();
  } else if (auto v = As<model::ast::Variable>(declaration)) {
    v->DefaultValue = MakeNode<model::ast::Unsupported>();
  }
}

namespace {

// The check of one declaration and what it holds: each problem goes to `record`;
// what fails is replaced or refused in place.
void verifyDeclaration(model::ast::Scope& scope, model::ast::ExpressionTypeMemo& types, const Ref<Declaration>& declaration,
                       const VisitFunction& languageVerifier, const std::function<void(const Error&)>& record) {
  auto verifyComposed = [&](Node& n) {
    if (!languageVerifier || !n.IsFamily(Family::DeclarationComposed)) return;
    if (Error problem = languageVerifier(scope, As<Declaration>(n))) {
      record(problem);
      MarkMembersUnsupported(n);
    }
    // Cleared whether or not the language's check refused: it receives the scope and the
    // declaration open to change, so remembered types may no longer hold.
    types.Clear();
  };
  // The check of one node; gives its replacement, if any.
  auto check = [&](Node& n) -> Ref<Node> {
    types.BeforeOperation(scope, n);
    Error problem = n.Verify(scope);
    // Told of the end before the outcome is looked at, so a failed Verify closes its
    // BeforeOperation too.
    types.AfterOperation(n);
    if (problem) {
      // What replaces or refuses the node changes the types of those above it.
      types.Clear();
      record(problem);
      // Comes before the test of families, so a function stays in the tree and loses only its
      // body. Null here means that the node keeps its place.
      if (auto f = As<Function>(n)) {
        f->Body = UnsupportedBlock();
        return nullptr;
      }
      // A variable stands in lists of declarations (fields, parameters), which
      // take no unsupported node in its place.
      if (auto v = As<model::ast::Variable>(n)) {
        markDeclarationAsUnsupported(v);
        return nullptr;
      }
      if (n.IsFamily(Family::Expression) || n.IsFamily(Family::Statement)) {
        auto unsupported = MakeNode<model::ast::Unsupported>();
        unsupported->SetCompactFileRange(n.EmbeddedCompactFileRange());
        return unsupported;
      }
      if (!n.IsFamily(Family::DeclarationComposed)) return nullptr;
      // A declaration refused already (a superclass that does not resolve) is
      // not handed to the language's check, which would meet the same fault.
      MarkMembersUnsupported(n);
      return nullptr;
    }
    verifyComposed(n);
    return nullptr;
  };
  // The declaration itself cannot be replaced; its children can.
  check(*declaration);
  // A walk that fails (a scope hook that meets a broken tree) is a problem of
  // the declaration's file: the function it failed in loses its body and the
  // walk starts over; failing again in the same place, or outside any function,
  // the declaration's members lose theirs.
  int64_t level = scope.CurrentScopeLevel();
  Function* failedIn = nullptr;
  for (;;) {
    // Starts as the declaration itself if that is a function, otherwise as null, because the
    // walk's callback is what notices functions further down.
    Function* entered = As<Function>(declaration).get();
    Error err = declaration->Swap(&scope, false, [&](model::ast::Scope*, Node& child) -> model::ast::SwapAnswer {
      // Remembers the function entered last; a failure of the walk is laid on it.
      if (child.KindOf() == model::ast::NodeKind::Function) entered = static_cast<Function*>(&child);
      return {check(child), nullptr};
    });
    if (!err) break;
    // Needed before another round, which must start at the same level, and before leaving, since
    // the caller goes on with this scope.
    scope.PopToScopeLevel(level);
    record(err);
    if (entered == nullptr || entered == failedIn) {
      if (declaration->IsFamily(Family::DeclarationComposed)) MarkMembersUnsupported(*declaration);
      break;
    }
    entered->Body = UnsupportedBlock();
    // The next round walks the whole declaration again, so nodes before the failure are checked
    // twice. If the walk now fails in another function, that one loses its body too; the same one
    // again ends the loop.
    failedIn = entered;
  }
}

// What checking one declaration on a worker gave, recorded afterwards in order.
struct DeclarationCheck {
  std::vector<Error> Problems;
  std::vector<Error> Violations;
  std::exception_ptr Crash;
};

// Number of neighbouring declarations that a worker takes at once with one clone. It changes how
// the work is split, not the order of the results, which are stored by declaration index.
constexpr std::size_t kDeclarationsPerPiece = 64;

// Checks the declarations side by side, each worker in a clone of `scope` (which
// stays as it is); their problems and the scope's violations are handed over in
// declaration order, and the first crash in that order ends the check, as one thread
// would have met it.
void verifySideBySide(Transpiler& t, model::ast::Scope& scope, const std::vector<Ref<Declaration>>& declarations,
                      const VisitFunction& languageVerifier, std::size_t workers) {
  // Sized before the workers start and never resized, so each worker can write the slots of its
  // own piece without the lock.
  std::vector<DeclarationCheck> checks(declarations.size());
  std::mutex mu;
  // Clones that finished a piece and can serve the next one; `mu` guards this list.
  std::vector<std::unique_ptr<model::ast::Scope>> idle;
  // Rounded up: 300 declarations give (300 + 63) / 64 = 5 pieces, the last one covering indexes
  // 256 to 299.
  const std::size_t pieces = (declarations.size() + kDeclarationsPerPiece - 1) / kDeclarationsPerPiece;
  task::ForEachOnLargeStacks(pieces, workers, [&](std::size_t piece) {
    std::unique_ptr<model::ast::Scope> own;
    {
      std::lock_guard lock(mu);
      if (!idle.empty()) {
        own = std::move(idle.back());
        idle.pop_back();
      }
    }
    // Cloned outside the lock, so several workers may read `scope` at once; nothing may change it
    // until they are done.
    if (!own) own = std::make_unique<model::ast::Scope>(scope.Clone());
    const int64_t level = own->CurrentScopeLevel();
    const std::size_t end = std::min(declarations.size(), (piece + 1) * kDeclarationsPerPiece);
    for (std::size_t i = piece * kDeclarationsPerPiece; i < end; ++i) {
      DeclarationCheck& check = checks[i];
      auto& violations = own->Violations;
      const std::size_t before = violations.size();
      try {
        // A new memo for each declaration, so no remembered type passes from one declaration to
        // another through a reused clone.
        model::ast::ExpressionTypeMemo types;
        verifyDeclaration(*own, types, declarations[i], languageVerifier,
                          [&](const Error& problem) { check.Problems.push_back(problem); });
      } catch (...) {
        check.Crash = std::current_exception();
      }
      // Cuts out this declaration's share: with 2 violations before and 5 after, entries 2 to 4
      // are copied and the clone is cut back to 2, ready for the next declaration.
      check.Violations.assign(violations.begin() + static_cast<std::ptrdiff_t>(before), violations.end());
      violations.resize(before);
      if (check.Crash) {
        // Whatever the crash left in the clone is not used again.
        own.reset();
        // The rest of the piece stays unchecked. Those declarations come after the crash in order,
        // and the loop that hands over the results stops before them.
        return;
      }
      own->PopToScopeLevel(level);
    }
    std::lock_guard lock(mu);
    idle.push_back(std::move(own));
  });
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    auto context = t.ContextOfDeclaration(declarations[i]);
    for (const Error& problem : checks[i].Problems) {
      if (context) context->AddProblem(problem);
    }
    scope.Violations.insert(scope.Violations.end(), checks[i].Violations.begin(), checks[i].Violations.end());
    // Thrown only after this declaration's problems and violations are handed over, so what was
    // found before the crash is kept.
    if (checks[i].Crash) std::rethrow_exception(checks[i].Crash);
  }
}

}  // namespace

Error verifyDeclarations(Transpiler& t, model::ast::SymbolTable& packages, const VisitFunction& languageVerifier,
                         std::size_t workers) {
  model::ast::Scope& scope = t.Scope;
  // Taken before the push, so restoring removes the level of all packages and, after an exception,
  // that of the current package as well.
  int64_t entry = scope.CurrentScopeLevel();
  scope.Push();
  scope.AddDeclarations(packages);
  auto restore = [&] { scope.PopToScopeLevel(entry); };
  model::ast::ExpressionTypeMemo types;

  const auto& bodies = t.TranspilationContext.transpileBodiesForFiles;
  try {
    for (auto& [path, package] : packages) {
      if (!package || !package->Declarations || package->Declarations->empty()) continue;
      scope.Push();
      std::vector<Ref<Declaration>> checked;
      for (const auto& declaration : *package->Declarations) {
        if (!declaration) continue;
        // Without a set of files every declaration is checked; with one, only those whose file is
        // in it.
        if (bodies.has_value()) {
          auto it = t.FileOfDeclaration.find(declaration);
          std::string file = it != t.FileOfDeclaration.end() && it->second && it->second->File
                                 ? it->second->File->Path
                                 : std::string();
          if (!bodies->count(file)) {
            (void)t.ContextOfDeclaration(declaration);
            continue;
          }
        }
        if (workers > 1) {
          checked.push_back(declaration);
          continue;
        }
        auto context = t.ContextOfDeclaration(declaration);
        verifyDeclaration(scope, types, declaration, languageVerifier, [&](const Error& problem) {
          if (context) context->AddProblem(problem);
        });
      }
      // Runs while the package's own level is still open, so the clones start from the same scope
      // that a single thread would use.
      if (!checked.empty()) verifySideBySide(t, scope, checked, languageVerifier, workers);
      scope.Pop();
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return nullptr;
}

std::vector<Range> CoverableLines(std::vector<Range> lines,
                                  const std::vector<std::shared_ptr<model::AnalyzeSymbol>>& symbols) {
  std::vector<Range> ranges;
  for (const auto& s : symbols) {
    if (!s || !s->Symbol || !s->Symbol->CoverageStructure) continue;
    if (s->Symbol->Function && s->Symbol->Function->Modifier.Has(model::ast::ModifierImplicit)) continue;
    ranges.push_back(s->Symbol->CoverageStructure->Location);
  }
  // The walk below passes over the ranges once and relies on them being in line order, whereas
  // symbols may come in any order.
  model::coverage::MergeRanges(ranges);
  std::size_t i = 0, r = 0;
  while (i < lines.size() && r < ranges.size()) {
    // Index i is line i + 1. With 15 lines and ranges 3-5 and 8-12, indexes 0 and 1 are blanked, 2
    // jumps to 5, 5 and 6 are blanked, 7 jumps to 12, and the last loop blanks 12 to 14.
    if (static_cast<int64_t>(i) >= ranges[r].Start.Line - 1) {
      // The maximum keeps i from moving back. A range ending beyond the text puts i past the end,
      // which stops both loops.
      i = static_cast<std::size_t>(std::max<int64_t>(ranges[r].End.Line, static_cast<int64_t>(i)));
      ++r;
    } else {
      lines[i] = Range{};
      ++i;
    }
  }
  for (; i < lines.size(); ++i) lines[i] = Range{};
  return lines;
}

Error RemoveFilesOutsideFilter(const model::Filter* filter, FileMap& files) {
  for (auto it = files.begin(); it != files.end();) {
    auto [match, err] = model::Filter::Match(filter, it->first, nullptr);
    if (err) return err;
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
    it = match ? std::next(it) : files.erase(it);
  }
  return nullptr;
}

// The map is taken by value but its records are shared pointers, so symbols and coverage also
// appear in the caller's records. On an error the returned map is empty.
VerifyAndCollectSymbolsResult VerifyAndCollectSymbols(Transpiler& t, FileMap rawFiles,
                                                      const std::string& projectDependencyName,
                                                      const model::language::Language& language,
                                                      model::ast::SymbolTable& packages,
                                                      const VisitFunction& languageVerifier, bool collectSymbols,
                                                      std::size_t verifyWorkers) {
  const bool signaturesOnly = t.TranspilationContext.IsSignaturesOnly();
  const auto& analyzeContext = *t.TranspilationContext.AnalyzeContext;
  if (!signaturesOnly) {
    log::Debug("Verifying declarations and remove tainted declarations");
    if (Error e = t.RemoveTaintedDeclarations(packages)) return {{}, e};
    if (Error e = verifyDeclarations(t, packages, languageVerifier, verifyWorkers)) return {{}, e};
  }
  if (!collectSymbols) return {std::move(rawFiles), nullptr};

  // The version differs between the two modes, so a reference to a record of signatures is not
  // mistaken for one to a full translation.
  auto dependency = model::ast::NewDependency(projectDependencyName, signaturesOnly ? "@signature" : "@dev", language);
  dependency->SetPackages(packages);
  std::vector<model::ast::DependencyPtr> all;
  for (const auto& [key, d] : t.Dependencies) all.push_back(d);
  dependency->SetDependencies(all);
  // Saved before the filter is applied: the record covers the whole project, while the filter
  // narrows only what is analysed.
  if (Error e = dependency->Save(analyzeContext.Workspace->CachePath)) return {{}, e};

  const model::Filter* filter = analyzeContext.Filter.get();
  if (Error e = RemoveFilesOutsideFilter(filter, rawFiles)) return {{}, e};

  log::Debug("Complete and collect all symbols that can be analyzed");
  std::map<std::string, FileLines> lines;
  std::map<std::string, std::vector<std::shared_ptr<model::AnalyzeSymbol>>> collected;
  for (const auto& [function, analyzeSymbol] : t.Symbols) {
    if (!function || !analyzeSymbol || !analyzeSymbol->Symbol || !analyzeSymbol->File) continue;
    log::Debugf("Complete symbol %s", function->Name);
    const std::string& path = analyzeSymbol->File->Path;
    auto [fileMatch, fileErr] = model::Filter::Match(filter, path, nullptr);
    if (fileErr) return {{}, fileErr};
    if (!fileMatch) continue;
    auto [symbolMatch, symbolErr] = model::Filter::Match(filter, path, analyzeSymbol->Symbol.get());
    if (symbolErr) return {{}, symbolErr};
    if (!symbolMatch) continue;

    // The package names the project's dependency record, through which the engine
    // loads the project's packages.
    auto package = MakeNode<model::ast::Package>();
    package->Path = analyzeSymbol->File->Package;
    package->Dependencies = std::map<std::string, std::vector<std::string>>{
        {language.String(), {model::ast::DependencyReferenceName(dependency->Name, dependency->Version)}}};
    model::Symbol& symbol = *analyzeSymbol->Symbol;
    symbol.Packages = model::ast::SymbolTable{{package->Path, package}};

    if (!signaturesOnly) {
      if (t.IsTaintedNode(function)) continue;
      auto [isSymbol, err] = function->IsASymbol(t.Scope);
      if (err) return {{}, err};
      if (!isSymbol) {
        log::Debugf("Symbol %s should not have been marked as a symbol", function->Name);
        continue;
      }
      // A method that is not tainted itself is still left out when its parent is.
      auto parent = t.Parents.find(function);
      if (parent != t.Parents.end() && t.IsTaintedNode(parent->second)) continue;

      auto it = lines.find(path);
      if (it == lines.end()) {
        std::string absolute = t.DataOffsetPath + path;
        // Binary mode keeps line breaks as they are stored, so lengths and ranges are computed
        // from the file's real bytes.
        std::ifstream in(absolute, std::ios::binary);
        std::stringstream buffer;
        if (in) buffer << in.rdbuf();
        if (!in || in.bad()) {
          // A stream need not set errno when opening fails, so zero is reported as ENOENT.
          return {{}, NewInternalError(model::config::NewFileError("open", absolute, errno != 0 ? errno : ENOENT),
                                       reflect::Any(absolute))};
        }
        std::string text = buffer.str();
        FileLines fl;
        fl.lengths = std::make_shared<std::vector<Uint>>();
        for (uint64_t n : bytesutil::LineLengths(text)) fl.lengths->push_back(static_cast<Uint>(n));
        fl.ranges = model::coverage::Ranges(text);
        it = lines.emplace(path, std::move(fl)).first;
      }
      if (!symbol.CoverageStructure) symbol.CoverageStructure = std::make_shared<model::ast::location::Function>();
      symbol.CoverageStructure->Lines = it->second.lengths;
    }
    symbol.Function = function;
    auto file = rawFiles.find(path);
    if (file != rawFiles.end() && file->second) {
      file->second->Symbols.push_back(analyzeSymbol);
      // Only symbols that passed every check above get here, so the lines of skipped functions do
      // not count as coverable.
      collected[path].push_back(analyzeSymbol);
    }
  }

  if (!signaturesOnly) {
    for (auto& [path, record] : rawFiles) {
      if (!record || !record->File || !record->File->File) continue;
      auto it = lines.find(path);
      // A file without such a symbol was not read; it still gets a coverage record, with no ranges
      // and a count of 0.
      std::vector<Range> perLine = it != lines.end() ? it->second.ranges : std::vector<Range>{};
      auto coverable = CoverableLines(std::move(perLine), collected[path]);
      auto coverage = std::make_shared<model::ProjectFileCoverage>();
      for (const auto& r : coverable) {
        if (r.Start.Line != 0) ++coverage->Coverable;
      }
      coverage->CoverableLines = std::move(coverable);
      record->File->File->Coverage = coverage;
    }
  }
  return {std::move(rawFiles), nullptr};
}

OptimizeAndVerifyResult OptimizeAndVerify(model::ast::Scope& scope, const Ref<Function>& function) {
  int64_t entry = scope.CurrentScopeLevel();
  OptimizeAndVerifyResult result;
  // Has to run on every way out, so that the caller gets the scope back at the level it passed in.
  auto finish = [&] { model::ast::EnsureScopeLevel(scope, entry, reflect::Any(Ref<Node>(function)), true); };
  try {
    auto folding = model::ast::Optimize(&scope, function);
    // Moved out before the error is looked at, so problems found while folding are reported even
    // if folding then fails.
    result.Problems = std::move(folding.problems);
    if (folding.err) {
      result.Err = folding.err;
      finish();
      return result;
    }
    if (folding.node) {
      Error err = model::ast::WalkVerify(&scope, folding.node);
      // A problem is a finding about the code: it is reported and Function stays null. Any other
      // error means that folding produced an invalid tree, which is returned as Err.
      if (err && IsProblem(err)) {
        result.Problems.push_back(err);
        finish();
        return result;
      }
      if (err) {
        result.Err = NewCompoundError(ErrOptimizationCausedInvalidAST, reflect::Any(folding.node), err);
        finish();
        return result;
      }
      auto optimized = As<Function>(folding.node);
      if (!optimized) {
        result.Err = NewInternalError(ErrNotAFunction, reflect::Any(folding.node));
        finish();
        return result;
      }
      result.Function = optimized;
    }
    if (function->Body) {
      // Built from the function passed in, not from the folded one.
      auto graph = model::ast::flow::ConstructControlFlowGraph(scope, function->Body, nullptr,
                                                               model::ast::flow::StaticAnalysisMode);
      // Only logged, not returned: a missing graph costs the check for unreachable code, not the
      // folded function.
      if (graph.err) {
        log::Debugf("Construction of control flow graph unsuccessful for function %q", function->Name);
      }
      // One problem per function, however many unreachable parts the graph lists.
      if (!graph.unreachable.empty()) {
        auto problem = std::make_shared<Problem>();
        problem->Message = std::string(StaticProblemUnreachableCode);
        problem->Severity = ProblemSeverityCritical;
        problem->Category = ProblemCategoryAnalysisResultStatic;
        result.Problems.push_back(problem);
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return result;
}

}  // namespace kelvatrix::language
