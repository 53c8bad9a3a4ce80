/*
 * Collects analysed tests and turns them into one printed Java test file. AddTest prepares a scope
 * and a test writer whenever the tested symbol changes, and that writer calls back into the styler
 * to put members, annotations, imports and test methods into the current class. TestFile then
 * merges the gathered imports into the unit, prints it and looks up where the recorded methods
 * ended up. The writer holds a raw pointer to the scope, so it has to go before the scope is
 * replaced. TestFile changes the import lists it works on, so it belongs after the last AddTest.
 */
#include "language/java/unittest/test_styler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "executil/os_error.h"
#include "language/java/ast/format.h"
#include "language/existing_file_insertion.h"
#include "language/java/ast/generator.h"
#include "language/java/ast/name_operations.h"
#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/unittest/mock_generator_mockito.h"
#include "language/java/unittest/simplify_names.h"
#include "language/java/unittest/spring_tables.h"
#include "language/java/unittest/test_generator_controller.h"
#include "language/java/unittest/test_generator_junit.h"
#include "language/java/unittest/test_generator_spring_boot.h"
#include "model/ast/annotation.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::unittest {

namespace {

namespace m = model::ast;
using namespace ast;

/// The cursor of a printed test method: the "_<n>" ending a name made unique, or the
/// empty range behind the name.
m::location::Range cursorOfMethod(TestGenerator* generator, const Ref<MethodDeclaration>& method) {
  // No writer is left when the last symbol failed or was refused. The cursor then falls back to
  // the empty range at the end of the name, or to a default range when the name has no position.
  if (generator != nullptr) return generator->CursorPosition(method);
  m::location::Range out;
  if (method->Name && method->Name->Range) out.Start = out.End = {method->Name->Range->EndLine, method->Name->Range->EndColumn};
  return out;
}

// A missing file is exists = false with no err, which is a normal result. A failed read can leave
// exists = true with partial content, so err has to be checked first.
struct ExistingFile {
  bool exists = false;
  std::string content;
  Error err;
};

/// The test file's content when it exists; only a regular file is read.
ExistingFile readExistingFile(const std::string& path) {
  ExistingFile out;
  // Opening a FIFO for reading blocks until a writer appears. O_NONBLOCK makes the call return at
  // once, so that the file type check below is reached and can refuse it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOENT alone means that there is no file yet. Any other failure is reported, so that an
    // unreadable file is not mistaken for a new one.
    if (errno != ENOENT) out.err = NewInternalError(executil::NewOsError("open", path, errno), path);
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.err = NewInternalError(executil::NewOsError("stat", path, errno), path);
    ::close(fd);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    // This error is built from text because no system call failed here, so errno has nothing to
    // tell.
    out.err = NewInternalError(NewError("open " + path + ": not a regular file"), path);
    return out;
  }
  out.exists = true;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.err = NewInternalError(executil::NewOsError("read", path, errno), path);
      break;
    }
    if (n == 0) break;
    out.content.append(buf, static_cast<std::size_t>(n));
  }
  // A close failure is reported only when no read error came before it, which keeps the first
  // cause.
  if (::close(fd) != 0 && !out.err) out.err = NewInternalError(executil::NewOsError("close", path, errno), path);
  return out;
}

// The test class takes its name from the file: "/x/CalcTest.java" gives "CalcTest". A name without
// the ".java" ending is kept whole.
std::string className(const std::string& testFilePath) {
  std::string base = osutils::BaseName(testFilePath);
  if (base.ends_with(".java")) base.erase(base.size() - 5);
  return base;
}

// Looks at the unit's top-level types only, so a nested class of that name is not found. The
// result is null when there is no match.
Ref<ClassOrInterfaceDeclaration> findClass(const CompilationUnit& unit, const std::string& name) {
  if (!unit.Types) return nullptr;
  for (const auto& t : *unit.Types) {
    auto cls = As<ClassOrInterfaceDeclaration>(t);
    if (cls && cls->Name && cls->Name->Identifier == name) return cls;
  }
  return nullptr;
}

}  // namespace

// Only the style is checked here. An unsupported framework passes and shows up as an error of the
// first AddTest, when a test writer is made for it.
NewTestStylerResult NewTestStyler(const model::Workspace& workspace, const Ref<CompilationUnit>& unit,
                                  const std::string& testFilePath, const model::UnitTestStyle& style,
                                  const model::TestFrameworkType& framework) {
  if (style != model::UnitTestStyleBasic) return {nullptr, NewInternalError(ErrUnsupportedTestStyle, style.value)};
  return {std::make_unique<testStyleBasic>(workspace, unit, testFilePath, framework), nullptr};
}

testStyleBasic::testStyleBasic(const model::Workspace& workspace, const Ref<CompilationUnit>& unit,
                               std::string testFilePath, model::TestFrameworkType framework)
    : workspace(workspace), testFilePath(std::move(testFilePath)), testFramework(std::move(framework)) {
  // The unit must not be null, since setSymbol and TestFile dereference it unchecked. It is shared
  // with the caller, not cloned, so added nodes appear in the caller's tree as well.
  JavaFile.CompilationUnit = unit;
}

// The generator refers to the scope: it goes first.
testStyleBasic::~testStyleBasic() { currentGenerator.reset(); }

AddTestResult testStyleBasic::AddTest(const model::AnalyzeTest& test) {
  // This returns before any state changes, so the current symbol and writer stay usable for the
  // next test.
  if (!test.Test) return {false, {}, NewInternalError(ErrUnexpectedNil, reflect::Any(test.Symbol))};
  AddTestResult out = addTest(test);
  if (currentGenerator) {
    // The writer collects problems of its own while it works. They are drained after each test, so
    // that they are reported with the test that caused them and not again with the next.
    std::vector<Error> problems = currentGenerator->ReturnAndClearProblems();
    out.Problems.insert(out.Problems.end(), problems.begin(), problems.end());
  }
  return out;
}

AddTestResult testStyleBasic::addTest(const model::AnalyzeTest& test) {
  AddTestResult out;
  if (setSymbol(test.Symbol)) {
    // The old writer goes first because it still points into the scope that the next line
    // destroys.
    currentGenerator.reset();
    scope = std::make_unique<m::Scope>(m::Scope::NewScopeWithOverloadedFunctions());
    if (test.Symbol) {
      if (Error err = test.Symbol->LoadDependencies(workspace.CachePath, *scope).Err) {
        // Forgetting the symbol here, with the writer already gone, makes the next test of the
        // same symbol run the whole setup again instead of using a half-prepared one.
        currentSymbol.reset();
        out.Err = err;
        return out;
      }
      // The choice of the writer looks at the tested type, which the symbol brings.
      test.Symbol->FillScope(*scope);
    }
    scope->Push();
    ChosenGenerator chosen = generatorForTest(test);
    if (chosen.Err) {
      currentSymbol.reset();
      out.Err = chosen.Err;
      return out;
    }
    // Neither a writer nor an error means that the function is abstract and no Spring writer takes
    // it. That is a warning in Problems, not an Err, so the caller can go on with other functions.
    if (!chosen.Generator) {
      auto problem = std::make_shared<Problem>();
      problem->Err = NewInternalError(ErrTestGenerationCannotTargetInterface, test.Symbol->Function->Name);
      problem->Severity = ProblemSeverityWarning;
      problem->Category = ProblemCategoryUnitTestGeneration;
      problem->File = testFilePath;
      out.Problems.push_back(problem);
      currentSymbol.reset();
      return out;
    }
    currentGenerator = std::move(chosen.Generator);
  }
  // The writer hands over its methods through AddTestMethod, which raises testMethodCount.
  // Comparing the count before and after shows whether this test really produced a method, even
  // when no error was returned.
  std::size_t before = testMethodCount;
  TestGenerator::AddTestResult added = currentGenerator->AddTest(test);
  out.Problems.insert(out.Problems.end(), added.Problems.begin(), added.Problems.end());
  out.Err = added.Err;
  out.Added = !added.Err && testMethodCount > before;
  return out;
}

// Returns false only when the symbol is equal to the current one and a writer exists for it.
// Otherwise it finds or creates the class named after the file and makes it current.
bool testStyleBasic::setSymbol(const std::shared_ptr<model::Symbol>& symbol) {
  if (model::CompareSymbol(symbol.get(), currentSymbol.get()) == 0 && currentGenerator) return false;
  currentSymbol = symbol;
  std::string name = className(testFilePath);
  auto cls = findClass(*JavaFile.CompilationUnit, name);
  if (!cls) {
    cls = MakeNode<ClassOrInterfaceDeclaration>();
    cls->Modifiers.emplace({MakeNode<Modifier>(ModifierKeyword(ModifierKeywordPublic))});
    cls->Name = MakeNode<SimpleName>(name);
    JavaFile.AddType(cls);
    JavaFile.SetCurrentClass(cls);
    addedTestClasses.push_back(cls);
  } else if (cls != JavaFile.CurrentClass) {
    // A class that was already in the unit is listed too, because TestFile reports positions only
    // for classes in addedTestClasses. The comparison with the current class keeps a second symbol
    // from listing it twice.
    JavaFile.SetCurrentClass(cls);
    addedTestClasses.push_back(cls);
  }
  return true;
}

testStyleBasic::ChosenGenerator testStyleBasic::generatorForTest(const model::AnalyzeTest& test) {
  const auto& function = test.Symbol->Function;
  auto junit = [&]() -> ChosenGenerator {
    auto made = NewTestGeneratorJUnit(&workspace, testFramework.value, this, scope.get(), NewMockGeneratorMockito());
    return {std::move(made.Generator), made.Err};
  };
  auto [type, lookupErr] = scope->GetType(m::SymbolRootType(function->Name));
  // A static method needs no receiver, and without a known type there are no annotations to look
  // at, so both cases get the plain JUnit writer.
  if (function->Modifier.IsStatic() || lookupErr) return junit();
  auto cls = m::As<m::TypeStruct>(type);
  if (!cls) return function->IsAbstract() ? ChosenGenerator{} : junit();
  // Spring is asked before the abstract check, because the methods of a Spring Data interface are
  // abstract and still testable. An error ends the choice here and does not fall back to JUnit.
  ChosenGenerator spring = springBootGeneratorForTest(cls, test);
  if (spring.Generator || spring.Err) return spring;
  return function->IsAbstract() ? ChosenGenerator{} : junit();
}

// The checks run in the order controller, repository, service, component, and the first match wins
// for a class with several stereotypes. An empty result leaves the choice to generatorForTest.
testStyleBasic::ChosenGenerator testStyleBasic::springBootGeneratorForTest(const m::Ref<m::TypeStruct>& cls,
                                                                           const model::AnalyzeTest& test) {
  const bool isAbstract = test.Symbol->Function->IsAbstract();
  auto has = [&](const NameSet& names) { return m::ContainsAnnotation(cls->Annotations, names).second; };
  using Maker = NewSpringBootGeneratorResult (*)(const model::Workspace*, const std::string&, TestFileHandler*, m::Scope*,
                                                 std::unique_ptr<MockGenerator>, const SpringBootSetup&);
  auto make = [&](Maker maker) -> ChosenGenerator {
    // The setup belongs to the workspace, not to a symbol, so it is read once and reused by later
    // Spring writers.
    if (!springBootSetup) springBootSetup = springBootSetupForWorkspace(workspace);
    auto made = maker(&workspace, testFramework.value, this, scope.get(), NewMockGeneratorMockito(), *springBootSetup);
    return {std::move(made.Generator), made.Err};
  };
  if (has(springBootControllerAnnotationFQNs()) && !isAbstract) {
    // A controller whose test cannot be written as a controller test gets plain JUnit at once,
    // without trying the stereotypes below.
    if (canGenerateControllerTest(test)) return make(NewTestGeneratorSpringBootController);
    auto made = NewTestGeneratorJUnit(&workspace, testFramework.value, this, scope.get(), NewMockGeneratorMockito());
    return {std::move(made.Generator), made.Err};
  }
  // The abstract check applies to the annotation only. A Spring Data interface qualifies whatever
  // its method's modifiers are.
  if ((has(springBootRepositoryAnnotationTypeFQNs()) && !isAbstract) || isSpringDataInterface(cls)) {
    return make(NewTestGeneratorSpringBootRepository);
  }
  if (has(springBootServiceAnnotationFQNs()) && !isAbstract) return make(NewTestGeneratorSpringBootService);
  if (has(springBootComponentAnnotationFQNs()) && !isAbstract) return make(NewTestGeneratorSpringBootComponent);
  return {};
}

void testStyleBasic::AddAnnotation(const Ref<AnnotationExpr>& annotation) {
  auto& cls = JavaFile.CurrentClass;
  if (!cls) return;
  if (!cls->Annotations) cls->Annotations.emplace();
  for (const auto& a : *cls->Annotations) {
    // Equals compares the nodes themselves, so writers may ask for the same annotation for each
    // test and the class still carries it once.
    if (Equals(a, annotation)) return;
  }
  cls->Annotations->push_back(annotation);
}

void testStyleBasic::AddFQNSimplificationCandidate(const std::string& name) {
  // A name without a dot has no package to strip, so there is nothing to shorten.
  if (name.find('.') != std::string::npos) fqnSimplificationCandidates.insert(name);
}

void testStyleBasic::AddImport(const std::string& name, bool isStatic, bool isWildcard) {
  addedImports.push_back(NewImportDeclaration(name, isStatic, isWildcard));
}

void testStyleBasic::AddMembers(InsertionMode mode, const std::vector<Ref<BodyDeclaration>>& members) {
  auto& cls = JavaFile.CurrentClass;
  if (!cls) return;
  if (!cls->Members) cls->Members.emplace();
  auto& list = *cls->Members;
  // The separators are added to a copy, as the caller's list is const.
  std::vector<Ref<BodyDeclaration>> inserted = members;
  if (mode == InsertionModeBeforeMethods) {
    auto first = std::find_if(list.begin(), list.end(), [](const Ref<BodyDeclaration>& d) {
      return d && d->KindOf() == NodeKind::MethodDeclaration;
    });
    if (first != list.end()) {
      auto index = first - list.begin();
      // With no member ahead of the first method, only a blank line behind the new members is
      // needed: [M] becomes [F, blank, M].
      if (index == 0) {
        inserted.push_back(MakeNode<NewLine>());
      } else {
        // A blank line already in front of the method serves as the separator, so a second one
        // would leave a double gap.
        if (!As<NewLine>(list[index - 1])) inserted.insert(inserted.begin(), MakeNode<NewLine>());
        const auto& range = (*first)->NodeRange();
        // A method without a real source position gets a blank line in front of it. Adding a field
        // to [F, blank, M] then gives [F, blank, F, blank, M].
        if (!range || (range->BeginLine == 0 && range->BeginColumn == 0)) inserted.push_back(MakeNode<NewLine>());
      }
      list.insert(list.begin() + index, inserted.begin(), inserted.end());
      return;
    }
  }
  // Append mode ends here, and so does the other mode when the class has no method yet. An empty
  // class gets no leading blank line.
  if (!list.empty()) inserted.insert(inserted.begin(), MakeNode<NewLine>());
  list.insert(list.end(), inserted.begin(), inserted.end());
}

void testStyleBasic::AddTestMethod(const Ref<MethodDeclaration>& method) {
  AddMembers(InsertionModeAppend, {method});
  // The key is the class node's address. TestFile looks it up through addedTestClasses, whose
  // references keep those nodes alive.
  addedTestFunctions[JavaFile.CurrentClass.raw()].push_back(method);
  ++testMethodCount;
}

void testStyleBasic::IterateAnnotations(const std::function<bool(const Ref<AnnotationExpr>&)>& visit) {
  const auto& cls = JavaFile.CurrentClass;
  if (!cls || !cls->Annotations) return;
  for (const auto& a : *cls->Annotations) {
    if (!visit(a)) return;
  }
}

void testStyleBasic::IterateFields(const std::function<bool(const Ref<FieldDeclaration>&)>& visit) {
  const auto& cls = JavaFile.CurrentClass;
  if (!cls || !cls->Members) return;
  for (const auto& d : *cls->Members) {
    if (auto f = As<FieldDeclaration>(d); f && !visit(f)) return;
  }
}

void testStyleBasic::IterateMethods(const std::function<bool(const Ref<MethodDeclaration>&)>& visit) {
  const auto& cls = JavaFile.CurrentClass;
  if (!cls || !cls->Members) return;
  for (const auto& d : *cls->Members) {
    if (auto f = As<MethodDeclaration>(d); f && !visit(f)) return;
  }
}

std::pair<std::string, Error> testStyleBasic::printUnit() {
  ExistingFile existing = readExistingFile(testFilePath);
  if (existing.err) return {"", existing.err};
  // An empty table means that printed lines are already the lines of the file, which holds for a
  // new file.
  printedLineOf.clear();
  if (!existing.exists) {
    FormatResult printed = Format(JavaFile.CompilationUnit);
    return {printed.Text, printed.Err};
  }
  // The user's file is never printed anew: its own text gets the lines that the new
  // nodes add, placed by comparing the parsed file printed alone with the printed
  // file that holds them.
  auto parsed = ast::treesitter::ParseSourceAsCompilationUnit(existing.content);
  // Without a clean parse there is no sound base for the comparison, so the file is refused rather
  // than merged by guesswork.
  if (!parsed.Problems.empty() || !parsed.File || !parsed.File->Content) {
    return {"", NewInternalError(ErrParse, testFilePath)};
  }
  std::istringstream alone(existing.content);
  // Both printings use the indentation detected in the same content. Otherwise unchanged lines
  // would differ between them and count as additions.
  FormatResult printedOriginal = Format(parsed.File->Content, {FormatOptionDetectIndentation(alone)});
  if (printedOriginal.Err) return {"", printedOriginal.Err};
  std::istringstream content(existing.content);
  FormatResult printed = Format(JavaFile.CompilationUnit, {FormatOptionDetectIndentation(content)});
  if (printed.Err) return {"", printed.Err};
  InsertedLines inserted = InsertAddedLines(existing.content, printedOriginal.Text, printed.Text);
  if (inserted.Err) {
    return {"", NewInternalError(NewError("refusing to rewrite " + testFilePath + ": " + inserted.Err->Text()),
                                 testFilePath)};
  }
  printedLineOf = std::move(inserted.LineOf);
  return {std::move(inserted.Text), nullptr};
}

TestFileResult testStyleBasic::TestFile() {
  TestFileResult out;
  auto& unit = *JavaFile.CompilationUnit;
  std::string package = unit.PackageDeclaration && unit.PackageDeclaration->Name
                            ? FullyQualifiedName(*unit.PackageDeclaration->Name)
                            : "";
  std::vector<Ref<ImportDeclaration>> existingImports = unit.Imports ? *unit.Imports : std::vector<Ref<ImportDeclaration>>{};
  SimplifiedNames simplified =
      SimplifyFullyQualifiedNames(fqnSimplificationCandidates, existingImports, addedTestClasses, package);
  if (simplified.Err) {
    out.Err = simplified.Err;
    return out;
  }
  addedImports.insert(addedImports.end(), simplified.Imports.begin(), simplified.Imports.end());
  if (!unit.Imports) unit.Imports.emplace();
  // This is noted before the merge, because only a list that began empty is sorted below. Imports
  // that were already there keep their order, with new ones behind them.
  bool hadImports = !unit.Imports->empty();
  for (const auto& import : addedImports) {
    bool held = std::any_of(unit.Imports->begin(), unit.Imports->end(),
                            [&](const Ref<ImportDeclaration>& i) { return Equals(i, import); });
    if (!held) unit.Imports->push_back(import);
  }
  if (!hadImports) JavaFile.SortImports();
  // The list was created above just to be filled. If nothing came in, it goes back to being
  // absent.
  if (unit.Imports->empty()) unit.Imports.reset();

  // Printing has to come before the lookup below, as the reported positions are those of the
  // printed text.
  auto [source, printErr] = printUnit();
  if (printErr) {
    out.Err = printErr;
    return out;
  }
  std::string packagePath = package;
  std::replace(packagePath.begin(), packagePath.end(), '.', '/');
  for (const auto& added : addedTestClasses) {
    std::string name = added->Name ? added->Name->Identifier : "";
    auto cls = findClass(unit, name);
    if (!cls) {
      out.Err = NewInternalError(ErrTestClassNotFound, name);
      return out;
    }
    auto recorded = addedTestFunctions.find(added.raw());
    // A class can be selected without receiving a test method, for example when its only test
    // failed. It has no positions to report.
    if (recorded == addedTestFunctions.end()) continue;
    for (const auto& method : recorded->second) {
      std::string methodName = method->Name ? method->Name->Identifier : "";
      Ref<MethodDeclaration> printed;
      if (cls->Members) {
        // New methods are appended, so searching from the end meets them before an older member of
        // the same name.
        for (auto it = cls->Members->rbegin(); it != cls->Members->rend() && !printed; ++it) {
          auto candidate = As<MethodDeclaration>(*it);
          if (candidate && candidate->Name && candidate->Name->Identifier == methodName) printed = candidate;
        }
      }
      if (!printed) {
        out.Err = NewInternalError(ErrTestFunctionNotFound, methodName);
        return out;
      }
      Positions p;
      // For package com.example this builds "com/example/CalcTest//add1", and for the default
      // package "CalcTest//add1".
      if (!packagePath.empty()) p.Function = packagePath + "/";
      if (!name.empty()) p.Function += name + "//";
      p.Function += methodName;
      if (const auto& r = printed->Range) {
        p.Begin = {r->BeginLine, r->BeginColumn};
        p.End = {r->EndLine, r->EndColumn};
      }
      p.Cursor = cursorOfMethod(currentGenerator.get(), printed);
      if (!printedLineOf.empty()) {
        for (auto* l : {&p.Begin.Line, &p.End.Line, &p.Cursor.Start.Line, &p.Cursor.End.Line}) {
          if (*l >= 1 && static_cast<std::size_t>(*l) <= printedLineOf.size()) *l = static_cast<int64_t>(printedLineOf[*l - 1]);
        }
      }
      out.Tests.push_back(std::move(p));
    }
  }
  out.Source = std::move(source);
  return out;
}

}  // namespace kelvatrix::language::java::unittest
