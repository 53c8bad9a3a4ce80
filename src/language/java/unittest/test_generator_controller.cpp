#include "language/java/unittest/test_generator_controller.h"

#include <re2/re2.h>

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/generator_string_escape.h"
#include "language/java/springboot/model_attribute_calls.h"
#include "language/java/unittest/node_builders.h"
#include "language/java/unittest/spring_tables.h"
#include "language/test_file.h"
#include "model/ast/annotation.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::unittest {

namespace {

namespace m = model::ast;
using namespace ast;

/// The builder's name, and whether it needs the HTTP method as first argument.
std::pair<std::string, bool> builderOf(m::RequestMethod method) {
  switch (method) {
    case m::RequestMethod::RequestMethodGet: return {"get", false};
    case m::RequestMethod::RequestMethodHead: return {"head", false};
    case m::RequestMethod::RequestMethodPost: return {"post", false};
    case m::RequestMethod::RequestMethodPut: return {"put", false};
    case m::RequestMethod::RequestMethodPatch: return {"patch", false};
    case m::RequestMethod::RequestMethodDelete: return {"delete", false};
    case m::RequestMethod::RequestMethodOptions: return {"options", false};
    case m::RequestMethod::RequestMethodTrace: return {"request", true};
  }
  return {"", false};
}

/// Whether the mapping gives a request builder: one HTTP method of the table and a path.
bool hasRequestBuilder(const m::Function& f) {
  auto mapping = findAnnotationRequestHandler(f);
  if (!mapping || !mapping->Methods || mapping->Methods->size() != 1) return false;
  if (builderOf((*mapping->Methods)[0]).first.empty()) return false;
  // Without a path there is nothing to request.
  return mapping->Paths && !mapping->Paths->empty();
}

/// Whether a call on a mocked field of the receiver returns null on the test's path.
bool StubsANull(const model::ProjectTest& test) {
  auto receiver = m::As<m::ExpressionUnary>(test.Data.Receiver);
  auto object = receiver ? m::As<m::LiteralComposite>(receiver->X) : nullptr;
  if (!object || !object->Values) return false;
  for (const auto& value : *object->Values) {
    auto field = m::As<m::ExpressionFieldValue>(value);
    auto mock = field ? m::As<m::Mock>(field->Value) : nullptr;
    if (!mock || !mock->Calls) continue;
    for (const auto& call : *mock->Calls) {
      if (!call || !call->ReturnArguments) continue;
      for (const auto& returned : *call->ReturnArguments) {
        if (returned && m::IsA<m::Nil>(*returned)) return true;
      }
    }
  }
  return false;
}

}  // namespace

std::string normalizeRequestURIPath(const std::string& path) {
  std::string out = path;
  RE2::GlobalReplace(&out, regexURIRe(), "{\\1}");
  return out;
}

std::vector<std::string> collectPathVariablesFromPath(const std::string& path) {
  std::vector<std::string> out;
  re2::StringPiece input(path);
  std::string name;
  while (RE2::FindAndConsume(&input, regexURIRe(), &name)) out.push_back(name);
  return out;
}

NewSpringBootGeneratorResult NewTestGeneratorSpringBootController(const model::Workspace* workspace,
                                                                  const std::string& testFramework,
                                                                  ast::TestFileHandler* file, m::Scope* scope,
                                                                  std::unique_ptr<ast::MockGenerator> mockGenerator,
                                                                  const SpringBootSetup& setup) {
  auto junit = NewTestGeneratorJUnit(workspace, testFramework, file, scope, std::move(mockGenerator));
  if (junit.Err) return {nullptr, junit.Err};
  auto writer = std::make_unique<TestGeneratorSpringBootController>(std::move(junit.Generator), file);
  writer->springCommons.Setup = setup;
  return {std::move(writer), nullptr};
}

// A handler that fails on the null a mock's stub returned fails on the test's own
// choice: it would throw, and the test would assert nothing.
Error TestGeneratorSpringBootController::failsOnlyOnANullStub(const model::AnalyzeTest& test) {
  std::vector<std::string> thrown;
  auto [expected, err] = TestGeneratorJUnit->expectedException(*test.Test, thrown);
  if (err || expected != "java.lang.NullPointerException" || !StubsANull(*test.Test)) return nullptr;
  return leftOutTestProblem(NewInternalError(
      ErrUnsupportedType,
      reflect::Any(std::string("the handler dereferences the null a mocked call returned, and a test of it would "
                               "assert nothing"))));
}

// The analysed path of a handler starts in the controller's model attribute methods,
// as a request's does: a direct call, which skips them, would expect what only the
// request gives.
Error TestGeneratorSpringBootController::skipsModelAttributeMethods(const model::AnalyzeTest& test) {
  const auto& f = *test.Symbol->Function;
  auto mapping = findAnnotationRequestHandler(f);
  if (!mapping || !mapping->Methods || mapping->Methods->empty()) return nullptr;
  auto& scope = *TestGeneratorJUnit->Generator->Scope;
  auto [type, err] = scope.GetType(testClassTypeFQN(test));
  auto cls = m::As<m::TypeStruct>(type);
  if (err || !cls || !springboot::HasModelAttributeMethods(scope, *cls)) return nullptr;
  return leftOutTestProblem(NewInternalError(
      ErrUnsupportedType, reflect::Any(std::string("a direct call of the handler skips the model attribute methods "
                                                   "that a request runs first"))));
}

ast::TestGenerator::AddTestResult TestGeneratorSpringBootController::AddTest(const model::AnalyzeTest& test) {
  std::vector<Error> problems;
  std::pair<Ref<MethodDeclaration>, Error> written;
  if (test.Symbol->Function->Modifier.IsConstructor()) {
    if (Error unwritable = TestGeneratorJUnit->UnwritableTest(test)) return {{unwritable}, nullptr};
    written = TestGeneratorJUnit->generateUnitTestAddTestInternal(test, "");
    // A constructor whose plain test fails is left out, with the reason as a warning.
    if (written.second) return {{leftOutTestProblem(written.second)}, nullptr};
  } else if (Error leftOut = realCollaboratorLeftOut(*TestGeneratorJUnit->Generator->Scope, test)) {
    return {{leftOut}, nullptr};
  } else if (springCommons.Setup.WebMvcSlice && springCommons.canGenerateSpringBootTestForComponent("WebMvcTest")) {
    written = generateSpringBootControllerTest(test, problems);
    if (!written.first && !written.second) return {problems, nullptr};
  } else if ((!springCommons.Setup.WebMvcSlice && springCommons.addMockitoRunnerIfNoTestContext()) ||
             springCommons.canGenerateMockitoTest()) {
    // The handler's unit test leaves out what its request test would.
    if (hasRequestBuilder(*test.Symbol->Function)) {
      if (Error leftOut = failsOnlyOnANullStub(test)) return {{leftOut}, nullptr};
    }
    if (Error leftOut = skipsModelAttributeMethods(test)) return {{leftOut}, nullptr};
    written = springCommons.generateMockitoTest(*TestGeneratorJUnit, test);
  } else {
    if (Error leftOut = skipsModelAttributeMethods(test)) return {{leftOut}, nullptr};
    written = TestGeneratorJUnit->generateUnitTestAddTestInternal(test, "");
  }
  if (written.second) return {problems, written.second};
  springCommons.TestFileHandler->AddTestMethod(written.first);
  return {problems, nullptr};
}

std::pair<Ref<MethodDeclaration>, Error> TestGeneratorSpringBootController::generateSpringBootControllerTest(
    const model::AnalyzeTest& test, std::vector<Error>& problems) {
  auto* file = springCommons.TestFileHandler;
  const std::string controllerPath = testClassTypeFQN(test);
  const std::string controllerName = classNameOfPath(controllerPath);
  springCommons.addTestClassAnnotationIfNotExists(classAnnotation("WebMvcTest", controllerName),
                                                  springCommons.Setup.WebMvcTestImport());
  file->AddImport("org.springframework.test.web.servlet.MockMvc", false, false);
  file->AddImport("org.springframework.beans.factory.annotation.Autowired", false, false);
  auto mockMvc = springCommons.addMemberIfNotExists("mockMvc", "MockMvc", {"Autowired"});
  auto& g = *TestGeneratorJUnit->Generator;
  if (Error err = springCommons.autowireDependingComponentsIfNotExist(*g.Scope, controllerPath)) return {nullptr, err};

  if (!hasRequestBuilder(*test.Symbol->Function)) {
    if (Error leftOut = skipsModelAttributeMethods(test)) {
      problems.push_back(leftOut);
      return {nullptr, nullptr};
    }
    auto controller = springCommons.addMemberIfNotExists(ConvertNameFromCamelToLowerCamel(controllerName), controllerName,
                                                         {"Autowired"});
    return springCommons.generateOnManagedReceiver(*TestGeneratorJUnit, test, controller->Name->Identifier);
  }

  if (Error leftOut = failsOnlyOnANullStub(test)) {
    problems.push_back(leftOut);
    return {nullptr, nullptr};
  }

  // The imports of a test that is left out go with it.
  const std::size_t imports = file->ImportCount();
  if (Error err = g.PrepareTest(test)) problems.push_back(err);
  g.ResetForTestCase();
  requestRefusal = nullptr;
  // Values are written as the handler sees them: visibility is judged from it.
  g.SymbolFunction = test.Symbol->Function;
  m::StackEntry entry;
  entry.Function = test.Symbol->Function;
  g.Scope->Stack.push_back(entry);
  auto [method, shellErr] = springCommons.createTestMethod(test);
  Ref<Expression> chain;
  RequestBody body;
  std::vector<Ref<Statement>> stubs, verifications, thrownStatements;
  int status = SpringBootControllerStatusCodeOk;
  if (!shellErr) {
    g.CurrentFunction = method;
    std::tie(stubs, shellErr) = springCommons.stubMockedDependencies(*TestGeneratorJUnit, *test.Test);
  }
  if (!shellErr) {
    chain = requestMethodToFunctionCall(test);
    body = requestBodyAssertionCallIfNeeded(test, chain);
    chain = body.Chain;
    status = body.Status;
    if (status == SpringBootControllerStatusCodeOk) {
      std::tie(chain, status) = requestParametersAssertionCallIfNeeded(test, chain, controllerPath);
    }
    auto perform = MakeNode<FieldAccessExpr>();
    perform->Scope = MakeNode<ThisExpr>();
    perform->Name = MakeNode<SimpleName>(mockMvc->Name->Identifier);
    chain = callOf(perform, "perform", {chain});
    std::vector<std::string> thrown;
    std::string expected;
    std::tie(expected, shellErr) = TestGeneratorJUnit->expectedException(*test.Test, thrown);
    // A request that Spring refuses before the handler (a missing required body)
    // answers its status: the handler's exception on that path is never thrown.
    if (!shellErr && !expected.empty() && status == SpringBootControllerStatusCodeOk) {
      thrownStatements = expectedHandlerException(chain, expected);
      TestGeneratorJUnit->MockGenerator->PopVerifyStatements();
    }
  }
  if (!shellErr && thrownStatements.empty()) {
    if (status != SpringBootControllerStatusCodeOk) {
      chain = statusAssertionCall(chain, status);
    } else if (rendersView(*test.Symbol->Function)) {
      // The rendered page is the template's, which the analysis never saw: the view
      // and the model are what the handler decided.
      chain = statusAndViewAssertionCalls(test, chain);
      chain = knownModelAttributeAssertionCalls(test, chain);
    } else {
      // A handler that writes its result has no model to expect: only its body.
      chain = statusAssertionCall(chain, status);
      chain = responseBodyAssertionCall(test, chain);
    }
    verifications = TestGeneratorJUnit->MockGenerator->PopVerifyStatements();
    // The handler was not called, nor its collaborators.
    if (status != SpringBootControllerStatusCodeOk) verifications.clear();
  }
  g.Scope->Stack.pop_back();
  if (Error exitErr = g.ExitTest(test)) problems.push_back(shellErr ? NewCompoundErrorIfNecessary(exitErr, shellErr) : exitErr);
  if (shellErr) return {nullptr, shellErr};
  // A request that cannot give the handler the path's values would expect what
  // other values give.
  if (requestRefusal) {
    problems.push_back(leftOutTestProblem(requestRefusal));
    requestRefusal = nullptr;
    file->DropImportsFrom(imports);
    return {nullptr, nullptr};
  }
  auto& statements = method->Body->Statements;
  if (!statements) statements.emplace();
  statements->insert(statements->end(), stubs.begin(), stubs.end());
  statements->insert(statements->end(), body.Statements.begin(), body.Statements.end());
  if (!thrownStatements.empty()) {
    statements->insert(statements->end(), thrownStatements.begin(), thrownStatements.end());
  } else {
    statements->push_back(MakeNode<ExpressionStmt>(chain));
  }
  if (!verifications.empty()) {
    statements->push_back(EmptyLineStatement());
    statements->insert(statements->end(), verifications.begin(), verifications.end());
  }
  method->ThrownExceptions = std::vector<Ref<ReferenceType>>{classType("Exception")};
  return {method, nullptr};
}

std::vector<Ref<Statement>> TestGeneratorSpringBootController::expectedHandlerException(const Ref<Expression>& perform,
                                                                                     const std::string& exception) {
  auto* file = springCommons.TestFileHandler;
  const bool junit4 = TestGeneratorJUnit->TestFramework->Type() == model::TestFrameworkTypeJUnit4;
  if (!isWhitelistedException(*TestGeneratorJUnit->commons, exception)) {
    // As for a plain test: the expectation stays a comment and the request fails.
    return TestGeneratorJUnit->TestFramework->MethodCallWithException(perform, "jakarta.servlet.ServletException");
  }
  // MockMvc hands an exception that no handler of the application resolves on as the
  // cause of a ServletException.
  file->AddImport("jakarta.servlet.ServletException", false, false);
  file->AddImport(junit4 ? "org.junit.Assert" : "org.junit.jupiter.api.Assertions", true, true);
  auto body = MakeNode<BlockStmt>();
  body->Statements = std::vector<Ref<Statement>>{MakeNode<ExpressionStmt>(perform)};
  auto lambda = MakeNode<LambdaExpr>();
  lambda->Body = body;
  lambda->IsEnclosingParameters = true;
  auto& g = *TestGeneratorJUnit->Generator;
  std::string name = g.UniqueName("thrown");
  auto assertThrows = callOf(nullptr, "assertThrows", {MakeNode<ClassExpr>(classType("ServletException")), lambda});
  auto cause = callOf(MakeNode<NameExpr>(MakeNode<SimpleName>(name)), "getCause", {});
  Ref<Expression> check;
  if (junit4) {
    auto instance = MakeNode<InstanceOfExpr>();
    instance->Expression = cause;
    instance->Type = classType(exception);
    check = callOf(nullptr, "assertTrue", {instance});
  } else {
    check = callOf(nullptr, "assertInstanceOf", {MakeNode<ClassExpr>(classType(exception)), cause});
  }
  auto declaration = MakeNode<VariableDeclarationExpr>();
  declaration->Variables = std::vector<Ref<VariableDeclarator>>{
      MakeNode<VariableDeclarator>(classType("ServletException"), MakeNode<SimpleName>(name), assertThrows)};
  return {MakeNode<ExpressionStmt>(declaration), MakeNode<ExpressionStmt>(check)};
}

Ref<Expression> TestGeneratorSpringBootController::requestMethodToFunctionCall(const model::AnalyzeTest& test) {
  auto mapping = findAnnotationRequestHandler(*test.Symbol->Function);
  auto [name, withMethod] = builderOf((*mapping->Methods)[0]);
  auto* file = springCommons.TestFileHandler;
  std::vector<Ref<Expression>> arguments;
  if (withMethod) {
    file->AddImport("org.springframework.http.HttpMethod", false, false);
    auto trace = MakeNode<FieldAccessExpr>();
    trace->Scope = MakeNode<NameExpr>(MakeNode<SimpleName>("HttpMethod"));
    trace->Name = MakeNode<SimpleName>("TRACE");
    arguments.push_back(trace);
  }
  const std::string& path = (*mapping->Paths)[0];
  arguments.push_back(stringLiteral(normalizeRequestURIPath(path)));
  for (const auto& value : handlePathVariables(test, path)) arguments.push_back(value);
  file->AddImport("org.springframework.test.web.servlet.request.MockMvcRequestBuilders." + name, true, false);
  return callOf(nullptr, name, arguments);
}

std::vector<Ref<Expression>> TestGeneratorSpringBootController::handlePathVariables(const model::AnalyzeTest& test,
                                                                                   const std::string& path) {
  auto& g = *TestGeneratorJUnit->Generator;
  const auto& f = *test.Symbol->Function;
  // The handler's path variable parameters by variable name: the index of each.
  std::map<std::string, std::size_t> handlerVariables;
  if (f.Parameters) {
    for (std::size_t i = 0; i < f.Parameters->size(); ++i) {
      const auto& p = (*f.Parameters)[i];
      auto [annotation, found] = m::ContainsAnnotation(p->Annotations, springBootPathVariableAnnotationFQNs());
      if (!found) continue;
      std::string name = literalMember(annotation, {"", "name", "value"});
      handlerVariables.emplace(name.empty() ? p->Name : name, i);
    }
  }
  const auto* arguments = test.Test && test.Test->Data.Arguments ? &*test.Test->Data.Arguments : nullptr;
  // Whether a model attribute method takes the variable: the analysis ran it without
  // one, which no request of this path lacks.
  auto modelAttributeTakes = [&](const std::string& name) {
    auto [type, err] = g.Scope->GetType(testClassTypeFQN(test));
    auto cls = m::As<m::TypeStruct>(type);
    if (err || !cls) {
      addProblem(err ? err : NewInternalError(ErrNotATypeStruct, type));
      return false;
    }
    for (const auto& method : cls->Methods(*g.Scope)) {
      if (!method->Parameters || !m::ContainsAnnotation(method->Annotations, springBootModelAttributeAnnotationFQNs()).second) {
        continue;
      }
      for (const auto& p : *method->Parameters) {
        auto [annotation, found] = m::ContainsAnnotation(p->Annotations, springBootPathVariableAnnotationFQNs());
        if (!found) continue;
        std::string variable = literalMember(annotation, {"", "name", "value"});
        if ((variable.empty() ? p->Name : variable) == name) return true;
      }
    }
    return false;
  };
  std::vector<Ref<Expression>> out;
  re2::StringPiece input(path);
  std::string name, pattern;
  while (RE2::FindAndConsume(&input, regexURIRe(), &name, &pattern)) {
    // A variable's pattern, when it has one, must match what the request sends, else
    // no handler answers.
    // The mapping holds the pattern as the source's string literal wrote it.
    std::string regex = pattern.empty() ? "" : pattern.substr(1);
    if (auto [unescaped, escapeErr] = ast::StringLiteralUnescape(regex); !escapeErr) regex = unescaped;
    auto matches = [&](const std::string& text) {
      if (pattern.empty()) return true;
      RE2 re(regex, RE2::Quiet);
      return re.ok() && RE2::FullMatch(text, re);
    };
    auto it = handlerVariables.find(name);
    if (it == handlerVariables.end()) {
      if (modelAttributeTakes(name)) {
        refuseRequest(test, "gives the path variable " + name + " that a model attribute method takes, which the analysis "
                            "ran without it");
      } else if (!matches("abc")) {
        refuseRequest(test, "has no value for the path variable " + name + " that its pattern accepts");
      }
      out.push_back(stringLiteral("abc"));
      continue;
    }
    const auto& p = (*f.Parameters)[it->second];
    m::Ref<m::Expression> argument = arguments && it->second < arguments->size() ? (*arguments)[it->second] : nullptr;
    GeneratedValue v = g.Literal(nullptr, p->Type, argument);
    if (v.Err) {
      addProblem(v.Err);
      refuseUnsentValue(test, p->Name, "its value cannot be written");
      out.push_back(stringLiteral("abc"));
      continue;
    }
    // The text of the segment: a request cannot carry an empty one, nor a separator of
    // segments or of matrix variables.
    ValueText text = springBootRequestParamValueAsString(p->Type, argument, g.Scope);
    if (text.Supported && text.Null) {
      refuseUnsentValue(test, p->Name, "a path segment cannot carry null");
    } else if (text.Supported &&
        (text.Text.empty() || text.Text == "." || text.Text == ".." || text.Text.find_first_of("/;") != std::string::npos)) {
      refuseUnsentValue(test, p->Name, "a path segment cannot carry the text \"" + text.Text + "\"");
    } else if (!pattern.empty() && (!text.Supported || text.Null || !matches(text.Text))) {
      refuseUnsentValue(test, p->Name, "the path variable's pattern " + regex + " does not match it");
    }
    out.push_back(v.Expr);
  }
  // A path variable parameter without its variable in the path (a map of them, say)
  // gets what the request has, not the path's value.
  const auto variables = collectPathVariablesFromPath(path);
  for (const auto& [variable, index] : handlerVariables) {
    const auto& p = (*f.Parameters)[index];
    if (std::find(variables.begin(), variables.end(), variable) == variables.end() && readsParameter(f, p->Name)) {
      refuseUnsentValue(test, p->Name, "the mapping's path has no variable " + variable);
    }
  }
  return out;
}

}  // namespace kelvatrix::language::java::unittest
