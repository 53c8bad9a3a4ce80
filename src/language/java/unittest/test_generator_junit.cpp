/*
 * Turns one analysed call of a Java function into a JUnit test method and adds it to the test
 * file. AddTest screens the test, generateUnitTestAddTestInternal prepares and closes the shared
 * Generator around it, and writeTest builds the body: receiver, arguments, the call, then the
 * assertions on result, static fields, receiver and arguments, and last the mock verifications.
 * The steps share the Generator's current method, scope and taken names, and they append to one
 * body, so the order of the calls is the order of the written statements. Failures come back as
 * Error values, and AddTest decides which of them just leave this test out.
 */
#include "language/java/unittest/test_generator_junit.h"

#include <algorithm>
#include <set>

#include "language/exception_from_problem.h"
#include "language/java/ast/constructor_values_left_alone.h"
#include "language/java/ast/model_classes.h"
#include "language/java/ast/type_order.h"
#include "language/java/unittest/tables.h"
#include "language/test_file.h"
#include "model/ast/class_type.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "model/test_generation.h"

namespace kelvatrix::language::java::unittest {

namespace {

namespace m = model::ast;
using namespace ast;

Ref<NameExpr> nameExpr(const std::string& name) { return MakeNode<NameExpr>(MakeNode<SimpleName>(name)); }

// Cuts a symbol path at each "//": "a/b/Outer//Inner//run" gives "a/b/Outer", "Inner" and "run". A
// path without a separator comes back as one part, so the result is not empty.
std::vector<std::string> splitMembers(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    std::size_t cut = path.find("//", at);
    parts.push_back(path.substr(at, cut == std::string::npos ? std::string::npos : cut - at));
    if (cut == std::string::npos) return parts;
    at = cut + 2;
  }
}

std::string upperFirst(std::string s) {
  // The cast matters: `toupper` is undefined for negative values, which a plain `char` can hold
  // for non-ASCII bytes.
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// Lets callers loop without testing for an absent list. The static vector gives the returned
// reference something that outlives the call; otherwise the reference is good as long as the list
// passed in.
const std::vector<m::Ref<m::Variable>>& listOf(const m::List<m::Ref<m::Variable>>& list) {
  static const std::vector<m::Ref<m::Variable>> empty;
  return list ? *list : empty;
}

std::string problemMessage(const Problem& p) {
  // The problem's own message wins. The error's text is used when the message is empty and an
  // error is set; with neither the result is "".
  if (!p.Message.empty() || !p.Err) return p.Message;
  return p.Err->Text();
}

}  // namespace

// A test method takes no parameters, so under one of these names it would clash with or override a
// method that its class inherits from java.lang.Object; a `void toString()` does not compile.
// `equals` needs no entry, since without a parameter it is a mere overload.
bool isObjectMethodName(const std::string& name) {
  static const NameSet* names =
      new NameSet(nameSet({"clone", "finalize", "getClass", "hashCode", "notify", "notifyAll", "toString", "wait"}));
  return names->contains(name);
}

// Builds the method name from the parts after the first one, which holds the package and the outer
// class. "a/b/C//run" gives "run"; "a/b/Outer//@@Inner//run" with ID 3 gives "innerRun3" and the
// symbol path "a/b/Outer//Inner//run". An ID of 0 adds no number.
TestMethodNameResult TestMethodBaseName(const std::string& functionName, uint64_t id) {
  std::vector<std::string> parts = splitMembers(StripOverloadMark(functionName));
  for (auto& part : parts) {
    // The mark is taken off before the symbol path is put together again, so neither the name nor
    // the path that methodCall later uses contains it, as "@" cannot stand in a Java identifier.
    if (part.starts_with("@@")) part.erase(0, 2);
  }
  TestMethodNameResult out;
  for (std::size_t i = 0; i < parts.size(); ++i) out.SymbolPath += (i ? "//" : "") + parts[i];
  if (parts.size() == 2) {
    out.Name = parts[1];
  } else if (parts.size() > 2) {
    out.Name = ConvertNameFromCamelToLowerCamel(parts[1]);
    for (std::size_t i = 2; i < parts.size(); ++i) out.Name += upperFirst(parts[i]);
  }
  if (id != 0) out.Name += std::to_string(id);
  return out;
}

// Looks at the methods already in the file, so a finished test has to be added there before the
// next one is named; AddTest works in that order.
TestMethodNameResult TestMethodName(const model::ProjectTest& test, TestFileHandler& file) {
  TestMethodNameResult out = TestMethodBaseName(test.Symbol->Function->Name, test.ID);
  auto taken = [&](const std::string& name) {
    bool found = isObjectMethodName(name);
    file.IterateMethods([&](const Ref<MethodDeclaration>& method) {
      found = found || (method->Name && method->Name->Identifier == name);
      return !found;
    });
    return found;
  };
  // Numbered as the Go writer numbers a repeated test: "_2", "_3", ...
  const std::string base = out.Name;
  for (int n = 2; taken(out.Name); ++n) out.Name = base + "_" + std::to_string(n);
  return out;
}

// The first class of the function's receiver, parameters and result that is private,
// or nested in a private class: a test outside it cannot name it. "" when none is.
std::string privateClassOfSignature(m::Scope& scope, const m::Function& function) {
  // The order of this list decides which class is reported when several are private: the
  // receiver's first, then the parameters', then the result's.
  std::vector<m::Ref<m::Type>> types;
  if (function.Receiver) types.push_back(function.Receiver->Type);
  for (const auto& p : listOf(function.Parameters)) types.push_back(p ? p->Type : nullptr);
  for (const auto& r : listOf(function.Returns)) types.push_back(r ? r->Type : nullptr);
  for (auto type : types) {
    // Reduces the type to its element class: a variadic parameter of arrays of Inner is checked as
    // Inner. Types that have no name, such as primitives, are passed over below.
    if (auto variadic = m::As<m::TypeVariadicParameter>(type)) type = variadic->Type;
    while (auto array = m::As<m::TypeArray>(m::ResolvePointer(type))) type = array->Type;
    auto named = m::As<m::TypeNamed>(m::ResolvePointer(type));
    if (!named) continue;
    // The class and each class it is nested in ("a/b/Outer//Inner").
    const std::string name = named->TypeName();
    // Shortens the name by one nesting level per round: "a/b/Outer//Mid//Inner", then
    // "a/b/Outer//Mid", then "a/b/Outer". It ends when no "//" is left, so the package is not
    // looked up as a class. A name the scope does not know as a class counts as not private.
    for (std::size_t end = name.size(); end != std::string::npos && end > 0;) {
      std::string enclosing = name.substr(0, end);
      auto cls = m::As<m::TypeStruct>(scope.Get(enclosing));
      if (cls && cls->Modifier.Has(m::ModifierVisibilityPrivate)) return ast::ConvertPackagePathToJavaPackagePath(enclosing);
      std::size_t nested = enclosing.rfind("//");
      end = nested == std::string::npos ? std::string::npos : nested;
    }
  }
  return "";
}

// Gives back the same object when the test is deterministic. Otherwise it returns a copy whose
// result holds at most the problems, so writeTest still writes the call but no assertion on values
// that may differ in the next run.
std::shared_ptr<model::ProjectTest> removeNondeterminism(const std::shared_ptr<model::ProjectTest>& test) {
  if (!test->IsNondeterministic()) return test;
  auto copy = std::make_shared<model::ProjectTest>();
  copy->ProjectID = test->ProjectID;
  copy->ID = test->ID;
  copy->Symbol = test->Symbol;
  copy->Data = test->Data;
  copy->Assessment = test->Assessment;
  copy->Metrics = test->Metrics;
  // Marks the copy as deterministic, because what could vary has been taken out of it.
  copy->SetMetric("projectTestIsNondeterministic", "false");
  auto result = std::make_shared<model::ProjectTestResult>();
  result->Test = copy;
  // An exception the inputs alone lead to is still expected; nothing else is.
  if (test->EndIsDeterministic() && test->Result) result->Problems = test->Result->Problems;
  copy->Result = result;
  if (copy->Data.Globals) {
    // State kept for java.util.Random is dropped, so the test does not declare it. A list that
    // becomes empty is reset, so that writeTest treats it like a test without globals.
    std::erase_if(*copy->Data.Globals, [](const auto& g) { return g.first.starts_with("java/util/Random"); });
    if (copy->Data.Globals->empty()) copy->Data.Globals.reset();
  }
  return copy;
}

// Generator is built with a raw pointer to the mock generator. Members are initialized in the
// order of their declaration in the class, so MockGenerator has to stay declared before Generator,
// or that pointer would be read before it is set.
TestGeneratorJUnit::TestGeneratorJUnit(const model::Workspace* workspace, ast::TestFileHandler* file,
                                       std::unique_ptr<ast::MockGenerator> mockGenerator, m::Scope* scope)
    : MockGenerator(std::move(mockGenerator)),
      Generator(NewGenerator(workspace, file, scope, MockGenerator.get())),
      Workspace(workspace),
      TestFileHandler(file) {}

// Builds the generator and then its two frameworks from one shared `commons`. If either framework
// cannot be made, the half-built generator is destroyed and the error is returned in its place.
NewTestGeneratorJUnitResult NewTestGeneratorJUnit(const model::Workspace* workspace, const std::string& testFramework,
                                                  ast::TestFileHandler* file, m::Scope* scope,
                                                  std::unique_ptr<ast::MockGenerator> mockGenerator) {
  auto g = std::make_unique<TestGeneratorJUnit>(workspace, file, std::move(mockGenerator), scope);
  g->commons = std::make_shared<frameworkCommons>();
  // A clone, so that the test framework set on the next line applies to this generator and not to
  // the workspace's own configuration.
  g->commons->configuration = model::config::CloneStore(*workspace->Project->Configuration);
  g->commons->configuration->Set("TestGeneration.TestFramework", model::TestFrameworkType{testFramework});
  g->importer.file = file;
  // The commons keep the address of a member of the generator. It stays valid when the unique_ptr
  // is moved, since the object itself does not move, but commons must not use it after the
  // generator is gone.
  g->commons->importer = &g->importer;
  auto framework = NewTestFramework(g->commons);
  if (framework.Err) return {nullptr, framework.Err};
  g->TestFramework = std::move(framework.Framework);
  // Both factories get their settings through `commons`, so they must run after the configuration
  // and the importer are in place.
  auto assertions = NewAssertionFramework(g->commons);
  if (assertions.Err) return {nullptr, assertions.Err};
  g->AssertionFramework = std::move(assertions.Framework);
  return {std::move(g), nullptr};
}

// Keeps the cause in `Err` and lowers it to a warning, so that a test left out is reported without
// counting as a failed generation.
Error leftOutTestProblem(const Error& err) {
  auto problem = std::make_shared<Problem>();
  problem->Err = err;
  problem->Severity = ProblemSeverityWarning;
  problem->Category = ProblemCategoryUnitTestGeneration;
  return problem;
}

namespace {

// Whether a field of the receiver holds a mock: a dependency that a framework injects,
// which only a Spring or Mockito test class can hand to the object under test.
bool ReceiverHoldsMock(const model::ProjectTest& test) {
  // Looks at the direct fields of a receiver of the form `&{...}`. A receiver of another shape, or
  // a mock deeper inside a field's object, gives false.
  auto receiver = m::As<m::ExpressionUnary>(test.Data.Receiver);
  auto object = receiver ? m::As<m::LiteralComposite>(receiver->X) : nullptr;
  if (!object || !object->Values) return false;
  return std::any_of(object->Values->begin(), object->Values->end(), [](const m::Ref<m::Expression>& v) {
    auto field = m::As<m::ExpressionFieldValue>(v);
    return field && m::As<m::Mock>(field->Value);
  });
}

Error LeftOut(const std::string& why) {
  return leftOutTestProblem(NewInternalError(ErrUnsupportedType, reflect::Any(why)));
}

}  // namespace

Error TestGeneratorJUnit::UnwritableTest(const model::AnalyzeTest& test) {
  // An incomplete test is let through here on purpose of order: generateUnitTestAddTestInternal
  // checks the same pointers first and returns ErrUnexpectedNil for them.
  if (!test.Test || !test.Symbol || !test.Symbol->Function) return nullptr;
  if (ReceiverHoldsMock(*test.Test)) return LeftOut("a mocked dependency in a field of the receiver");
  return nullptr;
}

// The two parts of the result mean different things: the list holds the warning for a test that
// was left out, the error a failure of the generation. Both are empty when the method was written.
TestGeneratorJUnit::AddTestResult TestGeneratorJUnit::AddTest(const model::AnalyzeTest& test) {
  // Checked before the generator is touched, so a test refused here changes neither the scope nor
  // the names.
  if (Error unwritable = UnwritableTest(test)) return {{unwritable}, nullptr};
  auto [method, err] = generateUnitTestAddTestInternal(test, "");
  // An expected object whose final field the call set (a constructor that stores a
  // computed array) is no object a test can build: that test is left out, the file's
  // other tests are written. So is one whose object keeps state the platform closes
  // to reflection (a BitSet's bits) while reflection is allowed: no setting of the
  // user's would make it writable, so it blocks nothing.
  if (err && ContainsError(err, ErrTestGenerationCannotSetFinalField)) return {{leftOutTestProblem(err)}, nullptr};
  // With reflection switched off the same error is passed on as a failure below, since there a
  // setting can still change the outcome.
  if (err && ContainsError(err, ErrTestGenerationNoSetterAndReflectionDisabled) && Generator &&
      Generator->ReflectionAllowed()) {
    return {{leftOutTestProblem(err)}, nullptr};
  }
  if (err) return {{}, err};
  // Reached after the whole method has been built, so a test that fails half way leaves no partial
  // method in the file.
  TestFileHandler->AddTestMethod(method);
  return {{}, nullptr};
}

// Selects the part at the end of the method name that makes it unique. For a name that ends at
// column 20 with a part of 2 characters, the range runs from column 18 to 20; with a length of 0
// it is empty and sits at the end of the name. A method without a position gives the default
// range.
m::location::Range TestGeneratorJUnit::CursorPosition(const Ref<MethodDeclaration>& method) {
  m::location::Range out;
  if (!method || !method->Name || !method->Name->Range) return out;
  const auto& r = *method->Name->Range;
  auto run = static_cast<int64_t>(uniquenessSuffixLength(method->Name->Identifier));
  out.Start = {r.EndLine, r.EndColumn - run};
  out.End = {r.EndLine, r.EndColumn};
  return out;
}

// Creates the body and its list on first use. The current function must be set before, which
// writeTest does as soon as the framework has made the method.
void TestGeneratorJUnit::append(const std::vector<Ref<Statement>>& statements) {
  auto& body = Generator->CurrentFunction->Body;
  if (!body) body = MakeNode<BlockStmt>();
  if (!body->Statements) body->Statements.emplace();
  body->Statements->insert(body->Statements->end(), statements.begin(), statements.end());
}

namespace {

/// The type as the function sees it: resolved for a generic function.
m::Ref<m::Type> resolvedForFunction(m::Scope& scope, const m::Function& f, const m::Ref<m::Type>& type) {
  // A function without type parameters has nothing to substitute, so its types are returned as
  // they are.
  if (!f.TypeParameters || f.TypeParameters->empty()) return type;
  auto [resolved, err] = m::resolveNested(scope, type, m::kNestedAsReferences);
  // Ends in a panic and not in an Error, so callers take the returned type without a check.
  if (err) PanicWith("cannot resolve a type of the function under test: " + err->Text());
  return resolved;
}

}  // namespace

// Needs Generator->SymbolFunction, which writeTest sets before its first use.
m::Ref<m::Type> TestGeneratorJUnit::typeOfFunction(const m::Ref<m::Type>& type) {
  return resolvedForFunction(*Generator->Scope, *Generator->SymbolFunction, type);
}

namespace {

// The class a Java name written in a test denotes ("com.acme.Outer.Inner" is the model's
// com/acme/Outer//Inner), private or nested in a private class; "" when it is neither.
std::string privateClassOfJavaName(m::Scope& scope, const std::string& javaName) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    std::size_t dot = javaName.find('.', start);
    parts.push_back(javaName.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // A dotted name does not tell where the package ends, so each split is tried. For
  // "com.acme.Outer.Inner" the tries "com" and "com/acme" find no class; with two package parts
  // "com/acme/Outer" is found, then "com/acme/Outer//Inner".
  for (std::size_t packageParts = 0; packageParts < parts.size(); ++packageParts) {
    std::string name;
    for (std::size_t i = 0; i < packageParts; ++i) name += (i ? "/" : "") + parts[i];
    bool found = false;
    for (std::size_t i = packageParts; i < parts.size(); ++i) {
      // No separator before the very first part, "/" between the package and the outermost class,
      // "//" between a class and one nested in it.
      name += (i == 0 ? "" : i == packageParts ? "/" : "//") + parts[i];
      auto cls = m::As<m::TypeStruct>(scope.Get(name));
      if (!cls) break;
      found = i + 1 == parts.size();
      // Tested on each level from the outside in, so a private outer class is reported even when
      // the nested class is public.
      if (cls->Modifier.Has(m::ModifierVisibilityPrivate)) return ast::ConvertPackagePathToJavaPackagePath(name);
    }
    // The split that matched to the last part is the right one, and no class on the way was
    // private, so longer packages need no try.
    if (found) return "";
  }
  // A name that the scope does not know, such as a type parameter, is taken as not private.
  return "";
}

}  // namespace

// A test whose values name a private class (an object of it, a collection cast to hold
// it) would not compile: it is left out with the reason, as a signature that names one.
Error TestGeneratorJUnit::privateClassNamed(m::Scope& scope, MethodDeclaration& method) {
  std::string hidden;
  (void)method.Walk(false, [&](Node& node) -> VisitAnswer {
    // Keeps the first class found: once it is set, a further visit must not overwrite it with the
    // result for another type.
    if (!hidden.empty()) return {false, nullptr};
    auto* type = dynamic_cast<ClassOrInterfaceType*>(&node);
    // Types are written with their whole dotted name in the identifier and no scope, so the name
    // can be looked up as it stands.
    if (type && type->Name && !type->Scope) hidden = privateClassOfJavaName(scope, type->Name->Identifier);
    return {hidden.empty(), nullptr};
  });
  if (hidden.empty()) return nullptr;
  auto problem = std::make_shared<Problem>();
  problem->Severity = ProblemSeverityUnsupported;
  problem->Message = ErrTestGenerationPrivateClass->Text() + ": its values hold " + hidden;
  return problem;
}

// Recognizes the class by the "@@" at the start of the last part of the receiver's type name. For
// such a method the first argument serves as the receiver, which receiverInitialization,
// InitializeParameters and argumentAssertions have to agree on.
bool isEnumCompanionMethod(m::Scope& scope, const m::Function& f) {
  if (!f.Receiver) return false;
  auto reference = m::As<m::TypeReference>(m::ResolvePointer(resolvedForFunction(scope, f, f.Receiver->Type)));
  return reference && m::FunctionName(reference->Name).starts_with("@@");
}

// Brackets writeTest with PrepareTest and ExitTest. `receiverName` is empty when the test is to
// build the receiver itself; otherwise it names an object that already exists in the test.
std::pair<Ref<MethodDeclaration>, Error> TestGeneratorJUnit::generateUnitTestAddTestInternal(
    const model::AnalyzeTest& analyzed, const std::string& receiverName) {
  if (!analyzed.Test || !analyzed.Symbol || !analyzed.Symbol->Function) {
    return {nullptr, NewInternalError(ErrUnexpectedNil, reflect::Any(analyzed.Test))};
  }
  // Comes first because the Generator is shared by all tests of the file; names and the current
  // function of the previous test must not reach this one.
  Generator->ResetForTestCase();
  for (const auto& [path, package] : analyzed.Symbol->Packages) {
    // Reserves the first part of each package, "com" for "com/acme/shop". In Java a local variable
    // `com` would obscure the package and break every full name that starts with it.
    Generator->ReserveName(path.substr(0, path.find('/')));
  }
  // For the same reason: full names such as those under org.junit must stay readable as package
  // names.
  Generator->ReserveName("org");
  // Once this has succeeded, ExitTest runs on each path below, also when writeTest fails.
  if (Error err = Generator->PrepareTest(analyzed)) return {nullptr, err};
  Error err = writeTest(analyzed, analyzed.Test, receiverName);
  // Needs the finished body, since it searches the types written there. It is skipped after an
  // error, so that the first cause is the one reported.
  if (!err && Generator->CurrentFunction) err = privateClassNamed(*Generator->Scope, *Generator->CurrentFunction);
  Error exitErr = Generator->ExitTest(analyzed);
  // Neither error is lost when both writing and closing fail.
  if (exitErr) err = NewCompoundErrorIfNecessary(exitErr, err);
  if (err) return {nullptr, err};
  return {Generator->CurrentFunction, nullptr};
}

Error TestGeneratorJUnit::writeTest(const model::AnalyzeTest& analyzed, const std::shared_ptr<model::ProjectTest>& given,
                                    const std::string& givenReceiverName) {
  const auto& function = analyzed.Symbol->Function;
  // Tested before a name is reserved or a scope level is pushed, so returning here leaves nothing
  // to undo.
  if (std::string hidden = privateClassOfSignature(*Generator->Scope, *function); !hidden.empty()) {
    // Left out with the reason, not a stack trace: nothing here went wrong.
    auto problem = std::make_shared<Problem>();
    problem->Severity = ProblemSeverityUnsupported;
    problem->Message = ErrTestGenerationPrivateClass->Text() + ": " + ast::ReadableSymbolName(function->Name) +
                       " takes or gives " + hidden;
    return problem;
  }
  std::vector<std::string> parameterNames;
  // Parameters take their names first, so the receiver, `expected` and `actual` have to step aside
  // for them. One name is added for each parameter, which argumentAssertions checks. "@@outer" is
  // no Java identifier and is replaced.
  for (const auto& p : listOf(function->Parameters)) {
    parameterNames.push_back(Generator->UniqueName(p->Name == "@@outer" ? "outerClass" : p->Name));
  }
  if (Error err = given->Verify(*Generator->Scope, analyzed.Symbol.get())) return err;
  // Set before removeNondeterminism, which copies the symbol along with the rest.
  given->Symbol = analyzed.Symbol;
  std::shared_ptr<model::ProjectTest> test = removeNondeterminism(given);

  // The helpers below read the function from here and not from a parameter, so this has to come
  // before typeOfFunction, receiverInitialization and methodCall.
  Generator->SymbolFunction = function;
  m::StackEntry entry;
  entry.Function = function;
  Generator->Scope->Stack.push_back(entry);
  Generator->Scope->Push();
  // The level and the call entry of this test go again on every way out, so that the
  // preparation's level is the one that `ExitTest` pops.
  struct Unwind {
    m::Scope* scope;
    ~Unwind() {
      scope->Pop();
      scope->Stack.pop_back();
    }
  } unwind{Generator->Scope};

  TestMethodNameResult name = TestMethodName(*test, *TestFileHandler);
  bool enumCompanion = isEnumCompanionMethod(*Generator->Scope, *function);

  std::vector<std::string> thrown;
  if (function->Throws) {
    for (const auto& t : *function->Throws) {
      std::string fqn = Generator->ConvertToJavaFQN(t->TypeName());
      // Several declared exceptions can convert to the same Java name; each name is kept once, in
      // the order of declaration.
      if (std::find(thrown.begin(), thrown.end(), fqn) == thrown.end()) thrown.push_back(fqn);
    }
  }
  // May add a checked exception to `thrown`, so it has to run before TestMethod is given that
  // list.
  auto [expected, expectedErr] = expectedException(*test, thrown);
  if (expectedErr) return expectedErr;

  auto [method, methodErr] = TestFramework->TestMethod(*test, name.Name, expected, thrown);
  if (methodErr) return methodErr;
  // From here on `append` writes into this method.
  Generator->CurrentFunction = method;
  // Sorts on the way out of writeTest, so exceptions added while the body is written are sorted as
  // well. It is declared after `method` and therefore destroyed before it, which keeps the raw
  // pointer valid.
  struct SortThrows {
    MethodDeclaration* method;
    ~SortThrows() {
      if (!method->ThrownExceptions) return;
      std::stable_sort(method->ThrownExceptions->begin(), method->ThrownExceptions->end(),
                       [](const Ref<ReferenceType>& a, const Ref<ReferenceType>& b) { return ReferenceTypesCompare(a, b) < 0; });
    }
  } sortThrows{method.get()};

  // Globals are set before the receiver and the arguments are built, so code that runs while
  // building those sees the intended state.
  if (test->Data.Globals) {
    if (Error err = AddGlobalDeclarationsToCurrentFunction(*Generator, *test->Data.Globals)) return err;
  }
  std::string receiverName = givenReceiverName;
  if (receiverName.empty()) {
    Initialized receiver = receiverInitialization(*test, enumCompanion);
    if (receiver.Err) return receiver.Err;
    receiverName = receiver.Name;
  }
  std::vector<m::Ref<m::Expression>> arguments;
  // Stays empty when the test has no arguments; InitializeParameters is then given the parameters
  // without values.
  if (test->Data.Arguments) arguments = *test->Data.Arguments;
  InitializedParameters parameters = InitializeParameters(*Generator, listOf(function->Parameters), parameterNames,
                                                          arguments, enumCompanion, test->Data.Comments);
  if (parameters.Err) return parameters.Err;
  append(parameters.Statements);
  // Applies when the caller passed a receiver name and a stub callback is set. The stubs must
  // stand before the call to take effect, and such a receiver gets no assertion on its state later
  // on.
  const bool managedReceiver = !givenReceiverName.empty() && ManagedReceiverStubs;
  if (managedReceiver) {
    auto [stubs, stubErr] = ManagedReceiverStubs(*test);
    if (stubErr) return stubErr;
    append(stubs);
  }
  auto [call, callErr] = methodCall(*test, name.SymbolPath, receiverName, parameters.Params);
  if (callErr) return callErr;

  if (!expected.empty()) {
    append(parameters.OuterClassStatements);
    append(TestFramework->MethodCallWithException(call, expected));
    // The call is expected to end in an exception, so nothing is asserted after it. The collected
    // verifications are still popped and dropped, or they would turn up in the next test.
    MockGenerator->PopVerifyStatements();
    return nullptr;
  }

  const auto& returns = listOf(function->Returns);
  const model::ProjectTestResult* result = test->Result.get();
  if (returns.size() == 1) {
    m::Ref<m::Type> type = typeOfFunction(returns[0]->Type);
    Expected expectedValue;
    // False for a test whose result was cleared by removeNondeterminism: the call is then still
    // written and stored in `actual`, but not compared.
    bool oneResult = result && result->Data.ReturnArguments && result->Data.ReturnArguments->size() == 1;
    // A plain object has no content to compare, so no expected value is built and
    // PlainObjectAssertion checks `actual` on its own.
    const bool plainObject = oneResult && IsPlainObject((*result->Data.ReturnArguments)[0]);
    if (oneResult && !plainObject) {
      const auto& value = (*result->Data.ReturnArguments)[0];
      std::string comment;
      // Comments are keyed by the address of the value's node, so the lookup uses the original
      // value and not the rewritten one in `left`.
      if (auto it = result->Data.Comments.find(value.raw()); it != result->Data.Comments.end()) comment = it->second;
      ast::ReceiverLeavingFields left = ast::LeavingTheConstructedValues(*Generator->Scope, *function, value);
      if (left.err) return left.err;
      // Lives to the end of this block, so it spans the building of the expected value but not the
      // declaration of `actual`.
      ast::LeavingAlone leaving{*Generator, std::move(left.leftAlone)};
      expectedValue = expressionExpected(*test, left.receiver, type, Generator->UniqueName("expected"), comment);
      if (expectedValue.Err) return expectedValue.Err;
      append(expectedValue.Statements);
    }
    // Taken after "expected", and after the parameters, so a parameter called `actual` keeps its
    // name and this variable gets another one.
    std::string actualName = Generator->UniqueName("actual");
    StatementsResult actual = Generator->VariableDeclarationWithInitializer(
        type, actualName, parameters.OuterClassVariableName, call, parameters.OuterClassStatements);
    if (actual.Err) return actual.Err;
    append(actual.Statements);
    if (plainObject) {
      append({EmptyLineStatement(), MakeNode<ExpressionStmt>(PlainObjectAssertion(*AssertionFramework, nameExpr(actualName)))});
    } else if (oneResult) {
      AssertionResult a = assertion(*AssertionFramework, *Generator->Scope, type, expectedValue.Expr, nameExpr(actualName),
                                    (*result->Data.ReturnArguments)[0]);
      if (a.Err) return a.Err;
      append({EmptyLineStatement(), MakeNode<ExpressionStmt>(a.Call)});
    }
  } else {
    // Without exactly one result the call stands as a statement of its own, after the statements
    // that set up the outer class.
    append(parameters.OuterClassStatements);
    append(MakeNode<ExpressionStmt>(call));
  }

  if (Error err = staticFieldAssertions(*test)) return err;
  if (!managedReceiver) {
    if (Error err = receiverAssertion(analyzed, *test, receiverName)) return err;
  }
  if (Error err = argumentAssertions(*test, parameterNames, enumCompanion)) return err;
  // Popping also empties the mock generator for the next test. The verifications come last because
  // they check calls that the call under test has made.
  std::vector<Ref<Statement>> verifications = MockGenerator->PopVerifyStatements();
  if (!verifications.empty()) {
    append(EmptyLineStatement());
    append(verifications);
  }
  return nullptr;
}

// Gives the Java name of the exception the call must end in, or "" when it is expected to return.
// The last problem decides. `thrown` is both read and extended.
std::pair<std::string, Error> TestGeneratorJUnit::expectedException(const model::ProjectTest& test,
                                                                     std::vector<std::string>& thrown) {
  if (!test.Result || test.Result->Problems.empty()) return {"", nullptr};
  const auto& problem = test.Result->Problems.back();
  ExceptionFromProblemResult exception = ExceptionFromProblem(*problem);
  if (exception.Err) return {"", NewInternalError(exception.Err, reflect::Any(problem))};
  if (exception.Type) {
    std::string name = Generator->ConvertToJavaFQN(exception.Type->TypeName());
    // A checked exception such as java.io.IOException has to be declared by the test method or it
    // does not compile; the ones in the runtime table need no `throws`.
    if (std::find(thrown.begin(), thrown.end(), name) == thrown.end() && !JavaRuntimeExceptions().contains(name)) {
      thrown.push_back(name);
    }
    return {name, nullptr};
  }
  std::string message = problemMessage(*problem);
  // Problems without an exception type are matched by their message. One listed as having no Java
  // counterpart gives "", and the test is written as for a call that returns; an unknown message
  // is an error, so that no exception is made up.
  const auto& mapped = RuntimeExceptionsToJavaExceptions();
  if (auto it = mapped.find(message); it != mapped.end()) return {it->second, nullptr};
  if (NonJavaMappableExceptions().contains(message)) return {"", nullptr};
  return {"", NewInternalError(ErrUnsupportedExceptionType, message)};
}

TestGeneratorJUnit::Initialized TestGeneratorJUnit::receiverInitialization(const model::ProjectTest& test,
                                                                          bool enumCompanion) {
  const auto& function = Generator->SymbolFunction;
  // The empty name tells methodCall to write a static call or an object creation.
  if (!function->Receiver) return {};
  // The receiver is exchanged for the time of this method and put back by `Restore`. The constness
  // is cast away for that, so the test passed in must not itself be a const object.
  auto& data = const_cast<model::ProjectTestData&>(test.Data);
  if (!data.Receiver) return {"", NewInternalError(ErrMalformedData, reflect::Any(test.Symbol))};
  m::Ref<m::Expression> original = data.Receiver;
  // The companion's receiver is the enum constant passed as first argument, so it is wrapped as
  // `&{@@value: argument 0}` and built like any other receiver. Without a first argument the data
  // cannot be right.
  if (enumCompanion && !test.IsZeroValueTest()) {
    if (!data.Arguments || data.Arguments->empty()) return {"", NewInternalError(ErrMalformedData, reflect::Any(test.Symbol))};
    auto field = m::MakeNode<m::ExpressionFieldValue>("@@value", (*data.Arguments)[0]);
    auto composite = m::MakeNode<m::LiteralComposite>();
    composite->Values = std::vector<m::Ref<m::Expression>>{field};
    data.Receiver = m::MakeNode<m::ExpressionUnary>("&", composite);
  }
  // Puts the original back on each way out, the error returns included, because the assertions
  // written later read the receiver from the same test data.
  struct Restore {
    model::ProjectTestData& data;
    m::Ref<m::Expression> original;
    ~Restore() { data.Receiver = original; }
  } restore{data, original};
  ast::ReceiverLeavingFields left = ast::LeavingTheConstructorsValues(*Generator->Scope, *function, data.Receiver);
  if (left.err) return {"", left.err};
  data.Receiver = left.receiver;
  ast::LeavingAlone leaving{*Generator, std::move(left.leftAlone)};
  std::string comment;
  // Looked up by the address of the original node, since the receiver in the data has been
  // replaced by now.
  if (auto it = data.Comments.find(original.raw()); it != data.Comments.end()) comment = it->second;
  InitializedVariable v = InitializeVariableOfType(*Generator, typeOfFunction(function->Receiver->Type), data.Receiver, comment);
  if (v.Err) return {"", v.Err};
  append(v.Statements);
  return {v.Name, nullptr};
}

// Writes one of three forms: `receiver.method(...)` when there is a receiver name, `new Type(...)`
// for a constructor, or a static call with its scope.
std::pair<Ref<Expression>, Error> TestGeneratorJUnit::methodCall(const model::ProjectTest& test,
                                                                 const std::string& symbolPath,
                                                                 const std::string& receiverName,
                                                                 const std::vector<Ref<Expression>>& arguments) {
  const auto& function = Generator->SymbolFunction;
  // Explicit type arguments only where the test binds each type parameter of the
  // function; otherwise Java infers them from the declared variables. A method of a
  // generic class carries the class's parameters first: the receiver's type binds
  // those, and javac refuses them among the method's own (`o.<Object, Object>pick`).
  List<Ref<Type>> typeArguments;
  if (function->TypeParameters && test.Data.TypeArguments &&
      test.Data.TypeArguments->size() == function->TypeParameters->size()) {
    std::set<std::string> ofClass;
    // A constructor keeps the parameters of its class, because they belong in `new
    // Box<String>(...)`; for a method they are collected in order to be left out.
    if (!function->Modifier.IsConstructor()) {
      auto cls = m::As<m::TypeStruct>(Generator->Scope->Get(m::SymbolDeclaringType(symbolPath)));
      if (cls && cls->TypeParameters) {
        for (const auto& p : *cls->TypeParameters) {
          if (p) ofClass.insert(p->Name);
        }
      }
    }
    typeArguments.emplace();
    for (size_t i = 0; i < test.Data.TypeArguments->size(); ++i) {
      const auto& parameter = (*function->TypeParameters)[i];
      // Parameters are matched by name, and the index still runs over both lists together, so the
      // remaining arguments stay with their own parameters.
      if (parameter && ofClass.count(parameter->Name)) continue;
      const auto& t = (*test.Data.TypeArguments)[i];
      auto [resolved, err] = m::resolveNested(*Generator->Scope, t, m::kNestedAsReferences);
      if (err) PanicWith("cannot resolve a type argument of the test: " + err->Text());
      auto [java, convErr] = Generator->ConvertTypeToJavaType(resolved);
      if (convErr) return {nullptr, convErr};
      typeArguments->push_back(java);
    }
    // For a method `get` of `Box<T>` that has no parameter of its own everything was skipped. The
    // list is then made absent, so that the call carries no type argument list.
    if (typeArguments->empty()) typeArguments.reset();
  }
  if (!receiverName.empty()) {
    auto call = MakeNode<MethodCallExpr>(nameExpr(receiverName), typeArguments,
                                         MakeNode<SimpleName>(m::FunctionName(symbolPath)), arguments);
    return {call, nullptr};
  }
  if (function->Modifier.IsConstructor()) {
    auto type = MakeNode<ClassOrInterfaceType>();
    type->Name = MakeNode<SimpleName>(Generator->ConvertToJavaFQN(m::SymbolDeclaringType(symbolPath)));
    type->TypeArguments = typeArguments;
    auto creation = MakeNode<ObjectCreationExpr>();
    creation->Type = type;
    creation->Arguments = arguments;
    return {creation, nullptr};
  }
  SymbolScopeAndName target = Generator->JavaSymbolPackageAndName(symbolPath);
  return {MakeNode<MethodCallExpr>(target.Scope, typeArguments, target.Name, arguments), nullptr};
}

// Gives the expression to compare with and the statements that must precede it. Null and boolean
// values are used directly in the assertion and need no statements; other values, and all values
// of a zero value test, are declared as a variable called `name`.
TestGeneratorJUnit::Expected TestGeneratorJUnit::expressionExpected(const model::ProjectTest& test,
                                                                    const m::Ref<m::Expression>& value,
                                                                    const m::Ref<m::Type>& type, const std::string& name,
                                                                    const std::string& comment) {
  if (!test.IsZeroValueTest()) {
    bool direct = !value || m::As<m::Nil>(value);
    if (!direct && m::As<m::Literal>(value)) {
      // Looks through aliases and pointers to see whether the literal is a boolean. A type that
      // does not resolve is no error here: the value then takes the way through a variable.
      auto [resolved, err] = m::resolve(*Generator->Scope, type, m::kAliasesPointersAndVariadic);
      auto primitive = err ? nullptr : m::As<m::TypePrimitive>(resolved);
      direct = primitive && primitive->Kind == "bool";
    }
    if (direct) {
      // A missing value is written like an explicit null.
      GeneratedValue literal = Generator->Literal(nullptr, type, value ? value : m::Ref<m::Expression>(m::DefaultNil()));
      if (literal.Err) return {{}, nullptr, literal.Err};
      return {literal.Setup, literal.Expr, nullptr};
    }
  }
  StatementsResult declared = Generator->VariableDeclarationWithAssignment(type, name, value, comment);
  if (declared.Err) return {{}, nullptr, declared.Err};
  return {std::move(declared.Statements), nameExpr(name), nullptr};
}

Error TestGeneratorJUnit::staticFieldAssertions(const model::ProjectTest& test) {
  if (!test.Result || !test.Result->Data.Globals) return nullptr;
  std::vector<Ref<Statement>> statements;
  for (const auto& [global, value] : *test.Result->Data.Globals) {
    auto variable = m::As<m::Variable>(Generator->Scope->Get(global));
    if (!variable) return NewInternalError(ErrNotAVariable, reflect::Any(Generator->Scope->Get(global)));
    // A final field cannot have been assigned anew by the call, and a private one cannot be named
    // from the test class.
    if (variable->IsFinal() || variable->IsVisibilityPrivate()) continue;
    // The declared type serves for null, which has no type of its own. For other values the type
    // of the value replaces it, so a field declared as an interface is compared as the class it
    // holds.
    m::Ref<m::Type> type = variable->Type;
    if (!value || !m::As<m::Nil>(value)) {
      auto [resolved, err] = m::ResolveExpressionType(*Generator->Scope, value);
      if (err) return err;
      type = resolved;
    }
    std::string path = global;
    // Turns "a/b/C//count" into "a/b/C/count", so that splitting at "/" gives no empty part when
    // the variable name is formed.
    for (std::size_t at; (at = path.find("//")) != std::string::npos;) path.replace(at, 2, "/");
    Expected expected = expressionExpected(test, value, type, Generator->UniqueName(ConvertNameToCamel(path, "/")), "");
    if (expected.Err) return expected.Err;
    // The actual side is the field itself, written with the full name of its class, so no import
    // or variable is needed for it.
    auto actual = MakeNode<FieldAccessExpr>();
    actual->Scope = nameExpr(Generator->ConvertToJavaFQN(m::PathToSymbol(global)));
    actual->Name = MakeNode<SimpleName>(StripOverloadMark(m::FunctionName(global)));
    AssertionResult a = assertion(*AssertionFramework, *Generator->Scope, type, expected.Expr, actual, value);
    if (a.Err) return a.Err;
    statements.insert(statements.end(), expected.Statements.begin(), expected.Statements.end());
    statements.push_back(MakeNode<ExpressionStmt>(a.Call));
  }
  // The blank line is added just when an assertion follows it.
  if (!statements.empty()) {
    append(EmptyLineStatement());
    append(statements);
  }
  return nullptr;
}

// Builds the receiver as it should be after the call and compares it with the real one. A result
// without a receiver, as for a static function, gives no assertion and no error.
Error TestGeneratorJUnit::receiverAssertion(const model::AnalyzeTest& analyzed, const model::ProjectTest& test,
                                            const std::string& receiverName) {
  if (!test.Result || !test.Result->Data.Receiver) return nullptr;
  const auto& function = Generator->SymbolFunction;
  // Takes the state before the call as well as the one after it, unlike receiverInitialization,
  // which has just the former.
  ast::ReceiverLeavingFields left =
      ast::LeavingTheConstructorsValues(*Generator->Scope, *function, test.Result->Data.Receiver, test.Data.Receiver);
  if (left.err) return left.err;
  ast::LeavingAlone leaving{*Generator, std::move(left.leftAlone), std::move(left.changed)};
  auto after = m::As<m::ExpressionUnary>(left.receiver);
  // The state after the call must have the form `&{...}`. Anything else does not fit a function
  // with a receiver and is reported as malformed data.
  if (!function->Receiver || !after || after->Operator != "&") {
    return NewInternalError(ErrMalformedData, reflect::Any(analyzed.Test));
  }
  m::Ref<m::Type> type = typeOfFunction(function->Receiver->Type);
  std::string comment;
  const auto& comments = test.Result->Data.Comments;
  if (auto it = comments.find(test.Result->Data.Receiver.raw()); it != comments.end()) comment = it->second;
  // A receiver `box` is compared with `boxExpected`, or with a variant of that name if a parameter
  // has taken it.
  std::string expectedName = Generator->UniqueName(receiverName + "Expected");
  StatementsResult declared = Generator->VariableDeclarationWithAssignment(type, expectedName, after, comment);
  if (declared.Err) return declared.Err;
  AssertionResult a =
      assertion(*AssertionFramework, *Generator->Scope, type, nameExpr(expectedName), nameExpr(receiverName), after);
  if (a.Err) return a.Err;
  // Nothing is appended until both the declaration and the assertion have been made, so an error
  // adds no statements.
  append(EmptyLineStatement());
  append(declared.Statements);
  append({EmptyLineStatement(), MakeNode<ExpressionStmt>(a.Call)});
  return nullptr;
}

// Compares each argument with its state after the call, since a method may change the objects it
// is given. The names must be the ones under which writeTest declared the arguments.
Error TestGeneratorJUnit::argumentAssertions(const model::ProjectTest& test, const std::vector<std::string>& parameterNames,
                                            bool enumCompanion) {
  if (!test.Result || !test.Result->Data.Arguments) return nullptr;
  const auto& after = *test.Result->Data.Arguments;
  const auto& parameters = listOf(Generator->SymbolFunction->Parameters);
  // The values of used globals come first: the parameters' are the last ones.
  if (after.size() < parameters.size() || parameterNames.size() != parameters.size()) {
    return NewInternalError(ErrMalformedData, reflect::Any(test.Symbol));
  }
  // With five values and two parameters the offset is 3: the values at 3 and 4 belong to the
  // parameters, those at 0 to 2 to globals. The check above keeps this subtraction from wrapping
  // around.
  const std::size_t offset = after.size() - parameters.size();
  const auto& comments = test.Result->Data.Comments;
  std::vector<Ref<Statement>> statements;
  // For an enum companion method the first argument was made the receiver, so it has no variable
  // of its own to compare.
  for (std::size_t i = enumCompanion ? 1 : 0; i < parameters.size(); ++i) {
    const auto& value = after[offset + i];
    const auto& parameter = parameters[i];
    // The enclosing instance is the receiver's, which its own assertion checks.
    if (!value || !parameter || parameter->Name == "@@outer") continue;
    m::Ref<m::Type> type = typeOfFunction(parameter->Type);
    // Declared as the argument is: a variadic parameter's array.
    if (auto variadic = m::As<m::TypeVariadicParameter>(type)) type = variadic->Type;
    std::string comment;
    // The comment belongs to the value after the call, so it is looked up in the result's comments
    // and not in those of the input.
    if (auto it = comments.find(value.raw()); it != comments.end()) comment = it->second;
    std::string expectedName = Generator->UniqueName(parameterNames[i] + "Expected");
    StatementsResult declared = Generator->VariableDeclarationWithAssignment(type, expectedName, value, comment);
    if (declared.Err) return declared.Err;
    AssertionResult a =
        assertion(*AssertionFramework, *Generator->Scope, type, nameExpr(expectedName), nameExpr(parameterNames[i]), value);
    if (a.Err) return a.Err;
    statements.push_back(EmptyLineStatement());
    statements.insert(statements.end(), declared.Statements.begin(), declared.Statements.end());
    statements.push_back(EmptyLineStatement());
    statements.push_back(MakeNode<ExpressionStmt>(a.Call));
  }
  // Appended in one go at the end, so an error on a later argument leaves none of these statements
  // in the body.
  append(statements);
  return nullptr;
}

}  // namespace kelvatrix::language::java::unittest
