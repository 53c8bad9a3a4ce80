// `Tests` and the exploration of one symbol.

#include <optional>

#include "cmd/kelvatrix-local/generate/generator.h"
#include "cmd/kelvatrix-local/generate/interrupt.h"
#include "cmd/kelvatrix-local/generate/progress_ticker.h"
#include "fmt/sprintf.h"
#include "language/java/ast/naming.h"
#include "log/log.h"
#include "model/errors/panic.h"
#include "model/notification/notification.h"
#include "symbolicexecution/analyze.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

namespace {

// A skeleton test for a symbol: the symbol's chain without a test.
std::shared_ptr<model::AnalyzeTest> TestOf(const model::AnalyzeSymbol& symbol,
                                           std::shared_ptr<model::ProjectTest> test) {
  auto t = std::make_shared<model::AnalyzeTest>();
  // Assigns only the base part, which leaves `Test` for the next line. The copy points to the same
  // `Symbol` object, so metrics set there later are seen through the test as well.
  static_cast<model::AnalyzeSymbol&>(*t) = symbol;
  t->Test = std::move(test);
  return t;
}

// Why an exploration gave no test, for the symbol's own line.
std::string NoTestReason(const symbolicexecution::types::Result& result) {
  // The checks run from the most specific reason to the least. With 2 unsupported paths and 1
  // timeout, the answer names the untranslated code, because that check comes before the time
  // limit.
  if (!result.Problems.empty()) return "see the problems below";
  if (result.Metrics) {
    const auto& closed = result.Metrics->Path.Closed;
    if (closed.Unsupported > 0) return "every path meets code that could not be translated (see the file's problems)";
    if (closed.Timeout > 0 || closed.Leftover > 0) return "the exploration ended before a path was solved";
  }
  return "no path gave inputs a test can set";
}

// The paths of an exploration that ended at code that could not be translated.
Int UntranslatedPaths(const symbolicexecution::types::Result& result) {
  return result.Metrics ? Int(result.Metrics->Path.Closed.Unsupported) : 0;
}

}  // namespace

// Skeletons are built straight from the symbols, without the engine. Unit tests explore one symbol
// after another under a context that an interrupt can cancel, and what was gathered up to then is
// still returned.
TestsResult Generator::Tests(const FilesWithSymbols& files, TestType testType) {
  TestsResult out;
  // Indexing creates the map entries even when `tests` is empty, so a symbol that was explored
  // without a test is still listed in both maps.
  auto append = [&](const std::shared_ptr<model::AnalyzeSymbol>& symbol, const std::string& path,
                    const AnalyzeTests& tests) {
    AnalyzeTests& perFile = out.Maps.PerFile[path];
    perFile.insert(perFile.end(), tests.begin(), tests.end());
    AnalyzeTests& perSymbol = out.Maps.PerSymbol[symbol];
    perSymbol.insert(perSymbol.end(), tests.begin(), tests.end());
  };
  switch (testType) {
    case TestType::TestTypeUnitTestSkeleton:
      for (const auto& [path, file] : files) {
        for (const auto& symbol : file->Symbols) {
          std::string symbolPath = symbol->File ? symbol->File->Path : path;
          append(symbol, symbolPath, {TestOf(*symbol, nullptr)});
        }
      }
      return out;
    case TestType::TestTypeUnitTest: {
      // One context spans all files, so a single interrupt ends the current exploration and keeps
      // the remaining ones from starting.
      task::ContextWithCancel ctx = WithInterrupt(task::Background());
      // Solver processes per function and per test, so that their cost shows.
      Int explored = 0, solverProcesses = 0, tests = 0;
      toExplore_ = 0;
      // The total is summed before the first exploration because each progress line shows it next
      // to the current number.
      for (const auto& [path, file] : files) toExplore_ += file->Symbols.size();
      exploring_ = 0;
      for (const auto& [path, file] : files) {
        for (const auto& symbol : file->Symbols) {
          // The `break` leaves only this file's symbols. The outer loop goes on, so each later
          // file that has symbols is marked here too, without being explored.
          if (ctx.Ctx.IsDone()) {
            filesNotExploredToTheEnd_.insert(path);
            filesCutShort_.insert(path);
            break;
          }
          // Raised before the exploration, so numbers start at 1: the second of five symbols
          // reports 2 of 5.
          ++exploring_;
          SymbolTestsResult r = SymbolicExecutionTestsForSymbol(ctx.Ctx, symbol);
          // `Err` means that a problem could not be recorded, and it ends the run. A failure of
          // the engine itself arrives as `Failed` and lets the next symbol go ahead.
          if (r.Err) {
            ctx.Cancel();
            out.Err = r.Err;
            return out;
          }
          // An exploration that was cut or gave nothing says nothing about the tests
          // the function would give; one the engine skipped (no result) does.
          if (ctx.Ctx.IsDone() || r.Failed || (r.Result && r.Tests.empty())) filesNotExploredToTheEnd_.insert(path);
          // Set only for cancellation, so this is the narrower of the two sets: a file whose
          // exploration merely failed is in the other one alone.
          if (ctx.Ctx.IsDone()) filesCutShort_.insert(path);
          append(symbol, path, r.Tests);
          // Symbols without metrics stay out of all three sums, so the averages cover the same
          // functions. With 6 solver processes, 2 functions and 4 tests, the line says 3.00 per
          // function and 1.50 per test.
          if (r.Result && r.Result->Metrics) {
            ++explored;
            solverProcesses += Int(r.Result->Metrics->Call.Solver);
            tests += Int(r.Tests.size());
          }
        }
      }
      // Also takes the context off the interrupt watch, so a later interrupt does not count this
      // finished run as something to cancel.
      ctx.Cancel();
      // A total of zero turns the progress ticker off for a symbol explored outside this loop.
      exploring_ = toExplore_ = 0;
      if (explored > 0) {
        log::Debugf("Started %d solver processes for %d functions (%.2f per function) and %d tests (%.2f per test)",
                    solverProcesses, explored, double(solverProcesses) / double(explored), tests,
                    tests > 0 ? double(solverProcesses) / double(tests) : 0.0);
      }
      return out;
    }
  }
  PanicWith(fmt::Sprintf("unknown test type %q", fmt::Sprintf("%d", Int(testType))));
}

// Explores one symbol, records its tests, metrics and problems, and logs a count of each.
// `symbol->Symbol` must be set; a missing `File` or `Function` only leaves the path or name empty.
SymbolTestsResult Generator::SymbolicExecutionTestsForSymbol(const task::Context& ctx,
                                                             const std::shared_ptr<model::AnalyzeSymbol>& symbol) {
  SymbolTestsResult out;
  const std::string language = symbol->File ? symbol->File->Language : std::string();
  language::AdapterRef adapter = Registry().AdapterWithLanguage(model::language::Language(language));
  const model::ast::Ref<model::ast::Function>& function = symbol->Symbol->Function;
  const std::string filePath = symbol->File ? symbol->File->Path : std::string();
  const std::string name = filePath + ": " + adapter->ReadableSymbolName(function ? function->Name : std::string());
  log::Infof("%s: computing test cases", name);
  // An exploration may take its whole time limit: a line now and then says it goes on.
  std::optional<ProgressTicker> ticker;
  if (toExplore_ > 0) {
    // Number and total are captured by value, so the ticker's lines do not depend on the
    // generator's counters.
    ticker.emplace(ProgressInterval(), [name, number = exploring_, total = toExplore_](double seconds) {
      log::Info(ProgressLine(name, number, total, seconds));
    });
  }

  symbol->Symbol->File = symbol->File;
  auto workspace = std::make_shared<model::Workspace>(AnalyzeContext->Workspace->ForLanguage(language));
  symbolicexecution::Context engineContext{ctx, workspace, symbol, nullptr};
  // A function set in `Services` takes the place of the real engine, which is how tests supply
  // their own answers.
  symbolicexecution::AnalyzeOutcome outcome =
      Services.AnalyzeResult ? Services.AnalyzeResult(engineContext) : symbolicexecution::AnalyzeResult(engineContext);

  // Neither an error nor a result means the engine skipped the symbol. `out` goes back empty with
  // `Failed` unset, so `Tests` does not mark the file as unfinished.
  if (!outcome.Err && !outcome.Result) {
    if (function && function->IsAbstract()) {
      model::notification::CodeNotification n;
      n.File = filePath;
      n.Functions = {language::java::ast::ReadableSymbolName(function->Name)};
      n.NotificationType = model::notification::MessageTypeInfo;
      n.NotificationMessage = "function is abstract and therefore inaccessible for tests";
      model::notification::Notify(AnalyzeContext->Notifier.get(), n);
    } else if (!outcome.Skipped.empty()) {
      log::Infof("%s: computed 0 unit tests: %s", name, outcome.Skipped);
    } else {
      log::Infof("%s: computed 0 unit tests", name);
    }
    return out;
  }

  std::vector<Error> problems;
  if (outcome.Err) {
    // The engine's error becomes an ordinary problem of this symbol and is reported with the
    // others below, instead of going out as `Err`.
    out.Failed = true;
    problems.push_back(outcome.Err);
  } else {
    problems = outcome.Result->Problems;
    for (const auto& test : outcome.Result->Tests) {
      if (test->Result) {
        for (const auto& p : test->Result->Problems) {
          // Problems of single tests join the symbol's own list, so they get the same origin and
          // count towards the same total.
          p->ConvertErrorToMessage();
          problems.push_back(p);
        }
      }
      out.Tests.push_back(TestOf(*symbol, test));
      test->Symbol = symbol->Symbol;
    }
    Result->AddTests(outcome.Result->Tests);
    symbol->Symbol->Metrics = outcome.Result->Metrics;
    if (outcome.Result->Tests.empty()) {
      log::Infof("%s: computed 0 unit tests: %s", name, NoTestReason(*outcome.Result));
    } else {
      log::Infof("%s: computed %d unit tests", name, Int(outcome.Result->Tests.size()));
    }
    if (outcome.Result->Metrics) {
      log::Debugf("%s: started %d solver processes for %d tests", name, Int(outcome.Result->Metrics->Call.Solver),
                  Int(outcome.Result->Tests.size()));
    }
  }

  model::Origin origin = symbol->Origin();
  // Replaces each entry in place, so the loop that records the problems sees them with the
  // symbol's origin.
  for (Error& p : problems) p = model::AddOriginToError(origin, p);
  // "0 problems" alone would say that nothing kept a path from its test.
  const Int untranslated = problems.empty() && !outcome.Err && outcome.Result ? UntranslatedPaths(*outcome.Result) : 0;
  if (untranslated > 0 && outcome.Result->Tests.empty()) {
    log::Infof("%s: found 0 problems of its own: its paths end at code that could not be translated, which the file's "
               "problems name",
               name);
  } else if (untranslated > 0) {
    log::Infof("%s: found 0 problems, but %d of its paths %s at code that could not be translated and %s no test", name,
               untranslated, untranslated == 1 ? "ends" : "end", untranslated == 1 ? "has" : "have");
  } else {
    log::Infof("%s: found %d problems", name, Int(problems.size()));
  }
  for (const Error& p : problems) {
    // The first problem that cannot be recorded stops the rest. `out.Result` is then still unset,
    // though the tests were already added to the generator's result.
    if (Error err = addProblemToResults(AnalyzeContext->FeatureFlags, adapter.get(), *Result, p)) {
      out.Err = err;
      return out;
    }
  }
  out.Result = outcome.Result;
  return out;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
