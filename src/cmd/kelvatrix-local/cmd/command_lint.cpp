/*
 * Lints the Go packages of one workspace and fails when problems are found. Execute settles on one
 * language and a cleaned directory, and lintGo derives the linter settings from them, runs the
 * linter inside that directory and prints its findings. Because the linter works on "./...", the
 * process changes its working directory for the run and changes back afterwards.
 */
#include "cmd/kelvatrix-local/cmd/command_lint.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <sstream>

#include "bytesutil/words.h"
#include "cmd/kelvatrix-local/cmd/command_pattern.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "cmd/standard_output.h"
#include "executil/os_error.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/workspace.h"
#include "osutils/files.h"
#include "scripts/kelvatrix-lint/golang/lint.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace lint = scripts::kelvatrix_lint;

// The tracker whose issue 1234 the code-tag rule's message shows as its example.
const std::string_view kLintIssueURLPattern = R"(https://gitlab\.kelvatrix\.example/kelvatrix/kelvatrix/-/issues/\d+)";

namespace {

// The module path of a go.mod text: the word after "module", quotes removed.
std::string ModulePath(const std::string& goMod) {
  std::istringstream lines(goMod);
  std::string line;
  while (std::getline(lines, line)) {
    std::string text = bytesutil::TrimSpace(line);
    // The character after the keyword must be a blank or a quote, so "modules x" does not count as
    // a module line.
    bool keyword = text.starts_with("module") &&
                   (text.size() == 6 || std::string_view(" \t\"`").find(text[6]) != std::string_view::npos);
    if (!keyword) continue;
    text = bytesutil::TrimSpace(std::string_view(text).substr(6));
    // The comment goes before the quotes: `module "a/b" // c` becomes `"a/b"` and then `a/b`.
    if (std::size_t comment = text.find("//"); comment != std::string::npos) {
      text = bytesutil::TrimSpace(std::string_view(text).substr(0, comment));
    }
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '`') && text.back() == text.front()) {
      text = text.substr(1, text.size() - 2);
    }
    return text;
  }
  // Empty means no module line; LintRootPackage then falls back to the directory.
  return "";
}

// Uses lstat, so a dangling link also counts as existing.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Empty when the directory cannot be determined.
std::string WorkingDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

}  // namespace

const reflect::Type* commandLint::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<commandLint>(kPackage, "commandLint")
          .Field<&commandLint::WorkspaceFilterOptions>("WorkspaceFilterOptions", {.embedded = true})
          .Build();
  return t;
}

std::string FormatLintProblems(const std::vector<lint::problem::Problem>& problems) {
  std::string out = "[";
  for (std::size_t i = 0; i < problems.size(); ++i) {
    if (i > 0) out += ' ';
    out += "{" + problems[i].File + " " + std::to_string(problems[i].Line) + " " + problems[i].Message + "}";
  }
  return out + "]\n";
}

// Takes the module path from go.mod, else the path after the last "/src/", else the last directory
// name.
std::string LintRootPackage(const std::string& projectPath) {
  std::string dir = projectPath;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  osutils::ReadFileResult goMod = osutils::ReadFile(dir + "/go.mod");
  if (!goMod.Err) {
    std::string module = ModulePath(goMod.Bytes);
    if (!module.empty()) return module;
  }
  // "/home/u/src/a/b" has its last "/src/" at 7, so the text from 12 on, "a/b", is the package.
  if (std::size_t src = dir.rfind("/src/"); src != std::string::npos) return dir.substr(src + 5);
  return dir.substr(dir.rfind('/') + 1);
}

Error commandLint::Execute(const std::vector<std::string>&) {
  return RunTracedCommand(*options, "lint", [&]() -> Error {
    OneLanguageResult language = ParseOneLanguage(WorkspaceFilterOptions, adapters, kExecutingMultipleLanguages);
    if (language.Err) return language.Err;
    std::string& projectPath = WorkspaceFilterOptions.Workspace.WorkspacePath;
    projectPath = model::CleanDataPath(projectPath);
    if (Error err = CheckWorkspaceDirectory(projectPath)) return err;
    std::string id = language.Adapter->ID();
    // Java is a known language without a linter here, so it gets a different error from an unknown
    // one.
    if (id == "java") return NewInternalError(ErrNotImplemented, std::string("java"));
    if (id != "golang") return NewInternalError(ErrUnknownLanguage, id);
    return lintGo(projectPath);
  });
}

Error commandLint::lintGo(const std::string& projectPath) {
  language::golang::ast::BuildContext context = lint::golang::buildContext();
  // The path must end in a slash for this lookup. Without a go.mod the project itself serves as
  // GOPATH.
  context.GOPATH = Exists(projectPath + "go.mod") ? "" : projectPath;
  lint::golang::Settings settings;
  settings.ConfigurationRootPackage = LintRootPackage(projectPath);
  settings.ConfigurationIssueURLRe = std::string(kLintIssueURLPattern);

  const std::string before = WorkingDirectory();
  // The working directory belongs to the whole process, so relative paths used by other threads
  // during the run are affected too.
  if (::chdir(projectPath.c_str()) != 0) return executil::NewOsError("chdir", projectPath, errno);
  Error err;
  {
    LintPackagesFunc run = lintPackages ? lintPackages : LintPackagesFunc(&lint::golang::LintPackages);
    lint::golang::LintResult result = run(&context, {"./..."}, {}, settings);
    // Errors are kept in `err` instead of returned, so that the way back to the earlier directory
    // below is always taken.
    if (result.Err) {
      err = NewInternalError(result.Err, std::vector<std::string>{projectPath});
    } else if (!result.Problems.empty()) {
      err = WriteStandardOutput(FormatLintProblems(result.Problems));
      // The findings go to standard output first; a failed write replaces the "found linting
      // problems" error.
      if (!err) err = NewInternalError(NewError("found linting problems"), result.Problems);
    }
  }
  // A failure to go back is reported only when the lint itself brought no error, which would
  // otherwise be hidden.
  if (::chdir(before.c_str()) != 0 && !err) return executil::NewOsError("chdir", before, errno);
  return err;
}

Error commandLint::HandleFatalError(std::string_view step, const Error& err) {
  return ReportFatalError(options, "cli-command-lint-" + std::string(step) + "-error", err);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
