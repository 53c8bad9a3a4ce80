/*
 * Turns analyzed tests into Go source in the table-driven style and reports where the added calls
 * ended up. AddTest picks the test function through setSymbol, builds a skeleton when none is
 * found, and appends one validate call per successful test; TestFile comes last, since it adds the
 * imports and parses the finished text again. In between, the namer, the current test function and
 * the test case type are shared state that follows the symbol of the latest test. The count of
 * appended calls per function is what later tells new calls from those already in the source.
 */
#include "language/golang/unittest/test_style_table_driven.h"

#include <algorithm>
#include <set>

#include "fmt/sprintf.h"
#include "language/golang/unittest/parameter_names.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::unittest {

namespace m = model::ast;
using ast::Field;
using ast::NodeKind;

// The index is not checked: it must be below the symbol's parameter count, for which
// newVariableNamerTableDrivenKelvatrix filled the list.
std::string variableNamerTableDrivenKelvatrix::ParameterName(std::size_t index) const {
  return parameterNames[index];
}

std::string typeBaseName(const ast::GoExpr& type) {
  switch (type.Shape) {
    case ast::GoExprShape::Ident:
      return TitleFirst(type.Text);
    case ast::GoExprShape::Selector:
      // For "time.Duration" the dot is at 4, so the text from 5 on gives "Duration". Without a
      // dot, rfind yields npos, npos + 1 wraps to 0 and the whole text is kept.
      return TitleFirst(type.Text.substr(type.Text.rfind('.') + 1));
    case ast::GoExprShape::Star:
      // Pointers are peeled off by recursion, so **time.Duration also ends at "Duration".
      return type.Elem ? typeBaseName(*type.Elem) : "RetArg";
    case ast::GoExprShape::Array:
      return "Array";
    case ast::GoExprShape::Slice:
      return "Slice";
    case ast::GoExprShape::Map:
      return "Map";
    default:
      return "RetArg";
  }
}

// On a failed conversion the name and type come back empty, so callers have to look at Err before
// using either.
FieldNameAndType fieldNameAndTypeForVariable(ast::Generator& generator, const m::Variable& variable,
                                             bool nameByType) {
  auto type = generator.ConvertSymbolicTypeToGoType(variable.Type);
  if (type.Err) return {"", {}, type.Err};
  // The name has to be worked out before the next line moves the type expression away.
  std::string name = nameByType || variable.Name.empty() ? typeBaseName(type.Expr) : TitleFirst(variable.Name);
  return {std::move(name), std::move(type.Expr), nullptr};
}

// Fixes the names of a symbol's struct fields and local variables once, so that the struct, the
// closure and the case literals agree on them. Results are named before parameters, because
// parameters have to give way to the expected-result fields. A variable whose type cannot be
// converted yields a null namer and the error.
NamerResult newVariableNamerTableDrivenKelvatrix(ast::Generator& generator,
                                                 const std::shared_ptr<model::Symbol>& symbol) {
  auto namer = std::make_unique<variableNamerTableDrivenKelvatrix>();
  namer->symbol = symbol;
  const m::Function& f = *symbol->Function;
  if (f.Receiver) {
    // The receiver is named by its type and not by its variable: a receiver c of type *Counter
    // becomes the field Counter.
    auto field = fieldNameAndTypeForVariable(generator, *f.Receiver, true);
    if (field.Err) return {nullptr, field.Err};
    namer->receiverName = field.Name;
  }
  // Names are counted in a first pass, because the first of several equal names needs a number
  // too, and at that point its duplicates have not been seen yet.
  std::vector<std::string> names;
  std::map<std::string, int> count;
  for (const auto& result : Results(f)) {
    auto field = fieldNameAndTypeForVariable(generator, *result, false);
    if (field.Err) return {nullptr, field.Err};
    names.push_back(field.Name);
    ++count[field.Name];
  }
  std::map<std::string, int> seen;
  // Results (int, int) have the count Int = 2 and become Int1 and Int2; results (int, error) have
  // counts of 1 and stay Int and Error.
  for (const auto& name : names) {
    namer->returnArgumentNames.push_back(count[name] > 1 ? name + std::to_string(++seen[name]) : name);
  }
  // Field names that parameters must not take: the struct's own Name, the receiver's field and the
  // prefixed results such as ExpectedInt. Go rejects a struct with two fields of the same name.
  std::set<std::string> reserved = {"Name"};
  if (f.Receiver) reserved.insert(namer->receiverName);
  for (std::size_t i = 0; i < namer->returnArgumentNames.size(); ++i) reserved.insert(namer->ReturnNameExpected(i));
  namer->parameterNames = UniqueParameterNames(Parameters(f), std::move(reserved), TitleFirst, "Arg", "Arg");
  return {std::move(namer), nullptr};
}

namespace {

// Accepts null, so that callers can pass an optional child straight in.
bool IsIdent(const ast::Node* n, std::string_view name) {
  return n != nullptr && n->Is(NodeKind::Ident) && n->Text(Field::Ident_Name) == name;
}

// *testing.T, with the name "testing" is imported under.
bool IsTestingT(const ast::Node* type, std::string_view testing) {
  if (type == nullptr || !type->Is(NodeKind::StarExpr)) return false;
  const ast::Node* sel = type->Child(Field::StarExpr_X);
  return sel != nullptr && sel->Is(NodeKind::SelectorExpr) && IsIdent(sel->Child(Field::SelectorExpr_X), testing) &&
         IsIdent(sel->Child(Field::SelectorExpr_Sel), "T");
}

}  // namespace

// Looks through the block's own statements in source order and returns the first match. Statements
// that differ in one detail are skipped rather than treated as an error, and closures nested
// deeper are not searched.
std::optional<ValidateType> findValidateFunctionLiteral(const ast::Node& block, std::string_view testing) {
  for (const ast::Node* s : block.Children(Field::BlockStmt_List)) {
    if (!s->Is(NodeKind::AssignStmt) || s->Text(Field::AssignStmt_Tok) != ":=") continue;
    const auto& lhs = s->Children(Field::AssignStmt_Lhs);
    const auto& rhs = s->Children(Field::AssignStmt_Rhs);
    if (lhs.size() != 1 || !IsIdent(lhs[0], "validate") || rhs.empty() || !rhs[0]->Is(NodeKind::FuncLit)) continue;
    const ast::Node* type = rhs[0]->Child(Field::FuncLit_Type);
    const ast::Node* params = type ? type->Child(Field::FuncType_Params) : nullptr;
    if (params == nullptr) continue;
    const auto& fields = params->Children(Field::FieldList_List);
    // Go groups parameters that share a type into one field, so (t *testing.T, tc *X) has two
    // fields while (a, b *testing.T) has one and is passed over.
    if (fields.size() != 2 || !IsTestingT(fields[0]->Child(Field::Field_Type), testing)) continue;
    const ast::Node* second = fields[1]->Child(Field::Field_Type);
    if (second != nullptr && second->Is(NodeKind::StarExpr)) {
      const ast::Node* x = second->Child(Field::StarExpr_X);
      // The case type must be a plain identifier. A pointer to a qualified type such as *pkg.Case
      // is no match, and the search goes on with the next statement.
      if (x != nullptr && x->Is(NodeKind::Ident)) return ValidateType{std::string(x->Text(Field::Ident_Name)), true};
      continue;
    }
    if (second != nullptr && second->Is(NodeKind::Ident)) {
      return ValidateType{std::string(second->Text(Field::Ident_Name)), false};
    }
  }
  return std::nullopt;
}

// Walks backwards so that appended calls, which stand at the end of the body, are met before older
// ones. It returns fewer than n calls when the block has fewer, and none for n = 0.
std::vector<const ast::Node*> findLastValidateCalls(const ast::Node& block, std::size_t n) {
  std::vector<const ast::Node*> out;
  const auto& list = block.Children(Field::BlockStmt_List);
  for (auto it = list.rbegin(); it != list.rend() && out.size() < n; ++it) {
    if (!(*it)->Is(NodeKind::ExprStmt)) continue;
    const ast::Node* call = (*it)->Child(Field::ExprStmt_X);
    if (call == nullptr || !call->Is(NodeKind::CallExpr) || !IsIdent(call->Child(Field::CallExpr_Fun), "validate") ||
        call->Children(Field::CallExpr_Args).size() != 2) {
      continue;
    }
    out.push_back(call);
  }
  return out;
}

// The empty suffix gives every test of a symbol the same function name, which is how later tests
// find the function to extend.
std::string testStyleTableDrivenKelvatrix::testFunctionName() const {
  return testFunctionNameOf("");
}

// Makes the given symbol current. The two errors are kept apart because a skeleton can still be
// written without a namer, while a test with data cannot.
testStyleTableDrivenKelvatrix::SetSymbolResult testStyleTableDrivenKelvatrix::setSymbol(
    const std::shared_ptr<model::Symbol>& next) {
  // Consecutive tests of an equal symbol keep the namer and the test function found or made for
  // the first of them.
  if (model::CompareSymbol(symbol.get(), next.get()) == 0) return {};
  currentTestFunction.reset();
  Error namerErr;
  if (next != symbol) {
    auto made = newVariableNamerTableDrivenKelvatrix(*generator, next);
    namer = std::move(made.Namer);
    namerErr = made.Err;
  }
  // Must precede findTestFunction, which derives the function name from the current symbol.
  symbol = next;
  return {findTestFunction(), namerErr};
}

// Looks for a function with the symbol's test name and learns its case type. Finding no such
// function is not an error: currentTestFunction stays empty, and AddTest takes that as the request
// for a skeleton.
Error testStyleTableDrivenKelvatrix::findTestFunction() {
  std::string name = testFunctionName();
  auto found = testFile.FindLastFunction(name);
  if (!found) return nullptr;
  std::optional<ValidateType> type;
  // Functions that came with the source have a syntax tree to inspect. Those this styler added are
  // looked up in madeFunctions instead.
  if (const ast::Node* existing = testFile.At(*found).Existing) {
    type = findValidateFunctionLiteral(*existing->Child(Field::FuncDecl_Body), testingName);
  } else if (auto made = madeFunctions.find(*found); made != madeFunctions.end()) {
    type = made->second;
  }
  // Also reached for a fallback skeleton, which testSkeleton does not record in madeFunctions.
  if (!type) return NewInternalError(ErrValidateFunctionNotFound, name);
  if (type->Name.empty()) return NewInternalError(ErrTestCaseTypeNotFound, name);
  testCaseTypeName = type->Name;
  testCaseTypeIsPointer = type->IsPointer;
  // Tests may switch between symbols and come back. Listing a function twice would make TestFile
  // report its calls twice.
  if (std::find(addedTestFunctions.begin(), addedTestFunctions.end(), *found) == addedTestFunctions.end()) {
    addedTestFunctions.push_back(*found);
  }
  currentTestFunction = *found;
  // The flag may still be set from another function whose skeleton was made but whose first test
  // failed.
  callAfterSkeleton = false;
  return nullptr;
}

// Builds the struct fields that follow "Name string". Types come from the conversion, but names
// come from the namer, which has already resolved clashes.
std::pair<std::string, Error> testStyleTableDrivenKelvatrix::testCaseFieldsForSymbol() {
  const m::Function& f = *symbol->Function;
  std::string out;
  // The first field of a group is set off by an empty line: for Add(a, b int) int the result is
  // "\n\nA int\nB int\n\nExpectedInt int".
  auto group = [&](std::size_t i) { return i == 0 ? "\n\n" : "\n"; };
  if (f.Receiver) {
    auto field = fieldNameAndTypeForVariable(*generator, *f.Receiver, true);
    if (field.Err) return {"", field.Err};
    out += group(0) + namer->ReceiverName() + " " + field.Type.Text;
  }
  const auto& params = Parameters(f);
  for (std::size_t i = 0; i < params.size(); ++i) {
    auto field = fieldNameAndTypeForVariable(*generator, *params[i], false);
    if (field.Err) return {"", field.Err};
    out += group(i) + namer->ParameterName(i) + " " + field.Type.Text;
  }
  const auto& results = Results(f);
  for (std::size_t i = 0; i < results.size(); ++i) {
    auto field = fieldNameAndTypeForVariable(*generator, *results[i], false);
    if (field.Err) return {"", field.Err};
    out += group(i) + namer->ReturnNameExpected(i) + " " + field.Type.Text;
  }
  return {out, nullptr};
}

// Writes the body of the subtest: the call with its arguments read from tc, then one assertion per
// result.
std::string testStyleTableDrivenKelvatrix::testingFunctionBodyForTestCase() {
  const m::Function& f = *symbol->Function;
  std::string call = m::FunctionName(f.Name) + "(";
  if (f.Receiver) call = "tc." + namer->ReceiverName() + "." + call;
  const auto& params = Parameters(f);
  for (std::size_t i = 0; i < params.size(); ++i) {
    call += (i ? ", tc." : "tc.") + namer->ParameterName(i);
    // A slice is passed on to a variadic parameter by the trailing "..."; without it Go would take
    // the slice as a single element.
    if (i + 1 == params.size() && IsVariadic(f)) call += "...";
  }
  call += ")";
  const auto& results = Results(f);
  // A short variable declaration needs something on its left, so a function without results is
  // just called.
  if (results.empty()) return call;
  std::string actuals;
  for (std::size_t i = 0; i < results.size(); ++i) actuals += (i ? ", " : "") + namer->ReturnNameActual(i);
  std::string body = actuals + " := " + call + "\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    // The assignment already ends in a line break, so the leading one here leaves an empty line
    // before the first assertion, and the others follow directly.
    body += "\n" + assertEqual(results[i]->Type, "tc." + namer->ReturnNameExpected(i), namer->ReturnNameActual(i)).Text;
  }
  return body;
}

// Adds a test function with the case struct and the validate closure, but no call yet. If the
// fields cannot be worked out, the struct keeps just Name and the subtest fails with a message, so
// the developer still gets a frame to fill in.
DecoratedFile::FunctionID testStyleTableDrivenKelvatrix::testSkeleton() {
  std::string name = testFunctionName();
  std::string fields;
  std::string subtest;
  Error err = namer ? nullptr : NewInternalError(ErrMissingName, name);
  if (namer) std::tie(fields, err) = testCaseFieldsForSymbol();
  if (err) {
    log::Debugf("could not retrieve field list for function %q: %s", name, err->Text());
    fields.clear();
    subtest = assertFail("validation function not implemented").Text;
  } else {
    subtest = testingFunctionBodyForTestCase();
  }
  auto id = testFile.AddFunction(name, testFunctionHeader(name));
  // The type is local to the function, so several test functions in a package can each declare
  // their own testCase.
  testFile.AppendStatement(id, {"type testCase struct {\nName string" + fields + "\n}"});
  const std::string t = "t *" + testingName + ".T";
  testFile.AppendStatement(id, {"validate := func(" + t + ", tc *testCase) {\nt.Run(tc.Name, func(" + t + ") {\n" +
                                    subtest + "\n})\n}",
                                Space::EmptyLine});
  // A fallback is left out, so findTestFunction will not offer it for extension later.
  if (!err) madeFunctions[id] = {"testCase", true};
  return id;
}

// Needs currentTestFunction to be set. The count kept here has to match the calls really appended,
// since TestFile searches for that many from the end of the body.
void testStyleTableDrivenKelvatrix::appendValidateCall(const std::string& argument) {
  testFile.AppendStatement(*currentTestFunction, {"validate(t, " + argument + ")",
                                                  callAfterSkeleton ? Space::EmptyLine : Space::NewLine});
  callAfterSkeleton = false;
  ++addedValidateCalls[*currentTestFunction];
}

// Handles both kinds of request: with test data it adds a filled case, without it an empty one
// such as validate(t, &testCase{}).
Error testStyleTableDrivenKelvatrix::AddTest(const std::shared_ptr<model::AnalyzeTest>& test) {
  if (!test || !test->Symbol || !test->Symbol->Function) return NewInternalError(ErrMalformedData);
  auto set = setSymbol(test->Symbol);
  if (test->Test && (set.FindErr || set.NamerErr)) return set.FindErr ? set.FindErr : set.NamerErr;
  // A skeleton for a test function that cannot be extended adds nothing, rather than
  // a second function of the same name.
  if (!test->Test && set.FindErr) return nullptr;
  if (!currentTestFunction) {
    auto id = testSkeleton();
    addedTestFunctions.push_back(id);
    currentTestFunction = id;
    testCaseTypeName = "testCase";
    testCaseTypeIsPointer = true;
    callAfterSkeleton = true;
  }
  if (test->Test) return addTest(*test);
  appendValidateCall((testCaseTypeIsPointer ? "&" : "") + testCaseTypeName + "{}");
  return nullptr;
}

// Converts a test's values to Go literals and appends them as one case. The call is appended at
// the very end, so an error on the way leaves no half-written case behind.
Error testStyleTableDrivenKelvatrix::addTest(const model::AnalyzeTest& test) {
  return withPreparedTest(*generator, test, *symbol, [&]() -> Error {
    const m::Function& f = *symbol->Function;
    const model::ProjectTestData& input = test.Test->Data;
    std::vector<Statement> elements;
    if (f.Receiver) {
      if (!input.Receiver) return NewInternalError(ErrMalformedData, test.Test);
      auto e = generator->LiteralCastToType(input.Receiver, f.Receiver->Type);
      if (e.Err) return e.Err;
      elements.push_back({namer->ReceiverName() + ": " + e.Expr.Text});
    }
    // Owns the list that arguments points to, so it must live as long as arguments is used.
    std::vector<m::Ref<m::Expression>> storage;
    const auto* arguments = parameterArguments(input, *symbol, storage);
    if (arguments == nullptr) return NewInternalError(ErrMalformedData, test.Test);
    const auto& params = Parameters(f);
    for (std::size_t i = 0; i < params.size(); ++i) {
      auto e = generator->LiteralCastToType((*arguments)[i], params[i]->Type);
      if (e.Err) return e.Err;
      bool afterReceiver = i == 0 && f.Receiver;
      elements.push_back({namer->ParameterName(i) + ": " + e.Expr.Text, afterReceiver ? Space::EmptyLine : Space::NewLine});
    }
    std::string comment = problemComment(*test.Test, "test case");
    const auto& results = Results(f);
    const auto* result = test.Test->Result.get();
    const std::size_t returned = result && result->Data.ReturnArguments ? result->Data.ReturnArguments->size() : 0;
    // If the counts differ, as when no return values were recorded for a function that has
    // results, the expected fields are left out and take Go's zero values. Equal counts also cover
    // a null result: returned is then 0 and the loop does not run.
    if (results.size() == returned) {
      const bool anyBefore = !elements.empty();
      for (std::size_t i = 0; i < results.size(); ++i) {
        auto e = generator->LiteralCastToType((*result->Data.ReturnArguments)[i], results[i]->Type);
        if (e.Err) return e.Err;
        elements.push_back({namer->ReturnNameExpected(i) + ": " + e.Expr.Text,
                            i == 0 && anyBefore ? Space::EmptyLine : Space::NewLine});
      }
    }
    // For 1, 2 and the result 3 this yields "testCase{\nA: 1,\nB: 2,\n\nExpectedInt: 3,\n}". Go
    // requires the comma after the last element when the brace stands on its own line.
    std::string literal = testCaseTypeName + "{";
    if (!comment.empty()) literal += " " + comment;
    for (const auto& e : elements) literal += (e.Before == Space::EmptyLine ? "\n\n" : "\n") + e.Text + ",";
    // A line comment would swallow the closing brace without this break. With neither elements nor
    // a comment the literal stays "testCase{}".
    if (!elements.empty() || !comment.empty()) literal += "\n";
    literal += "}";
    appendValidateCall((testCaseTypeIsPointer ? "&" : "") + literal);
    return nullptr;
  });
}

TestFileResult testStyleTableDrivenKelvatrix::TestFile() {
  // Imports have to be in place before the text is restored, because they shift the positions read
  // from it below.
  addImports();
  auto [file, err] = restoreFile();
  if (err) return {nullptr, {}, err};
  TestFileResult out{file, {}, nullptr};
  for (auto id : addedTestFunctions) {
    const std::string& name = testFile.At(id).Name;
    const ast::Node* decl = lastFunctionDeclaration(*file, name);
    const ast::Node* body = decl ? decl->Child(Field::FuncDecl_Body) : nullptr;
    // The new calls are the last ones in the body, so the count separates them from calls the
    // developer wrote.
    auto calls = body ? findLastValidateCalls(*body, addedValidateCalls[id]) : std::vector<const ast::Node*>{};
    if (calls.empty()) {
      log::Debugf("validate call could not be found in %s", name);
      // Positions are all or nothing: one function without a call to show empties the list, but
      // the file is still returned.
      return {file, {}, nullptr};
    }
    // The calls were collected last first; going backwards restores source order.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      const ast::Node* call = *it;
      Positions p;
      p.Begin = call->Child(Field::CallExpr_Fun)->Pos + 1;
      p.End = call->End + 1;
      const ast::Node* arg = call->Children(Field::CallExpr_Args)[1];
      // Looks through the & of a case passed by pointer, to reach the literal itself.
      if (arg->Is(NodeKind::UnaryExpr) && arg->Text(Field::UnaryExpr_Op) == "&") arg = arg->Child(Field::UnaryExpr_X);
      if (arg != nullptr && arg->Is(NodeKind::CompositeLit)) {
        // One more than the shift used for Begin and End, which puts the cursor just behind the
        // opening brace, where the first field would be typed.
        p.CursorBegin = p.CursorEnd = arg->Number(Field::CompositeLit_Lbrace) + 2;
      }
      out.Tests.push_back(p);
    }
  }
  return out;
}

}  // namespace kelvatrix::language::golang::unittest
