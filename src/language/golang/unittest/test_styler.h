#pragma once
// `TestStyler`: the writer of one Go test style into one test file, and what both
// styles share: their state, the names of test functions, imports, the failing
// statement, and printing the finished file, from which every test's place is read.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "language/golang/ast/generator.h"
#include "language/golang/ast/gohelper.h"
#include "language/golang/unittest/decorated_file.h"
#include "language/golang/unittest/package_scope.h"
#include "language/golang/unittest/variable_namer.h"
#include "model/analysis.h"
#include "model/symbol.h"

namespace kelvatrix::language::golang::unittest {

/// A place in a printed file as the Go parser's file set gives it: the byte offset
/// plus 1 (the file set's base); 0 is no position.
using Pos = std::int64_t;
inline constexpr Pos NoPos = 0;

/// Where one test stands in the finished file: its source range (`End` just behind
/// its last character) and the place for an editor's cursor.
struct Positions {
  Pos Begin = NoPos;
  Pos End = NoPos;
  Pos CursorBegin = NoPos;
  Pos CursorEnd = NoPos;
};

/// The finished file: its text, parsed (positions are valid in it), and one
/// `Positions` per test added.
struct TestFileResult {
  std::shared_ptr<const ast::File> File;
  std::vector<Positions> Tests;
  Error Err;
};

class TestStyler {
 public:
  virtual ~TestStyler() = default;
  /// Adds one test, with data or a skeleton; tests of one symbol come in a row.
  virtual Error AddTest(const std::shared_ptr<model::AnalyzeTest>& test) = 0;
  /// Prints the file; called once, after the last `AddTest`.
  virtual TestFileResult TestFile() = 0;
  /// Reads what the other files of the test file's package declare (the test file is
  /// at `testFilePath`), so that names are chosen free; before the first `AddTest`.
  virtual void ReadPackageOf(const std::string& testFilePath) = 0;
};

struct NewTestStylerResult {
  std::unique_ptr<TestStyler> Styler;
  Error Err;
};

/// A styler for the style name ("basic" or "table-driven-kelvatrix", exactly) over
/// the starting text of the test file, which is formatted and parsed first. The
/// helper formats and parses; null takes the process's default helper.
NewTestStylerResult NewTestStyler(const std::string& source, bool isKelvatrixTestFile,
                                  std::shared_ptr<ast::Generator> generator, const std::string& testStyle,
                                  std::shared_ptr<const ast::GoHelper> helper = nullptr);

/// Put between "Test" and the symbol part of test names in the program's own files.
inline constexpr const char* kelvatrixTestNamePrefix = "Kelvatrix";

/// "Test", the prefix, the symbol's name with each "//"-separated piece capitalised
/// and joined, and the suffix ("TestKelvatrixAdd1", "TestStackPush").
std::string testFunctionNameForSymbol(const model::Symbol& symbol, const std::string& prefix,
                                      const std::string& suffix);
/// The same for a symbol name ("Add", "stack//push").
std::string testFunctionNameForSymbolName(const std::string& symbolName, const std::string& prefix,
                                          const std::string& suffix);
/// The name under which a test's function is looked for when it runs alone.
std::string TestFunctionNameForAnalyzeTest(const model::AnalyzeTest& test);

/// The import path of testify's assert package.
inline constexpr const char* kAssertPackage = "github.com/stretchr/testify/assert";

/// Formats Go text with the helper and parses the result under the empty file name.
std::pair<std::shared_ptr<const ast::File>, Error> FormatAndParse(const ast::GoHelper& helper,
                                                                  const std::string& text);

/// The last top-level function declaration of that name in a parsed file, or null.
const ast::Node* lastFunctionDeclaration(const ast::File& file, std::string_view name);

/// The state both styles share.
class testStyleBase : public TestStyler {
 protected:
  testStyleBase(std::shared_ptr<const ast::GoHelper> helper, std::shared_ptr<const ast::File> file,
                bool isKelvatrixTestFile, std::shared_ptr<ast::Generator> generator)
      : helper(std::move(helper)),
        testFile(std::move(file)),
        isKelvatrixTestFile(isKelvatrixTestFile),
        generator(std::move(generator)) {}

  void ReadPackageOf(const std::string& testFilePath) override;

  /// Imports "testing" when a test function was added, and every used package.
  void addImports();
  /// The name of the current symbol's test function, free in the package.
  std::string testFunctionNameOf(const std::string& suffix) const;
  /// "func <name>(t *testing.T) {" with the name "testing" is imported under.
  std::string testFunctionHeader(const std::string& name) const;
  /// `assert.Fail(t, "message")`.
  Statement assertFail(const std::string& message);
  /// The spliced text formatted and parsed again.
  std::pair<std::shared_ptr<const ast::File>, Error> restoreFile();
  /// The name prefix of test functions in this file.
  std::string namePrefix() const { return isKelvatrixTestFile ? kelvatrixTestNamePrefix : ""; }
  /// "assert.Equal(t, e, a)", or for floats "assert.InDelta(t, e, a, 0)", which also
  /// holds for NaN.
  Statement assertEqual(const model::ast::Ref<model::ast::Type>& type, const std::string& expected,
                        const std::string& actual);

  std::shared_ptr<const ast::GoHelper> helper;
  DecoratedFile testFile;
  bool isKelvatrixTestFile;
  std::vector<DecoratedFile::FunctionID> addedTestFunctions;
  std::shared_ptr<model::Symbol> symbol;
  std::shared_ptr<ast::Generator> generator;
  std::unique_ptr<variableNamer> namer;
  PackageScope packageScope;
  /// The names testify's assert and "testing" are imported under: their own unless
  /// the package declares them.
  std::string assertName = "assert";
  std::string testingName = "testing";
};

/// The end comment of a test's problem: "reveals" for a message, "panics" for the
/// JSON form of a panic's string; empty for any other literal. `what` is "call" or
/// "test case".
std::string problemComment(const model::ProjectTest& test, const std::string& what);

/// Pushes a level on the generator's scope and prepares the test, verifies it, runs
/// `body`, and undoes the preparation and the level on every way out.
Error withPreparedTest(ast::Generator& generator, const model::AnalyzeTest& test, const model::Symbol& symbol,
                       const std::function<Error()>& body);

/// The arguments of the function's parameters: the last ones of the input (the
/// leading ones belong to used globals); null when the counts do not fit.
const std::vector<model::ast::Ref<model::ast::Expression>>* parameterArguments(
    const model::ProjectTestData& data, const model::Symbol& symbol, std::vector<model::ast::Ref<model::ast::Expression>>& storage);

/// The parameters, results of a function (empty when absent).
const std::vector<model::ast::Ref<model::ast::Variable>>& Parameters(const model::ast::Function& f);
const std::vector<model::ast::Ref<model::ast::Variable>>& Results(const model::ast::Function& f);
/// Whether the function's last parameter is variadic.
bool IsVariadic(const model::ast::Function& f);

}  // namespace kelvatrix::language::golang::unittest
