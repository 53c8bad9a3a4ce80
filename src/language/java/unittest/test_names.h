#pragma once
// Where generated Java tests go: the name of a test class and the path of its file.

#include <string>

#include "model/project.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::unittest {

/// The suffix of test classes in files the program writes itself.
inline constexpr const char* kelvatrixTestSuffix = "KelvatrixTest";

/// The test class of a whole source file: the file's base name without its extension,
/// then the suffix (src/main/java/com/example/Calc.java and "Test" give CalcTest).
std::string TestClassNameForFile(const std::string& filePath, const std::string& suffix);

/// The test class of one type: the root type of the symbol path without a leading "@@",
/// then the suffix (com/example/Calc//add and "KelvatrixTest" give CalcKelvatrixTest).
std::string TestClassNameForSymbol(const std::string& symbolName, const std::string& suffix);

/// The test file of the class: the offset data path, the directory that
/// "TestGeneration.TestFileLocation" chooses (the source's, the tests path, or the
/// tests path below the package), and the class name with ".java".
std::string TestFilePath(const model::Workspace& workspace, const model::ProjectFile& file,
                         const std::string& testClassName);

}  // namespace kelvatrix::language::java::unittest
