// The TypeScript listing over small projects written to a temporary directory.

#include "language/typescript/symbol/symbols.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "language/registry.h"
#include "language/typescript/adapter.h"
#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/path_glob.h"
#include "model/workspace.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::typescript::symbol {
namespace {

// The listing asks the process-wide registry for its extension.
void RegisterOnce() {
  // Tests in one process share the registry, and registering a language twice panics, hence the
  // check first.
  if (!AdaptersLookup().count(model::language::LanguageTypeScript)) Register();
}

// Gives each test its own temporary directory. A test writes its sources with Write, runs the
// listing with List, and compares the text lines that Listed makes of the result.
class TypeScriptSymbols : public ::testing::Test {
 protected:
  void SetUp() override { RegisterOnce(); }

  void Write(const std::string& rel, const std::string& text) {
    std::string path = dir_ / rel;
    // A failed assertion here leaves only this helper: the test itself runs on, already marked as
    // failed.
    ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(path), 0755), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(path, text, 0644), nullptr);
  }

  SymbolsResult List(const std::string& dataPath, std::vector<model::FilterArgument> filter = {},
                     bool completeFilter = false) {
    auto context = std::make_shared<model::AnalyzeContext>();
    context->Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath("", dataPath));
    if (!filter.empty()) {
      context->Filter = std::make_shared<model::Filter>(std::move(filter));
      if (completeFilter) {
        // Resolves the filter's patterns to paths under the data path. Without this step the
        // filter has patterns but no paths, so the listing walks the whole directory and uses the
        // filter for matching only.
        EXPECT_EQ(context->Filter->matchDirectory(context->Workspace->Project->DataPath), nullptr);
      }
      // Runs after the filter's paths are resolved and before they are read, so a test can change
      // the directory in between. It is called only when a filter is given.
      if (beforeListing_) beforeListing_();
    }
    TranspilationContext tc = TranspilationContextForSymbols(context);
    return Symbols(&tc, true);
  }

  // "path name start-end" per symbol, files in map order.
  static std::vector<std::string> Listed(const SymbolsResult& r) {
    std::vector<std::string> out;
    if (r.Result == nullptr) return out;
    for (const auto& [path, file] : r.Result->Files) {
      for (const auto& s : file->Symbols) {
        auto range = s->Symbol->Function->CompactFileRange;
        out.push_back(path + " " + s->Symbol->Function->Name + " " + std::to_string(range.Start.Line()) + ":" +
                      std::to_string(range.Start.Column()) + "-" + std::to_string(range.End.Line()) + ":" +
                      std::to_string(range.End.Column()));
      }
    }
    return out;
  }

  osutils::testing::TemporaryDirectory dir_;
  std::function<void()> beforeListing_;
};

TEST_F(TypeScriptSymbols, GivesTheDeclarationsRangeFromItsKeyword) {
  Write("a.ts", "export function f() {}\n");
  auto r = List(dir_.Path());
  ASSERT_EQ(r.Err, nullptr);
  // "export " fills columns 0 to 6, so the declaration starts at 7; the line is 22 characters
  // long, and the end column is the one after the last.
  EXPECT_EQ(Listed(r), std::vector<std::string>{"a.ts f 1:7-1:22"});
  const auto& file = *r.Result->Files.at("a.ts");
  EXPECT_EQ(file.File->File->Path, "a.ts");
  EXPECT_EQ(file.File->File->Language, "typescript");
  // Compares pointers: the symbol and its file's entry must share one ProjectFile.
  EXPECT_EQ(file.Symbols[0]->File, file.File->File);
  // File numbers in a location start at 1.
  EXPECT_EQ(file.Symbols[0]->Symbol->Function->CompactFileRange.Start.File(), 1);
}

TEST_F(TypeScriptSymbols, ListsOnlyTheOuterOfNestedDeclarations) {
  Write("a.ts",
        "function outer() { function inner() {} }\n"
        "class C { m() { function inMethod() {} } }\n"
        "namespace N { function inNamespace() {} }\n"
        "function* g() { function inGenerator() {} }\n"
        "const a = () => { function inArrow() {} };\n"
        "function dup() {}\nfunction dup() {}\n"
        "declare function sig(): void;\n"
        "async function later() {\n}\n");
  auto r = List(dir_.Path());
  ASSERT_EQ(r.Err, nullptr);
  // Here inner is missing because the walk stops at outer. The generator g and the bodiless sig
  // are not listed either, yet inGenerator is, since the walk goes on into a generator. Both
  // declarations of dup are kept, told apart by their lines.
  EXPECT_EQ(Listed(r), (std::vector<std::string>{"a.ts outer 1:0-1:40", "a.ts inMethod 2:16-2:38",
                                                 "a.ts inNamespace 3:14-3:39", "a.ts inGenerator 4:16-4:41",
                                                 "a.ts inArrow 5:18-5:39", "a.ts dup 6:0-6:17", "a.ts dup 7:0-7:17",
                                                 "a.ts later 9:0-10:1"}));
}

TEST_F(TypeScriptSymbols, ListsTsFilesOfAnyCaseButNoOtherExtension) {
  for (const char* name : {"a.ts", "b.TS", "c.d.ts", "d.tsx", "e.mts", "f.js", "g", ".hidden/h.ts",
                           "node_modules/p/i.ts"}) {
    Write(name, "function f() {}\n");
  }
  auto r = List(dir_.Path());
  ASSERT_EQ(r.Err, nullptr);
  std::vector<std::string> files;
  for (const auto& [path, file] : r.Result->Files) files.push_back(path);
  // Only the part from the last dot counts, so c.d.ts is in while .tsx and .mts are out. Hidden
  // directories and node_modules are walked like others. The map orders paths by byte, which puts
  // the leading dot first.
  EXPECT_EQ(files, (std::vector<std::string>{".hidden/h.ts", "a.ts", "b.TS", "c.d.ts", "node_modules/p/i.ts"}));
}

TEST_F(TypeScriptSymbols, AFileOfASyntaxErrorOrAMissingNameIsListedWithoutIt) {
  Write("broken.ts", "function f( { return 1 }\n");
  Write("missing.ts", "function () {}\nfunction ok() {}\n");
  auto r = List(dir_.Path());
  ASSERT_EQ(r.Err, nullptr);
  // A syntax error does not fail the listing: the file keeps its entry, just without the broken
  // declaration.
  EXPECT_TRUE(r.Result->Files.at("broken.ts")->Symbols.empty());
  std::vector<std::string> listed = Listed(r);
  EXPECT_EQ(listed, std::vector<std::string>{"missing.ts ok 2:0-2:16"});
}

TEST_F(TypeScriptSymbols, ASymbolicLinkRootListsNothing) {
  Write("real/a.ts", "function f() {}\n");
  // The link passes the directory check, which follows it, but the walk does not, so the outcome
  // is an empty result and no error.
  ASSERT_EQ(symlink((dir_ / "real").c_str(), (dir_ / "link").c_str()), 0);
  auto r = List(dir_ / "link");
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_NE(r.Result, nullptr);
  EXPECT_TRUE(r.Result->Files.empty());
}

TEST_F(TypeScriptSymbols, AMissingOrFileDataPathIsNoSuchFileOrDirectory) {
  Write("a.ts", "function f() {}\n");
  // The second path exists but is a regular file; both must give the same error, with the path in
  // its text.
  for (const std::string& path : {dir_ / "missing", dir_ / "a.ts"}) {
    auto r = List(path);
    EXPECT_EQ(r.Result, nullptr);
    ASSERT_NE(r.Err, nullptr);
    EXPECT_TRUE(ContainsError(r.Err, ErrNoSuchFileOrDirectory));
    EXPECT_NE(r.Err->Text().find("no such file or directory"), std::string::npos);
    EXPECT_NE(r.Err->Text().find(path), std::string::npos) << r.Err->Text();
  }
}

TEST_F(TypeScriptSymbols, NoContextWorkspaceOrDataPathGivesNothing) {
  EXPECT_EQ(Symbols(nullptr, true).Result, nullptr);
  EXPECT_EQ(Symbols(nullptr, true).Err, nullptr);
  TranspilationContext empty = TranspilationContextForSymbols(std::make_shared<model::AnalyzeContext>());
  auto r = Symbols(&empty, true);
  EXPECT_EQ(r.Result, nullptr);
  EXPECT_EQ(r.Err, nullptr);
}

TEST_F(TypeScriptSymbols, AnInvalidGlobEndsTheListing) {
  Write("a.ts", "function f() {}\n");
  // The bracket is never closed, so the pattern is malformed. As the filter is not resolved, the
  // error surfaces when the first walked file is matched against it.
  auto r = List(dir_.Path(), {model::FilterArgument{nullptr, "[", ""}});
  EXPECT_EQ(r.Result, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, model::ErrBadPattern)) << (r.Err ? r.Err->Text() : "");
}

TEST_F(TypeScriptSymbols, FilteredPathsAreReadWhateverTheirExtension) {
  Write("src/a.ts", "function a() {}\n");
  Write("src/b.ts", "function b() {}\n");
  Write("other/c.js", "function c() {}\n");
  Write("other/d.ts", "function d() {}\n");
  auto r = List(dir_.Path(),
                {model::FilterArgument{nullptr, "src/a.ts", ""}, model::FilterArgument{nullptr, "other/c.js", ""}},
                true);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // c.js is read because the filter names it as a file, which skips the extension check. The order
  // is the map's, not the filter's, so other/ comes before src/.
  EXPECT_EQ(Listed(r), (std::vector<std::string>{"other/c.js c 1:0-1:15", "src/a.ts a 1:0-1:15"}));
}

TEST_F(TypeScriptSymbols, AFilteredFileThatIsGoneEndsTheListing) {
  Write("gone.ts", "function a() {}\n");
  // The file must exist while the filter is resolved, or its path would not be among those to
  // read; it is removed just before the listing tries to open it.
  beforeListing_ = [&] { ASSERT_EQ(unlink((dir_ / "gone.ts").c_str()), 0); };
  auto r = List(dir_.Path(), {model::FilterArgument{nullptr, "gone.ts", ""}}, true);
  EXPECT_EQ(r.Result, nullptr);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("open " + dir_ / "gone.ts" + ": No such file or directory"), std::string::npos)
      << r.Err->Text();
}

TEST_F(TypeScriptSymbols, AFileOfTwoFilteredPathsIsHandledTwiceAndKeptOnce) {
  Write("src/a.ts", "function a() {}\n");
  // The file is reached once by its own path and once through its directory. The later pass
  // replaces the map entry, so one symbol remains instead of two.
  auto r = List(dir_.Path(),
                {model::FilterArgument{nullptr, "src/a.ts", ""}, model::FilterArgument{nullptr, "src", ""}}, true);
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(Listed(r), std::vector<std::string>{"src/a.ts a 1:0-1:15"});
}

TEST_F(TypeScriptSymbols, AFileTheFilterDoesNotMatchIsListedWithoutSymbols) {
  Write("src/a.ts", "function a() {}\n");
  Write("src/b.ts", "function b() {}\n");
  auto r = List(dir_.Path(), {model::FilterArgument{nullptr, "src/a.ts", ""}});
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(Listed(r), std::vector<std::string>{"src/a.ts a 1:0-1:15"});
  // Since the filter is unresolved, the walk also reaches b.ts; it is entered in the map before
  // the filter rejects it.
  EXPECT_TRUE(r.Result->Files.at("src/b.ts")->Symbols.empty());
}

TEST_F(TypeScriptSymbols, AFifoIsRefusedInsteadOfBlocking) {
  // Opening a FIFO for reading normally waits for a writer. The name ends in .ts, so the walk does
  // pass it to the parser, which must refuse it and so end the listing.
  ASSERT_EQ(mkfifo((dir_ / "x.ts").c_str(), 0644), 0);
  auto r = List(dir_.Path());
  EXPECT_EQ(r.Result, nullptr);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("not a regular file"), std::string::npos) << r.Err->Text();
}

TEST_F(TypeScriptSymbols, PositionsBeyondThePackingLimitsAreARecoveredPanic) {
  Write("lines.ts", std::string(16777215, '\n') + "function f() {}\n");
  auto r = List(dir_.Path());
  EXPECT_EQ(r.Result, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrRecoverPanic)) << (r.Err ? r.Err->Text() : "");
  EXPECT_NE(r.Err->Text().find("too many lines"), std::string::npos) << r.Err->Text();
}

TEST_F(TypeScriptSymbols, MoreThan65535FilesAreARecoveredPanic) {
  constexpr std::string_view kText = "function f() {}\n";
  // 256 directories of 256 files make 65536, one more than 65535. Each file needs a declaration,
  // because a file enters the set only when a location is made for one of its functions.
  for (int i = 0; i < 256; ++i) {
    std::string sub = dir_ / ("d" + std::to_string(i));
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    for (int j = 0; j < 256; ++j) {
      int fd = open((sub + "/f" + std::to_string(j) + ".ts").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, kText.data(), kText.size()), static_cast<ssize_t>(kText.size()));
      close(fd);
    }
  }
  auto r = List(dir_.Path());
  EXPECT_EQ(r.Result, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrRecoverPanic)) << (r.Err ? r.Err->Text() : "");
  EXPECT_NE(r.Err->Text().find("too many files"), std::string::npos) << r.Err->Text();
}

}  // namespace
}  // namespace kelvatrix::language::typescript::symbol
