#pragma once
// Reading the Go helper's answers: JSON lines whose syntax trees become `Node`s
// and whose literal bytes are read from the files themselves.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "language/golang/ast/gohelper.h"

namespace kelvatrix::language::golang::ast {

/// Bytes of files that were handed over in the request, by name; every other
/// file is read from disk.
using GivenSources = std::map<std::string, std::string, std::less<>>;

/// Reads a "parse" answer.
ParseResult ReadParseAnswer(std::string_view line, const GivenSources& given);
/// Reads a "load" answer.
LoadResult ReadLoadAnswer(std::string_view line);
/// Reads a "lint" answer.
LintLoadResult ReadLintAnswer(std::string_view line);
/// The package lines that come before a streamed "load" or "lint" answer, read
/// one at a time so that only one package's JSON is held at once.
class StreamedPackages {
 public:
  /// `onLinted` set: each linted package of a lint answer goes to it as it is
  /// read, and only its file names are kept afterwards.
  explicit StreamedPackages(LintedPackageFn onLinted = nullptr);
  ~StreamedPackages();
  StreamedPackages(const StreamedPackages&) = delete;
  StreamedPackages& operator=(const StreamedPackages&) = delete;
  /// Reads one line: one file of the package that follows (its tree is built on
  /// another thread meanwhile), a package with the table records it added, or the
  /// head of a lint answer (every package's file names).
  Error ReadLine(std::string_view line);
  /// Puts the streamed packages and records before the answer's own.
  void Finish(LoadResult& r);
  void Finish(LintLoadResult& r);

 private:
  class FileTrees;
  std::unique_ptr<FileTrees> trees_;
  std::vector<LoadedPackage> packages_;
  std::shared_ptr<TypeTables> tables_;
  LintedPackageFn onLinted_;
  std::optional<LintLoadHead> head_;
};

/// Reads a "packages" answer.
PackagesResult ReadPackagesAnswer(std::string_view line);
/// Reads an "edit" answer.
EditResult ReadEditAnswer(std::string_view line);
/// Reads a "format" answer.
FormatResult ReadFormatAnswer(std::string_view line);
/// Reads a "check" answer.
CheckResult ReadCheckAnswer(std::string_view line);

}  // namespace kelvatrix::language::golang::ast
