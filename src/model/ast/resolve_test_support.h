/*
 * Builds small type, variable and function nodes for tests in one call each, and runs a callable
 * so that the panic it raises comes back as text to compare.
 */
#pragma once
// Test support: small builders of type nodes and a crash catcher.

#include <string>
#include <vector>

#include "model/ast/nodes.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast::testing {

inline Ref<TypeReference> TRef(const std::string& name) { return MakeNode<TypeReference>(name); }
inline Ref<TypeStruct> Class(const std::string& name) {
  auto s = MakeNode<TypeStruct>();
  s->Name = name;
  return s;
}
inline Ref<TypeAlias> Alias(const std::string& name, const Ref<Type>& t) {
  auto a = MakeNode<TypeAlias>();
  a->Name = name;
  a->Type = t;
  return a;
}
inline Ref<TypePointer> Ptr(const Ref<Type>& t) { return MakeNode<TypePointer>(t); }
inline Ref<Variable> Var(const std::string& name, const Ref<Type>& t) {
  auto v = MakeNode<Variable>();
  v->Name = name;
  v->Type = t;
  return v;
}
inline Ref<Function> FnType(const std::string& name, std::vector<Ref<Variable>> params) {
  auto f = MakeNode<Function>();
  f->Name = name;
  // With no parameters the field stays as MakeNode left it, rather than being set to an empty
  // list.
  if (!params.empty()) f->Parameters = std::move(params);
  return f;
}
inline Ref<TypePrimitive> Int() { return MakeNode<TypePrimitive>("int", uint8_t{64}, false); }

/// The crash message of `f`, or "" when it does not crash.
template <class F>
std::string CrashOf(F&& f) {
  try {
    f();
  } catch (const Panic& p) {
    // A panic that carries an Error yields that error's text, and one with another value falls
    // back to what(). Exceptions other than Panic pass through to the caller.
    if (auto* e = p.Value().As<Error>()) return (*e)->Text();
    return p.what();
  }
  return "";
}

}  // namespace kelvatrix::model::ast::testing
