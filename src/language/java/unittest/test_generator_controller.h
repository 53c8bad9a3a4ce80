#pragma once
// `TestGeneratorSpringBootController`: MockMvc tests of Spring MVC handlers. The test
// class gets the WebMvcTest slice, a MockMvc field and mock beans of the controller's
// components; each test performs one request built from the handler's mapping and the
// test's arguments and expects the response the analysis observed.

#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "language/java/unittest/spring_boot_commons.h"
#include "language/java/unittest/test_generator_junit.h"
#include "language/java/unittest/test_generator_spring_boot.h"

namespace kelvatrix::language::java::unittest {

/// The expected status of a request.
inline constexpr int SpringBootControllerStatusCodeOk = 200;
inline constexpr int SpringBootControllerStatusCodeBadRequest = 400;

/// The text form of a value: its text, whether it is null, and whether it has one.
struct ValueText {
  std::string Text;
  bool Null = false;
  bool Supported = false;
};

/// The text of an analysed value as a request or a response carries it.
ValueText extractValueFromExpressionAsString(const model::ast::Ref<model::ast::Expression>& value);
/// The text that a request sends for a value of the type: null for a null the request
/// gives by leaving the parameter out; with `scope`, an enum's constant by its name.
/// Not supported where the request cannot carry the value: the text is then a sample
/// of the type (an enum's first constant).
ValueText springBootRequestParamValueAsString(const model::ast::Ref<model::ast::Type>& type,
                                              const model::ast::Ref<model::ast::Expression>& value,
                                              const model::ast::Scope* scope = nullptr);
/// A sample text of the type.
std::string springBootRequestParamDefaultValueAsString(const model::ast::Ref<model::ast::Type>& type);
/// Whether the handler's body names the parameter, but in the assumption that Spring
/// gives it a value; one without a body may read anything.
bool readsParameter(const model::ast::Function& handler, const std::string& name);
/// The mapping path with every template variable reduced to its name.
std::string normalizeRequestURIPath(const std::string& path);
/// The names of the template variables of a path, in order.
std::vector<std::string> collectPathVariablesFromPath(const std::string& path);

class TestGeneratorSpringBootController final : public ast::TestGenerator {
 public:
  TestGeneratorSpringBootController(std::unique_ptr<unittest::TestGeneratorJUnit> junit, ast::TestFileHandler* file)
      : TestGeneratorJUnit(std::move(junit)), springCommons(file, TestGeneratorJUnit->TestFramework.get()) {}

  AddTestResult AddTest(const model::AnalyzeTest& test) override;
  model::ast::location::Range CursorPosition(const ast::Ref<ast::MethodDeclaration>& method) override {
    return TestGeneratorJUnit->CursorPosition(method);
  }
  std::vector<Error> ReturnAndClearProblems() override { return TestGeneratorJUnit->ReturnAndClearProblems(); }

  std::unique_ptr<unittest::TestGeneratorJUnit> TestGeneratorJUnit;
  testGeneratorSpringBootCommons springCommons;

  // The request (test_generator_controller_request.cpp).
  struct RequestBody {
    ast::Ref<ast::Expression> Chain;
    std::vector<ast::Ref<ast::Statement>> Statements;
    int Status = SpringBootControllerStatusCodeOk;
  };
  RequestBody requestBodyAssertionCallIfNeeded(const model::AnalyzeTest& test, ast::Ref<ast::Expression> chain);
  std::pair<ast::Ref<ast::Expression>, int> requestParametersAssertionCallIfNeeded(const model::AnalyzeTest& test,
                                                                                  ast::Ref<ast::Expression> chain,
                                                                                  const std::string& controllerPath);
  /// The request builder of the mapping; none without one HTTP method and a path.
  ast::Ref<ast::Expression> requestMethodToFunctionCall(const model::AnalyzeTest& test);

  // The response (test_generator_controller_response.cpp).
  ast::Ref<ast::Expression> statusAssertionCall(ast::Ref<ast::Expression> chain, int status);
  /// Whether the handler answers with a view name: its page is rendered, not its result written.
  static bool rendersView(const model::ast::Function& handler);
  /// The status, and for a view its name, or its redirect or forward target.
  ast::Ref<ast::Expression> statusAndViewAssertionCalls(const model::AnalyzeTest& test, ast::Ref<ast::Expression> chain);
  /// The attributes a rendered view's handler put in its Model argument whose names
  /// and plain values (text, number, truth value) the path knows, each the last value
  /// put under its name; nothing when a call may have put others under any name.
  ast::Ref<ast::Expression> knownModelAttributeAssertionCalls(const model::AnalyzeTest& test, ast::Ref<ast::Expression> chain);
  ast::Ref<ast::Expression> responseBodyAssertionCall(const model::AnalyzeTest& test, ast::Ref<ast::Expression> chain);
  /// Whether the type is a plain data class or a Java bean; resolution errors become problems.
  bool isTypePOJO(const model::ast::Ref<model::ast::Type>& type);
  bool isTypeJavaBean(const model::ast::Ref<model::ast::Type>& type);
  /// The media type constant as an expression of its class, imported.
  ast::Ref<ast::Expression> mediaTypeExpression(const std::string& mediaType);

 private:
  std::pair<ast::Ref<ast::MethodDeclaration>, Error> generateSpringBootControllerTest(const model::AnalyzeTest& test,
                                                                                    std::vector<Error>& problems);
  /// The warning that leaves out the test of a handler failing with a
  /// NullPointerException on a null a stub returned; null for any other test.
  Error failsOnlyOnANullStub(const model::AnalyzeTest& test);
  /// The warning that leaves out a direct call of a request handler whose controller
  /// has model attribute methods; null otherwise.
  Error skipsModelAttributeMethods(const model::AnalyzeTest& test);
  /// A problem of a test that is still written.
  /// The statements that expect the handler to throw `exception` out of the request.
  std::vector<ast::Ref<ast::Statement>> expectedHandlerException(const ast::Ref<ast::Expression>& perform,
                                                                 const std::string& exception);
  void addProblem(const Error& err) { TestGeneratorJUnit->Generator->Problems.push_back(err); }
  std::vector<ast::Ref<ast::Expression>> handlePathVariables(const model::AnalyzeTest& test, const std::string& path);
  ast::Ref<ast::Expression> jsonAssertionCall(const model::AnalyzeTest& test, ast::Ref<ast::Expression> chain);
  ast::Ref<ast::Expression> jsonAssertionCallForFields(const model::AnalyzeTest& test, ast::Ref<ast::Expression> chain,
                                                       const std::vector<model::ast::Ref<model::ast::Variable>>& fields,
                                                       const std::string& prefix);
  void jsonPathValuesForPOJOFields(const std::vector<std::string>& path,
                                   std::map<std::string, ast::Ref<ast::Expression>>& values,
                                   const model::ast::Ref<model::ast::Expression>& value, int depth);
  struct StructAndPrefix {
    model::ast::Ref<model::ast::TypeStruct> Struct;
    std::string Prefix;
    Error Err;
  };
  StructAndPrefix resolveReturnTypeForJSONPath(const model::ast::Ref<model::ast::Type>& type, int depth);
  /// Why the request of the test being written cannot give the handler what the path
  /// did; null while it can. The test is then left out with it.
  Error requestRefusal;
  void refuseRequest(const model::AnalyzeTest& test, const std::string& why);
  void refuseUnsentValue(const model::AnalyzeTest& test, const std::string& parameter, const std::string& why);
  /// The text to send for a request parameter; `unsent` says why the request cannot
  /// carry the path's value, which refuses the test unless the handler never reads it
  /// (then the sample `text` goes, as any value would do).
  std::optional<std::string> sentText(const model::AnalyzeTest& test, const model::ast::Variable& parameter,
                                      const std::string& text, const std::string& unsent);
  ast::Ref<ast::Expression> addAssertionForParameter(const model::AnalyzeTest& test, ast::Ref<ast::Expression> chain,
                                                     const model::ast::Variable& parameter,
                                                     const model::ast::Ref<model::ast::Expression>& argument,
                                                     const std::set<std::string>& modelAttributeNames, Error& err);
  /// The statements that write the body parameter as JSON, and the variable holding it.
  std::pair<std::vector<ast::Ref<ast::Statement>>, std::string> setupStatementsForPOJORequestBody(
      const model::AnalyzeTest& test, std::size_t bodyParameter);
};

NewSpringBootGeneratorResult NewTestGeneratorSpringBootController(const model::Workspace* workspace,
                                                                  const std::string& testFramework,
                                                                  ast::TestFileHandler* file, model::ast::Scope* scope,
                                                                  std::unique_ptr<ast::MockGenerator> mockGenerator,
    const SpringBootSetup& setup = SpringBootSetup{});

}  // namespace kelvatrix::language::java::unittest
