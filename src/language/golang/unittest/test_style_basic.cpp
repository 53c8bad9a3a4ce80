/*
 * Turns each analysed test into one Go test function and prints the finished file. AddTest chooses
 * a name, adds an empty function to testFile and, when the test has values, lets addTest fill it
 * in order: receiver, globals, arguments, call, comparisons. Names come from a variableNamerBasic
 * that is kept while the symbol stays the same, and values come from the generator as Go literals.
 * TestFile is called after the last AddTest, because it prints the file and reports the position
 * of each function recorded in addedTestFunctions.
 */
#include "language/golang/unittest/test_style_basic.h"

#include <cctype>
#include <set>

#include "language/golang/unittest/parameter_names.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::unittest {

namespace m = model::ast;
using ast::Field;

// Collects the names the generated body needs for itself, so that no parameter variable shadows
// one of them. The body reads this->symbol because the constructor argument of the same name has
// already been moved from.
variableNamerBasic::variableNamerBasic(std::shared_ptr<model::Symbol> symbol) : symbol(std::move(symbol)) {
  const m::Function& f = *this->symbol->Function;
  std::set<std::string> reserved = {"t", "assert"};
  if (f.Receiver) {
    reserved.insert(ReceiverName());
    reserved.insert(ReceiverNameExpected());
  } else {
    // For a plain function, a local variable with the function's name would hide it before the
    // call; a method is reached through its receiver and has no such clash.
    reserved.insert(m::FunctionName(f.Name));
  }
  for (std::size_t i = 0; i < Results(f).size(); ++i) {
    reserved.insert(ReturnNameActual(i));
    reserved.insert(ReturnNameExpected(i));
  }
  if (this->symbol->GlobalUsages) {
    // The test assigns and compares globals by their own names, so a parameter variable of the
    // same name would take the place of the global.
    for (const auto& global : *this->symbol->GlobalUsages) {
      if (!global) continue;
      std::string name = m::FunctionName(global->Name);
      reserved.insert(name);
      reserved.insert(GlobalNameExpected(name));
    }
  }
  parameterNames = UniqueParameterNames(Parameters(f), std::move(reserved),
                                        [](const std::string& name) { return name; }, "arg", "Arg");
}

std::string variableNamerBasic::ParameterName(std::size_t index) const { return parameterNames[index]; }

// Prefers the declared name, else the first letter of the type name in lower case. An empty result
// means no name could be derived, which addTest reports as ErrMissingName.
std::string variableNamerBasic::ReceiverName() const {
  const auto& receiver = symbol->Function->Receiver;
  if (!receiver) return "";
  if (!receiver->Name.empty()) return receiver->Name;
  if (!receiver->Type || !receiver->Type->IsFamily(m::Family::TypeNamed)) return "";
  std::string name = m::SymbolName(receiver->Type->TypeName());
  if (name.empty()) return "";
  // The cast to unsigned char matters because tolower is undefined for negative char values.
  return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))));
}

std::string variableNamerBasic::ReceiverNameExpected() const {
  std::string r = ReceiverName();
  return r.empty() ? "" : r + "Expected";
}

// One result gives plain "actual"; two give "actual0" and "actual1".
std::string variableNamerBasic::numbered(const std::string& prefix, std::size_t index) const {
  if (Results(*symbol->Function).size() < 2) return prefix;
  return prefix + std::to_string(index);
}

// If TestKelvatrixAdd3 is already declared, TestKelvatrixAdd3_2 is tried next, then _3, until one
// is free.
std::string testStyleBasic::testFunctionName(const model::AnalyzeTest& test) const {
  std::string name = testFunctionNameOf(test.Test ? std::to_string(test.Test->ID) : "");
  if (!testFile.DeclaresName(name)) return name;
  for (int n = 2;; ++n) {
    std::string candidate = name + "_" + std::to_string(n);
    if (!testFile.DeclaresName(candidate)) return candidate;
  }
}

Error testStyleBasic::AddTest(const std::shared_ptr<model::AnalyzeTest>& test) {
  if (!test || !test->Symbol || !test->Symbol->Function) return NewInternalError(ErrMalformedData);
  // Must run before symbol is overwritten: the comparison is by pointer, and a new namer is built
  // only when the function under test changes.
  if (test->Symbol != symbol) namer = std::make_unique<variableNamerBasic>(test->Symbol);
  symbol = test->Symbol;
  std::string name = testFunctionName(*test);
  auto function = testFile.AddFunction(name, testFunctionHeader(name));
  addedTestFunctions.push_back(function);
  // A test without values stays a skeleton: the function is added with its header but gets no
  // statements.
  if (!test->Test) return nullptr;
  return addTest(function, *test);
}

// Appends the statements in the order Go will run them and stops at the first error. Expects
// AddTest to have set symbol and namer.
Error testStyleBasic::addTest(DecoratedFile::FunctionID function, const model::AnalyzeTest& test) {
  return withPreparedTest(*generator, test, *symbol, [&]() -> Error {
    const m::Function& f = *symbol->Function;
    const model::ProjectTestData& input = test.Test->Data;
    // Tracks whether a statement was written, so that the first group in the body gets no blank
    // line above it.
    bool anyBefore = false;
    auto append = [&](std::string text, bool emptyLineBefore) {
      testFile.AppendStatement(function, {std::move(text), emptyLineBefore ? Space::EmptyLine : Space::NewLine});
      anyBefore = true;
    };

    std::string r;
    if (f.Receiver) {
      if (!input.Receiver) return NewInternalError(ErrMalformedData, test.Test);
      r = namer->ReceiverName();
      if (r.empty()) return NewInternalError(ErrMissingName, f.Receiver->Type);
      auto value = generator->LiteralCastToType(input.Receiver, f.Receiver->Type);
      if (value.Err) return value.Err;
      append(r + " := " + value.Expr.Text, false);
    }

    bool firstGlobal = true;
    if (input.Globals) {
      for (const auto& [path, value] : *input.Globals) {
        auto e = generator->LiteralForGlobalVariableValue(path, value);
        if (e.Err) return e.Err;
        // Plain "=" sets the package variable; ":=" would declare a local one that the tested
        // function never sees.
        append(m::FunctionName(path) + " = " + e.Expr.Text, firstGlobal && anyBefore);
        firstGlobal = false;
      }
    }

    std::vector<m::Ref<m::Expression>> storage;
    const auto* arguments = parameterArguments(input, *symbol, storage);
    if (arguments == nullptr) return NewInternalError(ErrMalformedData, test.Test);
    const auto& params = Parameters(f);
    const bool variadic = IsVariadic(f);
    // A nil variadic argument gets neither a variable nor a place in the call, since Go passes a
    // nil slice when it is omitted. Any other value is one slice variable, passed as "name...".
    const bool variadicNil = variadic && m::As<m::Nil>((*arguments)[params.size() - 1]);
    const bool setUpBefore = anyBefore;
    std::vector<std::string> callArguments;
    for (std::size_t i = 0; i < params.size(); ++i) {
      const bool last = i + 1 == params.size();
      if (last && variadicNil) break;
      auto e = generator->LiteralCastToType((*arguments)[i], params[i]->Type);
      if (e.Err) return e.Err;
      std::string name = namer->ParameterName(i);
      append(name + " := " + e.Expr.Text, i == 0 && setUpBefore);
      callArguments.push_back(last && variadic ? name + "..." : name);
    }

    std::string call = m::FunctionName(f.Name) + "(";
    if (!r.empty()) call = r + "." + call;
    for (std::size_t i = 0; i < callArguments.size(); ++i) call += (i ? ", " : "") + callArguments[i];
    call += ")";
    std::string comment = problemComment(*test.Test, "call");
    if (!comment.empty()) call += " " + comment;

    const auto& results = Results(f);
    const auto* result = test.Test->Result.get();
    const std::size_t returned = result && result->Data.ReturnArguments ? result->Data.ReturnArguments->size() : 0;
    // Results are compared only if as many were recorded as the function declares. With no
    // results, or none recorded because the call panicked, the call stands alone as a statement.
    if (!results.empty() && results.size() == returned) {
      if (Error err = validationCode(test, function, call)) return err;
    } else {
      append(call, anyBefore);
    }

    if (result && result->Data.Receiver) {
      if (!f.Receiver) return NewInternalError(ErrMalformedData, test.Test);
      auto unary = m::As<m::ExpressionUnary>(result->Data.Receiver);
      // Only a receiver recorded as an address is compared, since a method with a value receiver
      // works on a copy.
      if (unary && unary->Operator == "&") {
        auto e = generator->LiteralCastToType(result->Data.Receiver, f.Receiver->Type);
        if (e.Err) return e.Err;
        std::string expected = namer->ReceiverNameExpected();
        append(expected + " := " + e.Expr.Text, true);
        testFile.AppendStatement(function, {assertEqual(f.Receiver->Type, expected, r).Text, Space::EmptyLine});
      }
    }

    if (result && result->Data.Globals) {
      for (const auto& [path, value] : *result->Data.Globals) {
        auto e = generator->LiteralForGlobalVariableValue(path, value);
        if (e.Err) return e.Err;
        std::string name = m::FunctionName(path);
        std::string expected = namer->GlobalNameExpected(name);
        append(expected + " := " + e.Expr.Text, true);
        append(assertName + ".Equal(t, " + expected + ", " + name + ")", true);
        // This assertion is spelled out here instead of coming from assertEqual, so the package
        // has to be marked as used by hand.
        generator->UsedPackages.insert(kAssertPackage);
      }
    }
    return nullptr;
  });
}

// Writes the call, the expected values and the assertions as three groups. Every literal is built
// before the first append, so a failing one adds none of them. The caller must have checked that
// the recorded and declared result counts match.
Error testStyleBasic::validationCode(const model::AnalyzeTest& test, DecoratedFile::FunctionID function,
                                     std::string& call) {
  const auto& results = Results(*symbol->Function);
  const auto& returned = *test.Test->Result->Data.ReturnArguments;
  std::vector<Statement> expectations;
  std::string actuals;
  for (std::size_t i = 0; i < results.size(); ++i) {
    actuals += (i ? ", " : "") + namer->ReturnNameActual(i);
    auto e = generator->LiteralCastToType(returned[i], results[i]->Type);
    if (e.Err) return e.Err;
    expectations.push_back({namer->ReturnNameExpected(i) + " := " + e.Expr.Text, i == 0 ? Space::EmptyLine : Space::NewLine});
  }
  bool anyBefore = !testFile.At(function).Added.empty();
  testFile.AppendStatement(function, {actuals + " := " + call, anyBefore ? Space::EmptyLine : Space::NewLine});
  for (auto& s : expectations) testFile.AppendStatement(function, std::move(s));
  for (std::size_t i = 0; i < results.size(); ++i) {
    Statement s = assertEqual(results[i]->Type, namer->ReturnNameExpected(i), namer->ReturnNameActual(i));
    s.Before = i == 0 ? Space::EmptyLine : Space::NewLine;
    testFile.AppendStatement(function, std::move(s));
  }
  return nullptr;
}

// Imports are added before printing, so the positions read from the printed file already account
// for them.
TestFileResult testStyleBasic::TestFile() {
  addImports();
  auto [file, err] = restoreFile();
  if (err) return {nullptr, {}, err};
  TestFileResult out{file, {}, nullptr};
  // One entry is pushed per added function, in the order of the AddTest calls, so callers can
  // match them by index.
  for (auto id : addedTestFunctions) {
    Positions p;
    // Always there: the file was printed from the tree that holds it.
    if (const ast::Node* decl = lastFunctionDeclaration(*file, testFile.At(id).Name)) {
      // Node offsets count from 0, positions from 1. In the Add example the declaration starts at
      // offset 72, so Begin is 73, and the cursor after the 22 characters of "func
      // TestKelvatrixAdd3" is 95.
      p.Begin = decl->Pos + 1;
      p.End = decl->End + 1;
      p.CursorBegin = p.CursorEnd = decl->Child(Field::FuncDecl_Name)->End + 1;
    }
    out.Tests.push_back(p);
  }
  return out;
}

}  // namespace kelvatrix::language::golang::unittest
