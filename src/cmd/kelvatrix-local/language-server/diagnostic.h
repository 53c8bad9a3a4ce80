#pragma once
// The diagnostics store: the problems of test generation kept per file and per
// symbol between runs, as protocol diagnostics, for publishing to the editor.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/language-server/lsp/protocol.h"
#include "model/errors/error.h"
#include "model/errors/problem_severity.h"

namespace kelvatrix::language {
class Adapter;
}
namespace kelvatrix::model {
class AnalyzeProblem;
namespace ast::location {
struct FileRange;
}
}  // namespace kelvatrix::model

namespace kelvatrix::cmd::kelvatrix_local::language_server {

/// A list that is empty asks the next publication to clear the editor's markers of
/// its file or symbol; `RemoveEmpty` forgets it after that. Not locked: the server
/// touches it only while it handles one message.
class diagnostics {
 public:
  /// Adds one problem under its symbol, else its file (paths joined to
  /// `workspacePath`); the message is the adapter's readable one when there is an
  /// adapter. Fails with the adapter's error, or "missing file origin".
  Error AddProblem(const std::string& workspacePath, language::Adapter* adapter,
                   const std::shared_ptr<model::AnalyzeProblem>& problem);
  /// Empties the list of the file and of every symbol in it.
  void ClearFile(const std::string& filePath);
  /// Empties the list of the symbol.
  void ClearSymbol(const std::string& symbolName);
  /// Every file's and symbol's diagnostics by document URI, the file's own first; an
  /// emptied entry gives an empty list. Shares nothing with the store.
  std::map<lsp::DocumentURI, lsp::List<lsp::Diagnostic>> All() const;
  /// Forgets every entry whose list is empty.
  void RemoveEmpty();

 private:
  std::map<std::string, std::vector<lsp::Diagnostic>> diagnosticsPerFile;
  std::map<std::string, std::vector<lsp::Diagnostic>> diagnosticsPerSymbol;
  std::map<std::string, std::string> symbolToFilePath;
};

/// An empty store.
diagnostics newDiagnostics();

/// Warning gives warning, notice hint, info information, everything else error.
lsp::DiagnosticSeverity problemSeverityToDiagnosticSeverity(ProblemSeverity severity);
/// The model counts from 1 with inclusive end columns, the protocol from 0 with
/// exclusive ends; an invalid range lies at 0:0, and positions below 1 become 0.
lsp::Range fileRangeToLSPRange(const model::ast::location::FileRange& location);

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
