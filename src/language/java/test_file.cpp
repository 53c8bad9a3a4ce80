/*
 * Turns a batch of analysed tests into the source of Java test files. The batch is sorted, checked
 * for a common target file and written either as one test class or as one per tested class. For
 * each class a starting unit is chosen (empty, existing, or the earlier file without the tests to
 * be replaced), missing tests are filled with default values, and a styler collects them all
 * before it prints. A test that cannot be written becomes a problem beside the others, while other
 * errors end the run without files.
 */
#include "language/java/test_file.h"

#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "language/java/adapter.h"
#include "language/java/left_out_problem.h"
#include "language/java/ast/format.h"
#include "language/java/ast/name_operations.h"
#include "language/java/ast/naming.h"
#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/test_framework_choice.h"
#include "language/java/unittest/test_generator_junit.h"
#include "language/java/unittest/test_names.h"
#include "language/java/workspace/test_files.h"
#include "language/test_file.h"
#include "log/log.h"
#include "model/ast/default_value.h"
#include "model/ast/zero_value.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"
#include "model/filter.h"
#include "model/notification/notifier.h"
#include "model/test_record.h"
#include "osutils/files.h"

namespace kelvatrix::language::java {

namespace m = model::ast;

namespace {

// Needs a workspace with a project and a configuration. generate checks the project before
// anything here reads a setting.
const model::config::Store& Configuration(const model::Workspace& workspace) {
  return *workspace.Project->Configuration;
}

// Only the value is used, not whether the setting exists. Callers compare it with the append
// policy alone, so every other value means that the test file is written anew.
model::TestFilePolicy PolicyOf(const model::Workspace& workspace) {
  return model::config::GetIfExists<model::TestFilePolicy>(Configuration(workspace), "TestGeneration.TestFilePolicy")
      .first;
}

bool IsRegularFile(const std::string& path) { return osutils::KindOfFile(path).Kind == osutils::FileKind::Regular; }

// The suffix of the test classes: the project's own files' under the append policy
// ("Tests" only when the one own test file is named so), else the program's own.
std::pair<std::string, Error> TestClassSuffix(const model::Workspace& workspace, const model::ProjectFile& target) {
  if (PolicyOf(workspace) != model::TestFilePolicyAppend) return {unittest::kelvatrixTestSuffix, nullptr};
  auto [own, err] = workspace::findTestFilesForSourceFile(workspace, Configuration(workspace).String("TestGeneration.TestsPath"),
                                                          target.Path, TestFileNamePattern::TestFileNamePatternManual);
  if (err) return {"", err};
  // A single CalcTests.java gives "Tests". With no own test file, or with two or more whatever
  // their names, the suffix is "Test".
  if (own.size() == 1 && own.front().ends_with("Tests.java")) return {"Tests", nullptr};
  return {"Test", nullptr};
}

// The lines (first and last, from 1) of an earlier generated file's test methods of
// the functions whose tests are written now ("add3", "add3_2" for "add"), so that a
// filtered run replaces only those and keeps the tests of the functions it did not
// explore; none when a method's place is not known.
std::optional<std::vector<std::pair<int64_t, int64_t>>> LinesOfTestsOf(const ast::CompilationUnit& unit,
                                                                      const AnalyzeTests& tests) {
  // A set, because several tests usually belong to one function and share its base name.
  std::set<std::string> bases;
  for (const auto& test : tests) {
    if (test && test->Symbol && test->Symbol->Function) {
      bases.insert(unittest::TestMethodBaseName(test->Symbol->Function->Name, 0).Name);
    }
  }
  auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // After the base there must be digits, or digits, an underscore and digits. For the base add,
  // add3 and add3_2 match; addAll3 does not, since "All3" is no number, nor does plain add, whose
  // rest is empty. Without this check a run for add would delete the tests of addAll.
  auto isTestOf = [&](std::string_view name) {
    for (const std::string& base : bases) {
      if (base.empty() || !name.starts_with(base)) continue;
      std::string_view rest = name.substr(base.size());
      std::size_t mark = rest.find('_');
      if (digits(rest.substr(0, mark)) && (mark == std::string_view::npos || digits(rest.substr(mark + 1)))) return true;
    }
    return false;
  };
  std::vector<std::pair<int64_t, int64_t>> out;
  // An empty list means there is nothing to replace, while nullopt means the places cannot be
  // told; the caller treats only the second as an error.
  if (!unit.Types) return out;
  for (const auto& type : *unit.Types) {
    auto cls = ast::As<ast::ClassOrInterfaceDeclaration>(type);
    if (!cls || !cls->Members) continue;
    // Only methods directly in a top-level class are looked at, not those of nested classes.
    for (const auto& member : *cls->Members) {
      auto method = ast::As<ast::MethodDeclaration>(member);
      if (!method || !method->Name || !isTestOf(method->Name->Identifier)) continue;
      // One matching method without a usable range gives up the whole file: leaving it in could
      // duplicate a test, and cutting at a guess could remove someone else's code.
      if (!method->Range || method->Range->BeginLine <= 0 || method->Range->EndLine < method->Range->BeginLine) {
        return std::nullopt;
      }
      out.emplace_back(method->Range->BeginLine, method->Range->EndLine);
    }
  }
  return out;
}

// The text without the given lines, each run with the blank line before it.
std::optional<std::string> WithoutLines(const std::string& text, const std::vector<std::pair<int64_t, int64_t>>& runs) {
  // Each line keeps its line break, so joining the kept ones gives back the text unchanged, even
  // when the last line has no break. The views point into text, which must outlive them.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    std::size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(std::string_view(text).substr(start, next - start));
    start = next;
  }
  auto blank = [](std::string_view line) { return line.find_first_not_of(" \t\r\n") == std::string_view::npos; };
  std::vector<bool> drop(lines.size(), false);
  for (auto [first, last] : runs) {
    // A range past the end does not belong to this text, so nothing is cut. That first is at least
    // 1 is ensured by LinesOfTestsOf.
    if (static_cast<std::size_t>(last) > lines.size()) return std::nullopt;
    for (int64_t l = first; l <= last; ++l) drop[static_cast<std::size_t>(l - 1)] = true;
    if (first >= 2 && blank(lines[static_cast<std::size_t>(first - 2)])) drop[static_cast<std::size_t>(first - 2)] = true;
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!drop[i]) out += lines[i];
  }
  return out;
}

// Java's default values for a test of a symbol that has none: the adapter's values,
// its constructor choice, and nil where no default can be made.
model::DefaultValueTest DefaultValueTest(m::Scope& scope, const std::shared_ptr<model::Symbol>& symbol) {
  // Without a scope no type can be looked up, so the value is nil with neither type nor error.
  auto handle = [](m::Scope* s, const m::Ref<m::Type>& t) -> m::HandledType {
    if (s == nullptr) return {m::DefaultNil(), nullptr, nullptr};
    auto r = DefaultValueForType(*s, t);
    return {r.Expression, r.Type, r.Err};
  };
  // The model marks excluded constructors in a map of flags, while SuitableConstructor takes a set
  // of names, so only the names whose flag is set are passed on.
  auto chooser = [](m::Scope& s, const m::Ref<m::TypeStruct>& c, const m::ExcludedConstructors* excluded) {
    std::set<std::string> names;
    if (excluded != nullptr) {
      for (const auto& [name, set] : *excluded) {
        if (set) names.insert(name);
      }
    }
    return SuitableConstructor(s, c, names);
  };
  auto defaultValue = [&](m::Scope& s, const m::Ref<m::Type>& t) -> model::DefaultValueOutcome {
    m::DefaultValueResult r = m::DefaultValue(s, t, handle, chooser);
    return {r.value, r.problems, r.err};
  };
  auto zeroValue = [&](const m::Ref<m::Type>& t) -> std::pair<m::Ref<m::Expression>, Error> {
    auto r = ZeroValueForType(scope, t);
    return {r.Expression, r.Err};
  };
  return model::DefaultValueTestForSymbol(scope, symbol, defaultValue, zeroValue);
}

// Gives the test one of default values when it has none yet.
Error EnsureTest(const model::Workspace& workspace, model::AnalyzeTest& test, std::vector<Error>& problems) {
  // A test that already has values is kept as it is; only one without them goes through the
  // loading below.
  if (test.Test) return nullptr;
  if (!test.Symbol || !test.Symbol->Function) return NewInternalError(ErrUnexpectedNil, reflect::Any(test.Symbol));
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  // The dependencies are loaded first and the symbol's own content is put on a fresh level above
  // them, so that its names are found before theirs.
  if (Error err = test.Symbol->LoadDependencies(workspace.CachePath, scope).Err) return err;
  scope.Push();
  test.Symbol->FillScope(scope);
  if (Error err = test.Symbol->Function->ScopeVisit(scope)) return err;
  model::DefaultValueTest made = DefaultValueTest(scope, test.Symbol);
  // Taken over before the error is looked at, so the problems that explain a failure are not lost
  // with it.
  problems.insert(problems.end(), made.problems.begin(), made.problems.end());
  if (made.err) return made.err;
  test.Test = made.test;
  return nullptr;
}

GenerateUnitTestResult generate(const model::AnalyzeContext& context, const AnalyzeTests& given) {
  if (given.empty()) return {};
  // Sorting works on a copy of the list and leaves the caller's order alone. The entries are
  // pointers, though, so a test filled in by EnsureTest is filled in for the caller too.
  AnalyzeTests tests = given;
  model::SortAnalyzeTestByOrder(tests);
  auto target = ValidateUnitTestTargetsForTests(tests);
  if (target.Err) return {{}, {}, target.Err};
  // The code below, and the helpers it calls, dereference the target file, the workspace and the
  // project without asking again.
  if (!target.File || !context.Workspace || !context.Workspace->Project) {
    return {{}, {}, NewInternalError(ErrMalformedData, std::string("tests without a target file or workspace"))};
  }
  const model::Workspace& workspace = *context.Workspace;
  auto [suffix, suffixErr] = TestClassSuffix(workspace, *target.File);
  if (suffixErr) return {{}, {}, suffixErr};

  auto quantity =
      model::config::GetIfExists<model::TestFileQuantity>(Configuration(workspace), "TestGeneration.TestFileQuantity").first;
  // All tests go into one class named after the target file, whichever classes their functions
  // belong to.
  if (quantity == model::TestFileQuantityEnforceSingleFile) {
    auto file = generateUnitTestFileForType(context, tests, unittest::TestClassNameForFile(target.File->Path, suffix),
                                            *target.File);
    if (file.Err) return {{}, std::move(file.Problems), file.Err};
    GenerateUnitTestResult out{{}, std::move(file.Problems), nullptr, std::move(file.LeftOut)};
    // No file is a valid outcome without an error: it means that none of the tests could be added,
    // and the problems say why.
    if (file.File) out.UnitTestFiles.push_back(file.File);
    return out;
  }
  // One file per tested class, in the order of the class names.
  std::map<std::string, AnalyzeTests> groups;
  for (const auto& test : tests) {
    std::string name = test->Symbol && test->Symbol->Function ? test->Symbol->Function->Name : "";
    // Tests arrive sorted and are appended, so their order is kept within a group. A test without
    // a function is grouped under the class name made for an empty symbol name.
    groups[unittest::TestClassNameForSymbol(name, suffix)].push_back(test);
  }
  GenerateUnitTestResult out;
  for (const auto& [className, group] : groups) {
    auto file = generateUnitTestFileForType(context, group, className, *target.File);
    // Problems are added before the error check, so a failure still returns those of this class
    // and of the classes before it. The files already made for earlier classes are not returned.
    out.Problems.insert(out.Problems.end(), file.Problems.begin(), file.Problems.end());
    if (file.Err) return {{}, std::move(out.Problems), file.Err};
    out.LeftOut.insert(out.LeftOut.end(), file.LeftOut.begin(), file.LeftOut.end());
    if (file.File) out.UnitTestFiles.push_back(file.File);
  }
  return out;
}

// A test case the writer refused, as a problem of the test file that names it. The
// file was written with the other tests, so a refused test is a warning like every
// other left-out test, never an error that fails the run; a test left out on purpose
// keeps its own severity. The whole text of a failure goes to the debug log.
Error testCaseProblem(const model::AnalyzeTest& test, const Error& err, const std::string& testFilePath) {
  // A test left out on purpose keeps its severity and is not logged. Any other error, even a fatal
  // one, becomes a warning.
  if (const Problem* own = AsProblem(err); own && own->Severity == ProblemSeverityUnsupported) {
    return LeftOutTestProblem(test, LeftOutReason(err), ProblemSeverityUnsupported, testFilePath);
  }
  log::Debugf("%s: %s", testFilePath, err->Text());
  return LeftOutTestProblem(test, LeftOutReason(err), ProblemSeverityWarning, testFilePath);
}

// The problems of a test the writer handed no method for, each naming the test; one
// when the writer gave none. The problems of an abstract function stay as they are.
void leftOutTestProblems(const model::AnalyzeTest& test, std::vector<Error>& problems, const std::string& testFilePath) {
  bool named = false;
  for (auto& p : problems) {
    // checkAndReportAbstractFunction looks for this same error afterwards, so it must stay in the
    // list.
    if (ContainsError(p, ErrTestGenerationCannotTargetInterface)) return;
    const Problem* own = AsProblem(p);
    // Problems of another category and fatal ones are kept unchanged, and they do not count as
    // naming the test. If there is nothing else, the general problem below is still added.
    if (!own || own->Category != ProblemCategoryUnitTestGeneration || Fatal(own->Severity)) continue;
    p = LeftOutTestProblem(test, LeftOutReason(p), own->Severity, testFilePath);
    named = true;
  }
  if (!named) problems.push_back(LeftOutTestProblem(test, LeftOutReason(nullptr), ProblemSeverityWarning, testFilePath));
}

}  // namespace

// The entry point turns everything thrown below it into an error result, so a panic in one batch
// does not reach the caller as an exception. Files and problems gathered up to then are lost.
GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests) {
  try {
    return generate(context, tests);
  } catch (...) {
    return {{}, {}, NewRecoverPanic(PanicValue(std::current_exception()))};
  }
}

UnitTestFileResult generateUnitTestFileForType(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                                               const std::string& testClassName, const model::ProjectFile& target) {
  const model::Workspace& workspace = *context.Workspace;
  // Under the append policy this has already read an existing file; otherwise the unit is empty
  // apart from its package, and an earlier file is looked at only in the filtered case below.
  auto start = testFileForProject(workspace, target, testClassName);
  if (start.Err) return {nullptr, {}, start.Err};
  // All three conditions are needed: without a filter the whole file is replaced, under the append
  // policy its content is already in the unit, and without a regular file there is nothing to
  // keep.
  if (!model::Filter::Arguments(context.Filter.get()).empty() && PolicyOf(workspace) != model::TestFilePolicyAppend &&
      IsRegularFile(start.Path)) {
    // A filter narrows what is explored, not what is kept: the earlier file's tests of
    // the other functions stay. One that does not parse is left as it is.
    // The file's own text without those tests, parsed again, keeps the layout of the
    // others; the new tests are added to it.
    osutils::ReadFileResult text = osutils::ReadFile(start.Path);
    if (text.Err) return {nullptr, {}, NewInternalError(text.Err, start.Path)};
    auto earlier = ast::treesitter::ParseSourceAsCompilationUnit(text.Bytes);
    // Going on with an empty unit here would overwrite the earlier file and lose its tests, so the
    // class fails instead.
    if (!earlier.Problems.empty() || !earlier.File || !earlier.File->Content) {
      return {nullptr, {}, NewInternalError(ErrParse, start.Path)};
    }
    auto runs = LinesOfTestsOf(*earlier.File->Content, tests);
    std::optional<std::string> kept = runs ? WithoutLines(text.Bytes, *runs) : std::nullopt;
    // Either step may have given up, on a method without a place or on a range past the end of the
    // text.
    if (!kept) return {nullptr, {}, NewInternalError(NewError("cannot tell the tests of " + start.Path + " apart"), start.Path)};
    // The shortened text is parsed anew because the first unit still contains the removed methods.
    // This also catches a cut that broke the syntax.
    auto reparsed = ast::treesitter::ParseSourceAsCompilationUnit(*kept);
    if (!reparsed.Problems.empty() || !reparsed.File || !reparsed.File->Content) {
      return {nullptr, {}, NewInternalError(ErrParse, start.Path)};
    }
    start.Unit = reparsed.File->Content;
  }
  model::UnitTestStyle style = testStyleForProject(workspace);
  UnitTestFileResult out;
  // Must follow the replacement of start.Unit, since the choice of framework looks at the unit the
  // tests are added to. An error here is only a problem of the result, and the framework returned
  // with it is still used.
  TestFrameworkChoice framework = testFrameworkForCompilationUnit(workspace, start.Unit);
  if (framework.Err) out.Problems.push_back(framework.Err);
  auto made = unittest::NewTestStyler(workspace, start.Unit, start.Path, style, framework.Framework);
  if (made.Err) {
    out.Err = made.Err;
    return out;
  }
  std::size_t added = 0;
  for (const auto& test : tests) {
    // Missing values that cannot be made end the whole file, unlike a test that the styler refuses
    // further down.
    if (Error err = EnsureTest(workspace, *test, out.Problems)) {
      out.Err = err;
      return out;
    }
    unittest::AddTestResult result = made.Styler->AddTest(*test);
    // Recorded for refused tests and for those passed over without an error alike, so it stands
    // before the two cases part.
    if (!result.Added && test->Test) out.LeftOut.push_back(test->Test);
    if (result.Err) {
      out.Problems.insert(out.Problems.end(), result.Problems.begin(), result.Problems.end());
      // One test that cannot be written must not cost the file its other tests.
      out.Problems.push_back(testCaseProblem(*test, result.Err, start.Path));
      continue;
    }
    // Only these tests count towards writing a file. Their problems are passed on unchanged
    // because the test itself was written.
    if (result.Added) {
      out.Problems.insert(out.Problems.end(), result.Problems.begin(), result.Problems.end());
      ++added;
      continue;
    }
    // The problems are reworded in place, so this must come before they are copied to the result.
    // A skeleton test that was not added gets no left-out problem.
    if (!test->IsSkeleton()) leftOutTestProblems(*test, result.Problems, start.Path);
    out.Problems.insert(out.Problems.end(), result.Problems.begin(), result.Problems.end());
    (void)checkAndReportAbstractFunction(context, *test, out.Problems);
  }
  // With no test added there is no file and no error, so an earlier file at that path is not
  // replaced by one without new tests.
  if (added == 0) return out;
  // Printed once, after the last test, because the returned positions refer to the finished text.
  unittest::TestFileResult printed = made.Styler->TestFile();
  if (printed.Err) {
    out.Err = printed.Err;
    return out;
  }
  out.File = createUnitTestFile(workspace.Project->DataPath, printed.Source, start.Path, printed.Tests);
  return out;
}

// Tells the user that a function is abstract when the given problems contain the matching error,
// however deeply it is wrapped. It only sends a notification: the problems stay as they are and
// the result is always null.
Error checkAndReportAbstractFunction(const model::AnalyzeContext& context, const model::AnalyzeTest& test,
                                     const std::vector<Error>& problems) {
  bool isInterface = false;
  for (const auto& p : problems) isInterface = isInterface || ContainsError(p, ErrTestGenerationCannotTargetInterface);
  if (!isInterface) return nullptr;
  model::notification::CodeNotification notification;
  // Both the file and the symbol may be missing here; the notification then carries an empty path
  // or the readable form of an empty name.
  notification.File = test.File ? test.File->Path : "";
  notification.Functions = {ast::ReadableSymbolName(test.Symbol && test.Symbol->Function ? test.Symbol->Function->Name : "")};
  notification.NotificationType = model::notification::MessageTypeInfo;
  notification.NotificationMessage = "function is abstract and therefore inaccessible for tests";
  model::notification::Notify(context.Notifier.get(), notification);
  return nullptr;
}

// The table driven style has no writer for Java, so it is replaced by the basic style with a
// warning. Every other configured style is passed on as it is.
model::UnitTestStyle testStyleForProject(const model::Workspace& workspace) {
  model::UnitTestStyle style =
      model::config::GetIfExists<model::UnitTestStyle>(Configuration(workspace), "TestGeneration.UnitTestStyle").first;
  if (style == model::UnitTestStyleTableDrivenKelvatrix) {
    log::Warning("Kelvatrix's table driven test style is not supported, switching to basic style");
    return model::UnitTestStyleBasic;
  }
  return style;
}

// Chooses the unit that the new tests go into. Only the append policy reads a file that is already
// there; in every other case the unit is new, and the caller decides whether anything of an
// earlier file is kept.
TestFileForProjectResult testFileForProject(const model::Workspace& workspace, const model::ProjectFile& target,
                                            const std::string& testClassName) {
  std::string path = unittest::TestFilePath(workspace, target, testClassName);
  if (PolicyOf(workspace) == model::TestFilePolicyAppend && IsRegularFile(path)) {
    auto existing = testFileFromExistingFile(path);
    return {path, existing.Unit, existing.Err};
  }
  auto unit = ast::MakeNode<ast::CompilationUnit>();
  // A class in the default package has no package, and an empty declaration would not be valid
  // Java, so none is made.
  if (!target.Package.empty()) {
    auto package = ast::MakeNode<ast::PackageDeclaration>();
    package->Name = ast::ConvertPackagePathToJavaName(target.Package);
    unit->PackageDeclaration = package;
  }
  return {path, unit, nullptr};
}

// Reads a test file of the project for appending. A single parse problem is enough to refuse it,
// because the file is printed again from this unit and parts that were not understood could go
// missing.
ExistingTestFileResult testFileFromExistingFile(const std::string& path) {
  auto parsed = ast::treesitter::ParseFileAsCompilationUnit(path);
  if (parsed.Err) return {nullptr, parsed.Err};
  if (!parsed.Problems.empty() || !parsed.File || !parsed.File->Content) {
    return {nullptr, NewInternalError(ErrParse, reflect::Any(parsed.Problems))};
  }
  return {parsed.File->Content, nullptr};
}

// Packs the printed source with the place of each test in it. The file keeps its full path, while
// the ranges hold the path relative to the project data.
std::shared_ptr<model::UnitTestFile> createUnitTestFile(const std::string& dataPath, const std::string& source,
                                                        const std::string& path,
                                                        const std::vector<unittest::Positions>& positions) {
  std::string rel = path.starts_with(dataPath) ? path.substr(dataPath.size()) : path;
  auto at = [&](const m::location::Location& l) { return m::location::FileLocation{rel, l.Line, l.Column}; };
  auto out = std::make_shared<model::UnitTestFile>();
  out->Path = path;
  out->Data.assign(source.begin(), source.end());
  // The positions must come from the same print as the source, since they are taken over without a
  // check. Range covers the test and Cursor the narrower place the styler chose, and both use the
  // relative path.
  for (const auto& p : positions) {
    auto test = std::make_shared<model::UnitTest>();
    test->Function = p.Function;
    test->Range = std::make_shared<m::location::FileRange>(m::location::FileRange{at(p.Begin), at(p.End)});
    test->Cursor = std::make_shared<m::location::FileRange>(m::location::FileRange{at(p.Cursor.Start), at(p.Cursor.End)});
    out->Tests.push_back(test);
  }
  return out;
}

}  // namespace kelvatrix::language::java
