#pragma once
// `MockGeneratorMockito`: Mockito code for the mocks of interface-typed inputs: the
// mock, one stubbing per method and pattern of null arguments, and the verification
// of how often each stub was called.

#include <memory>
#include <string>
#include <vector>

#include "language/java/ast/generator.h"
#include "language/java/ast/generator_interfaces.h"
#include "model/ast/nodes.h"

namespace kelvatrix::language::java::unittest {

/// The calls of one method with one pattern of null arguments: Mockito matches them
/// all with the same stubbing, so their results are returned one after another.
struct mockStub {
  std::string MethodName;
  /// The arguments of the group's first call.
  model::ast::List<model::ast::Ref<model::ast::Expression>> Arguments;
  /// The results of all calls, in call order.
  std::vector<model::ast::Ref<model::ast::Expression>> ReturnArguments;
  int64_t Times = 0;
  /// The stubbed call; the stubbing and the verification share it.
  ast::Ref<ast::MethodCallExpr> StubCall;
};

/// One per test generator; single-threaded.
class MockGeneratorMockito final : public ast::MockGenerator {
 public:
  ast::Generator* Generator = nullptr;

  ast::GeneratedValue Mock(const ast::Ref<ast::Expression>& element,
                           const model::ast::Ref<model::ast::TypeStruct>& typ,
                           const model::ast::Ref<model::ast::Expression>& value) override;
  std::vector<ast::Ref<ast::Statement>> PopVerifyStatements() override;
  void SetGenerator(ast::Generator* generator) override { Generator = generator; }

  /// The argument matcher for a parameter of the model type.
  std::pair<ast::Ref<ast::Expression>, Error> stubParameter(const model::ast::Ref<model::ast::Type>& type);
  /// The expression of a stub's result, and the statements that declare it first.
  ast::GeneratedValue stubConcreteParameter(const model::ast::Ref<model::ast::Expression>& value,
                                            const std::string& baseName);

 private:
  std::vector<mockStub> stubs;
};

/// A new writer without stubs.
std::unique_ptr<MockGeneratorMockito> NewMockGeneratorMockito();

}  // namespace kelvatrix::language::java::unittest
