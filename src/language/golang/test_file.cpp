/*
 * Produces the Go unit test file for a set of analysed tests that share one source file.
 * GenerateUnitTest guards `generate`, which chooses the target path and starting text, feeds the
 * tests to a styler, and turns the finished syntax tree into file data with a source range per
 * test. The starting text is either a bare package clause, an existing test file, or a generated
 * file with the tests about to be remade cut out. When tests are appended to an existing file, the
 * printed result is finally merged back into that file's own bytes, and the ranges are moved to
 * match. The result is returned to the caller; nothing here writes it to disk.
 */
#include "language/golang/test_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "language/golang/ast/build_context.h"
#include "language/golang/ast/generator.h"
#include "language/golang/ast/package_of.h"
#include "language/golang/ast/predeclared.h"
#include "language/existing_file_insertion.h"
#include "language/golang/imports_apart.h"
#include "language/test_file.h"
#include "model/ast/naming.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/filter.h"
#include "model/test_generation.h"
#include "osutils/files.h"

namespace kelvatrix::language::golang {

namespace m = model::ast;
using model::ast::location::FileLocation;
using model::ast::location::FileRange;

namespace {

// A failed stat for whatever reason counts as not existing. Symbolic links are followed, so a link
// to a regular file passes and a link to a directory doesn't.
bool IsExistingNonDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

const model::config::StoreReader& Configuration(const model::Workspace& workspace) {
  return *workspace.Project->Configuration;
}

// Null entries stay null, because this also builds the error details when validation of the tests
// has failed.
std::vector<std::shared_ptr<model::ProjectTest>> TestRecords(const AnalyzeTests& tests) {
  std::vector<std::shared_ptr<model::ProjectTest>> out;
  for (const auto& t : tests) out.push_back(t ? t->Test : nullptr);
  return out;
}

}  // namespace

// For the path `pkg/a.go` and the suffix `_test.go` the result is the workspace's offset path
// followed by `pkg/a_test.go`. Nothing is put between the offset path and the directory, so the
// offset path has to bring its own trailing slash. Only the last extension goes: `a.b.go` keeps
// `a.b`.
std::string testFilePath(const model::Workspace& workspace, const model::ProjectFile& file,
                         const std::string& suffix) {
  std::string out = workspace.OffsetPath(workspace.Project ? workspace.Project->DataPath : "");
  const std::string& path = file.Path;
  auto slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (dir != ".") out += dir + "/";
  auto dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  return out + base + suffix;
}

// Parses the file although only its text is returned, so that a file with syntax errors stops the
// run before tests are added to it.
std::pair<std::string, Error> testFileFromExistingFile(const std::string& path, const ast::GoHelper& helper) {
  auto parsed = helper.Parse({path});
  if (parsed.Err) return {"", NewInternalError(parsed.Err, path)};
  if (parsed.Files.size() != 1 || parsed.Files[0]->Root() == nullptr) {
    return {"", NewInternalError(ErrMalformedData, path)};
  }
  // Syntax errors sit on the parsed file and not in the parse result's Err, so both have to be
  // looked at. The first one is reported.
  if (!parsed.Files[0]->Errors().empty()) {
    return {"", NewInternalError(NewError(parsed.Files[0]->Errors()[0].Text), path)};
  }
  return {parsed.Files[0]->Source(), nullptr};
}

namespace {

// A function matches if its name is one of the given names followed by nothing or by digits alone.
// `TestFoo` matches `TestFoo` and `TestFoo12` but not `TestFooBar`, which would belong to another
// symbol.
bool IsTestOfSymbol(std::string_view function, const std::vector<std::string>& testNames) {
  for (const std::string& name : testNames) {
    if (!function.starts_with(name)) continue;
    std::string_view number = function.substr(name.size());
    if (std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
  }
  return false;
}

}  // namespace

// Removes the tests of the given symbols by copying the source around them, so the remaining text
// keeps its exact bytes, comments and formatting included.
std::pair<std::string, Error> testFileWithoutTestsOf(const std::string& path,
                                                     const std::vector<std::shared_ptr<model::Symbol>>& symbols,
                                                     const ast::GoHelper& helper) {
  auto parsed = helper.Parse({path});
  if (parsed.Err) return {"", NewInternalError(parsed.Err, path)};
  if (parsed.Files.size() != 1 || parsed.Files[0]->Root() == nullptr) {
    return {"", NewInternalError(ErrMalformedData, path)};
  }
  const ast::File& file = *parsed.Files[0];
  // Tests of other functions would be lost with a file that cannot be read.
  if (!file.Errors().empty()) return {"", NewInternalError(NewError(file.Errors()[0].Text), path)};
  std::vector<std::string> testNames;
  for (const auto& symbol : symbols) {
    // The names come from the same helper and prefix that define generated test names; a change to
    // that naming scheme would leave old tests unmatched here and so kept in the file.
    if (symbol) testNames.push_back(unittest::testFunctionNameForSymbol(*symbol, unittest::kelvatrixTestNamePrefix, ""));
  }
  const std::string& source = file.Source();
  std::string out;
  // Byte offset just after the last removed function. With a function at 100 to 180 whose doc
  // comment starts at 80, bytes 0 to 80 are copied, this becomes 180, and copying resumes there.
  // It relies on the declarations coming in source order.
  std::int64_t done = 0;
  for (const ast::Node* decl : file.Root()->Children(ast::Field::File_Decls)) {
    // Methods, imports, types and variables are kept whatever their names.
    if (!decl->Is(ast::NodeKind::FuncDecl) || decl->Child(ast::Field::FuncDecl_Recv) != nullptr) continue;
    if (!IsTestOfSymbol(decl->Child(ast::Field::FuncDecl_Name)->Text(ast::Field::Ident_Name), testNames)) continue;
    std::int64_t begin = decl->Pos;
    // The doc comment is removed along with its function; left behind, it would end up in front of
    // the following declaration.
    if (const ast::Node* doc = file.CommentGroup(decl->Number(ast::Field::FuncDecl_Doc))) {
      begin = std::min(begin, doc->Pos);
    }
    out.append(source, static_cast<std::size_t>(done), static_cast<std::size_t>(begin - done));
    done = decl->End;
  }
  // Copies what follows the last removed test, or the whole source if none matched.
  out.append(source, static_cast<std::size_t>(done), std::string::npos);
  return {out, nullptr};
}

// Gives the starting text of a new test file, just its package clause. With a data path the name
// is read from the Go code at the file's location; without one it is derived from the package path
// recorded for the file.
std::pair<std::string, Error> testFileForProjectFile(const model::Workspace& workspace,
                                                     const model::ProjectFile& file) {
  const std::string dataPath = workspace.Project ? workspace.Project->DataPath : "";
  std::string name;
  if (!dataPath.empty()) {
    std::string offset = workspace.Project->Configuration ? workspace.Project->Configuration->String("PathOffset") : "";
    std::string path = offset + file.Path;
    auto [clause, err] = ast::PackageName(dataPath, path);
    if (err) return {"", NewInternalError(err, std::vector<std::string>{dataPath, path})};
    name = clause;
  } else {
    if (file.Package.empty()) return {"", NewInternalError(ErrMissingPackage, file.Path)};
    name = m::PackageName(file.Package);
    // A Go package name can't contain a dash, so only the part after the last one is used:
    // `go-yaml` gives `yaml`.
    if (auto dash = name.rfind('-'); dash != std::string::npos) name = name.substr(dash + 1);
  }
  return {"package " + name + "\n", nullptr};
}

// Under the append policy the tests go into the ordinary test file, starting from its text if it
// exists. Otherwise, including when the policy isn't configured, they go into a separate generated
// file that starts from a bare package clause. The boolean in the result records which case
// applies, and later steps depend on it.
TestFileStart testFileForProject(const model::Workspace& workspace, const model::ProjectFile& file,
                                 const ast::GoHelper& helper) {
  auto [policy, found] = model::config::GetIfExists<model::TestFilePolicy>(Configuration(workspace),
                                                                          "TestGeneration.TestFilePolicy");
  if (found && policy == model::TestFilePolicyAppend) {
    std::string path = testFilePath(workspace, file, kTestFileSuffix);
    auto [source, err] = IsExistingNonDirectory(path) ? testFileFromExistingFile(path, helper)
                                                      : testFileForProjectFile(workspace, file);
    return {path, source, false, err};
  }
  std::string path = testFilePath(workspace, file, kKelvatrixTestFileSuffix);
  auto [source, err] = testFileForProjectFile(workspace, file);
  return {path, source, true, err};
}

// Tests gets one entry per position, null where a test has no position, so the indexes of both
// lists stay aligned.
std::shared_ptr<model::UnitTestFile> createUnitTestFile(const std::string& dataPath, const ast::File& file,
                                                        const std::string& path,
                                                        const std::vector<unittest::Positions>& positions) {
  auto out = std::make_shared<model::UnitTestFile>();
  out->Path = path;
  const std::string& text = file.Source();
  out->Data.assign(text.begin(), text.end());
  // Ranges name the file relative to the data path: with `/data/` as data path,
  // `/data/pkg/a_test.go` is recorded as `pkg/a_test.go`. Path itself keeps the full form.
  std::string rangePath = !dataPath.empty() && path.starts_with(dataPath) ? path.substr(dataPath.size()) : path;
  auto location = [&](unittest::Pos pos) {
    // Raw positions: the ranges cut the written text, whatever //line directives say.
    auto p = file.PositionOf(pos - 1, false);
    return FileLocation{rangePath, p.Line, p.Column};
  };
  for (const auto& p : positions) {
    if (p.Begin == unittest::NoPos) {
      out->Tests.push_back(nullptr);
      continue;
    }
    auto test = std::make_shared<model::UnitTest>();
    test->Range = std::make_shared<FileRange>(FileRange{location(p.Begin), location(p.End)});
    if (p.CursorBegin != unittest::NoPos) {
      test->Cursor = std::make_shared<FileRange>(FileRange{location(p.CursorBegin), location(p.CursorEnd)});
    }
    out->Tests.push_back(test);
  }
  return out;
}

namespace {

// The styler reprints the whole file, which could change formatting that the user wrote. To avoid
// that, the original is also printed without new tests, and only the lines by which the two
// printed texts differ are inserted into the raw bytes. If that fails an error is returned, and
// `written` is left as it was, because it is changed only after the last check.
Error keepUsersLines(const TestFileStart& start, const model::ProjectFile& source, const std::string& style,
                     const std::shared_ptr<const ast::GoHelper>& helper, model::UnitTestFile& written) {
  osutils::ReadFileResult raw = osutils::ReadFile(start.Path);
  if (raw.Err) return NewInternalError(raw.Err, start.Path);
  // The file printed alone, as the styler prints it.
  auto scope = m::Scope::NewScope();
  scope.MarkDependency();
  for (const auto& [name, type] : ast::DefaultImports()) scope.AddIfNotExists(name, type);
  // The scope contents, package, style and flag match those used in `generate`, so that formatting
  // effects appear in both printed texts and cancel out. Settings changed there need the same
  // change here.
  auto alone = unittest::NewTestStyler(start.Source, false, std::make_shared<ast::Generator>(std::move(scope), source.Package),
                                       style, helper);
  if (alone.Err) return alone.Err;
  alone.Styler->ReadPackageOf(start.Path);
  auto printedAlone = alone.Styler->TestFile();
  if (printedAlone.Err) return printedAlone.Err;
  const std::string& printedOriginal = printedAlone.File->Source();
  const std::string printed(written.Data.begin(), written.Data.end());

  InsertedLines inserted = InsertAddedLines(raw.Bytes, printedOriginal, printed);
  std::vector<std::size_t> regrouped;  // printed line to line of what was inserted
  if (inserted.Err) {
    // An import added to the file's one import line would change that line: the new
    // imports get a declaration of their own.
    if (auto apart = ImportsApart(printedOriginal, printed)) {
      // The second attempt compares against the text with the new imports set apart. Its line map
      // is kept only on success, since line numbers then have to pass through it first.
      InsertedLines again = InsertAddedLines(raw.Bytes, printedOriginal, apart->Text);
      if (!again.Err) {
        inserted = std::move(again);
        regrouped = std::move(apart->LineOf);
      }
    }
  }
  if (inserted.Err) {
    return NewInternalError(NewError("refusing to rewrite " + start.Path + ": " + inserted.Err->Text()), start.Path);
  }
  auto lineOf = [&](int64_t line) -> int64_t {
    if (line <= 0) return line;
    std::size_t at = static_cast<std::size_t>(line);
    if (!regrouped.empty()) at = at <= regrouped.size() ? regrouped[at - 1] : 0;
    if (at == 0 || at > inserted.LineOf.size() || inserted.LineOf[at - 1] == 0) return line;
    return static_cast<int64_t>(inserted.LineOf[at - 1]);
  };
  // Only line numbers are moved; the columns stay as they were in the printed text.
  auto remap = [&](const std::shared_ptr<FileRange>& range) {
    if (!range) return;
    range->Start.Line = lineOf(range->Start.Line);
    range->End.Line = lineOf(range->End.Line);
  };
  for (const auto& test : written.Tests) {
    if (!test) continue;
    remap(test->Range);
    remap(test->Cursor);
  }
  written.Data.assign(inserted.Text.begin(), inserted.Text.end());
  return nullptr;
}

// The order matters: validation supplies the target file, which decides the starting text, which
// the styler needs, and the scope must hold its names and dependencies before the first test is
// added. An empty list of tests gives an empty result without an error.
GenerateUnitTestResult generate(const model::AnalyzeContext& context, const AnalyzeTests& given,
                                std::shared_ptr<const ast::GoHelper> helper) {
  if (given.empty()) return {};
  // Sorting works in place, so it is done on a copy and the caller's order is kept.
  AnalyzeTests tests = given;
  model::SortAnalyzeTestByOrder(tests);
  auto target = ValidateUnitTestTargetsForTests(tests);
  if (target.Err) return {{}, {}, NewInternalError(target.Err, TestRecords(tests))};
  if (!target.File || !context.Workspace || !context.Workspace->Project) {
    return {{}, {}, NewInternalError(ErrMalformedData, TestRecords(tests))};
  }
  const model::Workspace& workspace = *context.Workspace;
  if (!helper) {
    auto [found, err] = ast::DefaultGoHelper();
    if (err) return {{}, {}, err};
    helper = found;
  }
  auto start = testFileForProject(workspace, *target.File, *helper);
  if (start.Err) return {{}, {}, start.Err};
  if (start.IsKelvatrixTestFile && !model::Filter::Arguments(context.Filter.get()).empty() &&
      IsExistingNonDirectory(start.Path)) {
    // A filtered run keeps the tests of the functions it did not analyse.
    std::vector<std::shared_ptr<model::Symbol>> symbols;
    for (const auto& test : tests) symbols.push_back(test->Symbol);
    auto [kept, err] = testFileWithoutTestsOf(start.Path, symbols, *helper);
    if (err) return {{}, {}, err};
    // Replaces the bare package clause from testFileForProject, which doesn't read an existing
    // generated file. Without this, a filtered run would return a file holding only its own tests.
    start.Source = std::move(kept);
  }

  auto scope = m::Scope::NewScope();
  // Go's predeclared names resolve the types of every value; dependencies go to the
  // same level, which is marked for them (loading into a scope without one crashes).
  scope.MarkDependency();
  for (const auto& [name, type] : ast::DefaultImports()) scope.AddIfNotExists(name, type);
  // The scope is moved into the generator, so from here on it is reached through
  // `generator->Scope`, as the loading of dependencies below does.
  auto generator = std::make_shared<ast::Generator>(std::move(scope), target.File->Package);

  auto [style, found] =
      model::config::GetIfExists<model::UnitTestStyle>(Configuration(workspace), "TestGeneration.UnitTestStyle");
  auto made = unittest::NewTestStyler(start.Source, start.IsKelvatrixTestFile, generator, style.value, helper);
  if (made.Err) return {{}, {}, made.Err};
  made.Styler->ReadPackageOf(start.Path);

  // Dependencies are loaded once, through the symbol of the first test in sorted order, and before
  // AddTest so that the values' types can be resolved.
  if (const auto& first = tests.front(); first->Symbol) {
    auto loaded = first->Symbol->LoadDependencies(workspace.CachePath, generator->Scope);
    if (loaded.Err) return {{}, {}, loaded.Err};
  }
  for (const auto& test : tests) {
    // Tests whose result reports such a problem are left out of the file. Tests without a result
    // are still passed to the styler.
    if (test->Test && test->Test->Result && test->Test->Result->HasKelvatrixRelatedProblem()) continue;
    if (Error err = made.Styler->AddTest(test)) return {{}, {}, err};
  }
  auto finished = made.Styler->TestFile();
  if (finished.Err) return {{}, {}, finished.Err};
  auto written = createUnitTestFile(workspace.Project->DataPath, *finished.File, start.Path, finished.Tests);
  // Merging is needed only if a user's file is already there. A generated file may be rewritten as
  // a whole, and a new one has no lines to keep.
  if (!start.IsKelvatrixTestFile && IsExistingNonDirectory(start.Path)) {
    if (Error err = keepUsersLines(start, *target.File, style.value, helper, *written)) return {{}, {}, err};
  }
  return {{written}, {}, nullptr};
}

}  // namespace

// The code below can throw, and an exception must not reach the caller: whatever is thrown is
// turned into an ordinary error in the result, with no files.
GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                                        std::shared_ptr<const ast::GoHelper> helper) {
  try {
    return generate(context, tests, std::move(helper));
  } catch (...) {
    return {{}, {}, NewRecoverPanic(PanicValue(std::current_exception()))};
  }
}

}  // namespace kelvatrix::language::golang
