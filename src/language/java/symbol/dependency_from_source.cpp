/*
 * Runs the translator twice over a library that comes as Java sources: once in stubbing mode to
 * write stub files, and once in default mode to turn such files into packages. Each run gets a
 * throw-away context, so the project it translates in is not the caller's. The writers of the
 * stubbing half depend on their order: stubs go first, skeletons then take only file names that
 * are still free, and project files are copied last. Problems are collected along the way, while
 * an error in Err ends the run and leaves the files written so far in place.
 */
#include "language/java/symbol/dependency_from_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "executil/os_error.h"
#include "language/java/ast/model_classes.h"
#include "language/java/ast/stub/write_stub.h"
#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/ast/treesitter/loader.h"
#include "language/java/ast/write_to_file.h"
#include "language/java/stub/stub_generator.h"
#include "language/java/symbol/symbols.h"
#include "log/log.h"
#include "model/analysis.h"
#include "model/analyze_context.h"
#include "model/config/settings_file.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/language/language.h"
#include "osutils/copy_directory.h"
#include "osutils/files.h"
#include "task/abandonable_work.h"

namespace kelvatrix::language::java::symbol {

namespace {

using model::ast::DependencyPtr;

// A translation context of its own over `dataPath`: a fresh project named `name`, the
// store's Java view, no filter.
TranspilationContext throwAwayContext(const std::string& cachePath, const std::string& dataPath,
                                      const std::string& name, const model::config::LayerRef& layer,
                                      bool signaturesOnly) {
  auto project = std::make_shared<model::AnalyzeProject>();
  project->Project = std::make_shared<model::Project>();
  project->Project->Name = name;
  model::Workspace workspace = model::NewWorkspace(cachePath, project, dataPath);
  // The layer has to be pushed before the Java view is taken from the workspace below. saveSymbols
  // passes a null layer and adds nothing here.
  if (layer) workspace.Project->Configuration->PushLayer(layer);
  auto context = std::make_shared<model::AnalyzeContext>();
  context->Workspace = std::make_shared<model::Workspace>(workspace.ForLanguage(model::language::LanguageJava.String()));
  // Stubbing asks for signatures, as it needs declarations only; saveSymbols needs the stubs'
  // bodies as well.
  return signaturesOnly ? TranspilationContextForSignatures(context) : TranspilationContextForSymbols(context);
}

// Failed is kept apart from Absent, so that a path that cannot be examined is not taken for a free
// file name.
enum class PathState { Absent, Present, Failed };

struct PathStateResult {
  // A result that nobody filled in reads as a failure, not as permission to write.
  PathState State = PathState::Failed;
  Error Err;
};

// Whether something stands at `path` (links not followed, so a dangling one counts).
PathStateResult pathState(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return {PathState::Present, nullptr};
  // Only ENOENT means absent. If "/x/stubbed" is a regular file, lstat of "/x/stubbed/A.java"
  // gives ENOTDIR and ends up as Failed.
  if (errno == ENOENT) return {PathState::Absent, nullptr};
  return {PathState::Failed, NewInternalError(executil::NewOsError("lstat", path, errno), path)};
}

// Writes the stub of one type unless its file is there.
Error writeStub(const model::Workspace& workspace, Transpiler& translator, const mast::Ref<mast::Type>& type,
                const mast::Ref<mast::TypeStruct>& companion, const std::string& destinationPath,
                std::vector<Error>& problems) {
  log::Debugf("Stubbing file %s", destinationPath + type->TypeName() + ".java");
  stub::StubResult stubbed = stub::Stub(workspace, translator.Scope(), translator.JavaDeclarations, type, companion);
  // Taken over before the error check, so that the problems of a type that failed reach the caller
  // too.
  problems.insert(problems.end(), stubbed.Problems.begin(), stubbed.Problems.end());
  if (stubbed.Err) return stubbed.Err;
  // The caller has looked for the file already, but enums are written after the whole loop, so a
  // file of the same name may have appeared since.
  return jast::stub::WriteStubToPathIfNotExists(destinationPath, stubbed.Unit, stub::StubHeader);
}

// The stub files of the translated library, classes first, then the enums met.
Error writeStubsOfPackages(const model::Workspace& workspace, Transpiler& translator, const mast::SymbolTable& packages,
                           const std::string& destinationPath, std::vector<Error>& problems) {
  // Packages may hold an enum before or after its companion. Companions are therefore gathered
  // under the enum's name and enums are queued, to be matched once all packages have been seen.
  std::map<std::string, mast::Ref<mast::TypeStruct>> enumCompanions;
  std::vector<mast::Ref<mast::TypeEnum>> enums;
  for (const auto& [path, package] : packages) {
    if (!package) continue;
    for (const auto& d : package->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})) {
      auto named = mast::As<mast::TypeNamed>(d);
      if (!named) {
        log::Debugf("Not stubbing declaration %s", d ? d->String() : std::string());
        continue;
      }
      // Asked before each type, so abandoned work stops between two files and not halfway through
      // one.
      if (Error abandoned = task::WorkAbandoned()) return abandoned;
      // The type name doubles as the relative path: "org/ex/Greeter" becomes "org/ex/Greeter.java"
      // below the destination, which must end in "/" for this to work.
      std::string file = destinationPath + named->TypeName() + ".java";
      PathStateResult state = pathState(file);
      if (state.Err) return state.Err;
      if (state.State == PathState::Present) {
        log::Debugf("Not stubbing file %s because it already exists in the destination ", file);
        continue;
      }
      if (auto ts = mast::As<mast::TypeStruct>(d)) {
        // A companion gets no file of its own; it is handed to the stub of its enum.
        if (jast::IsEnumCompanion(ts)) {
          enumCompanions[jast::EnumName(ts->Name)] = ts;
          continue;
        }
        if (Error err = writeStub(workspace, translator, ts, nullptr, destinationPath, problems)) return err;
      } else if (auto e = mast::As<mast::TypeEnum>(d)) {
        enums.push_back(e);
      }
    }
  }
  // Every companion has been collected by now. An enum without one is stubbed with a null
  // companion.
  for (const auto& e : enums) {
    auto companion = enumCompanions.find(e->Name);
    if (Error err = writeStub(workspace, translator, e,
                              companion == enumCompanions.end() ? nullptr : companion->second, destinationPath,
                              problems)) {
      return err;
    }
  }
  return nullptr;
}

// Keeps a file's declarations by name only, so that the names it declares beside its
// stubbed type stay known. False: nothing to write.
bool skeleton(const jast::Ref<jast::CompilationUnit>& unit, std::vector<Error>& problems) {
  // The unit is edited in place, even when the result is false, so the parsed file is of no
  // further use to the caller as source.
  unit->Imports = std::nullopt;
  bool canFormat = true;
  for (const auto& t : unit->Types.value_or(std::vector<jast::Ref<jast::TypeDeclaration>>{})) {
    if (auto cls = jast::As<jast::ClassOrInterfaceDeclaration>(t)) {
      cls->ExtendedTypes = std::nullopt;
      cls->ImplementedTypes = std::nullopt;
      cls->Members = std::nullopt;
    } else if (auto e = jast::As<jast::EnumDeclaration>(t)) {
      // The constants are not touched, so an enum's skeleton still lists them in source order.
      e->ImplementedTypes = std::nullopt;
      e->Members = std::nullopt;
    } else if (jast::As<jast::AnnotationDeclaration>(t)) {
      // One annotation type drops the whole file, including classes declared beside it, and does
      // so without a problem.
      canFormat = false;
    } else {
      // The loop goes on after an unsupported type, for example a record, so that several in one
      // file are each reported.
      problems.push_back(NewInternalError(ErrUnsupportedASTNode, describe(t.raw())));
      canFormat = false;
    }
  }
  return canFormat;
}

// Skeleton copies of the Java files directly in the source directory whose stub is not
// there (a file named otherwise than its type, or declaring several).
Error writeSkeletons(const std::string& sourcePath, const std::string& destinationPath, std::vector<Error>& problems) {
  auto parsed = jast::treesitter::ParsePathAsCompilationUnit(sourcePath, 0);
  problems.insert(problems.end(), parsed.Problems.begin(), parsed.Problems.end());
  if (parsed.Err) return parsed.Err;
  for (const auto& file : parsed.Files) {
    if (!file || !file->Content) continue;
    auto relative = jast::treesitter::RelativePath(sourcePath, file->FileName);
    if (relative.Err) {
      // The list is shared with the stubbing step, so its problems go as well and the caller is
      // left with the error alone.
      problems.clear();
      return relative.Err;
    }
    std::string target = destinationPath + relative.Path;
    PathStateResult state = pathState(target);
    if (state.Err) return state.Err;
    // The existing file is checked first: skeleton() would otherwise strip the unit and report
    // problems for a file that is not going to be written.
    if (state.State == PathState::Present || !skeleton(file->Content, problems)) continue;
    if (Error err = jast::WriteToFile(file->Content, target, stub::StubHeader)) return err;
  }
  return nullptr;
}

}  // namespace

Error copyPath(const std::string& sourcePath, const std::string& destinationPath, const std::string& relativePath) {
  std::string source = osutils::JoinPath(sourcePath, relativePath);
  std::string target = osutils::JoinPath(destinationPath, relativePath);
  osutils::FileKindResult kind = osutils::KindOfFile(source);
  if (kind.Err) return NewInternalError(kind.Err, source);
  // Names both paths, for failures that may lie on either side; the checks on the source alone
  // name just the source.
  auto copyFailed = [&](const Error& err) {
    return NewInternalError(err, std::vector<std::string>{source, target});
  };
  // Returns before any directory is made, so an absent source leaves no trace at the destination.
  if (kind.Kind == osutils::FileKind::None) return nullptr;
  if (kind.Kind == osutils::FileKind::Other) return NewInternalError(ErrUnsupportedFileKind, source);
  // The destination itself appears only once the first stub is written.
  if (Error err = osutils::MakeDirectories(osutils::ParentDirectory(target), 0755)) return copyFailed(err);
  if (kind.Kind == osutils::FileKind::Directory) {
    // Links stay links: a link to "/" or back up the tree copies nothing from there.
    if (Error err = osutils::CopyDirectory(source, target)) return copyFailed(err);
    return nullptr;
  }
  osutils::ReadFileResult content = osutils::ReadFile(source);
  if (content.Err) return copyFailed(content.Err);
  struct stat st {};
  // Keeps the permission bits only: a mode of 0100640 gives 0640. If the source can no longer be
  // examined, 0644 is used.
  mode_t mode = ::stat(source.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
  if (Error err = osutils::WriteFileAtomically(target, content.Bytes, mode)) return copyFailed(err);
  return nullptr;
}

StubsResult generateStubsWithDependencies(const std::string& cachePath, const std::vector<DependencyPtr>& dependencies,
                                          const std::string& sourcePath, const std::string& destination,
                                          const model::config::LayerRef& configurationLayer) {
  // File names are the directory's text followed by relative paths.
  const std::string destinationPath = destination.ends_with('/') ? destination : destination + "/";
  TranspilationContext context = throwAwayContext(cachePath, sourcePath, "", configurationLayer, true);
  // A reference into `context`, which must therefore live until the stubs are written.
  const model::Workspace& workspace = *context.AnalyzeContext->Workspace;
  SymbolsWithDependenciesResult translated =
      symbolsWithDependencies(context, dependencies, false, TranspilerModeStubbing);
  StubsResult result;
  if (translated.Err) result.Problems.push_back(translated.Err);
  result.Problems.insert(result.Problems.end(), translated.Problems.begin(), translated.Problems.end());
  // Moves `result` out, so it must not be used after a call; each call is itself the return
  // statement.
  auto failed = [&](Error err) {
    result.Err = std::move(err);
    return std::move(result);
  };

  // After a failed translation there are no stubs, and the skeleton step then finds their names
  // free. A file that would have had a full stub gets its bare declaration instead.
  if (!translated.Err && translated.Transpiler) {
    if (Error err = writeStubsOfPackages(workspace, *translated.Transpiler, translated.Packages, destinationPath,
                                         result.Problems)) {
      return failed(err);
    }
  }
  if (Error err = writeSkeletons(sourcePath, destinationPath, result.Problems)) return failed(err);
  // Copied before default settings are written to the source below, so the stubs hold settings
  // only if the library brought its own.
  if (Error err = copyPath(sourcePath, destinationPath, ".kelvatrix")) return failed(err);
  // A settings file that is a dangling link counts as present and is not replaced.
  PathStateResult settings = pathState(osutils::JoinPath(sourcePath, model::config::SettingsPathRelative));
  if (settings.Err) return failed(settings.Err);
  if (settings.State == PathState::Absent) {
    if (Error err = model::config::WriteProjectConfigurationWithFetchDependenciesToJSON(sourcePath)) return failed(err);
  }
  if (Error err = copyPath(sourcePath, destinationPath, "pom.xml")) return failed(err);
  return result;
}

SaveSymbolsResult saveSymbols(const std::string& cachePath, const std::vector<DependencyPtr>& dependencies,
                              const std::string& dataPath, const std::string& dependencyShortName) {
  TranspilationContext context = throwAwayContext(cachePath, dataPath, dependencyShortName, nullptr, false);
  SymbolsWithDependenciesResult translated =
      symbolsWithDependencies(context, dependencies, false, TranspilerModeDefault);
  // A recovered panic becomes a problem with a null Err, so the caller can carry on with an empty
  // table. Other errors stay in Err, next to whatever packages were produced.
  if (translated.Err && ContainsError(translated.Err, ErrRecoverPanic)) {
    translated.Problems.push_back(translated.Err);
    return {{}, std::move(translated.Problems), nullptr};
  }
  return {std::move(translated.Packages), std::move(translated.Problems), translated.Err};
}

}  // namespace kelvatrix::language::java::symbol
