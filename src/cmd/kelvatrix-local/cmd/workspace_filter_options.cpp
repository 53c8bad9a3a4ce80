/*
 * Declares the options that choose a workspace, its languages and its filters, and checks what the
 * user gave for them. The ReflectType functions describe the fields to the command frame. Language
 * words are then resolved through the adapter registry, either to adapters or, for commands that
 * need none, only to a yes or no. The workspace checks look at the file system and return errors
 * that tell the user what to pass instead.
 */
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "executil/os_error.h"
#include "fmt/sprintf.h"

#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// The words the help and the errors offer, in this order; "rb" is an alias of "ruby".
const std::vector<std::string>& LanguageWords() {
  static const std::vector<std::string> words{"golang", "java", "typescript", "ruby"};
  return words;
}

std::string JoinLanguageWords(std::string_view separator) {
  std::string out;
  // The separator is added only once out has content, so none leads or trails.
  for (const std::string& w : LanguageWords()) out += (out.empty() ? "" : std::string(separator)) + w;
  return out;
}

Error UnknownLanguage(const std::string& word, const std::map<model::language::Language, language::AdapterRef>& lookup) {
  std::string known;
  for (const std::string& w : LanguageWords()) {
    // Only words with an adapter in the lookup are offered, so the list can be shorter than the
    // one in the help.
    if (lookup.count(model::language::ParseLanguage(w)) > 0) known += (known.empty() ? "" : ", ") + w;
  }
  return NewError(fmt::Sprintf("unknown language %q; known: %s", word, known));
}

}  // namespace

const reflect::Type* WorkspaceOptions::ReflectType() {
  // Built on the first call and kept for the life of the process, so each caller gets the same
  // pointer.
  static const reflect::Type* t =
      frame::CommandRecordBuilder<WorkspaceOptions>(kPackage, "WorkspaceOptions")
          .Field<&WorkspaceOptions::Languages>(
              "Languages", {.option = "language",
                            .description = "Analyze with this language (" + JoinLanguageWords(", ") +
                                           "). By default all languages are used."})
          .Field<&WorkspaceOptions::WorkspacePath>("WorkspacePath", {.option = "workspace",
                                                                     .defaultValue = ".",
                                                                     .description = "The root directory of the project to analyze.",
                                                                     .required = true})
          .Build();
  return t;
}

const reflect::Type* WorkspaceFilterOptions::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<WorkspaceFilterOptions>(kPackage, "WorkspaceFilterOptions")
          .Field<&WorkspaceFilterOptions::Workspace>("Workspace", {}, {.group = "Workspace Options"})
          .Field<&WorkspaceFilterOptions::Filters>(
              "Filters",
              {.description = "Limit the analysis to files and functions that match one of the filter patterns. Each "
                              "filter is of the form \"<file-pattern>[::<function-regex>]\". If no filters are "
                              "defined, all files and functions are analyzed."},
              {.positional = "filters"})
          .Build();
  return t;
}

ParseLanguagesResult WorkspaceFilterOptions::ParseLanguages(const language::AdapterRegistry& registry) const {
  auto lookup = registry.AdaptersLookup();
  // Checked before the empty word list is handled; otherwise a program without adapters would
  // return an empty result that looks like success.
  if (lookup.empty()) PanicWith("no registered adapters");
  ParseLanguagesResult result;
  if (Workspace.Languages.empty()) {
    // The lookup is a map ordered by language, so the result does not depend on the order of
    // registration.
    for (const auto& [language, adapter] : lookup) result.Adapters.push_back(adapter);
    return result;
  }
  for (const std::string& word : Workspace.Languages) {
    auto it = lookup.find(model::language::ParseLanguage(word));
    // Returns a fresh result, so adapters already found for earlier words are dropped.
    if (it == lookup.end()) return {{}, UnknownLanguage(word, lookup)};
    // Repeated words are kept: "rb", "golang", "rb" gives three adapters, the first and last the
    // same.
    result.Adapters.push_back(it->second);
  }
  return result;
}

// Unlike ParseLanguages it accepts an empty registry, and it returns no adapters.
Error CheckLanguageWords(const std::vector<std::string>& words, const language::AdapterRegistry& registry) {
  auto lookup = registry.AdaptersLookup();
  for (const std::string& word : words) {
    model::language::Language language = model::language::ParseLanguage(word);
    // Without registered adapters (a command's own tests) only the word is checked.
    bool known = lookup.empty() ? language != model::language::LanguageNone : lookup.count(language) > 0;
    if (!known) return UnknownLanguage(word, lookup);
  }
  return nullptr;
}

Error CheckWorkspaceDirectory(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a directory passes.
  if (::stat(path.c_str(), &st) != 0) {
    // ENOTDIR means that a component before the last is not a directory, as in "pom.xml/src"; for
    // the user that path does not exist either.
    if (errno == ENOENT || errno == ENOTDIR) {
      return NewError(fmt::Sprintf("the workspace %q does not exist: give --workspace the project's directory", path));
    }
    // Other failures, such as a parent directory without search permission, keep the system's own
    // reason.
    return NewError(fmt::Sprintf("cannot read the workspace %q: %s", path, executil::NewOsError("stat", path, errno)->Text()));
  }
  if (!S_ISDIR(st.st_mode)) {
    return NewError(fmt::Sprintf("the workspace %q is not a directory: give --workspace the project's directory", path));
  }
  return nullptr;
}

namespace {

// The build file of a Java project in `dir`, or "".
std::string JavaBuildFile(const std::filesystem::path& dir) {
  std::error_code ec;
  for (const char* name : {"pom.xml", "build.gradle", "build.gradle.kts"}) {
    // With the error code overload a folder that cannot be examined counts as having no build file
    // instead of throwing. The first name found wins.
    if (std::filesystem::is_regular_file(dir / name, ec)) return name;
  }
  return "";
}

}  // namespace

Error CheckWorkspaceIsNoSourceFolder(const std::string& workspace) {
  const std::filesystem::path ws(workspace);
  // A build file of its own makes the folder a project, even when it lies below another project's
  // "src".
  if (!JavaBuildFile(ws).empty()) return nullptr;
  // Climbs from the parent to the root, and a build file on the way does not end the search unless
  // the path below it starts with "src".
  for (std::filesystem::path dir = ws.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    const std::string file = JavaBuildFile(dir);
    const std::filesystem::path relative = ws.lexically_relative(dir);
    // For /p/src/main/java and a pom.xml in /p, the relative path is src/main/java and the
    // workspace is refused. For /p/module it starts with "module", so the climb goes on. The
    // comparison is by text alone and resolves no links.
    if (!file.empty() && !relative.empty() && *relative.begin() == "src") {
      return NewError(fmt::Sprintf("the workspace %q lies in the sources of the project %q (its %s is there), so the "
                                   "tests would be written beside the main classes: run kelvatrix in %q, or give "
                                   "--workspace %q",
                                   workspace, dir.string(), file, dir.string(), dir.string()));
    }
    // The parent of the root is the root itself, so the loop would not end without this.
    if (dir == dir.root_path()) break;
  }
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
