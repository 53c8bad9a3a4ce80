#pragma once
// Test support: a scope in which the scope hooks of the node samples (node_sample.h)
// find what they resolve.

#include <string>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast::testing {

/// A scope whose global level binds the names that the samples' hooks look up: the
/// class "Type" of a generic instance and the function "Function" of a call, each
/// with two type parameters, and the classes "TypeArguments0" and "TypeArguments1"
/// that stand as their arguments.
inline Scope SampleScope() {
  auto params = [] {
    std::vector<Ref<TypeGenericParameter>> ps;
    for (const char* name : {"P0", "P1"}) {
      auto p = MakeNode<TypeGenericParameter>();
      p->Name = name;
      ps.push_back(p);
    }
    return ps;
  };
  Scope scope = Scope::NewScope();
  auto cls = MakeNode<TypeStruct>();
  cls->Name = "Type";
  cls->TypeParameters = params();
  scope.Add(cls->Name, cls);
  auto fn = MakeNode<Function>();
  fn->Name = "Function";
  fn->TypeParameters = params();
  scope.Add(fn->Name, fn);
  for (const char* name : {"TypeArguments0", "TypeArguments1"}) {
    auto arg = MakeNode<TypeStruct>();
    arg->Name = name;
    scope.Add(name, arg);
  }
  return scope;
}

}  // namespace kelvatrix::model::ast::testing
