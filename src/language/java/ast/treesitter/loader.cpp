/*
 * Collects the Java files of a project into converted production sources, typed test trees and
 * problems. Load reads the registered single files first and the directories after them; both
 * routes tell tests from production files, convert the latter and store names relative to the data
 * path. Once a directory has been walked, the imports of the files converted there pull in further
 * directories, one level each. The visited files and the loaded directories are shared by these
 * steps: they keep a source from being converted twice and end import cycles. Start paths have to
 * be added before Load runs.
 */
#include "language/java/ast/treesitter/loader.h"

#include <sys/stat.h>

#include <algorithm>

#include "cache/cache_path.h"
#include "language/java/ast/declarations_only.h"
#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/source_walk.h"
#include "log/log.h"
#include "model/analysis.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "task/abandonable_work.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Not the negation of IsDirectory: for a path that stat cannot reach, both return false.
bool IsFileNotDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 name pass through
// untouched.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

/// A dotted name as a path: java.util.List gives java/util/List.
std::string NameAsPath(const ast::Ref<ast::Name>& name) {
  std::vector<std::string> parts;
  // The chain runs from the last identifier to the first (List, util, java), hence the reversed
  // join below. A null name gives an empty path.
  for (ast::Ref<ast::Name> n = name; n; n = n->Qualifier) parts.push_back(n->Identifier);
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += *it;
  }
  return out;
}

}  // namespace

RelativePathResult RelativePath(const std::string& basePath, const std::string& targetPath) {
  std::string base = cache::CleanPath(basePath);
  std::string targ = cache::CleanPath(targetPath);
  // Equal paths must leave here: the loop below ends only at a differing component and would never
  // find one.
  if (targ == base) return {".", nullptr};
  // With an empty base nothing is stripped, so "a/b" relative to "." stays "a/b".
  if (base == ".") base.clear();
  const bool baseSlashed = !base.empty() && base[0] == '/';
  const bool targSlashed = !targ.empty() && targ[0] == '/';
  auto failure = [&] {
    return RelativePathResult{"", NewError("Rel: can't make " + targetPath + " relative to " + basePath)};
  };
  if (baseSlashed != targSlashed) return failure();
  std::size_t bl = base.size(), tl = targ.size(), b0 = 0, bi = 0, t0 = 0, ti = 0;
  while (true) {
    while (bi < bl && base[bi] != '/') ++bi;
    while (ti < tl && targ[ti] != '/') ++ti;
    // b0 and t0 mark where the current components start. For "/a/b" and "/a/c" the loop passes the
    // empty root part and "a", then stops at "b" against "c" with both at 3.
    if (targ.compare(t0, ti - t0, base, b0, bi - b0) != 0) break;
    if (bi < bl) ++bi;
    if (ti < tl) ++ti;
    b0 = bi;
    t0 = ti;
  }
  // The name of the directory that a ".." in the base leaves is unknown, so there is no way back
  // into it: "../a" to "b" fails, while "../a" to "../b" shares the ".." and gives "../b".
  if (base.compare(b0, bi - b0, "..") == 0) return failure();
  if (b0 != bl) {
    // One ".." for the first unmatched base component and one more for each slash after it: from
    // "/a/b/c" to "/x" the rest "a/b/c" gives "../../..", then "/x". A target that is an ancestor
    // of the base adds nothing, so "/a/b" to "/a" is "..".
    std::string out = "..";
    for (std::size_t i = b0; i < bl; ++i) {
      if (base[i] == '/') out += "/..";
    }
    if (t0 != tl) out += "/" + targ.substr(t0);
    return {out, nullptr};
  }
  return {targ.substr(t0), nullptr};
}

Loader::Loader(std::string dataPath_, std::string sourceDirectoryPath_, std::string testDirectoryPath_)
    : dataPath(std::move(dataPath_)),
      sourceDirectoryPath(std::move(sourceDirectoryPath_)),
      testDirectoryPath(std::move(testDirectoryPath_)) {}

void Loader::AddPath(const std::string& path, bool recursive) {
  // Cleaned, so that one file reached under two spellings is converted once.
  std::string p = path.empty() || path[0] != '/' ? osutils::JoinPath(dataPath, path) : cache::CleanPath(path);
  if (IsDirectory(p)) {
    initialDirectoryPaths[p] = recursive;
  } else if (recursive) {
    // The file need not exist. This entry also replaces an earlier recursive one for the same
    // directory, which is then read without its subdirectories.
    initialDirectoryPaths[osutils::ParentDirectory(p)] = false;
  } else {
    initialFilePaths.push_back(p);
  }
}

kelvatrix::Error Loader::Load() {
  for (const std::string& f : initialFilePaths) {
    if (kelvatrix::Error err = loadFile(f)) return err;
  }
  // The map yields directories in path order, not in the order they were added.
  for (const auto& [dir, recursive] : initialDirectoryPaths) {
    if (kelvatrix::Error err = loadDirectory(dir, recursive)) return err;
  }
  return nullptr;
}

// Loads one named file without following its imports. The path must be in the cleaned form AddPath
// stores, since it is the key that the directory walk compares with.
kelvatrix::Error Loader::loadFile(const std::string& path) {
  if (visitedFilePaths.count(path) != 0) return nullptr;
  if (auto tooLarge = TooLargeSourceProblem(path)) {
    // Marked so that a later walk over its directory does not report the same problem again.
    visitedFilePaths[path] = true;
    return addProblems({tooLarge});
  }
  ParseFileResult parsed = ParseFile(path);
  if (parsed.Err) return NewInternalError(parsed.Err, path);
  // A test file returns before it is marked as visited, so a walk over its directory lists it once
  // more.
  if (isTestFile(sourceDirectoryPath, testDirectoryPath, *parsed.File)) {
    addTestFile(std::move(parsed.File));
    return nullptr;
  }
  CompilationUnitResult r = transpileFile(*parsed.File);
  // Err ends the whole load; Problems belong to the file and are collected beside it.
  if (r.Err) return r.Err;
  if (declarationsOnly && r.File && r.File->Content) ast::DropBodies(*r.File->Content);
  visitedFilePaths[path] = true;
  if (kelvatrix::Error err = addSourceFile(r.File)) return err;
  return addProblems(r.Problems);
}

// Works in two phases: the walk converts the files and remembers them, and only then are their
// imports followed. The directory's own files thus come before those they import.
kelvatrix::Error Loader::loadDirectory(const std::string& path, bool shouldLoadSubDirectories) {
  // A recursive request is walked even if the directory is known, because the set says nothing
  // about its subdirectories.
  if (!shouldLoadSubDirectories && loadedDirectories.count(cache::CleanPath(path)) != 0) return nullptr;
  std::vector<std::shared_ptr<ast::File>> loaded;
  kelvatrix::Error err = WalkSourceTree(path, [&](const std::string& walked, EntryType type,
                                                  const kelvatrix::Error& walkErr) -> kelvatrix::Error {
    if (walkErr) {
      log::Debugf("File traversal error: %s", walkErr->Text());
      return nullptr;
    }
    if (type == EntryType::Directory) {
      // The root has to be entered even without recursion; other directories are then skipped.
      return shouldLoadSubDirectories || walked == path ? nullptr : ErrSkipDirectory;
    }
    std::string current = cache::CleanPath(walked);
    if (Lower(PathExtension(current)) != ".java" || visitedFilePaths.count(current) != 0) return nullptr;
    if (type != EntryType::RegularFile) {
      // A FIFO or device named *.java would block or never end: never read it.
      log::Debugf("File traversal error: %s", current + ": not a regular file");
      return nullptr;
    }
    // Asked before each file is parsed, so abandoned work stops between two files.
    if (kelvatrix::Error abandoned = task::WorkAbandoned()) return abandoned;
    // Marked before the test check, unlike in loadFile, so walks list a test file once however
    // often they meet it.
    visitedFilePaths[current] = true;
    // Refused with a problem; the other files are still read.
    if (auto tooLarge = TooLargeSourceProblem(current)) return addProblems({tooLarge});
    ParseFileResult parsed = ParseFile(current);
    if (parsed.Err) return NewInternalError(parsed.Err, current);
    if (isTestFile(sourceDirectoryPath, testDirectoryPath, *parsed.File)) {
      addTestFile(std::move(parsed.File));
      return nullptr;
    }
    CompilationUnitResult r = transpileFile(*parsed.File);
    if (r.Err) return r.Err;
    if (declarationsOnly && r.File && r.File->Content) ast::DropBodies(*r.File->Content);
    if (kelvatrix::Error e = addSourceFile(r.File)) return e;
    // Only converted files get here, so the imports of test files are not followed.
    loaded.push_back(r.File);
    return addProblems(r.Problems);
  });
  if (err) return NewInternalError(err, path);
  // Must precede the imports: if two packages import each other, the second request for this
  // directory returns at once instead of recursing without end.
  loadedDirectories.insert(cache::CleanPath(path));
  for (const auto& f : loaded) {
    if (kelvatrix::Error e = loadImports(*f)) return e;
  }
  return nullptr;
}

kelvatrix::Error Loader::loadImports(const ast::File& file) {
  if (!file.Content || !file.Content->Imports) return nullptr;
  std::string packagePath;
  if (file.Content->PackageDeclaration) packagePath = NameAsPath(file.Content->PackageDeclaration->Name);
  for (const auto& imp : *file.Content->Imports) {
    if (!imp) continue;
    std::string importPath = NameAsPath(imp->Name);
    // Java makes both visible without an import, and the file's own package needs no second walk.
    // Only the wildcard form is skipped here.
    if (imp->IsAsterisk && (importPath == "java/lang" || importPath == packagePath)) continue;
    std::string joined = osutils::JoinPath(sourceDirectoryPath, importPath);
    if (imp->IsAsterisk && IsDirectory(joined)) {
      if (kelvatrix::Error err = loadDirectory(joined, false)) return err;
      continue;
    }
    // The file that declares the name: a nested class or a static member lies in the
    // file of an enclosing class, one or more levels up.
    // The source directory itself names no file: "<sources>.java" lies beside it.
    std::string candidate = joined;
    // For lib.Consts.MAX, lib/Consts/MAX.java is missing and lib/Consts.java is found, so lib is
    // loaded. A library name such as java.util.List climbs until the candidate is no longer than
    // the source directory, and loads nothing.
    while (candidate.size() > sourceDirectoryPath.size()) {
      if (IsFileNotDirectory(candidate + ".java")) {
        if (kelvatrix::Error err = loadDirectory(osutils::ParentDirectory(candidate), false)) return err;
        break;
      }
      std::string parent = osutils::ParentDirectory(candidate);
      // A path that is its own parent would keep the loop running forever.
      if (parent == candidate) break;
      candidate = parent;
    }
  }
  return nullptr;
}

kelvatrix::Error Loader::addSourceFile(const std::shared_ptr<ast::File>& file) {
  RelativePathResult rel = RelativePath(dataPath, file->FileName);
  if (rel.Err) return NewInternalError(rel.Err, dataPath + " " + file->FileName);
  // Changes the shared object in place, so this may run only once per file: with an absolute data
  // path, a second call would fail on the name that is already relative.
  file->FileName = rel.Path;
  sourceFiles.push_back(file);
  return nullptr;
}

void Loader::addTestFile(std::shared_ptr<treesitter::File> file) { testFiles.push_back(std::move(file)); }

kelvatrix::Error Loader::addProblems(const std::vector<kelvatrix::Error>& fileProblems) {
  for (const kelvatrix::Error& e : fileProblems) {
    // Each entry must be an AnalyzeProblem that names its file; a null entry fails the cast as
    // well and ends in the internal error.
    auto problem = std::dynamic_pointer_cast<const model::AnalyzeProblem>(e);
    if (!problem || problem->File.empty()) {
      return NewInternalError(ErrMissingFileOrigin, e ? e->Text() : std::string("no problem"));
    }
    // The problem is shared and const, so the paths are rewritten in a copy.
    auto copy = std::make_shared<model::AnalyzeProblem>(*problem);
    RelativePathResult rel = RelativePath(dataPath, copy->File);
    if (rel.Err) return NewInternalError(rel.Err, dataPath + " " + copy->File);
    copy->File = rel.Path;
    if (!(copy->Location.Start == model::ast::location::NoFileLocation)) {
      if (copy->Location.Start.File.empty() || copy->Location.End.File.empty()) {
        return NewInternalError(ErrMissingFileOrigin, copy->Text());
      }
      RelativePathResult relStart = RelativePath(dataPath, copy->Location.Start.File);
      if (relStart.Err) return NewInternalError(relStart.Err, dataPath + " " + copy->Location.Start.File);
      copy->Location.Start.File = relStart.Path;
      // End's own file is only checked for being empty; it then takes Start's path, so a location
      // stays within one file.
      copy->Location.End.File = relStart.Path;
    }
    problems.push_back(std::move(copy));
  }
  return nullptr;
}

}  // namespace kelvatrix::language::java::ast::treesitter
