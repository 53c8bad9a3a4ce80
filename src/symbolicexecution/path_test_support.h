#pragma once
// Test support for the path state: crash values, small scopes and functions, and
// declarations put on a path.

#include <string>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "symbolicexecution/path.h"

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

/// The path's declaration of a version, with a value or without (an input).
inline void Declare(Path& path, const std::string& name, const ast::Ref<ast::Type>& type,
                    ast::Ref<ast::Expression> value) {
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name = std::vector<std::string>{name};
  d->Type = std::vector<ast::Ref<ast::Type>>{type};
  if (value) d->Value = std::vector<ast::Ref<ast::Expression>>{std::move(value)};
  path.AddConstraint(d);
}

}  // namespace kelvatrix::symbolicexecution::testing
