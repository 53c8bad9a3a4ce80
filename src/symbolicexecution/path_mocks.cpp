// Calls on mocked interface arguments: each call gets fresh variables for the values
// passed in (bound to the actual values) and for the results (left free).

#include "model/ast/expression_type.h"
#include "model/ast/temporary.h"
#include "model/ast/type_relations.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

namespace {

ast::Ref<ast::Variable> solverVariable(const ast::Ref<ast::Identifier>& name, const ast::Ref<ast::Type>& type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name->Name;
  v->Type = type;
  return v;
}

std::string callText(const ast::Ref<ast::Function>& function, const std::vector<ast::Ref<ast::Expression>>& arguments) {
  std::string s = function->Name + "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) s += ", ";
    s += ast::NodeText(arguments[i].raw());
  }
  return s + ")";
}

VariablesResult collect(const ast::Ref<ast::Mock>& mock, const MockVariables& recorded) {
  VariablesResult out;
  if (!mock->Calls) return out;
  for (const auto& entry : *mock->Calls) {
    const auto* vars = recorded.Find(entry.raw());
    if (vars == nullptr) {
      return {{}, NewInternalError(ErrMissingValue, reflect::Any(std::vector<std::string>{
                                                        "mock variables", ast::NodeText(entry.raw())}))};
    }
    out.variables.insert(out.variables.end(), vars->begin(), vars->end());
  }
  return out;
}

}  // namespace

MockCallResult Path::recordMockCall(const ast::Ref<ast::Function>& function,
                                    const std::vector<ast::Ref<ast::Expression>>& arguments,
                                    const ast::Ref<ast::Mock>& mock) {
  std::size_t parameterCount = function->Parameters ? function->Parameters->size() : 0;
  // One slot per parameter: further values have nowhere to go.
  if (arguments.size() > parameterCount) {
    return {{}, NewInternalError(ErrMalformedData, reflect::Any(callText(function, arguments)))};
  }
  std::vector<ast::Ref<ast::Variable>> argumentVariables(parameterCount);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto& parameterType = (*function->Parameters)[i]->Type;
    auto t = ast::TemporaryVariableUnsafeWithTypeAndValue(scope, parameterType, arguments[i]);
    if (t.err) return {{}, t.err};
    auto [valueType, err] = ast::ExpressionTypeOf(scope, arguments[i]);
    if (err) return {{}, err};
    auto [isInterface, ierr] = ast::IsInterface(scope, valueType);
    if (ierr) return {{}, ierr};
    // An interface value has no solver value to bind the variable to.
    if (!isInterface) AddConstraint(t.declaration);
    argumentVariables[i] = solverVariable(t.identifier, parameterType);
  }
  std::vector<ast::Ref<ast::Variable>> resultVariables;
  std::size_t resultCount = function->Returns ? function->Returns->size() : 0;
  for (std::size_t i = 0; i < resultCount; ++i) {
    const auto& resultType = (*function->Returns)[i]->Type;
    auto t = ast::TemporaryVariableForType(scope, resultType);
    if (t.err) return {{}, t.err};
    auto v = solverVariable(t.identifier, resultType);
    resultVariables.push_back(v);
    auto [isInterface, ierr] = ast::IsInterface(scope, resultType);
    if (ierr) return {{}, ierr};
    if (isInterface) {
      // Calls on the returned object are mocked too.
      if (Error e = parameters.AddMockForArgument(scope, v)) return {{}, e};
    } else {
      AddConstraint(t.declaration);
    }
  }
  auto entry = ast::MakeNode<ast::MockEntry>();
  entry->MethodName = function->Name;
  entry->Arguments = std::vector<ast::Ref<ast::Expression>>(parameterCount);
  if (resultCount > 0) entry->ReturnArguments = std::vector<ast::Ref<ast::Expression>>(resultCount);
  if (!mock->Calls) mock->Calls = std::vector<ast::Ref<ast::MockEntry>>{};
  mock->Calls->push_back(entry);
  MockCallResult out;
  for (const auto& v : resultVariables) out.results.push_back(v);
  parameters.recordMockVariables(entry, std::move(argumentVariables), std::move(resultVariables));
  return out;
}

VariablesResult Path::getMockArgumentVariables(const ast::Ref<ast::Mock>& mock) const {
  return collect(mock, parameters.MockVariablesArguments());
}

VariablesResult Path::getMockReturnArgumentVariables(const ast::Ref<ast::Mock>& mock) const {
  return collect(mock, parameters.MockVariablesReturnArguments());
}

}  // namespace kelvatrix::symbolicexecution
