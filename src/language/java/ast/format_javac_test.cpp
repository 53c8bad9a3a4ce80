// Everything the printer tests print is Java: one javac run over all of it.

#include <gtest/gtest.h>

#include <fstream>

#include "language/java/ast/printer_test_support.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast {
namespace {

// Units and fragments go through a single compiler call, so one broken source fails the whole test
// and only the diagnostics tell which it was.
TEST(FormatJavac, PrintedUnitsAndFragmentsCompile) {
  osutils::testing::TemporaryDirectory dir;
  std::vector<testing::JavaSource> sources = testing::PrintedUnitSources();
  for (auto& s : testing::PrintedFragmentSources()) sources.push_back(std::move(s));
  // Without this floor, source lists that came back short would still compile and prove little.
  ASSERT_GT(sources.size(), 50u);
  std::string files;
  for (const auto& s : sources) {
    const std::string path = dir / ("src/" + s.FileName);
    // An output stream creates no directories, so src/a must exist before src/a/FooTest.java can
    // be written.
    ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(path), 0700), nullptr);
    std::ofstream(path) << s.Text;
    files += " '" + path + "'";
  }
  // Diagnostics are folded into the captured output, which the failure message shows.
  const std::string command = "javac -proc:none -nowarn -encoding UTF-8 -cp /usr/share/java/junit4.jar -d '" +
                              (dir / "classes") + "'" + files + " 2>&1";
  osutils::testing::CommandOutput out = osutils::testing::RunShell(command);
  EXPECT_EQ(out.Status, 0) << out.Output;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
