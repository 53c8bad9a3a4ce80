#pragma once
// The entry points that turn Java sources into Java syntax tree files: one file by
// path, one source in memory, or every Java file of a directory. A source with
// problems gives a file without content; `Err` is set only when nothing could be read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "language/java/ast/nodes.h"
#include "model/analysis.h"
#include "language/java/ast/treesitter/file.h"

namespace kelvatrix::language::java::ast::treesitter {

struct CompilationUnitResult {
  std::shared_ptr<ast::File> File;
  /// `AnalyzeProblem`s of severity error, in source order.
  std::vector<kelvatrix::Error> Problems;
  kelvatrix::Error Err;
};

struct CompilationUnitsResult {
  std::vector<std::shared_ptr<ast::File>> Files;
  std::vector<kelvatrix::Error> Problems;
  kelvatrix::Error Err;
};

/// Parses a file whose name ends with ".java" exactly (letter case counts).
CompilationUnitResult ParseFileAsCompilationUnit(const std::string& filePath);

/// Parses a source held in memory; the file has no name and `Err` is never set.
CompilationUnitResult ParseSourceAsCompilationUnit(std::string source);

/// Java sources larger than this are refused (by the walks with a problem of the file,
/// the others go on): parsing one takes far more memory than its size.
inline constexpr std::uint64_t kMaxJavaSourceFileSize = std::uint64_t{8} << 20;

/// The error-severity problem of a source above `kMaxJavaSourceFileSize`, or null.
std::shared_ptr<model::AnalyzeProblem> TooLargeSourceProblem(const std::string& path);

/// Parses every file below `path` whose extension is ".java" in any letter case, in
/// walk order; `parserOptions` are `language::ParserOption` bits (recursion, leaving
/// test files out). A file that cannot be read ends the walk with an error.
CompilationUnitsResult ParsePathAsCompilationUnit(const std::string& path, std::uint32_t parserOptions);

/// Turns the typed file's errors into problems, or else converts it.
CompilationUnitResult transpileFile(treesitter::File& treesitterFile);

/// Whether the file is a test: named "...Test.java" or "...Tests.java" and importing a
/// package below "org.junit", or lying under a test directory distinct from the
/// source directory.
bool isTestFile(const std::string& sourceDirectoryPath, const std::string& testDirectoryPath,
                const treesitter::File& file);

}  // namespace kelvatrix::language::java::ast::treesitter
