#include "language/golang/ast/parse_paths_with_types.h"

#include <algorithm>
#include <set>

#include "bytesutil/words.h"
#include "language/adapter.h"
#include "language/golang/ast/go_files.h"
#include "language/golang/ast/package_of.h"
#include "language/golang/ast/parse_errors.h"
#include "language/golang/ast/source_check.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::golang::ast {
namespace {

constexpr std::string_view kCouldNotImport = "could not import";

bool IsDirectory(const std::string& path) { return osutils::CheckDirectory(path) == nullptr; }

// Enters each file under the import path of its package.
Error UpdatePackagesWithFilePaths(const std::string& dataPath, PackagesFound& found,
                                  const std::vector<std::string>& files, std::uint32_t options) {
  for (const auto& file : files) {
    if ((options & ParserOptionIgnoreTestFiles) != 0 && file.ends_with("_test.go")) continue;
    auto [path, err] = PackageOfFile(dataPath, file);
    if (err) {
      auto p = NewSourceCodeProblem(file);
      p->Err = err;
      return p;
    }
    found[path].push_back(file);
  }
  return nullptr;
}

// The rounds of import resolution: the imports of every created package that have
// a directory below the source root become created packages themselves, until no
// new one appears. Each file's imports are read once.
struct ImportResolution {
  const GoHelper& Helper;
  std::string GOPATH;
  std::string SourceRoot;
  std::uint32_t Options;
  PackagesFound& Found;
  std::set<std::string> Unknown;
  std::set<std::string> Scanned;
  /// Files the helper could not read (too large, not regular) or that it is not
  /// given (see `RefusedGoFile`): left out of the load, their errors become problems.
  std::set<std::string> Unreadable;
  std::vector<Error> Problems;

  Error Run() {
    for (;;) {
      std::vector<std::string> toScan;
      for (const auto& [path, files] : Found) {
        for (const auto& f : files) {
          if (Scanned.insert(f).second) toScan.push_back(f);
        }
      }
      if (toScan.empty()) {
        DropUnreadable();
        return nullptr;
      }
      // Files whose name or nesting the helper's answers cannot carry are skipped by
      // name, so that they cost no more than themselves.
      std::erase_if(toScan, [&](const std::string& f) {
        Error refused = RefusedGoFile(f);
        if (!refused) return false;
        Unreadable.insert(f);
        auto p = NewSourceCodeProblem(f);
        p->Err = refused;
        Problems.push_back(p);
        return true;
      });
      if (toScan.empty()) continue;
      ParseResult parsed = Helper.ParseImports(toScan);
      if (parsed.Err) return parsed.Err;
      for (const auto& file : parsed.Files) {
        if (file->Root() == nullptr) {
          Unreadable.insert(file->Name());
          for (const auto& e : file->Errors()) {
            auto p = NewSourceCodeProblem(file->Name());
            p->Err = NewError(e.Text);
            Problems.push_back(p);
          }
          continue;
        }
        auto [imports, err] = ImportPaths(*file);
        if (err) return err;
        for (const auto& path : imports) {
          if (Error e = Add(path)) return e;
        }
      }
    }
  }

  void DropUnreadable() {
    if (Unreadable.empty()) return;
    for (auto& [path, files] : Found) {
      std::erase_if(files, [&](const std::string& f) { return Unreadable.count(f) != 0; });
    }
  }

  Error Add(const std::string& path) {
    if (Found.count(path) != 0) return nullptr;
    std::string dir = osutils::JoinPath(SourceRoot, path);
    if (!IsDirectory(dir)) {
      Unknown.insert(path);
      Found[path];
      return nullptr;
    }
    auto [files, err] = GoFilesOfPath(dir);
    if (err) return err;
    if (Error e = UpdatePackagesWithFilePaths(GOPATH, Found, files, Options)) return e;
    // A directory whose files belong elsewhere still counts as seen.
    Found[path];
    return nullptr;
  }
};

LoadRequest RequestFor(const BuildContext& context, const PackagesFound& found) {
  LoadRequest req;
  req.GOPATH = context.GOPATH;
  req.GOROOT = context.GOROOT;
  for (const auto& [path, files] : found) {
    if (!files.empty()) req.Packages.push_back({path, files});
  }
  return req;
}

// The errors kept for a package: its own syntax and type errors, and failed imports
// of paths without a directory below the source root, whose reports of the type
// checker then join the problems (each once).
std::vector<SourceError> KeptErrors(const LoadedPackage& pkg, const std::set<std::string>& unknown,
                                    const std::vector<SourceError>& importErrors, std::vector<bool>& reported,
                                    std::vector<Error>& problems) {
  std::vector<SourceError> kept;
  for (const auto& e : pkg.Errors) {
    if (!IgnoreError(e.Text)) {
      kept.push_back(e);
      continue;
    }
    if (e.Text.find(kCouldNotImport) == std::string::npos) continue;
    std::string path(bytesutil::WordAfterFirstMatch(e.Text, kCouldNotImport));
    if (unknown.count(path) == 0) continue;
    kept.push_back(e);
    std::string mention = std::string(kCouldNotImport) + " " + path + " ";
    for (std::size_t i = 0; i < importErrors.size(); ++i) {
      if (!reported[i] && importErrors[i].Text.find(mention) != std::string::npos) {
        reported[i] = true;
        problems.push_back(ConvertGoErrorToProblem(importErrors[i]));
      }
    }
  }
  return kept;
}

}  // namespace

LoadingResult ParsePathsWithTypes(const BuildContext& context, const std::vector<std::string>& filteredPaths,
                                  std::uint32_t options) {
  if (context.GOPATH.empty()) return {{}, nullptr, {NewInternalError(NewError("empty GOPATH"), filteredPaths)}};
  auto [helper, helperErr] = HelperOf(context);
  if (helperErr) return {{}, nullptr, {helperErr}};
  std::string sourceRoot = osutils::JoinPath(context.GOPATH, "src");
  if (!IsDirectory(sourceRoot)) sourceRoot = context.GOPATH;

  PackagesFound found;
  auto [files, err] = FilePathsForFilteredPaths(filteredPaths, nullptr);
  if (!err) err = UpdatePackagesWithFilePaths(context.GOPATH, found, files, options);
  if (err) return {{}, nullptr, {err}};
  if (found.empty()) return {};

  ImportResolution imports{*helper, context.GOPATH, sourceRoot, options, found, {}, {}, {}, {}};
  if (Error e = imports.Run()) return {{}, nullptr, {e}};
  bool anyFile = std::any_of(found.begin(), found.end(), [](const auto& p) { return !p.second.empty(); });
  if (!anyFile) return {{}, nullptr, std::move(imports.Problems)};

  // One load over the final configuration: its type errors are those of every
  // further run over the same configuration.
  LoadResult load = helper->Load(RequestFor(context, found));
  if (load.Err) return {{}, nullptr, {load.Err}};
  LoadingResult result;
  result.Problems = std::move(imports.Problems);
  if (load.LoadError) {
    if (!IgnoreError(load.LoadError->Text)) result.Problems.push_back(ConvertGoErrorToProblem(*load.LoadError));
    return result;
  }
  std::vector<SourceError> importErrors;
  for (const auto& e : load.Refused) result.Problems.push_back(ConvertGoErrorToProblem(e));
  for (const auto& e : OneEncodingErrorPerFile(load.Reported)) {
    if (!IgnoreError(e.Text)) {
      result.Problems.push_back(ConvertGoErrorToProblem(e));
    } else if (IsUnknownImport(e.Text)) {
      importErrors.push_back(e);
    }
  }
  std::vector<bool> reported(importErrors.size(), false);
  result.Program = NewProgram();
  for (auto& pkg : load.Packages) {
    if (!pkg.Initial) continue;
    auto info = std::make_shared<PackageInfo>();
    info->Path = pkg.Path;
    info->Name = pkg.Name;
    info->Types = load.Types;
    info->Files = std::move(pkg.Files);
    info->Errors = KeptErrors(pkg, imports.Unknown, importErrors, reported, result.Problems);
    result.Program->Packages[pkg.Path] = std::move(info);
  }
  result.Packages = std::move(found);
  return result;
}

}  // namespace kelvatrix::language::golang::ast
