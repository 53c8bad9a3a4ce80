/*
 * Builds syntax tree nodes by hand, without a parser, so that tests can set up types and
 * declarations in a line each. The results nest: a slice or map can be the type of a field, and
 * fields make up a class. Class alone touches the scope, which is where the name held by a
 * Reference is looked up.
 */
#pragma once
// Builders of the types and declarations of paths for the tests and benchmarks of
// solver scripts.

#include <cstdint>
#include <string>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/predefined.h"
#include "model/ast/scope.h"

namespace kelvatrix::symbolicexecution::testing {

namespace ast = model::ast;

inline ast::Ref<ast::TypeArray> Slice(const ast::Ref<ast::Type>& element,
                                      const ast::Ref<ast::TypePrimitive>& index = ast::TypeInteger64) {
  auto a = ast::MakeNode<ast::TypeArray>();
  a->Type = element;
  a->IndexType = index;
  return a;
}

inline ast::Ref<ast::TypeArray> FixedArray(uint64_t size, const ast::Ref<ast::Type>& element) {
  // The size must not be 0, since that is how a slice is told from a fixed array.
  auto a = Slice(element);
  a->Size = size;
  return a;
}

inline ast::Ref<ast::TypeMap> Map(const ast::Ref<ast::Type>& key, const ast::Ref<ast::Type>& value) {
  auto m = ast::MakeNode<ast::TypeMap>();
  m->KeyType = key;
  m->ValueType = value;
  return m;
}

inline ast::Ref<ast::Variable> Field(const std::string& name, const ast::Ref<ast::Type>& type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}

/// A class with fields, entered in the scope so that references to it resolve.
inline ast::Ref<ast::TypeStruct> Class(ast::Scope& scope, const std::string& name,
                                       std::vector<ast::Ref<ast::Variable>> fields,
                                       std::vector<ast::Ref<ast::Type>> inherits = {}, bool isInterface = false) {
  auto s = ast::MakeNode<ast::TypeStruct>();
  s->Name = name;
  std::vector<ast::Ref<ast::Declaration>> declarations(fields.begin(), fields.end());
  s->Declarations = std::move(declarations);
  if (!inherits.empty()) s->Inherits = std::move(inherits);
  // The mark moves the class from a plain value to a pointer encoding in hasPointerEncoding.
  if (isInterface) s->Modifier |= ast::ModifierInterface;
  scope.AddGlobal(name, s);
  return s;
}

inline ast::Ref<ast::TypeReference> Reference(const std::string& name) {
  auto r = ast::MakeNode<ast::TypeReference>();
  // Only the name is stored, so a class may refer to itself or to one that is entered in the scope
  // later.
  r->Name = name;
  return r;
}

inline ast::Ref<ast::StatementDeclaration> Declaration(const std::string& name, const ast::Ref<ast::Type>& type,
                                                       std::vector<ast::Ref<ast::Expression>> values = {}) {
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name = std::vector<std::string>{name};
  d->Type = std::vector<ast::Ref<ast::Type>>{type};
  // Without values the field stays as MakeNode left it, for a declaration with no initial value.
  if (!values.empty()) d->Value = std::move(values);
  return d;
}

}  // namespace kelvatrix::symbolicexecution::testing
