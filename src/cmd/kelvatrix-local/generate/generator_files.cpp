// The test files of a run: numbering, rendering by the adapters, writing below the
// workspace and removing stale generated files.

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <type_traits>

#include "cmd/kelvatrix-local/generate/generator.h"
#include "cmd/kelvatrix-local/generate/interrupt.h"
#include "cmd/kelvatrix-local/generate/workspace_files.h"
#include "fmt/sprintf.h"
#include "language/format_error.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "model/result/result.h"
#include "model/test_generation.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

namespace {

namespace fs = std::filesystem;

struct StepResult {
  std::vector<std::shared_ptr<model::UnitTestFile>> Files;
  Error Err;
};
using Step = std::function<StepResult(const std::string& sourcePath)>;

std::string AbsoluteOf(const std::string& workspacePath, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return (fs::path(workspacePath) / path).lexically_normal().string();
}

// What a write leaves as it was: the earlier run's files and the user's edits.
struct KeepRules {
  /// The sources whose exploration an interrupt cut short: their existing files stay.
  const std::set<std::string>* CutShort = nullptr;
  /// The user's files as they were read: each is replaced only while it still is so.
  /// Absent: no file is checked.
  const std::map<std::string, osutils::FileIdentity>* Identities = nullptr;
  /// Why stale generated files stay; empty: they are deleted.
  std::string StaleReason;
};

// Writes the files of each source path; single failures are logged and skipped, the
// files `keep` protects are collected in `kept`, the test files that could not be
// written in `unwritten` and the sources whose files could not be made in `failed`.
Error writeTestFiles(const std::string& workspacePath, std::map<std::string, bool>& existing,
                     const std::vector<std::string>& sourcePaths, FileUpdatePolicy policy, bool hideInternal,
                     const Step& step, const KeepRules& keep,
                     std::vector<std::pair<std::string, const model::UnitTestFile*>>& kept,
                     std::vector<std::pair<std::string, Error>>& unwritten,
                     std::vector<std::pair<std::string, Error>>& failed) {
  auto userForm = [&](const Error& err) { return language::FormatError(nullptr, err, hideInternal); };
  for (const std::string& source : sourcePaths) {
    StepResult r = step(source);
    if (r.Err) {
      language::FormatErrorResult f = userForm(r.Err);
      if (f.Err) return f.Err;
      log::Errorf("%s: %s", source, f.Text);
      failed.emplace_back(source, r.Err);
      continue;
    }
    for (const auto& file : r.Files) {
      if (!file) return NewInternalError(ErrMalformedData, source);
      const std::string absolute = AbsoluteOf(workspacePath, file->Path);
      RelativePathResult relative = RelativeBelow(workspacePath, absolute);
      if (relative.Err) {
        log::Errorf("%s: cannot convert %s to a relative file path %s", source, absolute, relative.Err->Text());
        continue;
      }
      auto found = existing.find(absolute);
      // Never deleted afterwards, written or not.
      if (found != existing.end()) found->second = false;
      if (found != existing.end() && keep.CutShort && keep.CutShort->count(source) > 0) {
        // Fewer tests than the earlier run found would replace it.
        log::Infof("%s: kept unit test file %s of an earlier run, since the interrupt cut the exploration short",
                   source, relative.Path);
        kept.emplace_back(source, file.get());
        continue;
      }
      // A file the user saved while the run worked on it stays as the user left it.
      static const osutils::FileIdentity absent;
      const osutils::FileIdentity* expected = nullptr;
      if (keep.Identities) {
        auto identity = keep.Identities->find(absolute);
        expected = identity != keep.Identities->end() ? &identity->second : &absent;
      }
      WriteBelowResult written = WriteFileBelow(
          workspacePath, relative.Path, std::string_view(reinterpret_cast<const char*>(file->Data.data()), file->Data.size()),
          expected);
      if (!written.Err) {
        log::Infof(found != existing.end() ? "%s: updated unit test file %s" : "%s: generated unit test file %s", source,
                   relative.Path);
        continue;
      }
      unwritten.emplace_back(relative.Path, written.Err);
      if (written.Directory) {
        const std::string directory = fs::path(absolute).parent_path().string();
        language::FormatErrorResult f = userForm(written.Err);
        if (f.Err) return NewInternalError(f.Err, directory);
        log::Errorf("Could not create directory for unit test file at %q: %s", directory, f.Text);
      } else {
        language::FormatErrorResult f = userForm(written.Err);
        if (f.Err) return NewInternalError(f.Err, absolute);
        log::Errorf("%s: could not write unit test file to %s: %s", source, relative.Path, f.Text);
      }
    }
  }
  if (policy != FileUpdatePolicy::FileUpdatePolicyOverwriteAll) return nullptr;
  if (!failed.empty()) {
    // Which existing files belong to a failed source is not known, so a failed step
    // keeps them all.
    log::Info("Keeping the unit test files that were not rewritten, since the test files of some sources could not be made");
    return nullptr;
  }
  for (const auto& [absolute, stale] : existing) {
    if (!stale) continue;
    RelativePathResult relative = RelativeBelow(workspacePath, absolute);
    if (relative.Err) {
      // Never delete what does not lie below the workspace.
      log::Errorf("Failed to find relative path for %q in workspace %q", absolute, workspacePath);
      continue;
    }
    if (!keep.StaleReason.empty()) {
      log::Infof("Kept unit test file %q of an earlier run, since %s", relative.Path, keep.StaleReason);
      continue;
    }
    log::Infof("Deleting unit test file %q", relative.Path);
    if (RemoveFileBelow(workspacePath, relative.Path)) log::Errorf("Failed to remove unit test file %q", absolute);
  }
  return nullptr;
}

// A problem that tells of a test the writer left out, in words meant for the user.
bool NamesALeftOutTest(const Problem& p) {
  if (p.Severity == ProblemSeverityUnsupported) return true;
  return p.Category == ProblemCategoryUnitTestGeneration && !p.Err &&
         (p.Severity == ProblemSeverityWarning || p.Severity == ProblemSeverityError);
}

std::string LanguageOfFirst(const AnalyzeTests& tests) {
  return !tests.empty() && tests[0]->File ? tests[0]->File->Language : std::string();
}

}  // namespace

FindTestFilesResult findTestFiles(const std::vector<language::AdapterRef>& adapters,
                                  const model::AnalyzeContext& analyzeContext, language::TestFileNamePattern pattern) {
  FindTestFilesResult out;
  for (const language::AdapterRef& adapter : adapters) {
    language::FindTestFilesResult found =
        adapter->FindTestFiles(analyzeContext.ForLanguage(adapter->Language().String()), pattern);
    if (found.Err) return {{}, found.Err};
    for (const std::string& path : found.TestFilePathsAbsolute) out.Files[path] = true;
  }
  return out;
}

UnitTestFilesResult Generator::update(const std::map<std::string, AnalyzeTests>& perFile,
                                      language::TestFileNamePattern pattern, FileUpdatePolicy policy) {
  std::vector<std::string> sources;
  for (const auto& [path, tests] : perFile) {
    if (!tests.empty()) sources.push_back(path);
  }
  FindTestFilesResult existing = findTestFiles(Adapters, *AnalyzeContext, pattern);
  if (existing.Err) return {{}, existing.Err};
  // The user's own test files as they are before the adapters read them; each is
  // replaced only while it still is so.
  const bool appended = pattern == language::TestFileNamePattern::TestFileNamePatternManual;
  std::map<std::string, osutils::FileIdentity> identities;
  if (appended) {
    for (const auto& [path, unused] : existing.Files) {
      osutils::FileIdentityResult identity = osutils::IdentityOfFile(AT_FDCWD, path);
      if (!identity.Err) identities[path] = identity.Identity;
    }
  }
  const language::AdapterRegistry& registry = Registry();

  UnitTestFilesResult out;
  // The run's tests are those written: "Generated N tests" counts no test that a
  // problem says was left out.
  auto forgetTests = [&](const auto& gone) {
    std::set<const model::ProjectTest*> drop;
    for (const auto& t : gone) {
      if constexpr (std::is_same_v<std::decay_t<decltype(t)>, std::shared_ptr<model::AnalyzeTest>>) {
        if (t) drop.insert(t->Test.get());
      } else {
        drop.insert(t.get());
      }
    }
    std::erase_if(Result->Tests, [&](const auto& t) { return drop.count(t.get()) > 0; });
  };
  Step step = [&](const std::string& source) -> StepResult {
    AnalyzeTests tests = perFile.at(source);
    model::SortAnalyzeTestByOrder(tests);
    bool skeletons = false;
    // Numbered within the file: a test gained or lost in another file renames none here.
    uint64_t nextID = 1;
    for (const auto& t : tests) {
      if (t->IsSkeleton()) {
        skeletons = true;
      } else {
        t->Test->ID = nextID++;
      }
    }
    const std::string language = LanguageOfFirst(tests);
    language::AdapterRef adapter = registry.AdapterWithLanguage(model::language::Language(language));
    model::AnalyzeContext view = AnalyzeContext->ForLanguage(language);
    if (filesNotExploredToTheEnd_.count(source) > 0) {
      // As a run filtered to the file: the tests of the functions that gave none now stay.
      view.Filter = std::make_shared<model::Filter>(std::vector<model::FilterArgument>{{nullptr, source, ""}});
    }
    language::GenerateUnitTestResult generated = adapter->GenerateUnitTest(view, tests);
    Result->AddProblems(generated.Problems);
    // A test left out says why where the user reads the run.
    for (const auto& p : generated.Problems) {
      if (const Problem* problem = AsProblem(p); problem && NamesALeftOutTest(*problem)) {
        log::Infof("%s: %s: %s", source, String(problem->Severity), problem->MessageText());
      }
    }
    if (generated.Err) {
      forgetTests(tests);
      return {{}, NewError(fmt::Sprintf("could not generate unit test file for %q: %s", source, generated.Err->Text()))};
    }
    forgetTests(generated.LeftOut);
    out.Files.insert(out.Files.end(), generated.UnitTestFiles.begin(), generated.UnitTestFiles.end());
    if (skeletons) {
      for (const auto& file : generated.UnitTestFiles) {
        if (!file) continue;
        for (const auto& t : file->Tests) {
          log::Infof("%s: generated test at %s", t->Range ? t->Range->Start.File : std::string(),
                     t->Cursor ? t->Cursor->End.String() : std::string());
        }
      }
    }
    return {generated.UnitTestFiles, nullptr};
  };
  const std::string workspacePath = AnalyzeContext->Workspace->Project->DataPath;
  std::vector<std::pair<std::string, Error>> unwritten, failed;
  std::vector<std::pair<std::string, const model::UnitTestFile*>> kept;
  const KeepRules keep{
      // Only the program's own files are kept whole: appended tests add to what is there.
      .CutShort = pattern == language::TestFileNamePattern::TestFileNamePatternKelvatrix ? &filesCutShort_ : nullptr,
      .Identities = appended ? &identities : nullptr,
      .StaleReason = keepStaleReason_,
  };
  if (Error err = writeTestFiles(workspacePath, existing.Files, sources, policy,
                                 AnalyzeContext->FeatureFlags.HideSensitiveInformation, step, keep, kept, unwritten,
                                 failed)) {
    return {{}, err};
  }
  // What was kept is the earlier run's: this run wrote none of the tests it found there.
  for (const auto& [source, file] : kept) {
    forgetTests(perFile.at(source));
    std::erase_if(out.Files, [file = file](const auto& f) { return f.get() == file; });
  }
  for (const auto& [source, err] : failed) Result->AddProblem(NewUserProblemWithErrorSeverity(err, source));
  // Counted in the summary as errors, and in the command's outcome.
  for (const auto& [path, err] : unwritten) {
    Result->AddProblem(NewUserProblemWithErrorSeverity(err, path));
    out.Unwritten.push_back(path);
  }
  return out;
}

UnitTestFilesResult Generator::AppendTestFiles(const std::map<std::string, AnalyzeTests>& perFile) {
  model::config::Store& store = *AnalyzeContext->Workspace->Project->Configuration;
  store.Push();
  store.Set("TestGeneration.TestFilePolicy", model::TestFilePolicyAppend);
  return update(perFile, language::TestFileNamePattern::TestFileNamePatternManual,
                FileUpdatePolicy::FileUpdatePolicyOverwriteUpdated);
}

UnitTestFilesResult Generator::UpdateKelvatrixTestSuite(const std::map<std::string, AnalyzeTests>& perFile) {
  bool unfiltered = model::Filter::Arguments(AnalyzeContext->Filter.get()).empty();
  keepStaleReason_.clear();
  if (unfiltered && (!ExploredToTheEnd() || Interrupted())) {
    // The tests of what was not explored to the end would be lost.
    log::Info("Keeping the unit test files that were not rewritten, since not every function was explored to the end");
    keepStaleReason_ = "not every function was explored to the end";
  } else if (unfiltered && std::any_of(Result->Problems.begin(), Result->Problems.end(), [](const auto& p) {
               return p && model::result::BlocksFullAnalysis(*p);
             })) {
    // A source whose analysis failed (a package that no longer type-checks) gave no
    // tests, which says nothing about the tests it gives.
    log::Info("Keeping the unit test files that were not rewritten, since the analysis of some sources failed");
    keepStaleReason_ = "the analysis of some sources failed";
  }
  return update(perFile, language::TestFileNamePattern::TestFileNamePatternKelvatrix,
                unfiltered ? FileUpdatePolicy::FileUpdatePolicyOverwriteAll
                           : FileUpdatePolicy::FileUpdatePolicyOverwriteUpdated);
}

TestReviewFileResult Generator::TestReviewFile(const std::map<std::string, AnalyzeTests>& perFile) {
  model::config::Store& store = *AnalyzeContext->Workspace->Project->Configuration;
  store.Push();
  store.Set("TestGeneration.TestFilePolicy", model::TestFilePolicyNew);
  store.Set("TestGeneration.TestFileQuantity", model::TestFileQuantityEnforceSingleFile);

  AnalyzeTests all;
  for (const auto& [path, tests] : perFile) all.insert(all.end(), tests.begin(), tests.end());
  model::SortAnalyzeTestByOrder(all);
  uint64_t id = 1;
  for (const auto& t : all) t->Test->ID = id++;

  language::AdapterRef adapter = Registry().AdapterWithLanguage(model::language::Language(LanguageOfFirst(all)));
  language::GenerateUnitTestResult generated = adapter->GenerateUnitTest(*AnalyzeContext, all);
  Result->AddProblems(generated.Problems);
  if (generated.Err) return {nullptr, {}, generated.Err};
  if (generated.UnitTestFiles.size() != 1) {
    std::vector<std::string> paths;
    for (const auto& f : generated.UnitTestFiles) paths.push_back(f ? f->Path : std::string());
    return {nullptr, {}, NewInternalError(ErrTestGenerationUnexpectedNumberOfTestFiles, paths)};
  }
  return {generated.UnitTestFiles[0], all, nullptr};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
