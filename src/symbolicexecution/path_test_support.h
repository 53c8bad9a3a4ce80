#pragma once
// Test support for the path state: crash values and small scopes and functions.

#include <string>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::symbolicexecution::testing {

namespace ast = model::ast;

/// Whether `f` crashes with a value that contains `err` (or, for a text crash, whose
/// text is the error's message).
template <class F>
bool CrashesWith(F&& f, const Error& err) {
  try {
    f();
  } catch (const Panic& p) {
    if (const Error* e = p.Value().As<Error>()) return ContainsError(*e, err);
    return std::string(p.what()) == err->Text();
  }
  return false;
}

/// The message of a text crash of `f`, or "".
template <class F>
std::string CrashMessage(F&& f) {
  try {
    f();
  } catch (const Panic& p) {
    if (const std::string* s = p.Value().As<std::string>()) return *s;
    return p.what();
  }
  return "";
}

/// A scope with a dependency level, a global level and one local level.
inline ast::Scope EngineScope() {
  auto s = ast::Scope::NewScope();
  s.UnmarkGlobal();
  s.MarkDependency();
  s.Push();
  s.MarkGlobal();
  s.Push();
  return s;
}

inline ast::Ref<ast::Function> NamedFunction(const std::string& name) {
  auto f = ast::MakeNode<ast::Function>();
  f->Name = name;
  return f;
}

}  // namespace kelvatrix::symbolicexecution::testing
