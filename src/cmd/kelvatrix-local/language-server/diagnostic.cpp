/*
 * Converts analysis problems into protocol diagnostics and holds them until the editor has been
 * told. AddProblem files each one under a symbol or a file, never both, so All can merge the two
 * maps by URI without listing a problem twice. Clearing only empties lists, because an empty list
 * must still reach All; RemoveEmpty drops those entries afterwards. Whatever adds or erases a
 * symbol's list does the same to its path entry, and ClearFile and All rely on that pairing.
 */
#include "cmd/kelvatrix-local/language-server/diagnostic.h"

#include "language/adapter.h"
#include "model/analysis.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

namespace {

// A model position counts from 1; 0 (no line or column) stays at the protocol's 0.
uint32_t FromOne(int64_t n) { return n > 0 ? static_cast<uint32_t>(n - 1) : 0; }
// Going from an inclusive end counted from 1 to an exclusive end counted from 0 subtracts one and
// adds one, so an end column keeps its value: columns 5 to 9 become characters 4 to 9.
uint32_t Clamped(int64_t n) { return n > 0 ? static_cast<uint32_t>(n) : 0; }

}  // namespace

diagnostics newDiagnostics() { return {}; }

lsp::DiagnosticSeverity problemSeverityToDiagnosticSeverity(ProblemSeverity severity) {
  switch (severity) {
    case ProblemSeverityWarning: return lsp::DiagnosticSeverity::SeverityWarning;
    case ProblemSeverityNotice: return lsp::DiagnosticSeverity::SeverityHint;
    case ProblemSeverityInfo: return lsp::DiagnosticSeverity::SeverityInformation;
    default: return lsp::DiagnosticSeverity::SeverityError;
  }
}

lsp::Range fileRangeToLSPRange(const model::ast::location::FileRange& location) {
  if (location.Start == model::ast::location::NoFileLocation) return {};
  return {{FromOne(location.Start.Line), FromOne(location.Start.Column)},
          {FromOne(location.End.Line), Clamped(location.End.Column)}};
}

Error diagnostics::AddProblem(const std::string& workspacePath, language::Adapter* adapter,
                              const std::shared_ptr<model::AnalyzeProblem>& problem) {
  std::string message = problem->MessageText();
  if (adapter != nullptr) {
    language::ReadableProblemMessageResult readable = adapter->ReadableProblemMessage(*problem);
    // Leaves before either map is touched, so a failing adapter stores nothing.
    if (readable.Err) return readable.Err;
    message = std::move(readable.Message);
  }
  lsp::Diagnostic d;
  d.Range = fileRangeToLSPRange(problem->Location);
  d.Severity = problemSeverityToDiagnosticSeverity(problem->Severity);
  d.Message = message;
  d.Code = message;

  const model::Origin& origin = problem->Origin;
  if (origin.Symbol && origin.Symbol->Function) {
    // A symbol belongs to a file; should one come without, its problem's file stands in.
    const auto& file = origin.Symbol->File ? origin.Symbol->File : origin.File;
    if (file) {
      const std::string& name = origin.Symbol->Function->Name;
      diagnosticsPerSymbol[name].push_back(std::move(d));
      // ClearFile finds a symbol's list through this path, so it has to be spelled exactly as the
      // keys of diagnosticsPerFile are.
      symbolToFilePath[name] = osutils::JoinPath(workspacePath, file->Path);
      return nullptr;
    }
  }
  if (origin.File) {
    diagnosticsPerFile[osutils::JoinPath(workspacePath, origin.File->Path)].push_back(std::move(d));
    return nullptr;
  }
  return NewInternalError(ErrMissingFileOrigin, Error(problem));
}

void diagnostics::ClearFile(const std::string& filePath) {
  if (auto it = diagnosticsPerFile.find(filePath); it != diagnosticsPerFile.end()) it->second.clear();
  for (const auto& [symbol, path] : symbolToFilePath) {
    // The key is already in diagnosticsPerSymbol, so the index operator finds a list here and adds
    // none.
    if (path == filePath) diagnosticsPerSymbol[symbol].clear();
  }
}

void diagnostics::ClearSymbol(const std::string& symbolName) {
  if (auto it = diagnosticsPerSymbol.find(symbolName); it != diagnosticsPerSymbol.end()) it->second.clear();
}

std::map<lsp::DocumentURI, lsp::List<lsp::Diagnostic>> diagnostics::All() const {
  std::map<lsp::DocumentURI, lsp::List<lsp::Diagnostic>> out;
  for (const auto& [path, list] : diagnosticsPerFile) {
    auto& into = out[lsp::DocumentURIFromFilePath(path)];
    into.insert(into.end(), list.begin(), list.end());
  }
  for (const auto& [symbol, list] : diagnosticsPerSymbol) {
    // The lookup with at cannot throw while the two symbol maps hold the same keys.
    auto& into = out[lsp::DocumentURIFromFilePath(symbolToFilePath.at(symbol))];
    into.insert(into.end(), list.begin(), list.end());
  }
  return out;
}

void diagnostics::RemoveEmpty() {
  std::erase_if(diagnosticsPerFile, [](const auto& entry) { return entry.second.empty(); });
  for (auto it = diagnosticsPerSymbol.begin(); it != diagnosticsPerSymbol.end();) {
    if (it->second.empty()) {
      // The path goes first because the key is read through the iterator, which the next line
      // invalidates.
      symbolToFilePath.erase(it->first);
      it = diagnosticsPerSymbol.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
