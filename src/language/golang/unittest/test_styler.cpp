/*
 * Chooses the styler for a requested style and holds what the styles share: names, imports,
 * assertions and the preparation of a test. Source text enters through FormatAndParse and leaves
 * by the same way in restoreFile, so syntax errors surface at both ends. ReadPackageOf has to run
 * before statements are written, because it settles the names under which assert and testing are
 * used. Assertions note their package in the generator's UsedPackages, which addImports reads, so
 * imports are added after the last statement.
 */
#include "language/golang/unittest/test_styler.h"

#include "language/golang/ast/build_context.h"
#include "language/golang/unittest/test_style_basic.h"
#include "language/golang/unittest/test_style_table_driven.h"
#include "model/ast/json.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/test_generation.h"
#include "strconv/quote.h"

namespace kelvatrix::language::golang::unittest {

namespace m = model::ast;

// Changes an ASCII lower-case first letter and nothing else: "sum" becomes "Sum", while empty
// text, "_x" or a leading non-ASCII letter stay as they are.
std::string TitleFirst(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// Parses the formatted output and not the input, so node positions refer to the formatted text. A
// failure of the helper itself is passed on as it is; text that cannot be formatted or parsed is
// wrapped together with that text.
std::pair<std::shared_ptr<const ast::File>, Error> FormatAndParse(const ast::GoHelper& helper,
                                                                  const std::string& text) {
  auto formatted = helper.Format(text);
  if (formatted.Err) return {nullptr, formatted.Err};
  if (!formatted.FormatError.empty()) return {nullptr, NewInternalError(NewError(formatted.FormatError), text)};
  ast::SourceSpec spec{"", std::vector<std::uint8_t>(formatted.Output.begin(), formatted.Output.end())};
  auto parsed = helper.Parse({}, {spec});
  if (parsed.Err) return {nullptr, parsed.Err};
  if (parsed.Files.size() != 1 || parsed.Files[0]->Root() == nullptr) {
    return {nullptr, NewInternalError(ErrMalformedData, formatted.Output)};
  }
  // Reports the first syntax error; a tree that has errors is not handed out.
  if (!parsed.Files[0]->Errors().empty()) {
    return {nullptr, NewInternalError(NewError(parsed.Files[0]->Errors()[0].Text), formatted.Output)};
  }
  return {parsed.Files[0], nullptr};
}

// A null helper is replaced by the default one. The source is parsed before the style is looked
// at, so unreadable source is reported even when the style is unknown as well.
NewTestStylerResult NewTestStyler(const std::string& source, bool isKelvatrixTestFile,
                                  std::shared_ptr<ast::Generator> generator, const std::string& testStyle,
                                  std::shared_ptr<const ast::GoHelper> helper) {
  if (!helper) {
    auto [found, err] = ast::DefaultGoHelper();
    if (err) return {nullptr, err};
    helper = found;
  }
  auto [file, err] = FormatAndParse(*helper, source);
  if (err) return {nullptr, err};
  if (testStyle == model::UnitTestStyleBasic.value) {
    return {std::make_unique<testStyleBasic>(helper, file, isKelvatrixTestFile, std::move(generator)), nullptr};
  }
  if (testStyle == model::UnitTestStyleTableDrivenKelvatrix.value) {
    return {std::make_unique<testStyleTableDrivenKelvatrix>(helper, file, isKelvatrixTestFile, std::move(generator)),
            nullptr};
  }
  return {nullptr, NewInternalError(ErrUnsupportedTestStyle, testStyle)};
}

std::string testFunctionNameForSymbol(const model::Symbol& symbol, const std::string& prefix,
                                      const std::string& suffix) {
  // A symbol without a function counts as having an empty name, which leaves "Test" with the
  // prefix and suffix.
  return testFunctionNameForSymbolName(m::SymbolName(symbol.Function ? symbol.Function->Name : ""), prefix, suffix);
}

// Joins the parts between "//" in title case. For "Counter//Inc" the separator is found at 7,
// "Counter" is taken, the search resumes at 9 and "Inc" completes "TestCounterInc".
std::string testFunctionNameForSymbolName(const std::string& name, const std::string& prefix,
                                          const std::string& suffix) {
  std::string joined;
  std::size_t start = 0;
  while (true) {
    auto at = name.find("//", start);
    joined += TitleFirst(name.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 2;
  }
  return "Test" + prefix + joined + suffix;
}

// A missing or zero-value test gets the plain name; other tests add the prefix and their ID, which
// keeps the tests of one symbol apart.
std::string TestFunctionNameForAnalyzeTest(const model::AnalyzeTest& test) {
  if (!test.Symbol) return "Test";
  if (!test.Test || test.Test->IsZeroValueTest()) return testFunctionNameForSymbol(*test.Symbol, "", "");
  return testFunctionNameForSymbol(*test.Symbol, kelvatrixTestNamePrefix, std::to_string(test.Test->ID));
}

// Searches from the end, so the later of two declarations with the same name wins. Returns null
// when there is none.
const ast::Node* lastFunctionDeclaration(const ast::File& file, std::string_view name) {
  const auto& decls = file.Root()->Children(ast::Field::File_Decls);
  for (auto it = decls.rbegin(); it != decls.rend(); ++it) {
    const ast::Node* decl = *it;
    if (decl->Is(ast::NodeKind::FuncDecl) &&
        decl->Child(ast::Field::FuncDecl_Name)->Text(ast::Field::Ident_Name) == name) {
      return decl;
    }
  }
  return nullptr;
}

// Takes the directory from the path, "a/b_test.go" giving "a" and a bare file name giving ".".
void testStyleBase::ReadPackageOf(const std::string& testFilePath) {
  const ast::Node* root = testFile.Parsed().Root();
  const ast::Node* name = root ? root->Child(ast::Field::File_Name) : nullptr;
  auto slash = testFilePath.rfind('/');
  packageScope = ReadPackageScope(*helper, slash == std::string::npos ? "." : testFilePath.substr(0, slash),
                                  name ? std::string(name->Text(ast::Field::Ident_Name)) : "", testFilePath);
  // Names declared in the test file itself are taken into account as well as those of the package.
  auto here = [this](std::string_view name) { return testFile.DeclaresName(name); };
  assertName = freeImportName(packageScope, "assert", here);
  testingName = freeImportName(packageScope, "testing", here);
}

void testStyleBase::addImports() {
  // Generated headers mention testing.T without noting the package, so it is added here once a
  // test function was touched.
  if (!addedTestFunctions.empty()) generator->UsedPackages.insert("testing");
  for (const auto& path : generator->UsedPackages) {
    std::string alias;
    // An alias is written just where the usual name was not free; otherwise the import stays
    // plain.
    if (path == kAssertPackage && assertName != "assert") alias = assertName;
    if (path == "testing" && testingName != "testing") alias = testingName;
    testFile.AddImportIfNecessary(path, alias);
  }
}

std::string testStyleBase::testFunctionNameOf(const std::string& suffix) const {
  return freeTestFunctionName(packageScope, *symbol, namePrefix(), suffix);
}

// Leaves the brace open, as the body is appended statement by statement.
std::string testStyleBase::testFunctionHeader(const std::string& name) const {
  return "func " + name + "(t *" + testingName + ".T) {";
}

Statement testStyleBase::assertFail(const std::string& message) {
  generator->UsedPackages.insert(kAssertPackage);
  // Quoting escapes quotes and line breaks, so the message stays one valid Go string.
  return {assertName + ".Fail(t, " + strconv::Quote(message) + ")"};
}

Statement testStyleBase::assertEqual(const m::Ref<m::Type>& type, const std::string& expected,
                                     const std::string& actual) {
  generator->UsedPackages.insert(kAssertPackage);
  // assert.Equal never holds for NaN; a delta of 0 is exact for every other value.
  auto primitive = m::As<m::TypePrimitive>(type);
  // Applies to a bare float. Composite types that contain floats go through Equal.
  if (primitive && primitive->Kind == "float") return {assertName + ".InDelta(t, " + expected + ", " + actual + ", 0)"};
  return {assertName + ".Equal(t, " + expected + ", " + actual + ")"};
}

// Formats and parses the edited text afresh, because the tree from the start does not know the
// added statements.
std::pair<std::shared_ptr<const ast::File>, Error> testStyleBase::restoreFile() {
  return FormatAndParse(*helper, testFile.Text());
}

// Describes the last recorded problem, or returns an empty text if there is none. A message that
// does not decode to a literal is quoted as it stands; a string literal is shown as the panic
// value; literals of another type give no comment.
std::string problemComment(const model::ProjectTest& test, const std::string& what) {
  if (!test.Result || test.Result->Problems.empty() || !test.Result->Problems.back()) return "";
  std::string message = test.Result->Problems.back()->MessageText();
  auto decoded = m::UnmarshalJSON(message);
  auto literal = decoded.err ? nullptr : m::As<m::Literal>(decoded.value);
  if (!literal) return "// TODO This " + what + " reveals the problem " + strconv::Quote(message) + ".";
  if (literal->Type && m::CompareNodes(literal->Type.raw(), m::TypeString64WithUTF8.raw()) == 0) {
    return "// TODO This " + what + " panics with " + strconv::Quote(literal->Value) + ".";
  }
  return "";
}

namespace {

/// Cuts the generator's scope back to a level count on every way out.
class LevelGuard {
 public:
  // Remembers the level on construction, so the guard has to exist before anything is pushed.
  explicit LevelGuard(m::Scope& scope) : scope_(scope), level_(scope.CurrentScopeLevel()) {}
  ~LevelGuard() { scope_.PopToScopeLevel(level_); }
  // A copy would cut the scope back a second time when destroyed.
  LevelGuard(const LevelGuard&) = delete;
  LevelGuard& operator=(const LevelGuard&) = delete;

 private:
  m::Scope& scope_;
  int64_t level_;
};

}  // namespace

// Runs body with the test's definitions in scope and removes them afterwards, also on an early
// return.
Error withPreparedTest(ast::Generator& generator, const model::AnalyzeTest& test, const model::Symbol& symbol,
                       const std::function<Error()>& body) {
  LevelGuard guard(generator.Scope);
  generator.Scope.Push();
  if (Error err = test.Prepare(generator.Scope)) return err;
  // The body runs after a successful check, so it can rely on verified test data.
  Error err = test.Test->Verify(generator.Scope, &symbol);
  if (!err) err = body();
  // Once Prepare has succeeded, the exit step runs even if the check or the body failed. If both
  // fail, the two errors are combined so that neither is lost.
  if (Error exit = test.PrepareExit(generator.Scope)) err = err ? NewCompoundError(exit, {}, err) : exit;
  return err;
}

// A missing list is answered with a shared empty one, so callers can loop without a null check.
// Otherwise the reference points into f and must not outlive it.
const std::vector<m::Ref<m::Variable>>& Parameters(const m::Function& f) {
  static const std::vector<m::Ref<m::Variable>> none;
  return f.Parameters ? *f.Parameters : none;
}

const std::vector<m::Ref<m::Variable>>& Results(const m::Function& f) {
  static const std::vector<m::Ref<m::Variable>> none;
  return f.Returns ? *f.Returns : none;
}

// Looks at the last parameter alone, the one place where Go allows a variadic one.
bool IsVariadic(const m::Function& f) {
  const auto& params = Parameters(f);
  return !params.empty() && params.back() && m::As<m::TypeVariadicParameter>(params.back()->Type);
}

// Picks the arguments that belong to parameters. The result points to storage, so the caller must
// keep that alive, and it is null when the counts fit neither layout.
const std::vector<m::Ref<m::Expression>>* parameterArguments(const model::ProjectTestData& data,
                                                             const model::Symbol& symbol,
                                                             std::vector<m::Ref<m::Expression>>& storage) {
  const std::size_t params = Parameters(*symbol.Function).size();
  const std::size_t args = data.Arguments ? data.Arguments->size() : 0;
  const std::size_t globals = symbol.GlobalUsages ? symbol.GlobalUsages->size() : 0;
  if (args == params) {
    storage = data.Arguments ? *data.Arguments : std::vector<m::Ref<m::Expression>>{};
    return &storage;
  }
  if (globals > 0 && args == params + globals) {
    // Values for globals come first and are skipped: with 2 parameters and 1 global, 3 values
    // leave the second and third.
    storage.assign(data.Arguments->begin() + static_cast<std::ptrdiff_t>(globals), data.Arguments->end());
    return &storage;
  }
  return nullptr;
}

}  // namespace kelvatrix::language::golang::unittest
