/*
 * Keeps the state of one translation and answers questions about it. NewTranspiler resolves the
 * data path and sets up the scope; a front end then records declarations, dependencies, files and
 * problems. What AddProblem returns serves as the reason for Taint, which marks a node and, for a
 * severe reason, its file. Taint finds that file in FileOfDeclaration, so the entry must exist
 * before the node is tainted. Problems finally gathers the per-file stores in a stable order, and
 * RemoveTaintedDeclarations prunes the packages by the marks.
 */
#include "language/transpiler.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cache/cache_path.h"
#include "model/analyze_context.h"
#include "model/config/errors.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/workspace.h"

namespace kelvatrix::language {

using model::ast::As;
using model::ast::Declaration;
using model::ast::DeclarationComposed;
using model::ast::Node;
using model::ast::Ref;

Error Context::AddProblem(const Error& err) {
  std::shared_ptr<model::AnalyzeProblem> problem =
      AnalyzeFile ? model::AddFileOriginToError(*AnalyzeFile, err) : model::AddOriginToError(model::EmptyOrigin, err);
  if (problem->Category == ProblemCategoryAnalysisResultStatic ||
      problem->Category == ProblemCategoryAnalysisResultDynamic) {
    // Analysis results keep their order of arrival, and repeated ones stay.
    ProblemsAnalysisResult.push_back(problem);
  } else {
    // Assignment replaces an earlier problem with the same fingerprint, so the last one found is
    // kept.
    ProblemsSourceCode[problem->Fingerprint()] = problem;
  }
  return problem;
}

void Context::AddProblems(const std::vector<Error>& errs) {
  for (const auto& e : errs) AddProblem(e);
}

std::shared_ptr<Context> NewContext(std::shared_ptr<model::AnalyzeFile> analyzeFile) {
  auto c = std::make_shared<Context>();
  c->AnalyzeFile = std::move(analyzeFile);
  return c;
}

NewTranspilerResult NewTranspiler(language::TranspilationContext transpilationContext, TranspilerMode mode,
                                  bool storeOverloadedFunctions) {
  // AnalyzeContext, Workspace and Project must be set, as they are dereferenced here. The
  // reference points into the shared analyze context, so it stays valid after transpilationContext
  // is moved below.
  const auto& workspace = transpilationContext.AnalyzeContext->Workspace;
  std::string dataPath = workspace->Project->DataPath;
  // A relative path is taken from the current directory: "data" in "/home/u" becomes
  // "/home/u/data/", and an empty path becomes "/home/u/".
  if (dataPath.empty() || dataPath.front() != '/') {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) == nullptr) {
      return {nullptr, NewInternalError(model::config::NewFileError("getwd", dataPath, errno), reflect::Any(dataPath))};
    }
    dataPath = std::string(buffer) + "/" + dataPath;
  }
  dataPath = cache::CleanPath(dataPath);
  // The closing slash lets FilteredPaths append by plain concatenation; the check keeps a root of
  // "/" from becoming "//".
  if (dataPath.back() != '/') dataPath += "/";

  auto t = std::make_shared<Transpiler>();
  t->TranspilationContext = std::move(transpilationContext);
  t->Mode = mode;
  t->Scope = storeOverloadedFunctions ? model::ast::Scope::NewScopeWithOverloadedFunctions()
                                      : model::ast::Scope::NewScope();
  // Level 0 holds the dependencies, level 1 the project's globals.
  t->Scope.MarkDependency();
  // Each mark applies to the level on top at that moment, so the push has to stand between the
  // two.
  t->Scope.Push();
  t->Scope.MarkGlobal();
  t->DataOffsetPath = workspace->OffsetPath(dataPath);
  return {t, nullptr};
}

void Transpiler::AddDeclaration(const Ref<Declaration>& declaration, reflect::Any source) {
  Ref<Node> key = declaration;
  // The right side of the assignment is evaluated first, so size() does not count the new key yet:
  // the first declaration gets 1. Adding a declaration again keeps its number.
  if (!DeclarationLocations.count(key)) DeclarationLocations[key] = DeclarationLocations.size() + 1;
  // A nil source leaves an earlier one in place, while a later non-nil source replaces it.
  if (!source.IsNil()) Declarations[key] = std::move(source);
}

Transpiler::AddDependenciesResult Transpiler::AddDependencies(
    const std::vector<model::ast::DependencyPtr>& dependencies) {
  if (dependencies.empty()) return {};
  std::vector<model::ast::DependencyPtr> added;
  for (const auto& d : dependencies) {
    std::string key = model::ast::DependencyReferenceName(d->Name, d->Version);
    // The map is filled inside the loop, so a duplicate within the same call is skipped too and
    // the first one stays.
    if (Dependencies.count(key)) continue;
    Dependencies[key] = d;
    added.push_back(d);
  }
  if (Error e = Scope.AddDependencies(added)) return {{}, e};
  return {std::move(added), nullptr};
}

std::vector<std::string> Transpiler::FilteredPaths() const {
  const model::Filter* filter = TranspilationContext.AnalyzeContext->Filter.get();
  std::vector<std::string> paths = model::Filter::FilteredPaths(filter);
  // A filter that yields no paths falls back to the whole data path, as does a missing or empty
  // one. Otherwise "/tmp/" and "a/x.go" give "/tmp/a/x.go".
  if (model::Filter::Empty(filter) || paths.empty()) return {DataOffsetPath};
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const auto& p : paths) out.push_back(cache::CleanPath(DataOffsetPath + p));
  return out;
}

namespace {

// A reason of error level or worse (0 counts as worse) takes the whole file out.
bool shouldTaintFile(const Error& reason) {
  const auto* problem = dynamic_cast<const Problem*>(reason.get());
  // The cast gives null for a null reason or an error that is not a Problem; such a reason marks
  // the node but not its file.
  return problem != nullptr && problem->Severity <= ProblemSeverityError;
}

}  // namespace

void Transpiler::Taint(const Ref<Node>& node, const Error& reason) {
  if (!node) return;
  Tainted.insert(node);
  // A node may be tainted again: a warning first marks the node alone, and a later error adds the
  // file.
  if (shouldTaintFile(reason) && node->IsFamily(model::ast::Family::Declaration)) {
    auto it = FileOfDeclaration.find(node);
    if (it != FileOfDeclaration.end() && it->second) TaintedFiles.insert(it->second);
  }
  if (node->IsFamily(model::ast::Family::DeclarationComposed)) {
    // Members get the same reason, so a severe one also marks the files recorded for them, at any
    // depth of nesting.
    node->IterateDeclarations([&](const Ref<Declaration>& member) { Taint(member, reason); });
  }
}

bool Transpiler::IsTaintedNode(const Ref<Node>& node) const {
  // Marks are still stored while stubbing; they are just not reported.
  if (IsStubbing(Mode) || !node) return false;
  if (Tainted.count(node)) return true;
  if (!node->IsFamily(model::ast::Family::Declaration)) return false;
  auto it = FileOfDeclaration.find(node);
  // A declaration without a mark of its own still counts as tainted once another declaration has
  // tainted their common file.
  return it != FileOfDeclaration.end() && TaintedFiles.count(it->second) > 0;
}

bool Transpiler::IsTaintedFile(const std::shared_ptr<model::AnalyzeFile>& file) const {
  if (IsStubbing(Mode)) return false;
  return TaintedFiles.count(file) > 0;
}

std::shared_ptr<Context> Transpiler::ContextOfFile(const std::shared_ptr<model::AnalyzeFile>& file) {
  // operator[] leaves a null entry for a new file, which the next line fills through the
  // reference.
  auto& c = Contexts[file];
  if (!c) c = NewContext(file);
  return c;
}

std::shared_ptr<Context> Transpiler::ContextOfDeclaration(const Ref<Node>& declaration) {
  auto it = FileOfDeclaration.find(declaration);
  if (it == FileOfDeclaration.end() || !it->second) return nullptr;
  return ContextOfFile(it->second);
}

void Transpiler::PushTypeParameters(std::vector<Ref<model::ast::TypeGenericParameter>> parameters) {
  TypeParameters.push_back(std::move(parameters));
}

void Transpiler::PopTypeParameters() {
  // pop_back on an empty vector is undefined behaviour, so an unbalanced pop has to stop here.
  if (TypeParameters.empty()) PanicWith("cannot pop from empty stack");
  TypeParameters.pop_back();
}

std::vector<Error> Transpiler::Problems() const {
  std::vector<std::pair<std::shared_ptr<model::AnalyzeFile>, std::shared_ptr<Context>>> files(Contexts.begin(),
                                                                                              Contexts.end());
  // Contexts is ordered by pointer, which can differ between runs; sorting by file makes the
  // output repeatable.
  std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return model::CompareAnalyzeFile(a.first.get(), b.first.get()) < 0;
  });
  std::vector<Error> out;
  for (const auto& [file, context] : files) {
    for (const auto& [fingerprint, problem] : context->ProblemsSourceCode) out.push_back(problem);
    for (const auto& problem : context->ProblemsAnalysisResult) out.push_back(problem);
  }
  model::Origin origin;
  // The conditional yields a temporary shared_ptr, which the const reference keeps alive. Without
  // a project the violations get a default origin.
  const auto& workspace = TranspilationContext.AnalyzeContext ? TranspilationContext.AnalyzeContext->Workspace : nullptr;
  if (workspace && workspace->Project && workspace->Project->AnalyzeProject) {
    origin = workspace->Project->AnalyzeProject->Origin();
  }
  for (const auto& violation : Scope.Violations) out.push_back(model::AddOriginToError(origin, violation));
  return out;
}

std::pair<std::vector<Error>, Error> Transpiler::FilterProblems(const model::Filter* filter,
                                                                const std::vector<Error>& errs) const {
  std::vector<Error> kept;
  for (const auto& e : errs) {
    const auto* problem = dynamic_cast<const model::AnalyzeProblem*>(e.get());
    // Smaller numbers are more severe. Plain errors and the severest problems are kept without
    // asking the filter.
    if (problem == nullptr || problem->Severity < ProblemSeverityCritical) {
      kept.push_back(e);
      continue;
    }
    auto [in, err] = problem->InConfigurationFilter(filter);
    // The first failure of the filter discards what was kept so far.
    if (err) return {{}, err};
    if (in) kept.push_back(e);
  }
  return {std::move(kept), nullptr};
}

Error Transpiler::RemoveTaintedDeclarations(model::ast::SymbolTable& packages) const {
  for (auto& [path, package] : packages) {
    if (!package || !package->Declarations) continue;
    const auto& declarations = *package->Declarations;
    // The list is rebuilt only if something in it is tainted. While stubbing nothing is, so the
    // packages stay as they are.
    if (std::any_of(declarations.begin(), declarations.end(), [&](const auto& d) { return IsTaintedNode(d); })) {
      std::vector<Ref<Declaration>> kept;
      for (const auto& d : declarations) {
        if (!IsTaintedNode(d)) kept.push_back(d);
      }
      package->Declarations = std::move(kept);
    }
    for (const auto& d : *package->Declarations) {
      // IsTaintedNode answers false for null, so null entries survive the pass above.
      if (!d) continue;
      Error err = d->Walk(nullptr, false, [&](model::ast::Scope*, Node& n) -> model::ast::WalkAnswer {
        auto structType = As<model::ast::TypeStruct>(n);
        if (structType && structType->Declarations) {
          auto& members = *structType->Declarations;
          // The class is edited in place through the shared node, so the change shows wherever
          // that node is referenced. remove_if keeps the order of the remaining members.
          members.erase(std::remove_if(members.begin(), members.end(),
                                       [&](const Ref<Declaration>& m) { return IsTaintedNode(m); }),
                        members.end());
        }
        return {true, nullptr};
      });
      if (err) return err;
    }
  }
  return nullptr;
}

}  // namespace kelvatrix::language
