/*
 * Writes the Java program that runs a partial test once and prints what the function returned.
 * `generatePartialTest` prepares the scope, checks the test and lets a `DriverBuilder` put
 * together the source. The builder fills one `main` method in running order: globals, receiver,
 * arguments, then the call, wrapped in printing code if there is a result. Generator, file and
 * scope are shared by these steps, so names must be reserved and the current function set before
 * values are written.
 */
#include "language/java/partialtest/driver.h"

#include "language/java/ast/constructor_values_left_alone.h"
#include "language/java/ast/java_file.h"
#include "language/java/ast/naming.h"
#include "language/java/partialtest/java_builders.h"
#include "language/java/partialtest/serializer.h"
#include "language/java/unittest/mock_generator_mockito.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::partialtest {

namespace {

namespace m = model::ast;
using namespace build;

// Gives an absent list as an empty one. The result is a copy, so changes to it do not reach the
// node.
template <class T>
std::vector<T> listOf(const std::optional<std::vector<T>>& list) {
  return list.value_or(std::vector<T>{});
}

void append(const Ref<jast::MethodDeclaration>& method, const Statements& statements) {
  auto& body = method->Body->Statements;
  // The statement list is optional and must exist before anything can be inserted.
  if (!body) body.emplace();
  body->insert(body->end(), statements.begin(), statements.end());
}

// `new GsonBuilder().registerTypeAdapter(type, new Serializer())....create()` in `gson`:
// nulls are written, and NaN and the infinities as Gson's bare tokens rather than an
// IllegalArgumentException that would pass for the function's own.
Ref<jast::Statement> gsonFor(const std::string& gson, Ref<jast::Expression> type) {
  Ref<jast::Expression> builder =
      Call(New(ClassType("GsonBuilder")), "registerTypeAdapter", {std::move(type), New(ClassType("Serializer"))});
  // `create` has to come last: the calls before it configure the builder, and it returns the
  // finished `Gson`.
  builder = Call(Call(Call(builder, "serializeNulls"), "serializeSpecialFloatingPointValues"), "create");
  return Stmt(Declare(ClassType("Gson"), gson, builder));
}

// The call of the function under test, by its kind.
Ref<jast::Expression> callOf(jast::Generator& generator, const m::Function& function, const std::string& receiverName,
                             const jast::List<Ref<jast::Type>>& typeArguments, const Expressions& arguments) {
  // The form depends on the receiver's name first: with one it is a method call on that variable,
  // otherwise a `new` expression for a constructor, or a call through the scope that the generator
  // finds for the name.
  const std::string plainName = jast::StripOverloadMark(function.Name);
  if (!receiverName.empty()) {
    return jast::MakeNode<jast::MethodCallExpr>(Name(receiverName), typeArguments, Id(m::FunctionName(plainName)),
                                                arguments);
  }
  if (function.IsConstructor()) {
    // The class's type parameters come first in the constructor's: they are the class
    // type's arguments, as written in "new C<T>(...)".
    auto type = ClassType(jast::ConvertPackagePathToJavaPackagePath(m::SymbolDeclaringType(plainName)));
    type->TypeArguments = typeArguments;
    return New(type, arguments);
  }
  jast::SymbolScopeAndName target = generator.JavaSymbolPackageAndName(plainName);
  return jast::MakeNode<jast::MethodCallExpr>(target.Scope, typeArguments, target.Name, arguments);
}

// The generator's state, the names and the unit of one driver.
struct DriverBuilder {
  const model::AnalyzeTest& test;
  m::Scope& scope;
  jast::JavaFile file;
  std::unique_ptr<unittest::MockGeneratorMockito> mocks = unittest::NewMockGeneratorMockito();
  // Declared after `file` and `mocks` because it holds pointers to both: members are destroyed in
  // reverse order, so the generator goes first.
  std::unique_ptr<jast::Generator> generator;

  DriverBuilder(const model::Workspace& workspace, m::Scope& scope, const model::AnalyzeTest& test)
      : test(test), scope(scope) {
    file.CompilationUnit = jast::MakeNode<jast::CompilationUnit>();
    generator = jast::NewGenerator(&workspace, &file, &scope, mocks.get());
  }

  std::pair<std::string, Error> build();
  Error receiver(const Ref<jast::MethodDeclaration>& main, std::string& receiverName);
  std::pair<jast::List<Ref<jast::Type>>, Error> typeArguments();
};

// Converts the explicit type arguments of the call. A function without type parameters gives no
// list at all, and fewer arguments than parameters is an error.
std::pair<jast::List<Ref<jast::Type>>, Error> DriverBuilder::typeArguments() {
  using R = std::pair<jast::List<Ref<jast::Type>>, Error>;
  const auto& function = *test.Symbol->Function;
  std::size_t n = listOf(function.TypeParameters).size();
  if (n == 0) return R{std::nullopt, nullptr};
  auto given = listOf(test.Test->Data.TypeArguments);
  if (given.size() < n) return R{std::nullopt, NewInternalError(ErrIncorrectAmountOfTypeParameters, reflect::Any(test.Test))};
  jast::List<Ref<jast::Type>> out{std::in_place};
  // Takes the last `n` of the given arguments: with three given and two type parameters, those at
  // index 1 and 2.
  for (std::size_t i = given.size() - n; i < given.size(); ++i) {
    auto [java, err] = generator->ConvertTypeToJavaType(given[i]);
    if (err) return R{std::nullopt, err};
    out->push_back(java);
  }
  return R{std::move(out), nullptr};
}

// Declares the receiver's variable in `main` and returns its name through `receiverName`. For a
// function without a receiver the name stays empty, which makes `callOf` choose one of its other
// forms.
Error DriverBuilder::receiver(const Ref<jast::MethodDeclaration>& main, std::string& receiverName) {
  const auto& function = *test.Symbol->Function;
  if (!function.Receiver) return nullptr;
  const auto& value = test.Test->Data.Receiver;
  if (!value) return NewInternalError(ErrMalformedData, reflect::Any(test.Test));
  const m::Ref<m::Type>& type = function.Receiver->Type;
  auto [isInterface, err] = m::IsInterface(scope, type);
  if (err) return err;
  // An interface cannot be instantiated, so the receiver must have a concrete type.
  if (isInterface) return NewInternalError(ErrUnexpectedInterface, type);
  std::string comment;
  // Comments are keyed by the address of the value's node, so the lookup needs the original
  // `value` and not the changed `left.receiver`.
  if (auto it = test.Test->Data.Comments.find(value.raw()); it != test.Test->Data.Comments.end()) comment = it->second;
  // Built through its constructor, which gives some fields their values.
  jast::ReceiverLeavingFields left = jast::LeavingTheConstructorsValues(scope, function, value);
  if (left.err) return left.err;
  // Not read again, but it must be constructed before the initialisation below and stay alive
  // throughout it, as it carries the fields to leave alone.
  jast::LeavingAlone leaving{*generator, std::move(left.leftAlone)};
  jast::InitializedVariable initialized = jast::InitializeVariableOfType(*generator, type, left.receiver, comment);
  if (initialized.Err) return initialized.Err;
  append(main, initialized.Statements);
  receiverName = initialized.Name;
  return nullptr;
}

std::pair<std::string, Error> DriverBuilder::build() {
  using R = std::pair<std::string, Error>;
  const auto& function = test.Symbol->Function;
  // Reserved before the parameters, so a parameter also called `args` gets another name and does
  // not clash with that of `main`.
  const std::string argsName = generator->UniqueName("args");
  std::vector<std::string> parameterNames;
  for (const auto& p : listOf(function->Parameters)) {
    // The model's identifier for the outer instance is replaced by a readable name; other
    // parameters keep theirs as far as it is free.
    parameterNames.push_back(generator->UniqueName(p && p->Name == jast::OuterIdentifier ? "outerClass" : p->Name));
  }

  const std::string& package = test.File ? test.File->Package : std::string();
  if (!package.empty()) file.SetPackage(jast::ConvertPackagePathToJavaPackagePath(package));
  auto driver = jast::MakeNode<jast::ClassOrInterfaceDeclaration>();
  driver->Modifiers = Modifiers({jast::ModifierKeywordPublic});
  driver->Name = Id(std::string(PartialTestClassName));
  file.AddType(driver);
  file.SetCurrentClass(driver);

  scope.Push();
  scope.Call(function, {});

  auto main = generator->MainMethod(argsName);
  // The call stands directly in `main`, and Java rejects a checked exception that is neither
  // caught nor declared, so `main` declares those of the function.
  for (const auto& thrown : listOf(function->Throws)) {
    if (!thrown) continue;
    if (!main->ThrownExceptions) main->ThrownExceptions.emplace();
    main->ThrownExceptions->push_back(ClassType(jast::ConvertPackagePathToJavaPackagePath(thrown->TypeName())));
  }
  file.AddMembers(jast::InsertionModeAppend, {main});
  // Has to precede the globals, which are added to whatever the generator holds as its current
  // function.
  generator->CurrentFunction = main;
  generator->SymbolFunction = function;

  if (test.Test->Data.Globals) {
    if (Error err = jast::AddGlobalDeclarationsToCurrentFunction(*generator, *test.Test->Data.Globals)) return R{"", err};
  }
  std::string receiverName;
  if (Error err = receiver(main, receiverName)) return R{"", err};

  auto arguments = listOf(test.Test->Data.Arguments);
  // Arguments are matched to parameters by position, so the counts must agree before any of them
  // is written.
  if (arguments.size() != listOf(function->Parameters).size()) {
    return R{"", NewInternalError(ErrMalformedData, reflect::Any(test.Test))};
  }
  jast::InitializedParameters parameters = jast::InitializeParameters(
      *generator, listOf(function->Parameters), parameterNames, arguments, false, test.Test->Data.Comments);
  if (parameters.Err) return R{"", parameters.Err};
  // Follows the receiver's statements, so at run time the receiver is built before the arguments.
  append(main, parameters.Statements);

  auto [explicitTypes, typeErr] = typeArguments();
  if (typeErr) return R{"", typeErr};
  Ref<jast::Expression> call = callOf(*generator, *function, receiverName, explicitTypes, parameters.Params);

  const auto results = listOf(function->Returns);
  // A Java method returns at most one value. Without a result the call becomes a plain statement
  // and the driver prints nothing for it.
  if (results.size() > 1) return R{"", NewInternalError(ErrUnsupportedNode, reflect::Any(function->Returns))};
  if (results.size() == 1) {
    if (Error err = generatePrintResult(*generator, scope, main, results[0], parameters.OuterClassVariableName,
                                        parameters.OuterClassStatements, call)) {
      return R{"", err};
    }
  } else {
    append(main, {Stmt(call)});
  }

  // Waits until the printing code is in place, because that adds imports of its own.
  file.SortImports();
  jast::FormatResult printed = jast::Format(file.CompilationUnit);
  if (printed.Err) return R{"", printed.Err};
  // The call's level goes; the driver's level and the call entry stay for reading the
  // result back.
  scope.Pop();
  return R{std::move(printed.Text), nullptr};
}

}  // namespace

// Each form places `call` in the program exactly once, since a second evaluation could repeat side
// effects or give another value.
Error generatePrintResult(jast::Generator& generator, m::Scope& scope, const Ref<jast::MethodDeclaration>& main,
                          const m::Ref<m::Variable>& result, const std::string& outerClassVariableName,
                          const Statements& outerClassStatements, const Ref<jast::Expression>& call) {
  for (const char* package : {"com.google.gson", "com.google.gson.reflect", "java.lang.reflect"}) {
    generator.FileHandler->AddImport(package, false, true);
  }
  // The form is chosen by the type behind aliases and pointers, while the Java type is converted
  // from the declared one.
  auto [resolved, err] = m::resolve(scope, result->Type, m::kAliasesPointersAndVariadic);
  if (err) return err;
  auto [javaType, convErr] = generator.ConvertTypeToJavaType(result->Type);
  if (convErr) return convErr;

  // Names of the driver's own that a parameter may have taken already.
  const std::string gson = generator.UniqueName("gson");
  auto toJson = [&](Expressions arguments) { return Println(Call(Name(gson), "toJson", std::move(arguments))); };

  if (m::As<m::TypeGenericInstance>(resolved)) {
    auto token = jast::MakeNode<jast::ClassOrInterfaceDeclaration>();
    token->Name = Id("MyTypeToken");
    // Erasure removes type arguments from a run-time class, but a superclass keeps them: a class
    // extending `TypeToken<List<String>>` can still report `List<String>` through `getType`.
    token->ExtendedTypes = std::vector<Ref<jast::ClassOrInterfaceType>>{ClassType("TypeToken", {javaType})};
    generator.FileHandler->AddType(token);
    const std::string variableType = generator.UniqueName("variableType");
    append(main, {Stmt(Declare(ClassType("Type"), variableType, Call(New(ClassType("MyTypeToken")), "getType")))});
    generateSerializer(generator);
    // The type goes to both the adapter's registration and `toJson`, so that the lookup for the
    // value finds the registered serializer.
    append(main, {gsonFor(gson, Name(variableType)), toJson({call, Name(variableType)})});
    return nullptr;
  }
  if (m::As<m::TypePrimitive>(resolved)) {
    auto primitive = jast::As<jast::PrimitiveType>(javaType);
    // A primitive of the model need not be one in Java; without a Java primitive there is no
    // `TYPE` to name, and the driver fails.
    if (!primitive) return NewInternalError(ErrNotATypePrimitive, std::string(jast::NodeKindName(javaType->KindOf())));
    generateSerializer(generator);
    // For an int this names `Integer.TYPE`, the class object of `int` itself. The value cannot be
    // null, so the call goes straight into `toJson`.
    append(main, {gsonFor(gson, Field(Name(primitive->Type.value), "TYPE")), toJson({call})});
    return nullptr;
  }
  // The value is read three times below, by the null test, by `getClass` and by `toJson`, so it is
  // stored first.
  const std::string resultName = generator.UniqueName("result");
  jast::StatementsResult declared =
      generator.VariableDeclarationWithInitializer(result->Type, resultName, outerClassVariableName, call, outerClassStatements);
  if (declared.Err) return declared.Err;
  append(main, declared.Statements);
  generateSerializer(generator);
  // `getClass` on null would throw a NullPointerException that looks like the function's own, so
  // null is printed as `JsonNull.INSTANCE`, which gives the text "null".
  append(main, {If(Binary(Name(resultName), "==", Null()), Block({Println(Field(Name("JsonNull"), "INSTANCE"))}),
                   Block({gsonFor(gson, Call(Name(resultName), "getClass")), toJson({Name(resultName)})}))});
  return nullptr;
}

PartialTestDriver generatePartialTest(const model::Workspace& workspace, m::Scope& scope,
                                      const model::AnalyzeTest& test) {
  if (Error err = test.Prepare(scope)) return {nullptr, "", {}, err};
  PartialTestDriver out;
  // Set before the checks that can fail, so that a caller can undo the preparation after an error
  // too. The test is captured by value and may go out of scope, but the scope is captured by
  // reference and must still exist when this runs.
  out.ScopeExit = [&scope, test]() { return test.PrepareExit(scope); };
  if (Error err = test.Test->VerifyPartial(scope, test.Symbol.get())) {
    out.Err = err;
    return out;
  }
  DriverBuilder builder(workspace, scope, test);
  auto [source, err] = builder.build();
  // Collected before the error is looked at, so a failed driver still reports what the generator
  // met on the way.
  out.Problems = builder.generator->ReturnAndClearProblems();
  if (err) {
    out.Err = err;
    return out;
  }
  out.Source = std::move(source);
  return out;
}

}  // namespace kelvatrix::language::java::partialtest
