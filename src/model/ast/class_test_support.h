#pragma once
// Test support for classes, instances, functions and calls: builders, and with them
// the look at a failure's catalogue value and data.

#include <string>
#include <vector>

#include "model/ast/node_data_test_support.h"
#include "model/ast/nodes.h"
#include "model/ast/resolve_test_support.h"

namespace kelvatrix::model::ast::testing {

/// A class with super types and declarations.
inline Ref<TypeStruct> ClassOf(const std::string& name, std::vector<Ref<Type>> inherits,
                               std::vector<Ref<Declaration>> declarations = {}) {
  auto s = Class(name);
  if (!inherits.empty()) s->Inherits = std::move(inherits);
  s->Declarations = std::move(declarations);
  return s;
}

inline Ref<TypeGenericParameter> Param(const std::string& name, const Ref<Type>& extends = nullptr) {
  auto p = MakeNode<TypeGenericParameter>();
  p->Name = name;
  p->Extends = extends;
  return p;
}

inline Ref<TypeGenericInstance> Instance(const Ref<Type>& t, std::vector<Ref<Type>> arguments, bool raw = false) {
  auto g = MakeNode<TypeGenericInstance>();
  g->Type = t;
  if (!arguments.empty()) g->TypeArguments = std::move(arguments);
  g->IsRaw = raw;
  return g;
}

/// A function with a body.
inline Ref<Function> Fn(const std::string& name, std::vector<Ref<Variable>> params = {},
                        std::vector<Ref<Variable>> returns = {}) {
  auto f = FnType(name, std::move(params));
  if (!returns.empty()) f->Returns = std::move(returns);
  f->Body = MakeNode<StatementBlock>();
  return f;
}

/// A method with a receiver of the given type.
inline Ref<Function> MethodOf(const std::string& name, const Ref<Type>& receiverType,
                              const std::string& receiverName = "this") {
  auto f = Fn(name);
  f->Receiver = Var(receiverName, receiverType);
  return f;
}

}  // namespace kelvatrix::model::ast::testing
