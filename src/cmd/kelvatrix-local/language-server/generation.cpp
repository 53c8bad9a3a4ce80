// Test generation on request and on save: one generation step for one file, the
// diagnostics of its problems, and the messages that say why no test came out.

#include "cmd/kelvatrix-local/language-server/jsonrpc/wire_error.h"
#include "cmd/kelvatrix-local/language-server/server.h"
#include "encoding/json.h"
#include "language/registry.h"
#include "log/log.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/joined_error.h"
#include "model/language/language.h"
#include "model/notification/notification.h"
#include "model/notification/notifier.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

namespace {

// Takes both strings by value, as it lowers them in place. The cast to unsigned char is needed
// because tolower is undefined for negative values, which a plain char can hold for bytes above
// 127.
bool ContainsFold(std::string text, std::string part) {
  for (auto* s : {&text, &part}) {
    for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text.find(part) != std::string::npos;
}

// The language a name gives, else the one of the file's extension.
model::language::Language LanguageOf(const std::string& name, const std::string& filePath) {
  model::language::Language l = model::language::ParseLanguage(name);
  return l.Empty() ? language::FromFilePath(filePath) : l;
}

// Cuts the prefix as plain text: "/w/src/a.go" with the data path "/w/" gives "src/a.go". A path
// that does not start with the data path comes back whole.
std::string RelativeTo(const std::string& filePath, const std::string& dataPath) {
  return filePath.starts_with(dataPath) ? filePath.substr(dataPath.size()) : filePath;
}

bool Accessible(const model::Symbol& symbol) {
  return symbol.Function && !symbol.Function->Modifier.IsAbstract() && !symbol.Function->Modifier.IsVisibilityPrivate();
}

std::size_t CountAccessibleSymbols(const model::Result& result) {
  std::size_t n = 0;
  // Adds the condition as 0 or 1; the null check comes first because Accessible takes a reference.
  for (const auto& s : result.Symbols) n += s && Accessible(*s);
  return n;
}

// Runs `body` and ends the progress report on every way out; an error of ending it
// is joined after the body's own.
Answer WithProgress(Server& server, const std::string& title, const std::function<Answer()>& body) {
  Server::ProgressResult progress = server.sendProgressNotifications(title);
  // If the progress report cannot be started, the body does not run and there is nothing to end.
  if (progress.Err) return {"", progress.Err};
  Answer answer = body();
  if (Error ended = progress.sendEndProgress()) answer.Err = JoinErrors({answer.Err, ended});
  return answer;
}

Answer Marshalled(const TestGenerationResponse& response) {
  encoding::EncodeResult r = encoding::JSONMarshal(response);
  return {r.bytes, r.err};
}

}  // namespace

// Picks one of three ways to make tests. Go and Java files without ForceLLM go through
// generateUnitTests, either to be written at once or to be handed to reviewHandler, depending on
// the review setting. Everything else goes to the language model if that is forced or not
// disabled. The work sits in a lambda so that each of its returns still passes the end of the
// progress report and the "end" event below.
Answer Server::handleRequestKelvatrixUnitTest(const jsonrpc::Request& request) {
  api::model::TelemetryEvent event = telemetryEventRoot->WithTrace("generate-test", "start");
  sendEvent(event);
  Answer answer = WithProgress(*this, "Generating tests...", [&]() -> Answer {
    TestGenerationParameters params;
    if (Error err = decodeParameters(request.Params, &params)) {
      return {"", JoinErrors({jsonrpc::ErrInvalidParams, err})};
    }
    lsp::FilePathResult path = params.SourceFile.Uri.FilePath();
    if (path.Err) return {"", path.Err};
    model::language::Language lang = LanguageOf(params.Language, path.Path);
    bool symbolic = lang == model::language::LanguageGolang || lang == model::language::LanguageJava;
    if (!params.ForceLLM && symbolic) {
      if (settingBool("Editor.DisableTestReviews")) {
        return generateUnitTests(path.Path, params.SourceRange, lang.String(), true,
                                 "language-server-unit-test-for-file-problems", [this](const GeneratedTests& run) {
                                   // The text "null" is the JSON answer for a request that worked
                                   // but has no tests to report; an empty text goes with an error.
                                   if (run.Maps.PerSymbol.empty()) return Answer{"null", nullptr};
                                   CheckResult checked = checkGeneratedUnitTests(run, true);
                                   // checkGeneratedUnitTests has settled the request itself, with
                                   // a template, an error or "null", so the suite must not be
                                   // updated as well.
                                   if (checked.answered) return checked.answer;
                                   generate::UnitTestFilesResult written =
                                       run.Generator->UpdateKelvatrixTestSuite(run.Maps.PerFile);
                                   if (written.Err) return Answer{"", written.Err};
                                   if (written.Files.empty()) return Answer{"null", nullptr};
                                   // Refreshing comes after the suite is written, and an error
                                   // here replaces the answer although the files have been
                                   // written.
                                   if (Error err = refreshFiles(run.Generator->AnalyzeContext->Workspace->Project->DataPath)) {
                                     return Answer{"", err};
                                   }
                                   return Marshalled({removeDataFromUnitTestFiles(written.Files)});
                                 });
      }
      model::Workspace workspace = workspaceFromFilePath(path.Path);
      // The handler captures its own copy of the workspace, since generateUnitTests resolves one
      // for itself and does not pass it on as an argument.
      return generateUnitTests(path.Path, params.SourceRange, lang.String(), true,
                               "language-server-unit-tests-review-problems",
                               [this, workspace](const GeneratedTests& run) { return reviewHandler(run, workspace); });
    }
    // Go and Java requests get here only with ForceLLM, as the branch above returns for the rest.
    // ForceLLM also overrules the setting that disables generation with the model.
    if (params.ForceLLM || !settingBool("LLM.DisableTestGeneration")) {
      // If neither the name nor the extension gives a known language, the client's own word for it
      // is passed on.
      return handleTestGenerationWithLLM(lang.Empty() ? params.Language : lang.String(), path.Path,
                                         params.SourceRange);
    }
    return {"", NewError("only Go and Java files are supported for unit test generation")};
  });
  sendEvent(event.WithType("end"));
  return answer;
}

// Runs the same generation step as a request, but for the whole file, with the language taken from
// the extension and without messages about missing tests. Problems still reach the editor as
// diagnostics. The result is only an error or none, so the answer's text is dropped.
Error Server::handleNotificationSave(const lsp::DocumentURI& uri) {
  Answer answer = WithProgress(*this, "Generating tests...", [&]() -> Answer {
    // Checked before the telemetry event is made, so a save with generation disabled sends neither
    // "start" nor "end".
    if (settingBool("Editor.DisableOnSave")) {
      log::Info("Unit test generation on save is disabled.");
      return {};
    }
    api::model::TelemetryEvent event = telemetryEventRoot->WithTrace("on-save", "start");
    sendEvent(event);
    // The inner lambda gathers the early returns, so the "end" event below follows a failed
    // generation too.
    Answer generated = [&]() -> Answer {
      lsp::FilePathResult path = uri.FilePath();
      if (path.Err) return {"", NewInternalError(path.Err, std::string(uri))};
      return generateUnitTests(path.Path, nullptr, "", false, "language-server-unit-test-for-file-problems",
                               [this](const GeneratedTests& run) {
                                 generate::UnitTestFilesResult written =
                                     run.Generator->UpdateKelvatrixTestSuite(run.Maps.PerFile);
                                 if (written.Err) return Answer{"", written.Err};
                                 return Answer{"", refreshFiles(run.Generator->AnalyzeContext->Workspace->Project->DataPath)};
                               });
    }();
    sendEvent(event.WithType("end"));
    return generated;
  });
  return answer.Err;
}

// Makes test templates with analyzeEngine directly instead of through generateUnitTests, so this
// path updates no diagnostics. The refusal of files outside the workspaces comes before a
// workspace is resolved, and the filter is validated before the engine runs.
Answer Server::handleRequestKelvatrixUnitTestSkeleton(const jsonrpc::Request& request) {
  api::model::TelemetryEvent event = telemetryEventRoot->WithTrace("generate-test-template", "start");
  sendEvent(event);
  Answer answer = WithProgress(*this, "Generating test templates...", [&]() -> Answer {
    TestGenerationParameters params;
    if (Error err = decodeParameters(request.Params, &params)) {
      return {"", JoinErrors({jsonrpc::ErrInvalidParams, err})};
    }
    lsp::FilePathResult path = params.SourceFile.Uri.FilePath();
    if (path.Err) return {"", path.Err};
    if (Error err = refuseOutsideWorkspaces(path.Path)) return {"", err};
    model::Workspace workspace = workspaceFromFilePath(path.Path);
    model::FilterArgument argument{params.SourceRange, RelativeTo(path.Path, workspace.Project->DataPath), ""};
    if (Error err = argument.Validate()) return {"", err};
    auto notifier = std::make_shared<model::notification::Notifier>();
    notifier->RegisterCallback(analyzeNotificationCallback({argument}));
    generate::UnitTestSkeletonsResult run =
        analyzeEngine->UnitTestSkeletons(workspace, configurationLayer(), featureFlags, notifier, {argument});
    sendReportProblems("language-server-unit-test-skeleton-problems", run.Result.get());
    // The engine's error is held back at first, because a result may come with it and its problems
    // can explain to the user what went wrong.
    Error err = run.Err;
    if (run.Result) {
      std::size_t skeletons = 0;
      for (const auto& [file, tests] : run.Maps.PerFile) skeletons += tests.size();
      std::size_t accessible = CountAccessibleSymbols(*run.Result);
      // Takes the amount by which skeletons and accessible symbols together exceed the number of
      // symbols: 2 skeletons and 2 accessible among 3 symbols give 4 - 3 = 1, while no skeletons
      // and 2 accessible give 2 - 2 = 0 and lead to a message. The min keeps the unsigned
      // subtraction from wrapping below zero.
      std::size_t counted = skeletons + accessible - std::min(accessible + skeletons, run.Result->Symbols.size());
      ShownResult shown = showNotificationsForGenerationErrors(accessible, counted, run.Result->Problems,
                                                               params.SourceRange != nullptr);
      if (shown.Err) err = JoinErrors({shown.Err, err});
    }
    if (err) return {"", err};
    return Marshalled({removeDataFromUnitTestFiles(run.Files)});
  });
  sendEvent(event.WithType("end"));
  return answer;
}

// Runs the shared generation step: find the symbols, make their tests, explain a lack of tests if
// asked to, publish the diagnostics, then let the handler decide what becomes of the tests. An
// error stops the chain, so the handler sees only a run in which all earlier steps worked.
Answer Server::generateUnitTests(const std::string& filePath, const std::shared_ptr<model::ast::location::Range>& range,
                                 const std::string& languageName, bool showErrorMessages, const std::string& reportUID,
                                 const TestHandler& handler) {
  if (Error err = refuseOutsideWorkspaces(filePath)) return {"", err};
  model::Workspace workspace = workspaceFromFilePath(filePath);
  model::language::Language lang = LanguageOf(languageName, filePath);
  // Stays null when the language is unknown or has no adapter. The code that uses it, AddProblem
  // and checkGeneratedUnitTests, then falls back to the raw message or function name.
  language::AdapterRef adapter;
  if (!lang.Empty()) {
    auto lookup = language::AdaptersLookup();
    if (auto it = lookup.find(lang); it != lookup.end()) adapter = it->second;
  }
  model::FilterArgument argument{range, RelativeTo(filePath, workspace.Project->DataPath), ""};
  auto notifier = std::make_shared<model::notification::Notifier>();
  // The callback is registered before the generator is made, because the generator receives the
  // notifier at its creation.
  notifier->RegisterCallback(analyzeNotificationCallback({argument}));
  generate::NewGeneratorResult made =
      generate::NewGenerator(workspace, configurationLayer(), featureFlags, {argument}, notifier);
  if (made.Err) return {"", made.Err};
  std::shared_ptr<generate::Generator> generator = made.Generator;
  // The steps run in a lambda so that the problem report after it is sent whether they succeed or
  // fail. Errors before this point return without a report, as there is no generator and no result
  // yet.
  Answer answer = [&]() -> Answer {
    generate::SymbolsResult symbols = generator->Symbols(generate::SymbolType::SymbolTypeSymbols);
    if (symbols.Err) return {"", symbols.Err};
    generate::TestsResult tests = generator->Tests(symbols.Files, generate::TestType::TestTypeUnitTest);
    if (tests.Err) return {"", tests.Err};
    if (showErrorMessages) {
      ShownResult shown = showNotificationsForGenerationErrors(CountAccessibleSymbols(*generator->Result),
                                                               generator->Result->Tests.size(),
                                                               generator->Result->Problems, range != nullptr);
      if (shown.Err) return {"", shown.Err};
    }
    // Diagnostics are published before the handler runs, so they reach the editor even if writing
    // or reviewing the tests then fails. If finding symbols or making tests fails, the earlier
    // diagnostics stay as they were.
    updateDiagnostics(*generator->AnalyzeContext->Workspace, adapter.get(), filePath, *generator->Result);
    if (Error err = publishDiagnostics()) return {"", err};
    return handler(GeneratedTests{adapter, generator, symbols.Files, tests.Maps});
  }();
  sendReportProblems(reportUID, generator->Result.get());
  return answer;
}

// Decides whether a run has tests worth going on with. A result that is not answered tells the
// caller to continue; an answered one carries the final reply. With three symbols of which one has
// no tests, the user is told about that one and the caller continues with the other two.
Server::CheckResult Server::checkGeneratedUnitTests(const GeneratedTests& run, bool templateFallback) {
  std::size_t tests = 0;
  std::vector<std::string> names;
  std::string file;
  for (const auto& [symbol, symbolTests] : run.Maps.PerSymbol) {
    tests += symbolTests.size();
    // Tests under a null symbol still count towards the total, but there is no function to name in
    // the notice.
    if (!symbol) continue;
    if (symbol->File) file = symbol->File->Path;
    const auto& fn = symbol->Symbol ? symbol->Symbol->Function : nullptr;
    // Abstract functions are left out of the names, so a run with just one abstract function ends
    // in "null" without a notice.
    if (symbolTests.empty() && fn && !fn->Modifier.IsAbstract()) {
      names.push_back(run.Adapter ? run.Adapter->ReadableSymbolName(fn->Name) : fn->Name);
    }
  }
  auto notify = [&](const std::string& message) {
    model::notification::CodeNotification n;
    n.File = file;
    n.Functions = names;
    n.NotificationType = model::notification::MessageTypeInfo;
    n.NotificationMessage = message;
    model::notification::Notify(run.Generator->AnalyzeContext->Notifier.get(), n);
  };
  // The template replaces tests only if the run covers exactly one symbol and that symbol got
  // none. With more symbols, the notice below is all the user gets for those without tests.
  if (templateFallback && run.Maps.PerSymbol.size() == 1 && names.size() == 1) {
    notify("could not generate tests because the source code cannot be analyzed. generating test template instead");
    generate::TestsResult skeletons = run.Generator->Tests(run.Files, generate::TestType::TestTypeUnitTestSkeleton);
    if (skeletons.Err) return {true, {"", skeletons.Err}};
    return {true, appendTestSkeleton(*run.Generator, skeletons.Maps.PerFile)};
  }
  if (!names.empty()) notify("could not generate tests because the source code cannot be analyzed");
  if (tests > 0) return {false, {}};
  return {true, {"null", nullptr}};
}

Answer Server::appendTestSkeleton(generate::Generator& generator,
                                  const std::map<std::string, generate::AnalyzeTests>& perFile) {
  // Set before the files are appended, and not put back here, so it stays in force for this
  // generator's project.
  generator.AnalyzeContext->Workspace->Project->Configuration->Set("TestGeneration.AllowReflectionForAssertions", false);
  generate::UnitTestFilesResult written = generator.AppendTestFiles(perFile);
  if (written.Err) return {"", written.Err};
  model::SortUnitTestFileByOrder(written.Files);
  return Marshalled({removeDataFromUnitTestFiles(written.Files)});
}

// Builds the callback that passes analysis notifications to the log and the editor. It captures
// the server by pointer, so the server must outlive the notifier that holds it; the selection flag
// is copied, so the arguments need not stay alive.
model::notification::Callback Server::analyzeNotificationCallback(const std::vector<model::FilterArgument>& arguments) {
  bool selection = false;
  for (const auto& a : arguments) selection = selection || !a.Symbol.empty() || a.Range != nullptr;
  return [this, selection](const model::notification::Notification& n) {
    model::notification::LSPMessageTypeAndLog kind = model::notification::LSPMessageTypeAndLogFunction(n.MessageType());
    // Logging comes before the filter, so a notice that is kept from the editor can still be found
    // in the log.
    for (const std::string& line : n.LogMessages()) kind.log(line);
    std::string message = n.DisplayMessage();
    // For a whole file, notices about private and abstract functions would come up for code the
    // user did not ask about, so they are dropped. Once a symbol or a range is given, they explain
    // why the chosen function has no tests.
    if (!selection && (ContainsFold(message, "function is private and therefore inaccessible for tests") ||
                       ContainsFold(message, "function is abstract and therefore inaccessible for tests"))) {
      return;
    }
    if (Error err = showMessage(static_cast<lsp::MessageType>(kind.lspMessageType), message)) {
      // The callback returns nothing, so a failed display can only be logged and does not stop the
      // analysis.
      log::Errorf("cannot display notification: %s", err->Text());
    }
  };
}

Server::ShownResult Server::showNotificationsForGenerationErrors(
    std::size_t accessibleSymbols, std::size_t tests, const std::vector<std::shared_ptr<model::AnalyzeProblem>>& problems,
    bool hasRange) {
  // One test is enough to keep quiet, even if the run also had problems.
  if (tests > 0) return {};
  auto show = [&](lsp::MessageType type, const std::string& message) -> ShownResult {
    return {true, showMessage(type, message)};
  };
  // Each severity gets its own pass over the list, so the message depends on rank and not on
  // order: a compilation error followed by an internal one is still reported as internal.
  for (const auto& p : problems) {
    if (p && p->Severity == ProblemSeverityInternal) {
      return show(lsp::MessageType::Error, "Internal error. Please check the Kelvatrix log for more details.");
    }
  }
  for (const auto& p : problems) {
    if (p && p->Severity == ProblemSeverityUnsupported) {
      return show(lsp::MessageType::Error, "Unsupported source code. Please check the Kelvatrix log for more details.");
    }
  }
  for (const auto& p : problems) {
    if (p && p->Severity == ProblemSeverityError) {
      return show(lsp::MessageType::Error, "Compilation error. Please check the Kelvatrix log for more details.");
    }
  }
  // There were functions to test and no problem of the three severities above explains the lack of
  // tests, so the cause is given as unknown. With no accessible function, the warnings below say
  // so instead.
  if (accessibleSymbols > 0) {
    return show(lsp::MessageType::Error, "Unknown error. Please check the Kelvatrix log for more details.");
  }
  if (hasRange) return show(lsp::MessageType::Warning, "No function selected that should be analyzed.");
  return show(lsp::MessageType::Warning, "No function to analyze in this file.");
}

// Replaces the file's diagnostics with those of the latest run. Clearing comes first, so a problem
// that has gone leaves an empty list, which the next publication uses to remove its marker.
// ClearFile compares whole strings, so filePath must be spelled like the path AddProblem joins
// from the workspace.
void Server::updateDiagnostics(const model::Workspace& workspace, language::Adapter* adapter,
                               const std::string& filePath, const model::Result& result) {
  diagnostics.ClearFile(filePath);
  for (const auto& problem : result.Problems) {
    if (!problem) continue;
    const std::string& category = problem->Category.String();
    // Outside debug mode only the two analysis categories become diagnostics; other problems are
    // skipped here without a log entry.
    if (!debugMode && category != "analysis result dynamic" && category != "analysis result static") continue;
    // A problem that cannot be placed is logged and the loop goes on, so it does not keep the
    // others from the editor.
    if (Error err = diagnostics.AddProblem(workspace.Project->DataPath, adapter, problem)) log::Error(err);
  }
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
