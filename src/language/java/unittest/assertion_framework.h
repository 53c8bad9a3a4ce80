#pragma once
// JUnit assertions of generated tests, and the choice among them by the model type of
// the value under test and the form of the expected value.

#include <memory>
#include <string>
#include <vector>

#include "language/java/ast/nodes.h"
#include "language/java/unittest/test_framework.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::unittest {

/// The assertion calls of one framework; each call has no scope.
class AssertionFramework {
 public:
  virtual ~AssertionFramework() = default;
  /// Adds the framework's static import of the assertion methods.
  virtual void AddImports() = 0;
  virtual bool AllowReflectionForAssertions() = 0;
  virtual ast::Ref<ast::MethodCallExpr> AssertBoolean(bool expected, const ast::Ref<ast::Expression>& actual) = 0;
  virtual ast::Ref<ast::MethodCallExpr> AssertEquals(const ast::Ref<ast::Expression>& expected,
                                                     const ast::Ref<ast::Expression>& actual) = 0;
  virtual ast::Ref<ast::MethodCallExpr> AssertEqualsArray(const ast::Ref<ast::Expression>& expected,
                                                          const ast::Ref<ast::Expression>& actual) = 0;
  virtual ast::Ref<ast::MethodCallExpr> AssertEqualsDelta(const ast::Ref<ast::Expression>& expected,
                                                          const ast::Ref<ast::Expression>& actual,
                                                          const std::string& delta) = 0;
  virtual ast::Ref<ast::MethodCallExpr> AssertNull(const ast::Ref<ast::Expression>& actual) = 0;
  /// assertTrue(EqualsBuilder.reflectionEquals(...)) where reflection is allowed, else
  /// assertEquals. A non-empty `reflectUpTo` (a dotted class name) stops the reflection
  /// at that class instead of climbing to Object; the `excluded` fields are left out.
  /// Objects of the `platform` classes (dotted names) are compared with their own
  /// equals, not reflected into: the JDK's modules are closed to reflection.
  virtual ast::Ref<ast::MethodCallExpr> AssertReflectionEquals(const ast::Ref<ast::Expression>& expected,
                                                               const ast::Ref<ast::Expression>& actual,
                                                               const std::string& reflectUpTo = "",
                                                               const std::vector<std::string>& excluded = {},
                                                               const std::vector<std::string>& platform = {}) = 0;
};

struct NewAssertionFrameworkResult {
  std::unique_ptr<AssertionFramework> Framework;
  Error Err;
};

/// The framework that "TestGeneration.TestFramework" names ("JUnit4" or "JUnit5").
NewAssertionFrameworkResult NewAssertionFramework(const std::shared_ptr<frameworkCommons>& commons);

struct AssertionResult {
  ast::Ref<ast::MethodCallExpr> Call;
  Error Err;
};

/// Whether a model value is an object of class Object itself, which equals nothing a
/// test can build.
bool IsPlainObject(const model::ast::Ref<model::ast::Expression>& value);
/// The assertion for such a value: `actual` is an Object (of no subclass).
ast::Ref<ast::MethodCallExpr> PlainObjectAssertion(AssertionFramework& framework, const ast::Ref<ast::Expression>& actual);

/// The assertion that `actual` equals `expected` for a value of the model type `type`;
/// `expectedValue`, the model value `expected` was written from, when known, refuses
/// an object no assertion can compare.
AssertionResult assertion(AssertionFramework& framework, model::ast::Scope& scope,
                          const model::ast::Ref<model::ast::Type>& type, const ast::Ref<ast::Expression>& expected,
                          const ast::Ref<ast::Expression>& actual,
                          const model::ast::Ref<model::ast::Expression>& expectedValue = nullptr);

/// Whether the class declares public boolean equals(Object).
std::pair<bool, Error> implementsEquals(model::ast::Scope& scope, const model::ast::Ref<model::ast::TypeStruct>& cls);

}  // namespace kelvatrix::language::java::unittest
