/*
 * Loads Go files by syntax alone: it lists the selected files, has the helper parse them in one
 * call and enters each usable file under its import path, as a parsed file in the program and as a
 * path in Packages. Errors within one file become problems and the loop goes on. A failing helper
 * or package lookup ends the loading with a null program.
 */
#include "language/golang/ast/parse_files_for_filter.h"

#include "language/adapter.h"
#include "language/golang/ast/build_context.h"
#include "language/golang/ast/go_files.h"
#include "language/golang/ast/package_of.h"
#include "language/golang/ast/parse_errors.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::ast {
namespace {

std::string CutPrefix(const std::string& s, const std::string& prefix) {
  return s.starts_with(prefix) ? s.substr(prefix.size()) : s;
}

}  // namespace

LoadingResult ParseFilesForFilter(std::string dataPath, const model::Filter* filter, std::uint32_t options,
                                  std::int64_t maxFileSize) {
  // The closing slash makes CutPrefix leave src/bad/bad.go, without a slash in front.
  if (dataPath.empty() || dataPath.back() != '/') dataPath += '/';
  LoadingResult result;
  auto [files, err] = FilePathsForFilteredPaths({dataPath}, filter);
  if (err) {
    result.Problems.push_back(err);
    return result;
  }
  // Set before the early return below, so that a filter matching nothing gives an empty program,
  // which callers can tell from the null one of a failure.
  result.Program = NewProgram();
  std::vector<std::string> wanted;
  for (const auto& f : files) {
    if ((options & ParserOptionIgnoreTestFiles) != 0 && f.ends_with("_test.go")) continue;
    wanted.push_back(f);
  }
  if (wanted.empty()) return result;
  BuildContext context;
  context.MaxFileSize = maxFileSize;
  auto [helper, helperErr] = HelperOf(context);
  if (helperErr) return {{}, nullptr, {helperErr}};
  ParseResult parsed = helper->Parse(wanted);
  if (parsed.Err) return {{}, nullptr, {parsed.Err}};
  for (const auto& file : parsed.Files) {
    const std::string& path = file->Name();
    bool unusable = file->Root() == nullptr;
    // One error is enough to leave the file out, even when the parser returned a partial tree for
    // it.
    for (const auto& e : OneEncodingErrorPerFile(file->Errors())) {
      unusable = true;
      auto p = NewSourceCodeProblem(CutPrefix(path, dataPath));
      if (e.Kind != "syntax") {
        // The file could not be read (too large, no regular file): the helper's text.
        p->Err = NewError(e.Text);
        result.Problems.push_back(p);
        continue;
      }
      p->Message = e.Msg;
      // The location keeps the path as the helper gave it, while the problem's File is relative to
      // the data path.
      p->Location = RangeAt(e.Pos);
      result.Problems.push_back(p);
    }
    if (unusable) continue;
    auto [importPath, pkgErr] = PackageOfFile(dataPath, path);
    if (pkgErr) {
      auto p = NewSourceCodeProblem(CutPrefix(path, dataPath));
      p->Err = pkgErr;
      result.Problems.push_back(p);
      // Problems gathered from earlier files are handed on, but the packages grouped so far are
      // dropped.
      return {{}, nullptr, std::move(result.Problems)};
    }
    // The lookup creates an empty entry for a new path. The first file of a package fixes its
    // name, and later files with another clause do not change it.
    auto& info = result.Program->Packages[importPath];
    if (!info) {
      info = std::make_shared<PackageInfo>();
      info->Path = importPath;
      info->Name = PackageClauseName(*file);
    }
    info->Files.push_back(file);
    result.Packages[importPath].push_back(path);
  }
  return result;
}

}  // namespace kelvatrix::language::golang::ast
