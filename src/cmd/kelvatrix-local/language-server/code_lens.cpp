// Code lenses of source and test files, the commands the server announces, and the
// duplication of an existing test.

#include "cmd/kelvatrix-local/language-server/jsonrpc/wire_error.h"
#include "cmd/kelvatrix-local/language-server/server.h"
#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/errors/internal_error.h"
#include "model/errors/joined_error.h"
#include "model/notification/notifier.h"
#include "model/result.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

namespace {

// Limits the file names listed in a problem report; the report's count still covers all files.
constexpr std::size_t kMaxReportedFiles = 10;

// A lens on the first line of a model range (lines from 1), characters 0 to 999.
lsp::Range lspRangeForFirstLineOfRange(const model::ast::location::Range& range) {
  uint32_t line = range.Start.Line > 0 ? static_cast<uint32_t>(range.Start.Line - 1) : 0;
  return {{line, 0}, {line, 999}};
}

}  // namespace

// Picks the route by the scheme of the parsed URI. A failed review route returns its error to the
// client; a failed file route is reported and logged and answered with null, so that a document
// the engine can't handle doesn't fail the request. An empty list is also answered with null.
Answer Server::handleRequestTextDocumentCodeLens(const jsonrpc::Request& request) {
  lsp::CodeLensParams params;
  if (Error err = decodeParameters(request.Params, &params)) return {"", JoinErrors({jsonrpc::ErrInvalidParams, err})};
  ParsedURIResult uri = parseDocumentURI(params.TextDocument.Uri);
  if (uri.Err) return {"", uri.Err};
  LensesResult lenses;
  if (uri.Uri.starts_with("kelvatrix-review:")) {
    lenses = handleRequestTextDocumentCodeLensKelvatrixTestReview(uri.Uri);
    if (lenses.Err) return {"", lenses.Err};
  } else {
    lenses = handleRequestTextDocumentCodeLensKelvatrix(uri.Uri);
    if (lenses.Err) {
      sendReportError("languageserver-error-code-lens-create-test", lenses.Err);
      log::Infof("Ignoring request(%s, %q): %s", request.Id->Plain(), request.Method, lenses.Err->Text());
      return {"null", nullptr};
    }
  }
  if (lenses.Lenses.empty()) return {"null", nullptr};
  encoding::EncodeResult r = encoding::JSONMarshal(lenses.Lenses);
  return {r.bytes, r.err};
}

// Asks the engine for the symbols of this one file and turns them into lenses. An error of the run
// ends it before any problems of the result are reported.
Server::LensesResult Server::handleRequestTextDocumentCodeLensKelvatrix(const lsp::DocumentURI& uri) {
  // With all three kinds of lens switched off nothing could be shown, so the analysis is spared.
  // The tests remembered for this document then stay as they were.
  if (settingBool("Editor.CodeLens.DisableCreateTest") && settingBool("Editor.CodeLens.DisableDuplicateTest") &&
      settingBool("Editor.CodeLens.DisableGenerateTestLLM")) {
    return {};
  }
  lsp::FilePathResult path = uri.FilePath();
  if (path.Err) return {{}, path.Err};
  model::Workspace workspace = workspaceFromFilePath(path.Path);
  const std::string& dataPath = workspace.Project->DataPath;
  // What remains after the data path is both the filter for the engine and the key compared with
  // the file names it returns. A path outside the data path is used whole.
  std::string relative = path.Path.starts_with(dataPath) ? path.Path.substr(dataPath.size()) : path.Path;
  model::FilterArgument argument{nullptr, relative, ""};
  auto notifier = std::make_shared<model::notification::Notifier>();
  notifier->RegisterCallback(analyzeNotificationCallback({argument}));
  generate::EngineSymbolsResult run =
      analyzeEngine->Symbols(workspace, configurationLayer(), featureFlags, notifier, {argument},
                             generate::SymbolType::SymbolTypeSignatures);
  if (run.Err) return {{}, run.Err};
  // Wrapped in a lambda so that its early return on an error still leads to the report of the
  // run's problems below.
  LensesResult out = [&]() -> LensesResult {
    // The filter names a single file, so more than one source file in the answer is reported as an
    // internal problem. The request goes on regardless, and the loop below picks out the wanted
    // file.
    if (run.Files.size() > 1) {
      bool contained = run.Files.contains(relative);
      std::vector<std::string> files;
      for (const auto& [file, symbols] : run.Files) {
        if (files.size() == kMaxReportedFiles) break;
        files.push_back(file);
      }
      std::string text = fmt::Sprintf(
          "Relative file path: %q, Workspace: %q, Absolute file path %q, Filtered file count: %d, Filtered file "
          "contained: %t",
          relative, dataPath, path.Path, Int(run.Files.size()), contained);
      sendReportError("language-server-problem-code-lens-create-test",
                      NewInternalError(ErrEncounteredNotFilteredFile, std::vector<std::string>{text, fmt::Sprintf("%v", files)}));
    }
    LensesResult lenses;
    // The document may be a source or a test file, so both maps are searched. Other files and null
    // entries are skipped.
    for (const generate::FilesWithSymbols* files : {&run.Files, &run.TestFiles}) {
      for (const auto& [file, symbols] : *files) {
        if (file != relative || !symbols) continue;
        LensesResult some = codeLensesForFile(*symbols, uri);
        if (some.Err) return some;
        lenses.Lenses.insert(lenses.Lenses.end(), some.Lenses.begin(), some.Lenses.end());
      }
    }
    return lenses;
  }();
  sendReportProblems("language-server-code-lens-create-test-problems", run.Result.get());
  return out;
}

// Builds the lenses in the order create, duplicate, generate with LLM, each kind under its own
// setting. An error while writing the arguments drops the lenses made so far.
Server::LensesResult Server::codeLensesForFile(const model::AnalyzeFileWithSymbols& file, const lsp::DocumentURI& uri) {
  LensesResult out;
  // Serves the two kinds of lens that start from a function; they differ in title, command and the
  // LLM flag. The lens sits on the function's first line, while its argument carries the full
  // range in model lines. Symbols without a function get none.
  auto generating = [&](const std::string& title, const std::string& command, bool forceLLM) -> Error {
    for (const auto& symbol : file.Symbols) {
      if (!symbol || !symbol->Symbol || !symbol->Symbol->Function) continue;
      model::ast::location::Range range = symbol->Symbol->Function->Range();
      TestGenerationParameters params{"", lsp::TextDocumentIdentifier{uri},
                                      std::make_shared<model::ast::location::Range>(range), forceLLM};
      encoding::EncodeResult written = encoding::JSONMarshal(params);
      if (written.err) return NewInternalError(written.err, params);
      out.Lenses.push_back(lsp::CodeLens{lspRangeForFirstLineOfRange(range),
                                         lsp::Command{title, command, {encoding::RawMessage{written.bytes}}},
                                         {}});
    }
    return nullptr;
  };
  if (!settingBool("Editor.CodeLens.DisableCreateTest")) {
    if (Error err = generating("create test", "kelvatrix.generateUnitTestSkeletons.selection", false)) return {{}, err};
  }
  if (!settingBool("Editor.CodeLens.DisableDuplicateTest")) {
    for (std::size_t i = 0; i < file.Tests.size(); ++i) {
      // The index is the test's place in `file.Tests`. The command sends it back and it is looked
      // up in the list stored below, so the order of that list must stay the one used here.
      CommandKelvatrixDuplicateTestArguments arguments{lsp::TextDocumentIdentifier{uri}, Int(i)};
      encoding::EncodeResult written = encoding::JSONMarshal(arguments);
      if (written.err) return {{}, NewInternalError(written.err, arguments)};
      // A null entry still gets a lens, at the default range, so the later tests keep their
      // indices; running it ends in an internal error.
      model::ast::location::Range range = file.Tests[i] ? file.Tests[i]->Range().Range : model::ast::location::Range{};
      out.Lenses.push_back(lsp::CodeLens{lspRangeForFirstLineOfRange(range),
                                         lsp::Command{"duplicate test", "kelvatrix.test.duplicate",
                                                      {encoding::RawMessage{written.bytes}}},
                                         {}});
    }
    // The command handler reads the same map, hence the lock. The new list replaces the one from
    // the document's previous lens request, even when it is empty.
    std::lock_guard lock(existingTestsMutex);
    existingTests[uri] = file.Tests;
  }
  if (!settingBool("Editor.CodeLens.DisableGenerateTestLLM")) {
    if (Error err = generating("generate tests (LLM)", "kelvatrix.generateUnitTests.llm.selection", true)) {
      return {{}, err};
    }
  }
  return out;
}

// Runs the command by its name; the commands yield no value, so success is answered with null. An
// unknown name counts as invalid parameters.
Answer Server::handleRequestWorkspaceExecuteCommand(const jsonrpc::Request& request) {
  lsp::ExecuteCommandParams params;
  if (Error err = decodeParameters(request.Params, &params)) return {"", JoinErrors({jsonrpc::ErrInvalidParams, err})};
  Error err;
  if (params.Command == "kelvatrix.test.duplicate") {
    err = handleCommandKelvatrixDuplicateTest(params.Command, params.Arguments);
  } else if (params.Command == "kelvatrix.testReview.acceptTest") {
    err = handleCommandKelvatrixTestReviewAcceptTest(params.Command, params.Arguments);
  } else {
    err = JoinErrors({jsonrpc::ErrInvalidParams, NewError("unknown command " + params.Command)});
  }
  return {err ? "" : "null", err};
}

// Duplicates a test found by document and index among those remembered from the last lens request.
// A document for which no duplicate lenses were built is therefore an error, and an index refers
// to the file as it was analysed then.
Error Server::handleCommandKelvatrixDuplicateTest(const std::string& command,
                                                  const std::vector<encoding::RawMessage>& arguments) {
  if (arguments.empty()) return NewError("the command " + command + " needs an argument");
  CommandKelvatrixDuplicateTestArguments parsed;
  if (Error err = encoding::JSONUnmarshal(arguments[0].text, &parsed)) {
    return NewError("Failed to unmarshal command arguments: " + err->Text());
  }
  // Held as a shared pointer beyond the locked block: the engine then works without the lock, and
  // the test stays alive if a new lens request replaces the list meanwhile.
  std::shared_ptr<model::ExistingTest> test;
  {
    std::lock_guard lock(existingTestsMutex);
    auto it = existingTests.find(parsed.TestFile.Uri);
    if (it == existingTests.end()) {
      return NewError("No test file found for the given document: " + std::string(parsed.TestFile.Uri));
    }
    Int count = Int(it->second.size());
    // With two tests the indices 0 and 1 pass, and 2 is refused with "max available: 1". An empty
    // list refuses every index and names -1.
    if (parsed.TestIndex < 0 || parsed.TestIndex >= count) {
      return NewError(fmt::Sprintf("Test index out of range: %d (max available: %d)", parsed.TestIndex, count - 1));
    }
    test = it->second[parsed.TestIndex];
  }
  lsp::FilePathResult path = parsed.TestFile.Uri.FilePath();
  if (path.Err) return path.Err;
  // The URI comes from the client, so its path is checked before the engine is asked to duplicate
  // anything.
  if (Error err = refuseOutsideWorkspaces(path.Path)) return err;
  model::Workspace workspace = workspaceFromFilePath(path.Path);
  if (!test) return NewInternalError(ErrUnexpectedNil, std::string("existing test"));
  generate::DuplicateTestResult duplicated = analyzeEngine->DuplicateTest(workspace, *test);
  if (duplicated.Err) return duplicated.Err;
  return showTestFiles({duplicated.File});
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
