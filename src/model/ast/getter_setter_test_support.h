/*
 * Factories that put syntax tree nodes together from the inside out: expressions go into a Body,
 * bodies into a Method or Constructor, and these together with fields into ClassOf. Functions
 * refer to their class by name, so they can be made before the class exists. An empty list is left
 * unset, not stored as an empty one.
 */
#pragma once
// Test support: classes with methods, constructors and initializers in the form the
// Java translator gives them, for the getter and setter tests.

#include <string>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/predefined.h"

namespace kelvatrix::model::ast::testing::gettersetter {

inline Ref<Identifier> GsId(const std::string& name) { return MakeNode<Identifier>(name); }
inline Ref<ExpressionSelect> ThisField(const std::string& name, const Ref<Expression>& on = nullptr) {
  return MakeNode<ExpressionSelect>(on ? on : Ref<Expression>(GsId("this")), name);
}
inline Ref<ExpressionBinary> Assign(const Ref<Expression>& x, const Ref<Expression>& y) {
  return MakeNode<ExpressionBinary>("=", x, y);
}
// Each call makes a new node, so two fields of the same name are still different fields.
inline Ref<Variable> Field(const std::string& name, const Ref<Type>& t, Modifier m = ModifierVisibilityPublic) {
  auto v = MakeNode<Variable>();
  v->Name = name;
  v->Type = t;
  v->Modifier = m;
  return v;
}
// Also serves for receivers and, with an empty name, for results.
inline Ref<Variable> Param(const std::string& name, const Ref<Type>& t) {
  auto v = MakeNode<Variable>();
  v->Name = name;
  v->Type = t;
  return v;
}
inline Ref<StatementBlock> Body(std::vector<Ref<Statement>> list) {
  auto b = MakeNode<StatementBlock>();
  // A body without statements has no List at all, so a reader must check before using it.
  if (!list.empty()) b->List = std::move(list);
  return b;
}
/// A method of class `cls` with receiver "this" (or another receiver name).
inline Ref<Function> Method(const std::string& cls, const std::string& name, std::vector<Ref<Variable>> params,
                            const Ref<StatementBlock>& body, Modifier m = ModifierVisibilityPublic,
                            const std::string& receiver = "this") {
  auto f = MakeNode<Function>();
  f->Name = cls + "//" + name;
  f->Modifier = m;
  // The receiver is a pointer to the class, while a constructor returns the class type itself.
  // Returns stays unset; a test that wants a result adds it afterwards.
  f->Receiver = Param(receiver, MakeNode<TypePointer>(MakeNode<TypeReference>(cls)));
  if (!params.empty()) f->Parameters = std::move(params);
  f->Body = body;
  return f;
}
/// A constructor of class `cls`: no receiver, the object as its one result.
inline Ref<Function> Constructor(const std::string& cls, const std::string& name, std::vector<Ref<Variable>> params,
                                 const Ref<StatementBlock>& body, Modifier m = ModifierVisibilityPublic) {
  auto f = MakeNode<Function>();
  f->Name = cls + "//" + name;
  // Adds the constructor mark to the given visibility, so a private constructor can be built too.
  f->Modifier = m | ModifierConstructor;
  if (!params.empty()) f->Parameters = std::move(params);
  f->Returns = std::vector<Ref<Variable>>{Param("", MakeNode<TypeReference>(cls))};
  f->Body = body;
  return f;
}
// Fields and functions share one member list and keep the given order, which shows in the order of
// the analysis. Parents are passed as types, separately from the members.
inline Ref<TypeStruct> ClassOf(const std::string& name, std::vector<Ref<Declaration>> members,
                               std::vector<Ref<Type>> inherits = {}) {
  auto s = MakeNode<TypeStruct>();
  s->Name = name;
  if (!members.empty()) s->Declarations = std::move(members);
  if (!inherits.empty()) s->Inherits = std::move(inherits);
  return s;
}
// `fn` is an identifier such as P//P for a constructor, or a selection on `this` for a method.
inline Ref<Call> CallOn(const Ref<Expression>& fn, std::vector<Ref<Expression>> args = {}) {
  auto c = MakeNode<Call>();
  c->Function = fn;
  if (!args.empty()) c->Arguments = std::move(args);
  return c;
}
// Takes the digits as text and always gives a 64-bit literal.
inline Ref<Literal> IntLit(const std::string& v) { return NewLiteralInteger(TypeInteger64, v); }

}  // namespace kelvatrix::model::ast::testing::gettersetter
