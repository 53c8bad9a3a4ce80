// Calls on mocked interface arguments: each call gets fresh variables for the values
// passed in (bound to the actual values) and for the results (left free).

#include "model/ast/expression_type.h"
#include "model/ast/temporary.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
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

// A parameter or result type of a method of a generic interface, with the type
// arguments the call binds in place: the mock's values outlive the call.
std::pair<ast::Ref<ast::Type>, Error> boundType(const ast::Scope& scope, const ast::Function& function,
                                                const ast::Ref<ast::Type>& type) {
  if (!type || !function.TypeParameters || function.TypeParameters->empty()) return {type, nullptr};
  return ast::resolveNested(scope, type, ast::kNestedAsReferences | ast::resolveOptionAllowUnresolved);
}

// A variable of the mock's values under a name of its own for the whole path: the
// levels a call is recorded in (a loop body's) end before the path does.
ast::Temporary mockTemporary(Path& path, const ast::Ref<ast::Type>& type, const ast::Ref<ast::Expression>* value) {
  std::string name = path.AddTemporaryVariableName("mock");
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = type;
  path.scope.Add(name, v);
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name = std::vector<std::string>{name};
  d->Type = std::vector<ast::Ref<ast::Type>>{type};
  if (value) d->Value = std::vector<ast::Ref<ast::Expression>>{*value};
  return {ast::MakeNode<ast::Identifier>(name), d, nullptr};
}

ast::Ref<ast::Expression> notNil(const ast::Ref<ast::Variable>& v) {
  return ast::MakeNode<ast::ExpressionUnary>("!", ast::MakeNode<ast::ExpressionUnary>("is_nil", v));
}

// An Optional result is never null: a mock without a stub answers Optional.empty(),
// and the libraries it stands for (Spring Data's finders) never give null there. A
// type the run cannot resolve is no Optional it knows of.
bool isOptional(const ast::Scope& scope, const ast::Ref<ast::Type>& type) {
  auto [t, err] = ast::ResolveReferencesAndOnePointer(scope, type);
  if (err) return false;
  if (auto instance = ast::As<ast::TypeGenericInstance>(t)) t = instance->Type;
  auto named = ast::As<ast::TypeNamed>(t);
  return named && named->TypeName() == "java/util/Optional";
}

// An array whose length its type does not fix (Java's arrays), directly or behind a pointer.
bool isDynamicArray(const ast::Scope& scope, const ast::Ref<ast::Type>& type) {
  auto [t, err] = ast::ResolveReferencesAndOnePointer(scope, type);
  if (err) return false;
  auto array = ast::As<ast::TypeArray>(t);
  return array && array->Size == 0;
}

// An array result is an array of its own, as an input array is: a versioned variable
// that refers to itself, so the path reads and writes it through the name, and the
// stub returns it as the solver gives it. The shortest array that the path allows.
ast::Ref<ast::Variable> arrayResult(Path& path, const ast::Ref<ast::Type>& type, bool neverNull) {
  const std::string name = path.AddTemporaryVariableName("mock");
  auto v = path.AddVariable(name, type);
  path.addOptimization(v, type, OptimizeMinimize, "");
  path.Reference(v, name);
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name = std::vector<std::string>{v->Name};
  d->Type = std::vector<ast::Ref<ast::Type>>{type};
  d->Value = std::vector<ast::Ref<ast::Expression>>{};
  path.AddConstraint(d);
  if (neverNull) {
    path.AddConstraint(notNil(v));
  } else {
    // A stub that returns an array says more than one that returns null.
    path.addOptimization(notNil(v), nullptr, OptimizeAssert, "");
  }
  return v;
}

// A method of the standard library's own interfaces: its arrays are never null (a
// Collection's toArray), so no path stubs one with null.
bool ofStandardLibrary(const ast::Scope& scope, const ast::Function& function) {
  if (!function.Receiver) return false;
  auto [t, err] = ast::ResolveReferencesAndOnePointer(scope, function.Receiver->Type);
  if (err) return false;
  if (auto instance = ast::As<ast::TypeGenericInstance>(t)) t = instance->Type;
  auto named = ast::As<ast::TypeNamed>(t);
  return named && named->TypeName().starts_with("java/util/");
}

}  // namespace

MockCallResult Path::recordMockCall(const ast::Ref<ast::Function>& function,
                                    const std::vector<ast::Ref<ast::Expression>>& arguments,
                                    const ast::Ref<ast::Mock>& mock, int64_t callLevels) {
  std::size_t parameterCount = function->Parameters ? function->Parameters->size() : 0;
  std::size_t resultCount = function->Returns ? function->Returns->size() : 0;
  // One slot per parameter: further values have nowhere to go.
  if (arguments.size() > parameterCount) {
    for (int64_t i = 0; i < callLevels; ++i) Pop();
    return {{}, NewInternalError(ErrMalformedData, reflect::Any(callText(function, arguments)))};
  }
  std::vector<ast::Ref<ast::Type>> parameterTypes, resultTypes;
  Error typeErr;
  for (std::size_t i = 0; i < parameterCount && !typeErr; ++i) {
    auto [t, err] = boundType(scope, *function, (*function->Parameters)[i]->Type);
    parameterTypes.push_back(t);
    typeErr = err;
  }
  for (std::size_t i = 0; i < resultCount && !typeErr; ++i) {
    auto [t, err] = boundType(scope, *function, (*function->Returns)[i]->Type);
    resultTypes.push_back(t);
    typeErr = err;
  }
  // The temporaries belong to the caller's level, which outlives the call's.
  for (int64_t i = 0; i < callLevels; ++i) Pop();
  if (typeErr) return {{}, typeErr};
  std::vector<ast::Ref<ast::Variable>> argumentVariables(parameterCount);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto& parameterType = parameterTypes[i];
    auto t = mockTemporary(*this, parameterType, &arguments[i]);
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
  for (std::size_t i = 0; i < resultCount; ++i) {
    const auto& resultType = resultTypes[i];
    if (isDynamicArray(scope, resultType)) {
      resultVariables.push_back(arrayResult(*this, resultType, ofStandardLibrary(scope, *function)));
      continue;
    }
    auto t = mockTemporary(*this, resultType, nullptr);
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
      auto [nilable, nerr] = ast::IsNilable(scope, resultType);
      if (nerr) return {{}, nerr};
      if (nilable && isOptional(scope, resultType)) {
        AddConstraint(notNil(v));
      } else if (nilable) {
        // A stub that returns an object says more than one that returns null, where the
        // path allows both.
        addOptimization(notNil(v), nullptr, OptimizeAssert, "");
      }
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
