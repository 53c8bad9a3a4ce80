/*
 * Builds by hand the model objects that a Java test writer takes as input, and runs a styler over
 * them. Small factories make literals, types, functions and classes; SymbolOf ties a function to a
 * source file and a set of declarations, and TestOf turns a plain TestValues into a test with its
 * result. Write then feeds such tests one after another to a new styler and gathers what came out.
 * Fixture joins these pieces into four related classes whose methods are picked by name through
 * Symbol, while StoreMock and Call describe an implementation of its interface as a list of calls.
 */
#pragma once
// Test support of the Java test writer: classes, symbols and analysed tests built by
// hand in the shapes the Java translator gives them, a styler run over them, and the
// real javac and JUnit launchers over what it wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/java/ast/generator.h"
#include "language/java/ast/java_file.h"
#include "language/java/unittest/test_styler.h"
#include "model/analysis.h"
#include "model/ast/class_test_support.h"
#include "model/ast/getter_setter_test_support.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/errors/problem.h"
#include "model/test_record.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::unittest::testing {

namespace m = model::ast;
namespace gs = model::ast::testing::gettersetter;

// The number helpers take their value as text, so the test decides the exact spelling the literal
// carries, such as "1.50" rather than "1.5".
inline m::Ref<m::Literal> Int(const std::string& v) { return m::MakeNode<m::Literal>(m::TypeInteger32, v); }
inline m::Ref<m::Literal> Long(const std::string& v) { return m::MakeNode<m::Literal>(m::TypeInteger64, v); }
inline m::Ref<m::Literal> Bool(bool v) { return m::MakeNode<m::Literal>(m::TypeBoolean, v ? "true" : "false"); }
inline m::Ref<m::Literal> Float(const std::string& v) { return m::MakeNode<m::Literal>(m::TypeFloat32, v); }
inline m::Ref<m::Literal> Double(const std::string& v) { return m::MakeNode<m::Literal>(m::TypeFloat64, v); }
inline m::Ref<m::Literal> Str(const std::string& v) { return m::MakeNode<m::Literal>(m::TypeString32WithUCS2, v); }
inline m::Ref<m::TypeReference> Ref(const std::string& name) { return m::MakeNode<m::TypeReference>(name); }
inline m::Ref<m::TypePointer> PointerTo(const m::Ref<m::Type>& t) { return m::MakeNode<m::TypePointer>(t); }
inline m::Ref<m::TypeArray> ArrayOf(const m::Ref<m::Type>& element) {
  auto a = m::MakeNode<m::TypeArray>();
  a->Type = element;
  return a;
}
// An object is the address of a composite literal, which makes it fit the pointer types that
// PointerTo builds. Without fields the literal is empty, but the result is still an object and not
// null.
inline m::Ref<m::Expression> Object(const std::string& cls, std::vector<m::Ref<m::Expression>> fields = {}) {
  auto c = m::MakeNode<m::LiteralComposite>(Ref(cls), m::List<m::Ref<m::Expression>>(std::move(fields)));
  return m::MakeNode<m::ExpressionUnary>("&", c);
}
// Meant for the list that Object takes: it pairs one field's name with its value.
inline m::Ref<m::Expression> Field(const std::string& name, const m::Ref<m::Expression>& value) {
  return m::MakeNode<m::ExpressionFieldValue>(name, value);
}
inline m::Ref<m::Variable> Param(const std::string& name, const m::Ref<m::Type>& type) { return gs::Param(name, type); }
// A result is the same kind of variable node as a parameter, with an empty name.
inline m::Ref<m::Variable> Result(const m::Ref<m::Type>& type) { return gs::Param("", type); }

/// A method of the class with parameters and results.
inline m::Ref<m::Function> Method(const std::string& cls, const std::string& name, std::vector<m::Ref<m::Variable>> params,
                                  std::vector<m::Ref<m::Variable>> results, m::Modifier modifier = m::ModifierVisibilityPublic) {
  auto f = gs::Method(cls, name, std::move(params), gs::Body({}), modifier);
  // Without results, Returns keeps what the shared helper gave it; this is how a void method is
  // written.
  if (!results.empty()) f->Returns = std::move(results);
  return f;
}
inline m::Ref<m::Function> StaticMethod(const std::string& cls, const std::string& name,
                                        std::vector<m::Ref<m::Variable>> params, std::vector<m::Ref<m::Variable>> results) {
  auto f = Method(cls, name, std::move(params), std::move(results), m::ModifierVisibilityPublic | m::ModifierStatic);
  // Clearing the receiver makes the node agree with the static modifier, whatever the shared
  // helper put there.
  f->Receiver = nullptr;
  return f;
}
inline m::Ref<m::Function> DefaultConstructor(const std::string& cls) {
  return gs::Constructor(cls, m::FunctionName(cls), {}, gs::Body({}));
}
inline m::Ref<m::TypeStruct> Class(const std::string& name, std::vector<m::Ref<m::Declaration>> members,
                                   m::Modifier modifier = m::ModifierVisibilityPublic) {
  auto c = gs::ClassOf(name, std::move(members));
  // ClassOf takes no modifier, so it is set on the finished node. Fixture relies on this to make
  // Store an abstract interface.
  c->Modifier = modifier;
  return c;
}

/// A symbol of `function`, whose file is the class's source, with `declarations`
/// in its packages.
inline std::shared_ptr<model::Symbol> SymbolOf(const m::Ref<m::Function>& function, const std::string& file,
                                               const std::string& package,
                                               const std::vector<m::Ref<m::Declaration>>& declarations) {
  auto s = std::make_shared<model::Symbol>();
  s->Function = function;
  s->File = std::make_shared<model::ProjectFile>();
  s->File->Path = file;
  s->File->Language = "java";
  s->File->Package = package;
  // Type references hold just a name, so a class that the function mentions has to be registered
  // here to be found through the symbol.
  for (const auto& d : declarations) s->AddDeclaration(d->DeclarationName(), d);
  return s;
}

// What one test saw before and after the call. Empty globals, an empty problem and unset optionals
// are not copied by TestOf, whereas both receivers are copied even when null.
struct TestValues {
  std::vector<m::Ref<m::Expression>> Arguments;
  // Unset leaves the result's return arguments untouched; an empty list is assigned as it is.
  std::optional<std::vector<m::Ref<m::Expression>>> Returns;
  m::Ref<m::Expression> Receiver = nullptr;
  m::Ref<m::Expression> ReceiverAfter = nullptr;
  std::map<std::string, m::Ref<m::Expression>> Globals = {};
  std::map<std::string, m::Ref<m::Expression>> GlobalsAfter = {};
  /// The arguments as the call left them, one per argument (null: unchanged).
  std::optional<std::vector<m::Ref<m::Expression>>> ArgumentsAfter = std::nullopt;
  /// The message of the last run-time problem (the thrown exception).
  std::string Problem = {};
  std::map<std::string, std::string> Metrics = {};
};

// Splits the values over two linked records: the state before the call goes to the test, the state
// after it to the test's result. The symbol must not be null, since its file is read for the outer
// record.
inline std::shared_ptr<model::AnalyzeTest> TestOf(const std::shared_ptr<model::Symbol>& symbol, uint64_t id,
                                                   const TestValues& v) {
  auto test = std::make_shared<model::ProjectTest>();
  test->ID = id;
  test->Symbol = symbol;
  test->Data.Arguments = v.Arguments;
  test->Data.Receiver = v.Receiver;
  // Assigned only when there is something to assign, so a test without globals keeps the field's
  // initial state.
  if (!v.Globals.empty()) test->Data.Globals = v.Globals;
  for (const auto& [k, value] : v.Metrics) test->SetMetric(k, value);
  auto result = std::make_shared<model::ProjectTestResult>();
  result->Test = test;
  if (v.Returns) result->Data.ReturnArguments = *v.Returns;
  result->Data.Receiver = v.ReceiverAfter;
  if (v.ArgumentsAfter) result->Data.Arguments = *v.ArgumentsAfter;
  if (!v.GlobalsAfter.empty()) result->Data.Globals = v.GlobalsAfter;
  // A message becomes exactly one critical problem on the result, even if the values also carry
  // returns; the two are not checked against each other.
  if (!v.Problem.empty()) {
    auto p = std::make_shared<model::AnalyzeProblem>();
    p->Message = v.Problem;
    p->Severity = ProblemSeverityCritical;
    result->Problems.push_back(p);
  }
  // From here on the test and its result refer to each other, so either can be reached from the
  // other.
  test->Result = result;
  auto a = std::make_shared<model::AnalyzeTest>();
  a->Symbol = symbol;
  a->File = symbol->File;
  a->Test = test;
  return a;
}

/// A workspace for Java at `dataPath` with the given settings in its store.
inline model::Workspace JavaWorkspace(const std::string& dataPath = "/nonexistent/project",
                                      const std::map<std::string, model::config::Value>& settings = {}) {
  // The cache path is fixed and the default data path is a made-up one, so a test that needs real
  // files passes its own data path. Settings go into the project's store before the workspace is
  // returned, hence before a styler can read them.
  auto w = model::NewWorkspaceForDataPath("/nonexistent/cache", dataPath).ForLanguage("java");
  for (const auto& [k, v] : settings) w.Project->Configuration->Set(k, v);
  return w;
}

/// A new unit of the package (dotted; empty for the default package).
inline ast::Ref<ast::CompilationUnit> NewUnit(const std::string& package) {
  // SetPackage belongs to JavaFile, so the unit is put into a temporary one for that call and then
  // returned alone.
  ast::JavaFile f;
  f.CompilationUnit = ast::MakeNode<ast::CompilationUnit>();
  f.SetPackage(package);
  return f.CompilationUnit;
}

// Added has one entry for each test handed to the styler, in order. Problems joins the problems of
// those tests into one list, so a position in it does not tell which test it came from. Source and
// Tests stay empty when the run stopped early.
struct Written {
  std::string Source;
  std::vector<Positions> Tests;
  std::vector<Error> Problems;
  std::vector<bool> Added;
  Error Err;
};

/// Runs a styler over the tests; errors of `AddTest` stop the run.
inline Written Write(const model::Workspace& workspace, const ast::Ref<ast::CompilationUnit>& unit,
                     const std::string& testFilePath, const std::string& framework,
                     const std::vector<std::shared_ptr<model::AnalyzeTest>>& tests) {
  Written out;
  auto made = NewTestStyler(workspace, unit, testFilePath, model::UnitTestStyleBasic, model::TestFrameworkType{framework});
  // Here Added is still empty, which tells a styler that could not be made from an error of the
  // first test, where Added has one entry.
  if (made.Err) {
    out.Err = made.Err;
    return out;
  }
  for (const auto& t : tests) {
    AddTestResult added = made.Styler->AddTest(*t);
    // Problems and the flag are recorded before the error is looked at, so a failing test still
    // leaves its own. With three tests and an error in the second, Added ends with two entries and
    // the third test is not tried.
    out.Problems.insert(out.Problems.end(), added.Problems.begin(), added.Problems.end());
    out.Added.push_back(added.Added);
    if (added.Err) {
      out.Err = added.Err;
      return out;
    }
  }
  // Asked for once, after the last test, so that the source covers them all; an empty list of
  // tests gets here too.
  TestFileResult file = made.Styler->TestFile();
  out.Source = file.Source;
  out.Tests = file.Tests;
  out.Err = file.Err;
  return out;
}

// Lets an assertion print or compare an error without first checking it for null.
inline std::string ErrText(const Error& err) { return err ? err->Text() : "<none>"; }

}  // namespace kelvatrix::language::java::unittest::testing

namespace kelvatrix::language::java::unittest::testing {

/// The models of the fixture classes in testdata/fixtures (package com.example).
struct Fixture {
  // Class names use slashes between packages, and a member is joined to its class by "//", as in
  // com/example/Calc//counter.
  static constexpr const char* kCalc = "com/example/Calc";
  static constexpr const char* kPoint = "com/example/Point";
  static constexpr const char* kStore = "com/example/Store";
  static constexpr const char* kInventory = "com/example/Inventory";

  m::Ref<m::TypeStruct> calc, point, store, inventory;
  // Keyed by what FunctionName gives for the full name. Two functions with the same key would
  // replace one another, so a new fixture method needs a name not yet used in Calc or Inventory.
  std::map<std::string, m::Ref<m::Function>> functions;

  Fixture() {
    auto i32 = m::TypeInteger32;
    auto str = m::TypeString32WithUCS2;
    // The static field carries its class in its name, unlike the instance fields of Point below,
    // which have bare names.
    auto counter = gs::Field(std::string(kCalc) + "//counter", i32, m::ModifierVisibilityPublic | m::ModifierStatic);
    auto add = Method(kCalc, "add", {Param("a", i32), Param("b", i32)}, {Result(i32)});
    auto twice = StaticMethod(kCalc, "twice", {Param("x", i32)}, {Result(i32)});
    auto half = Method(kCalc, "half", {Param("x", m::TypeFloat32)}, {Result(m::TypeFloat32)});
    auto third = Method(kCalc, "third", {Param("x", m::TypeFloat64)}, {Result(m::TypeFloat64)});
    auto isPositive = Method(kCalc, "isPositive", {Param("x", i32)}, {Result(m::TypeBoolean)});
    auto check = Method(kCalc, "check", {Param("x", i32)}, {});
    auto length = Method(kCalc, "length", {Param("s", str)}, {Result(i32)});
    auto scale = Method(kCalc, "scale", {Param("org", i32), Param("factor", i32)}, {Result(i32)});
    // The reference holds only the name of Point, so it can be made before that class is built.
    auto origin = Method(kCalc, "origin", {}, {Result(PointerTo(Ref(kPoint)))});
    auto bump = Method(kCalc, "bump", {}, {});
    auto toString = Method(kCalc, "toString", {}, {Result(str)});
    calc = Class(kCalc, {counter, DefaultConstructor(kCalc), add, twice, half, third, isPositive, check, length, scale,
                         origin, bump, toString});
    point = Class(kPoint, {gs::Field("x", i32), gs::Field("y", i32), DefaultConstructor(kPoint)});

    auto abstract = m::ModifierVisibilityPublic | m::ModifierAbstract;
    // Store has abstract methods and no constructor, so a test supplies a mock for it instead of
    // an object.
    store = Class(kStore,
                  {Method(kStore, "get", {Param("key", i32)}, {Result(i32)}, abstract),
                   Method(kStore, "name", {Param("key", i32)}, {Result(str)}, abstract),
                   Method(kStore, "label", {Param("key", str)}, {Result(str)}, abstract),
                   Method(kStore, "put", {Param("key", i32), Param("value", str)}, {}, abstract)},
                  m::ModifierVisibilityPublic | m::ModifierInterface | m::ModifierAbstract);
    // A function and not one shared variable, so each Inventory method gets a parameter node of
    // its own.
    auto storeParam = [&] { return Param("s", Ref(kStore)); };
    auto total = Method(kInventory, "total", {storeParam()}, {Result(i32)});
    auto nameLength = Method(kInventory, "nameLength", {storeParam()}, {Result(i32)});
    auto lookup = Method(kInventory, "lookup", {storeParam()}, {Result(str)});
    auto save = Method(kInventory, "save", {storeParam(), Param("v", str)}, {});
    inventory = Class(kInventory, {DefaultConstructor(kInventory), total, nameLength, lookup, save});
    // Constructors and the methods of Store are left out, so asking Symbol for "put" throws.
    for (const auto& f : {add, twice, half, third, isPositive, check, length, scale, origin, bump, toString, total, nameLength,
                          lookup, save}) {
      functions[m::FunctionName(f->Name)] = f;
    }
  }

  std::shared_ptr<model::Symbol> Symbol(const std::string& function) const {
    // An unknown name throws std::out_of_range here instead of quietly adding an empty entry, as
    // the index operator would.
    const auto& f = functions.at(function);
    std::string cls = m::SymbolRootType(f->Name);
    // For the root type com/example/Calc the path becomes src/main/java/com/example/Calc.java. All
    // four classes are declared whichever one the method belongs to, because signatures cross
    // classes: Calc returns a Point and Inventory takes a Store.
    return SymbolOf(f, "src/main/java/" + cls + ".java", "com.example", {calc, point, store, inventory});
  }
};

/// A model mock of the Store interface with the calls in order.
inline m::Ref<m::Mock> StoreMockValue(std::vector<m::Ref<m::MockEntry>> calls) {
  auto mock = m::MakeNode<m::Mock>();
  mock->Type = Ref(Fixture::kStore);
  mock->Calls = std::move(calls);
  return mock;
}
// The same mock as a plain expression, ready for an argument list; StoreMockValue is for callers
// that need the mock node itself.
inline m::Ref<m::Expression> StoreMock(std::vector<m::Ref<m::MockEntry>> calls) { return StoreMockValue(std::move(calls)); }
inline m::Ref<m::MockEntry> Call(const std::string& method, std::vector<m::Ref<m::Expression>> arguments,
                                 std::vector<m::Ref<m::Expression>> results = {}) {
  auto e = m::MakeNode<m::MockEntry>();
  // Callers give the short name: "get" is recorded as com/example/Store//get.
  e->MethodName = std::string(Fixture::kStore) + "//" + method;
  e->Arguments = std::move(arguments);
  if (!results.empty()) e->ReturnArguments = std::move(results);
  return e;
}

}  // namespace kelvatrix::language::java::unittest::testing
