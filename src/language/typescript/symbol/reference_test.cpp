// The listing of rxjs's sources against the function declarations that typescript's
// own parser (typescript 4.9.5, run by node) finds there: same files, names and lines.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "language/registry.h"
#include "language/typescript/adapter.h"
#include "language/typescript/symbol/symbols.h"
#include "model/analyze_context.h"
#include "model/workspace.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::typescript::symbol {
namespace {

TEST(TypeScriptSymbolsReference, ListsWhatTypeScriptsParserFindsInRxjs) {
  // The listing asks the process-wide registry for its extension.
  if (!AdaptersLookup().count(model::language::LanguageTypeScript)) Register();
  std::string source = KVX_SOURCE_DIR;
  std::string rxjs = source + "/.cache/npm/rxjs-7.8.1/src";
  // Redirecting standard error puts node's own complaint into the output, where the assertion
  // below can print it. Anything node printed there on success would count as an expected line.
  auto node = osutils::testing::RunShell("node '" + source +
                                         "/src/language/typescript/symbol/testdata/function_declarations.js' '" +
                                         source + "/.cache/npm/typescript-4.9.5/lib/typescript.js' '" + rxjs +
                                         "' 2>&1");
  ASSERT_EQ(node.Status, 0) << "node or the fetched packages are missing (run scripts/setup): " << node.Output;
  // A multiset keeps repeated lines, so a declaration listed once instead of twice still shows up,
  // while the order in which the two sides find things does not matter.
  std::multiset<std::string> want;
  std::istringstream lines(node.Output);
  for (std::string line; std::getline(lines, line);) want.insert(line);
  // The fixed count stops an empty or cut-off script output from agreeing with an equally short
  // listing.
  EXPECT_EQ(want.size(), 244u);

  auto context = std::make_shared<model::AnalyzeContext>();
  context->Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath("", rxjs));
  TranspilationContext tc = TranspilationContextForSymbols(context);
  SymbolsResult r = Symbols(&tc, true);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  std::multiset<std::string> got;
  for (const auto& [path, file] : r.Result->Files) {
    for (const auto& s : file->Symbols) {
      const auto& range = s->Symbol->Function->CompactFileRange;
      // Each entry has the form of one script line: path, name, first and last line, separated by
      // tabs. Columns are not compared.
      got.insert(path + "\t" + s->Symbol->Function->Name + "\t" + std::to_string(range.Start.Line()) + "\t" +
                 std::to_string(range.End.Line()));
    }
  }
  // With 251 files but 244 declarations, at least seven files have none, yet they still belong in
  // the result.
  EXPECT_EQ(r.Result->Files.size(), 251u);
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace kelvatrix::language::typescript::symbol
