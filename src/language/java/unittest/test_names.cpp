/*
 * Derives the name of a generated test class from a source file or a symbol, and combines such a
 * name with the project's settings into the path of the test file. The functions keep no state.
 */
#include "language/java/unittest/test_names.h"

#include <algorithm>

#include "model/ast/naming.h"
#include "model/config/store.h"
#include "model/test_generation.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::unittest {

std::string TestClassNameForFile(const std::string& filePath, const std::string& suffix) {
  std::string base = osutils::BaseName(filePath);
  // Only the last extension goes: Calc.tar.java leaves Calc.tar, and a name without a dot stays
  // whole.
  if (auto dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
  return base + suffix;
}

std::string TestClassNameForSymbol(const std::string& symbolName, const std::string& suffix) {
  std::string root = model::ast::SymbolRootType(symbolName);
  // The package must go before the "@@" check, as the mark stands in front of the type name.
  if (auto slash = root.rfind('/'); slash != std::string::npos) root.erase(0, slash + 1);
  if (root.starts_with("@@")) root.erase(0, 2);
  return root + suffix;
}

std::string TestFilePath(const model::Workspace& workspace, const model::ProjectFile& file,
                         const std::string& testClassName) {
  const auto& store = *workspace.Project->Configuration;
  auto [location, found] = model::config::GetIfExists<model::TestFileLocation>(store, "TestGeneration.TestFileLocation");
  // Without a setting the test lands beside its source.
  if (!found) location = model::TestFileLocationNextToSource;
  std::string directory;
  // A value outside these cases leaves the directory empty, which puts the file directly under the
  // root.
  switch (location) {
    case model::TestFileLocationNextToSource:
      directory = osutils::ParentDirectory(file.Path);
      break;
    case model::TestFileLocationTestsPath:
      directory = store.String("TestGeneration.TestsPath");
      break;
    case model::TestFileLocationTestsPathWithPackage: {
      std::string package = file.Package;
      std::replace(package.begin(), package.end(), '.', '/');
      directory = osutils::JoinPath(store.String("TestGeneration.TestsPath"), package);
      break;
    }
  }
  std::string root = workspace.OffsetPath(workspace.Project->DataPath);
  return osutils::JoinPath(osutils::JoinPath(root, directory), testClassName + ".java");
}

}  // namespace kelvatrix::language::java::unittest
