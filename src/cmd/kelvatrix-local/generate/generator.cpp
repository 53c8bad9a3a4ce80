/*
 * Sets up a generation run and translates the workspace's sources into symbols. NewGenerator
 * resolves the filter arguments into an analyze context and a list of adapters, and Symbols then
 * asks those adapters one after another for their files. Problems met on the way pass through
 * addProblemToResults, which logs them and collects them in the run's shared Result, so a failing
 * adapter does not end the run. A failed translation is also remembered in translationFailed_,
 * which later keeps an unfiltered update from deleting test files it did not rewrite.
 */
#include "cmd/kelvatrix-local/generate/generator.h"

#include "executil/errors.h"
#include "fmt/sprintf.h"
#include "language/analyze_context_for_filter.h"
#include "language/format_error.h"
#include "language/transpilation.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "strconv/quote.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

namespace {

// A list of texts as Go writes it with %#v.
std::string GoStringList(const std::vector<std::string>& texts) {
  // The texts "a" and "b" give []string{"a", "b"}, and an empty list gives []string{}.
  std::string out = "[]string{";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += strconv::Quote(texts[i]);
  }
  return out + "}";
}

}  // namespace

const language::AdapterRegistry& Generator::Registry() const {
  return Services.Registry != nullptr ? *Services.Registry : language::Registry();
}

// The adapter may be null, as for the problems NewGenerator finds before any adapter is at work.
// The returned error is that of the formatting, not `err` itself.
Error addProblemToResults(const model::FeatureFlags& featureFlags, language::Adapter* adapter, model::Result& result,
                          const Error& err) {
  // One line each unless the user asked for the details.
  language::FormatErrorResult formatted = log::ProblemDetails
                                              ? language::FormatError(adapter, err, featureFlags.HideInternalDebugInformation)
                                              : language::FormatErrorLine(adapter, err);
  // A missing tool is the run's closing line ("mvn is not on PATH"), said once.
  if (!formatted.Err && !ContainsError(err, executil::ErrNotFound)) log::Info(formatted.Text);
  // Added even when the formatting failed or the log line was held back, so the result misses no
  // problem.
  result.AddProblem(err);
  return formatted.Err;
}

NewGeneratorResult NewGenerator(const model::Workspace& workspace, model::config::LayerRef configurationLayerCLI,
                                const model::FeatureFlags& featureFlags,
                                const std::vector<model::FilterArgument>& filterArguments,
                                std::shared_ptr<model::notification::Notifier> notifier, Services services) {
  // The same choice as Generator::Registry, made here because the generator does not exist yet.
  const language::AdapterRegistry& registry = services.Registry != nullptr ? *services.Registry : language::Registry();
  language::AnalyzeContextForFilterArgumentsResult set =
      language::AnalyzeContextForFilterArguments(registry, workspace, configurationLayerCLI, featureFlags, filterArguments);
  // Checked before the context is touched: the lines below dereference it.
  if (set.Err) return {nullptr, set.Err};
  set.AnalyzeContext->Notifier = std::move(notifier);

  std::vector<std::string> filtered = model::Filter::FilteredPaths(set.AnalyzeContext->Filter.get());
  if (filtered.empty()) {
    log::Debug("No filter");
  } else {
    for (const model::FilterArgument& a : model::Filter::Arguments(set.AnalyzeContext->Filter.get())) {
      log::Debugf("Filter with argument %s", a.String());
    }
    log::Debugf("Filtering paths %s", GoStringList(filtered));
  }

  auto g = std::make_shared<Generator>();
  g->AnalyzeContext = set.AnalyzeContext;
  g->Adapters = std::move(set.Adapters);
  g->Result = std::make_shared<model::Result>();
  // Without an analyze project the result's project stays as the new Result has it.
  if (workspace.Project && workspace.Project->AnalyzeProject) g->Result->Project = workspace.Project->AnalyzeProject->Project;
  g->Services = std::move(services);
  // These problems do not stop the setup; just a failure to format one does.
  for (const Error& problem : set.Problems) {
    if (Error err = addProblemToResults(featureFlags, nullptr, *g->Result, problem)) return {nullptr, err};
  }
  return {g, nullptr};
}

SymbolsResult Generator::Symbols(SymbolType symbolType) {
  SymbolsResult out;
  for (const language::AdapterRef& adapter : Adapters) {
    log::Infof("Search for %s files", adapter->Name());
    auto view = std::make_shared<model::AnalyzeContext>(AnalyzeContext->ForLanguage(adapter->Language().String()));
    language::TranspilationContext tc;
    switch (symbolType) {
      case SymbolType::SymbolTypeSymbols:
        tc = language::TranspilationContextForSymbols(view);
        break;
      case SymbolType::SymbolTypeSignatures:
        tc = language::TranspilationContextForSignatures(view);
        break;
      default:
        PanicWith(fmt::Sprintf("unknown symbol type %q", fmt::Sprintf("%d", Int(symbolType))));
    }
    language::SymbolsResult symbols = adapter->Symbols(tc, true);
    // Taken before the error is looked at, so an adapter that returns both a result and an error
    // still gets its problems recorded.
    if (symbols.Result) {
      for (const Error& problem : symbols.Result->Problems) {
        if (Error err = addProblemToResults(AnalyzeContext->FeatureFlags, adapter.get(), *Result, problem)) {
          out.Err = err;
          return out;
        }
      }
    }
    if (symbols.Err) {
      // Compared by text, so an error that merely contains the wording counts too. Such an adapter
      // is skipped without setting translationFailed_, and stale files may still be deleted.
      if (symbols.Err->Text().find(ErrNotImplemented->Text()) != std::string::npos) {
        log::Infof("Unit test generation for %s are not supported with this version", adapter->Name());
        continue;
      }
      translationFailed_ = true;
      if (Error err = addProblemToResults(AnalyzeContext->FeatureFlags, adapter.get(), *Result, symbols.Err)) {
        out.Err = err;
        return out;
      }
      continue;
    }
    if (!symbols.Result) continue;
    const language::TranspilationResult& tr = *symbols.Result;
    log::Infof("Found %d %s files", Int(tr.Files.size()), adapter->Name());
    if (!tr.Files.empty()) log::Infof("Found %d problems in %s files", Int(tr.Problems.size()), adapter->Name());
    for (const auto& [path, file] : tr.Files) {
      if (!file) continue;
      log::Infof("%s: found %d symbols", path, Int(file->Symbols.size()));
      // Keyed by path: if two adapters report the same path, the later one's file replaces the
      // earlier one here.
      out.Files[path] = file;
      Result->AddAnalyzeFileWithSymbols(*file);
    }
    for (const auto& [path, file] : tr.TestFiles) out.TestFiles[path] = file;
  }
  return out;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
