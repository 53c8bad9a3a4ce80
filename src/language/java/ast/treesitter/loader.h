#pragma once
// `Loader`: the Java sources of one translation of a project. Production sources are
// converted into Java syntax tree files, test sources kept as typed trees, and the
// imports of the sources found in directories are followed to the packages they name
// below the source directory.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "language/java/ast/nodes.h"
#include "language/java/ast/treesitter/file.h"

namespace kelvatrix::language::java::ast::treesitter {

class Loader {
 public:
  Loader(std::string dataPath, std::string sourceDirectoryPath, std::string testDirectoryPath);

  /// Registers a start path; a relative one is taken below the data path. A directory
  /// is walked (with its subdirectories when `recursive`); a file with `recursive`
  /// loads its whole directory, without it the file alone.
  void AddPath(const std::string& path, bool recursive);

  /// Keeps only what a translation of signatures reads: each file's bodies are
  /// emptied as soon as it is converted, so that a large library never holds the
  /// statements of all its files at once.
  void KeepDeclarationsOnly() { declarationsOnly = true; }

  /// Loads everything registered; the first error ends loading.
  kelvatrix::Error Load();

  /// The converted production sources, named relative to the data path.
  const std::vector<std::shared_ptr<ast::File>>& SourceFiles() const { return sourceFiles; }
  /// The test sources as typed trees, with their paths as read.
  const std::vector<std::shared_ptr<treesitter::File>>& TestFiles() const { return testFiles; }
  /// The problems of the converted files, relative to the data path.
  const std::vector<kelvatrix::Error>& Problems() const { return problems; }

 private:
  kelvatrix::Error loadFile(const std::string& path);
  kelvatrix::Error loadDirectory(const std::string& path, bool shouldLoadSubDirectories);
  kelvatrix::Error loadImports(const ast::File& file);
  kelvatrix::Error addSourceFile(const std::shared_ptr<ast::File>& file);
  void addTestFile(std::shared_ptr<treesitter::File> file);
  kelvatrix::Error addProblems(const std::vector<kelvatrix::Error>& fileProblems);

  std::string dataPath;
  std::string sourceDirectoryPath;
  std::string testDirectoryPath;
  std::map<std::string, bool> initialDirectoryPaths;
  std::vector<std::string> initialFilePaths;
  std::map<std::string, bool> visitedFilePaths;
  // Directories whose files were all read: every import of every file names one, and
  // walking it again would only find visited files.
  std::set<std::string> loadedDirectories;
  std::vector<std::shared_ptr<ast::File>> sourceFiles;
  std::vector<std::shared_ptr<treesitter::File>> testFiles;
  std::vector<kelvatrix::Error> problems;
  bool declarationsOnly = false;
};

/// Go's filepath.Rel on lexically cleaned paths: `target` relative to `base`; an error
/// when one is absolute and the other not.
struct RelativePathResult {
  std::string Path;
  kelvatrix::Error Err;
};
RelativePathResult RelativePath(const std::string& base, const std::string& target);

}  // namespace kelvatrix::language::java::ast::treesitter
