/*
 * Turns Java sources into syntax tree files, from one path, from memory or from a directory walk,
 * all ending in transpileFile. For paths, extension and size are checked before ParseFile reads
 * the content; transpileFile then either reports the parse errors or hands the tree to
 * TranspileFile. Parse errors travel in Problems beside a File without Content, while a failed
 * read travels in Err. The directory walk gathers files and problems through one callback, whose
 * return value decides whether the walk goes on, skips a directory or stops.
 */
#include "language/java/ast/treesitter/compilation_unit.h"

#include <sys/stat.h>

#include <cstdint>
#include <string_view>

#include "bytesutil/words.h"
#include "language/adapter.h"
#include "language/java/ast/source_file_errors.h"
#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/source_walk.h"
#include "language/java/ast/treesitter/transpile.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"
#include "log/log.h"
#include "model/analysis.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem_severity.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

bool HasSuffix(std::string_view s, std::string_view suffix) {
  // The size test must come first: with a shorter s the subtraction would wrap and substr would
  // throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

CompilationUnitResult transpileFile(treesitter::File& treesitterFile) {
  CompilationUnitResult out;
  out.File = std::make_shared<ast::File>();
  out.File->FileName = treesitterFile.Path;
  // NUL bytes count only when parsing also failed, so a source that parses despite a NUL is still
  // converted.
  if (!treesitterFile.Errors.empty() && treesitterFile.Source.find('\0') != std::string::npos) {
    // A binary file named .java: one problem of the file, not one per byte run the
    // grammar could not take.
    auto p = std::make_shared<model::AnalyzeProblem>();
    p->Err = NewError("the file holds binary data (NUL bytes), not Java source text");
    p->Severity = ProblemSeverityError;
    p->Category = ProblemCategorySourceCode;
    p->File = treesitterFile.Path;
    out.Problems.push_back(std::move(p));
    return out;
  }
  if (!treesitterFile.Errors.empty()) {
    for (const auto& e : treesitterFile.Errors) {
      auto p = std::make_shared<model::AnalyzeProblem>();
      p->Err = e->Reason;
      p->Severity = ProblemSeverityError;
      // A file that does not parse was not read: the run did not do its job.
      p->Category = ProblemCategorySourceCode;
      p->File = treesitterFile.Path;
      // Rows and columns count from 0 and End.Column is exclusive, so the end column needs no + 1:
      // an error at row 0, columns 16 to 17, is reported as 1:17-1:17.
      p->Location.Start = {treesitterFile.Path, static_cast<int64_t>(e->Start.Row) + 1,
                           static_cast<int64_t>(e->Start.Column) + 1};
      p->Location.End = {treesitterFile.Path, static_cast<int64_t>(e->End.Row) + 1,
                         static_cast<int64_t>(e->End.Column)};
      out.Problems.push_back(std::move(p));
    }
    return out;
  }
  TranspileResult r = TranspileFile(treesitterFile);
  out.File->Content = r.CompilationUnit;
  out.Problems = std::move(r.Problems);
  return out;
}

std::shared_ptr<model::AnalyzeProblem> TooLargeSourceProblem(const std::string& path) {
  struct stat st {};
  // A failed stat gives no problem, leaving the read that follows to report the error. Exactly
  // 8388608 bytes still pass; one more is refused.
  if (::stat(path.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) <= kMaxJavaSourceFileSize) return nullptr;
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Err = NewError("read " + path + ": the file is larger than " + std::to_string(kMaxJavaSourceFileSize) + " bytes");
  p->Severity = ProblemSeverityError;
  p->Category = ProblemCategorySourceCode;
  p->File = path;
  return p;
}

CompilationUnitResult ParseFileAsCompilationUnit(const std::string& filePath) {
  if (PathExtension(filePath) != ".java") return {nullptr, {}, NewInternalError(ErrNotAJavaSourceFile, filePath)};
  // Here the oversized file's problem becomes Err, unlike in the directory walk, which lists it in
  // Problems and goes on.
  if (auto tooLarge = TooLargeSourceProblem(filePath)) return {nullptr, {}, NewInternalError(tooLarge->Err, filePath)};
  ParseFileResult parsed = ParseFile(filePath);
  if (parsed.Err) return {nullptr, {}, NewInternalError(parsed.Err, filePath)};
  return transpileFile(*parsed.File);
}

CompilationUnitResult ParseSourceAsCompilationUnit(std::string source) {
  std::unique_ptr<treesitter::File> file = ParseSource(std::move(source));
  return transpileFile(*file);
}

CompilationUnitsResult ParsePathAsCompilationUnit(const std::string& path, std::uint32_t parserOptions) {
  CompilationUnitsResult out;
  const bool recursive = (parserOptions & language::ParserOptionRecursive) != 0;
  const bool ignoreTests = (parserOptions & language::ParserOptionIgnoreTestFiles) != 0;
  kelvatrix::Error err = WalkSourceTree(path, [&](const std::string& current, EntryType type,
                                                  const kelvatrix::Error& walkErr) -> kelvatrix::Error {
    // Errors met by the walk itself are logged and dropped, so a path that does not exist gives an
    // empty result without Err.
    if (walkErr) {
      log::Debugf("File traversal error: %s", walkErr->Text());
      return nullptr;
    }
    // The start directory must pass even without recursion, or the walk would end before reaching
    // its files.
    if (type == EntryType::Directory) return current == path || recursive ? nullptr : ErrSkipDirectory;
    if (Lower(PathExtension(current)) != ".java") return nullptr;
    if (type != EntryType::RegularFile) {
      // A FIFO or device named *.java would block or never end: never read it.
      log::Debugf("File traversal error: %s", current + ": not a regular file");
      return nullptr;
    }
    if (auto tooLarge = TooLargeSourceProblem(current)) {
      out.Problems.push_back(std::move(tooLarge));
      return nullptr;
    }
    ParseFileResult parsed = ParseFile(current);
    if (parsed.Err) return NewInternalError(parsed.Err, current);
    // Empty directories switch off the directory rule of isTestFile, leaving the name and import
    // rule.
    if (ignoreTests && isTestFile("", "", *parsed.File)) return nullptr;
    CompilationUnitResult r = transpileFile(*parsed.File);
    out.Files.push_back(std::move(r.File));
    for (auto& p : r.Problems) out.Problems.push_back(std::move(p));
    return nullptr;
  });
  // Files and problems gathered before the failure are dropped, so the caller gets Err alone.
  if (err) return {{}, {}, NewInternalError(err, path)};
  return out;
}

bool isTestFile(const std::string& sourceDirectoryPath, const std::string& testDirectoryPath,
                const treesitter::File& file) {
  if (!HasSuffix(file.Path, "Test.java") && !HasSuffix(file.Path, "Tests.java")) return false;
  for (const NodeRef& n : file.Nodes) {
    if (n == nullptr || n->Kind() != NodeKind::ImportDeclaration) continue;
    std::string_view text = file.SourceForNode(*n);
    // Only the keyword is cut, so a static import leaves text beginning with "static", which does
    // not match.
    if (text.substr(0, 6) == "import") text.remove_prefix(6);
    if (bytesutil::TrimSpace(text).rfind("org.junit", 0) == 0) return true;
  }
  // Without a matching import the path must begin with the test directory; an empty test
  // directory, or one equal to the source directory, gives false.
  return !testDirectoryPath.empty() && testDirectoryPath != sourceDirectoryPath &&
         file.Path.compare(0, testDirectoryPath.size(), testDirectoryPath) == 0;
}

}  // namespace kelvatrix::language::java::ast::treesitter
