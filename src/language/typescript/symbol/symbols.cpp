/*
 * Lists the function declarations of a workspace's TypeScript files. The entry point checks the
 * context and data path, then runs a Transpiler under a panic guard. The Transpiler takes its
 * files either from a walk of the data path or from the filter's paths, parses them, and enters
 * each in a map keyed by relative path before collecting its matching declarations. One file set
 * serves the whole run. The map is handed over only after everything has succeeded, so a failure
 * gives an error and no partial listing.
 */
#include "language/typescript/symbol/symbols.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/registry.h"
#include "language/typescript/symbol/load_directory.h"
#include "language/typescript/typescript/ast/treesitter/parse.h"
#include "language/typescript/typescript/ast/treesitter/typed_tree_gen.h"
#include "model/analyze_context.h"
#include "model/ast/location/compact_file_location.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/workspace.h"

namespace kelvatrix::language::typescript::symbol {

namespace ts = typescript::ast::treesitter;
namespace location = model::ast::location;

namespace {

// stat follows symbolic links, so a link to a directory passes here although the directory walk
// does not follow it. A failed stat counts as "not a directory".
bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// The state of one listing.
class Transpiler {
 public:
  explicit Transpiler(const TranspilationContext& context) : context_(context) {}

  Error symbols();
  // Moves the map out, so it is to be called once, after symbols() has returned without error.
  std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>> TakeFiles() {
    return std::move(analyzeFiles_);
  }

 private:
  // These accessors dereference without checking; they rely on Symbols having turned away a null
  // context, workspace or project beforehand.
  const model::AnalyzeContext& analyzeContext() const { return *context_.AnalyzeContext; }
  const model::Workspace& workspace() const { return *analyzeContext().Workspace; }
  const model::Filter* filter() const { return analyzeContext().Filter.get(); }

  Error handleDirectory(const std::string& directoryPath);
  Error handleFile(const ts::File& file);
  std::shared_ptr<model::AnalyzeFileWithSymbols> fileToAnalyzeFile(const std::string& filePathRelative);
  std::shared_ptr<model::AnalyzeSymbol> functionToAnalyzeSymbol(const std::shared_ptr<model::AnalyzeFile>& analyzeFile,
                                                                const ts::FunctionDeclaration& function);
  location::CompactFileRange compactFileRangeOfNode(const std::string& filePathRelative, const ts::Node& node);

  // Held by reference, so the context must outlive the Transpiler.
  const TranspilationContext& context_;
  std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>> analyzeFiles_;
  // Shared by all files of the run, so that their compact locations are numbered within one set.
  location::FileSet fileSet_;
};

Error Transpiler::symbols() {
  std::vector<std::string> filteredPaths;
  if (filter() != model::FilterNone && !model::Filter::Arguments(filter()).empty()) {
    filteredPaths = model::Filter::FilteredPaths(filter());
  }
  // A filter whose paths have not been resolved also ends up here: the whole data path is walked,
  // and the filter only decides which symbols are kept.
  if (filteredPaths.empty()) return handleDirectory(workspace().Project->DataPath);
  for (const std::string& relative : filteredPaths) {
    std::string path = workspace().AbsolutePath(relative);
    // A directory goes through the walk with its extension check, whereas a path naming a file is
    // parsed whatever its extension.
    if (IsDirectory(path)) {
      if (Error err = handleDirectory(path)) return err;
      continue;
    }
    ts::ParseFileResult parsed = ts::ParseFile(path);
    if (parsed.Err) return parsed.Err;
    if (Error err = handleFile(*parsed.File)) return err;
  }
  return nullptr;
}

Error Transpiler::handleDirectory(const std::string& directoryPath) {
  // The adapter is looked up only for its default extension, so TypeScript must be registered
  // before a directory is listed.
  AdapterRef adapter = AdapterWithLanguage(model::language::LanguageTypeScript);
  using FileRef = std::unique_ptr<ts::File>;
  auto loaded = LoadDirectory<FileRef>(*adapter, directoryPath, true,
                                       [](const std::string& path) -> std::pair<FileRef, Error> {
                                         ts::ParseFileResult r = ts::ParseFile(path);
                                         return {std::move(r.File), r.Err};
                                       });
  // Every file of the directory has been parsed by now, so one that fails to parse ends the
  // listing before any file of this directory is handled.
  if (loaded.Err) return loaded.Err;
  for (const FileRef& file : loaded.Files) {
    if (Error err = handleFile(*file)) return err;
  }
  return nullptr;
}

Error Transpiler::handleFile(const ts::File& file) {
  std::string filePathRelative = workspace().RelativePath(file.Path);
  auto analyzeFile = fileToAnalyzeFile(filePathRelative);
  // Entering the file before asking the filter keeps an unmatched file in the result, with no
  // symbols. A file reached twice gets a fresh entry that replaces the first, so its symbols are
  // not doubled.
  analyzeFiles_[filePathRelative] = analyzeFile;
  // The null symbol asks about the file alone; each declaration is matched again below with its
  // symbol.
  auto [matched, err] = model::Filter::Match(filter(), filePathRelative, nullptr);
  if (err) return err;
  if (!matched) return nullptr;
  ts::VisitFunction visit = [&](ts::Node& node) -> ts::VisitResult {
    const auto* function = ts::As<ts::FunctionDeclaration>(&node);
    // The first value tells the walk whether to go into the node's children. Other nodes are
    // entered, so a function inside a class method is found; a function declaration is not, so
    // functions nested in it stay unlisted.
    if (function == nullptr) return {true, nullptr};
    // A declaration whose name the parser left missing has nothing to be listed by.
    if (function->Name == nullptr) return {false, nullptr};
    auto symbol = functionToAnalyzeSymbol(analyzeFile->File, *function);
    auto [symbolMatched, matchErr] =
        model::Filter::Match(filter(), symbol->File->Path, symbol->Symbol.get());
    if (matchErr) return {false, matchErr};
    if (symbolMatched) analyzeFile->Symbols.push_back(std::move(symbol));
    return {false, nullptr};
  };
  for (const auto& node : file.Nodes) {
    // A top-level node that gave no typed record can leave a null entry in this list.
    if (node == nullptr) continue;
    if (Error walkErr = node->Walk(ts::WalkContextDefault, visit)) return walkErr;
  }
  return nullptr;
}

std::shared_ptr<model::AnalyzeFileWithSymbols> Transpiler::fileToAnalyzeFile(const std::string& filePathRelative) {
  auto analyzeFile = std::make_shared<model::AnalyzeFile>();
  // Assigning through the base class copies just the project's part and leaves the file's own
  // fields to be set below.
  static_cast<model::AnalyzeProject&>(*analyzeFile) = *workspace().Project->AnalyzeProject;
  analyzeFile->File = std::make_shared<model::ProjectFile>();
  analyzeFile->File->Path = filePathRelative;
  analyzeFile->File->Language = model::language::LanguageTypeScript.String();
  auto withSymbols = std::make_shared<model::AnalyzeFileWithSymbols>();
  withSymbols->File = std::move(analyzeFile);
  return withSymbols;
}

std::shared_ptr<model::AnalyzeSymbol> Transpiler::functionToAnalyzeSymbol(
    const std::shared_ptr<model::AnalyzeFile>& analyzeFile, const ts::FunctionDeclaration& function) {
  auto fn = model::ast::MakeNode<model::ast::Function>();
  fn->SetCompactFileRange(compactFileRangeOfNode(analyzeFile->File->Path, function));
  fn->Name = function.Name->Value;
  auto symbol = std::make_shared<model::Symbol>();
  symbol->Function = std::move(fn);
  auto analyzeSymbol = std::make_shared<model::AnalyzeSymbol>();
  // Copies the file's part, including the pointer to its ProjectFile, so that all symbols of a
  // file share that one object.
  static_cast<model::AnalyzeFile&>(*analyzeSymbol) = *analyzeFile;
  analyzeSymbol->Symbol = std::move(symbol);
  return analyzeSymbol;
}

location::CompactFileRange Transpiler::compactFileRangeOfNode(const std::string& filePathRelative,
                                                              const ts::Node& node) {
  location::CompactFileRange r;
  // Parser rows count from zero and lines from one; widening to 64 bits first keeps the addition
  // from wrapping. Columns stay zero-based bytes, and the end is exclusive: "export function f()
  // {}" on row 0 gives 1:7 to 1:22.
  r.Start = location::NewCompactFileLocation(fileSet_, filePathRelative, int64_t{node.StartPoint().Row} + 1,
                                             node.StartPoint().Column);
  r.End = location::NewCompactFileLocation(fileSet_, filePathRelative, int64_t{node.EndPoint().Row} + 1,
                                           node.EndPoint().Column);
  return r;
}

}  // namespace

SymbolsResult Symbols(const TranspilationContext* transpilationContext, bool collectSymbols) {
  (void)collectSymbols;
  if (transpilationContext == nullptr || transpilationContext->AnalyzeContext == nullptr) return {};
  const auto& workspace = transpilationContext->AnalyzeContext->Workspace;
  // Having nothing to list is an empty answer, unlike a data path that is set but is no directory,
  // which is an error below.
  if (workspace == nullptr || workspace->Project == nullptr || workspace->Project->DataPath.empty()) return {};
  SymbolsResult out;
  // Building a location panics when a line or file number is too large to pack; the guard turns
  // that into a returned error.
  Error err = RecoverPanics([&]() -> Error {
    const std::string& dataPath = workspace->Project->DataPath;
    if (!IsDirectory(dataPath)) return NewInternalError(ErrNoSuchFileOrDirectory, reflect::Any(dataPath));
    Transpiler t(*transpilationContext);
    if (Error listErr = t.symbols()) return listErr;
    out.Result = std::make_shared<TranspilationResult>();
    out.Result->Files = t.TakeFiles();
    return nullptr;
  });
  if (err) return {nullptr, err};
  return out;
}

}  // namespace kelvatrix::language::typescript::symbol
