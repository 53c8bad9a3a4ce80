#pragma once
// Test support for the value and type semantics: a scope with a small program in it,
// type and literal builders, the wrapped error and data of a failure, and the
// messages of problems.

#include <memory>
#include <string>
#include <vector>

#include "model/ast/node_data_test_support.h"
#include "model/ast/nodes.h"
#include "model/ast/resolve_test_support.h"
#include "model/ast/scope.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast::testing {

inline Ref<TypePrimitive> Prim(const std::string& kind, uint8_t size, bool isUnsigned = false) {
  return MakeNode<TypePrimitive>(kind, size, isUnsigned);
}
inline Ref<Literal> Lit(const Ref<TypePrimitive>& t, const std::string& value) { return MakeNode<Literal>(t, value); }
inline Ref<TypeArray> DynArray(const Ref<Type>& element) { return MakeNode<TypeArray>(element, TypeInteger32, uint64_t{0}); }
inline Ref<TypeArray> Fixed(const Ref<Type>& element, uint64_t n) { return MakeNode<TypeArray>(element, TypeInteger32, n); }
inline Ref<Identifier> Id(const std::string& name) { return MakeNode<Identifier>(name); }

/// A class with fields (in order) and modifiers.
inline Ref<TypeStruct> ClassWith(const std::string& name, std::vector<Ref<Variable>> fields, Modifier m = {}) {
  auto s = Class(name);
  s->Modifier = m;
  if (!fields.empty()) s->Declarations = std::vector<Ref<Declaration>>(fields.begin(), fields.end());
  return s;
}

/// A method `type//name` with a receiver of the type, parameters and results.
inline Ref<Function> Method(const std::string& type, const std::string& name, std::vector<Ref<Variable>> params,
                            std::vector<Ref<Variable>> results) {
  auto f = MakeNode<Function>();
  f->Name = type + "//" + name;
  f->Receiver = Var("this", TRef(type));
  if (!params.empty()) f->Parameters = std::move(params);
  if (!results.empty()) f->Returns = std::move(results);
  return f;
}

/// The error at the bottom of internal errors and problems (the catalogue value).
inline Error Root(Error err) {
  for (int i = 0; i < 100 && err; ++i) {
    if (auto ie = std::dynamic_pointer_cast<const InternalError>(err)) {
      err = ie->Err;
      continue;
    }
    break;
  }
  return err;
}

/// The messages of the problems, joined by "; "; an error that is no problem shows as
/// such.
inline std::string Messages(const std::vector<Error>& problems) {
  std::string s;
  for (const auto& p : problems) {
    const Problem* pr = AsProblem(p);
    if (!s.empty()) s += "; ";
    s += pr ? pr->MessageText() : "not a problem: " + p->Text();
  }
  return s;
}

}  // namespace kelvatrix::model::ast::testing
