// Temporary variables: the first name "_kelvatrixT<n>" the scope does not hold,
// chosen and entered under one process-wide mutex, so that choosing and entering a
// name is one step.

#include "model/ast/temporary.h"

#include <mutex>
#include <string>

#include "model/ast/expression_type.h"

namespace kelvatrix::model::ast {

namespace {

std::mutex& temporaryVariableLock() {
  static std::mutex mu;
  return mu;
}

// Chooses the name and enters the variable while holding the lock.
Temporary temporaryVariable(Scope& scope, const Ref<Type>& typ, bool withType, const Ref<Expression>* value) {
  std::lock_guard lock(temporaryVariableLock());
  std::string name;
  for (long long i = 0;; ++i) {
    name = "_kelvatrixT" + std::to_string(i);
    if (!scope.Get(name)) break;
  }
  auto v = MakeNode<Variable>();
  v->Name = name;
  v->Type = typ;
  scope.Add(name, v);

  auto d = MakeNode<StatementDeclaration>();
  d->Name = std::vector<std::string>{name};
  d->Type = std::vector<Ref<Type>>{withType ? typ : Ref<Type>()};
  if (value) d->Value = std::vector<Ref<Expression>>{*value};
  return {MakeNode<Identifier>(name), d, nullptr};
}

}  // namespace

Temporary TemporaryVariable(Scope& scope, const Ref<Expression>& value) {
  // The type is asked for before any name is chosen, so a failure declares nothing.
  auto [typ, err] = ExpressionTypeOf(scope, value);
  if (err) return {nullptr, nullptr, err};
  return temporaryVariable(scope, typ, true, &value);
}

Temporary TemporaryVariableForType(Scope& scope, const Ref<Type>& typ) {
  return temporaryVariable(scope, typ, true, nullptr);
}

Temporary TemporaryVariableUnsafeWithTypeAndValue(Scope& scope, const Ref<Type>& typ, const Ref<Expression>& value) {
  return temporaryVariable(scope, typ, true, &value);
}

Temporary TemporaryVariableWithoutType(Scope& scope, const Ref<Expression>& value) {
  return temporaryVariable(scope, nullptr, false, &value);
}

}  // namespace kelvatrix::model::ast
