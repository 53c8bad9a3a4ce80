/*
 * Builds the JUnit method around a generated test and the statements that call the function under
 * test. NewTestFramework picks the JUnit 4 or JUnit 5 class from the configuration, and both
 * classes take the plain method from a common base and add their annotation. An expected exception
 * is either enforced or left as a comment in the generated code, as isWhitelistedException
 * decides. The two halves depend on each other: TestMethod and MethodCallWithException need the
 * same exception name for one test, because JUnit 4 puts the expectation on the method and JUnit 5
 * puts it around the call. Both add imports through the importer in the shared commons.
 */
#include "language/java/unittest/test_framework.h"

#include "language/java/ast/generator.h"
#include "language/java/unittest/node_builders.h"
#include "language/java/unittest/tables.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/test_generation.h"

namespace kelvatrix::language::java::unittest {

namespace {

using namespace ast;

Ref<ExpressionStmt> statementOf(const Ref<Expression>& e) { return MakeNode<ExpressionStmt>(e); }

class testFrameworkJUnit : public TestFramework {
 public:
  // Shares ownership of the commons but not of the importer inside it, which is a raw pointer used
  // without a null check and so must outlive this object.
  explicit testFrameworkJUnit(std::shared_ptr<frameworkCommons> commons) : commons(std::move(commons)) {}

 protected:
  /// public void name() throws ... {}
  Ref<MethodDeclaration> testMethod(const std::string& name, const std::vector<std::string>& thrown) {
    auto method = MakeNode<MethodDeclaration>();
    method->Modifiers.emplace({MakeNode<Modifier>(ModifierKeyword(ModifierKeywordPublic))});
    method->Type = MakeNode<VoidType>();
    method->Name = MakeNode<SimpleName>(name);
    method->Body = MakeNode<BlockStmt>();
    // Entries go through AddThrowsEntry instead of straight into the list; a name given twice ends
    // up once in the throws clause.
    for (const auto& exception : thrown) AddThrowsEntry(*method, classType(exception));
    return method;
  }
  static void annotate(MethodDeclaration& method, const Ref<AnnotationExpr>& annotation) {
    // The annotation list is optional and has to exist before it is dereferenced for the push.
    if (!method.Annotations) method.Annotations.emplace();
    method.Annotations->push_back(annotation);
  }

  std::shared_ptr<frameworkCommons> commons;
};

// States the expectation as an annotation member, so the throws clause stays complete even when
// the exception is enforced: the exception really leaves the test method.
class testFrameworkJUnit4 final : public testFrameworkJUnit {
 public:
  using testFrameworkJUnit::testFrameworkJUnit;
  model::TestFrameworkType Type() const override { return model::TestFrameworkTypeJUnit4; }

  std::vector<Ref<Statement>> MethodCallWithException(const Ref<Expression>& call, const std::string&) override {
    // The expectation lives in the annotation.
    return {statementOf(call)};
  }

  std::pair<Ref<MethodDeclaration>, Error> TestMethod(const model::ProjectTest&, const std::string& name,
                                                      const std::string& expectedException,
                                                      const std::vector<std::string>& thrown) override {
    commons->importer->AddImport("org.junit", false, true);
    auto method = testMethod(name, thrown);
    if (expectedException.empty()) {
      annotate(*method, markerAnnotation("Test"));
    } else if (isWhitelistedException(*commons, expectedException)) {
      auto pair = MakeNode<MemberValuePair>(MakeNode<SimpleName>("expected"),
                                            MakeNode<ClassExpr>(classType(expectedException)));
      auto annotation = MakeNode<NormalAnnotationExpr>();
      annotation->Name = MakeNode<Name>(nullptr, "Test");
      annotation->Pairs.emplace({pair});
      annotate(*method, annotation);
    } else {
      // The annotation name carries a line comment, printed as "@Test // (expected =
      // NullPointerException.class)". The test then runs as a plain one, and the method header has
      // to start on a new line or the comment would swallow it.
      annotate(*method, markerAnnotation("Test // (expected = " + expectedException + ".class)"));
    }
    return {method, nullptr};
  }
};

// States the expectation around the call with assertThrows, so its annotation is a bare "@Test" in
// each case.
class testFrameworkJUnit5 final : public testFrameworkJUnit {
 public:
  using testFrameworkJUnit::testFrameworkJUnit;
  model::TestFrameworkType Type() const override { return model::TestFrameworkTypeJUnit5; }

  std::vector<Ref<Statement>> MethodCallWithException(const Ref<Expression>& call, const std::string& exception) override {
    if (exception.empty()) return {statementOf(call)};
    // Added before the whitelist check, so the static import is also present when assertThrows
    // appears only in comments.
    commons->importer->AddImport("org.junit.jupiter.api.Assertions", true, true);
    if (isWhitelistedException(*commons, exception)) {
      auto body = MakeNode<BlockStmt>();
      body->Statements = std::vector<Ref<Statement>>{statementOf(call)};
      auto lambda = MakeNode<LambdaExpr>();
      lambda->Body = body;
      lambda->IsEnclosingParameters = true;
      // The call has no scope in front of it, so the generated code finds assertThrows through the
      // static import added above.
      return {statementOf(callOf(nullptr, "assertThrows", {MakeNode<ClassExpr>(classType(exception)), lambda}))};
    }
    // The call stays live between two commented lines, so removing the comment signs turns the
    // text into a working assertThrows. The call must not share a line with the opening comment,
    // or it would be commented out too.
    return {MakeNode<LineComment>(" assertThrows(" + exception + ".class, () -> {"), EmptyLineStatement(),
            statementOf(call), MakeNode<LineComment>(" });"), EmptyLineStatement()};
  }

  std::pair<Ref<MethodDeclaration>, Error> TestMethod(const model::ProjectTest&, const std::string& name,
                                                      const std::string& expectedException,
                                                      const std::vector<std::string>& thrown) override {
    commons->importer->AddImport("org.junit.jupiter.api", false, true);
    // An enforced exception is caught by assertThrows and never leaves the method, so the whole
    // thrown list is dropped. With the whitelist disabled the call is bare and the list is kept.
    bool enforced = !expectedException.empty() && isWhitelistedException(*commons, expectedException);
    auto method = testMethod(name, enforced ? std::vector<std::string>{} : thrown);
    annotate(*method, markerAnnotation("Test"));
    return {method, nullptr};
  }
};

}  // namespace

// The setting overrides the table: when it is on, no exception is enforced. A null configuration
// falls through to the table, which matches the full dotted name exactly, so
// "IllegalArgumentException" without its package is not found.
bool isWhitelistedException(const frameworkCommons& commons, const std::string& exception) {
  if (commons.configuration && commons.configuration->Bool("TestGeneration.DisableProblemWhitelist")) return false;
  return WhitelistedJavaExceptions().contains(exception);
}

std::string configuredTestFramework(const model::config::Store& store) {
  return model::config::GetIfExists<model::TestFrameworkType>(store, "TestGeneration.TestFramework").first.value;
}

// The commons must not be null, but its configuration may be: that gives an empty name and so the
// error, like any name other than the two supported ones. Framework is null whenever Err is set,
// so callers check Err first.
NewTestFrameworkResult NewTestFramework(const std::shared_ptr<frameworkCommons>& commons) {
  std::string framework = commons->configuration ? configuredTestFramework(*commons->configuration) : "";
  if (framework == model::TestFrameworkTypeJUnit4.value) return {std::make_unique<testFrameworkJUnit4>(commons), nullptr};
  if (framework == model::TestFrameworkTypeJUnit5.value) return {std::make_unique<testFrameworkJUnit5>(commons), nullptr};
  return {nullptr, NewInternalError(ErrUnsupportedTestFramework, framework)};
}

}  // namespace kelvatrix::language::java::unittest
