/*
 * Each function creates new nodes, moves its arguments into them and returns the result, so calls
 * nest the way the Java code does. Expressions become statements through Stmt, and statements are
 * gathered by Block. There is no shared state, and nothing is checked: names, operators and
 * keywords are taken as given, so a wrong one ends up in the tree.
 */
#pragma once
// Small builders of Java syntax nodes for the driver program and its serializer, which
// are written as trees node by node.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::partialtest::build {

namespace jast = ::kelvatrix::language::java::ast;
template <class T>
using Ref = jast::Ref<T>;
using Expressions = std::vector<Ref<jast::Expression>>;
using Statements = std::vector<Ref<jast::Statement>>;

// Names a declaration, member or type. Where Java expects an expression, use Name, which wraps
// this. A dotted name such as "com.acme.Box" is kept as one piece and not split at its dots.
inline Ref<jast::SimpleName> Id(std::string name) { return jast::MakeNode<jast::SimpleName>(std::move(name)); }

/// A name standing as an expression: a variable, or a dotted class name.
inline Ref<jast::NameExpr> Name(std::string name) { return jast::MakeNode<jast::NameExpr>(Id(std::move(name))); }

/// A class type of a (simple or dotted) name with type arguments.
inline Ref<jast::ClassOrInterfaceType> ClassType(std::string name, std::vector<Ref<jast::Type>> arguments = {}) {
  auto t = jast::MakeNode<jast::ClassOrInterfaceType>();
  t->Name = Id(std::move(name));
  // Without arguments the list is left unset rather than set to an empty one, so a plain class
  // name stays distinct from a type with an empty argument list.
  if (!arguments.empty()) t->TypeArguments = std::move(arguments);
  return t;
}

// Adds one dimension; for int[][] the call is nested, with the inner array type as the component.
inline Ref<jast::ArrayType> ArrayOf(Ref<jast::Type> component) {
  auto a = jast::MakeNode<jast::ArrayType>();
  a->ComponentType = std::move(component);
  a->Origin = jast::ArrayTypeOriginType;
  return a;
}

/// scope.name(arguments), or name(arguments) without scope.
inline Ref<jast::MethodCallExpr> Call(Ref<jast::Expression> scope, std::string name, Expressions arguments = {}) {
  auto call = jast::MakeNode<jast::MethodCallExpr>();
  call->Scope = std::move(scope);
  call->Name = Id(std::move(name));
  // Set even when empty, because a call without arguments still has its argument list.
  call->Arguments = std::move(arguments);
  return call;
}

// new type(arguments). No class body is set, so this does not build anonymous classes.
inline Ref<jast::ObjectCreationExpr> New(Ref<jast::ClassOrInterfaceType> type, Expressions arguments = {}) {
  auto creation = jast::MakeNode<jast::ObjectCreationExpr>();
  creation->Type = std::move(type);
  creation->Arguments = std::move(arguments);
  return creation;
}

// scope.name without a call. The scope may itself be a Field or a Call, which is how longer chains
// are made.
inline Ref<jast::FieldAccessExpr> Field(Ref<jast::Expression> scope, std::string name) {
  auto access = jast::MakeNode<jast::FieldAccessExpr>();
  access->Scope = std::move(scope);
  access->Name = Id(std::move(name));
  return access;
}

/// `name.class`.
inline Ref<jast::ClassExpr> ClassOf(std::string name) { return jast::MakeNode<jast::ClassExpr>(ClassType(std::move(name))); }

// The operator is given as Java text, such as "==". The nesting of the tree alone carries the
// grouping, since no node for parentheses is added around an operand.
inline Ref<jast::BinaryExpr> Binary(Ref<jast::Expression> left, std::string_view op, Ref<jast::Expression> right) {
  return jast::MakeNode<jast::BinaryExpr>(std::move(left), std::move(right), jast::BinaryExprOperator(op));
}

// The operator comes first here, while the node itself takes the operand first.
inline Ref<jast::UnaryExpr> Unary(std::string_view op, Ref<jast::Expression> operand) {
  return jast::MakeNode<jast::UnaryExpr>(std::move(operand), jast::UnaryExprOperator(op));
}

// The Java literal null. A C++ nullptr instead means that a part is absent, such as the scope in
// Call or the initializer in Declare.
inline Ref<jast::NullLiteralExpr> Null() { return jast::MakeNode<jast::NullLiteralExpr>(); }

// Calls, assignments and declarations are expressions in this tree and need this wrapper before
// they can stand in a Block.
inline Ref<jast::ExpressionStmt> Stmt(Ref<jast::Expression> e) { return jast::MakeNode<jast::ExpressionStmt>(std::move(e)); }

/// An empty line among statements.
inline Ref<jast::ExpressionStmt> EmptyLine() { return Stmt(jast::MakeNode<jast::NewLine>()); }

inline Ref<jast::ReturnStmt> Return(Ref<jast::Expression> e) { return jast::MakeNode<jast::ReturnStmt>(std::move(e)); }

// The statements keep the order of the vector.
inline Ref<jast::BlockStmt> Block(Statements statements) {
  auto block = jast::MakeNode<jast::BlockStmt>();
  block->Statements = std::move(statements);
  return block;
}

// With a null otherwise there is no else branch. Passing another If there gives an else-if chain.
inline Ref<jast::IfStmt> If(Ref<jast::Expression> condition, Ref<jast::Statement> then,
                            Ref<jast::Statement> otherwise = nullptr) {
  return jast::MakeNode<jast::IfStmt>(std::move(condition), std::move(then), std::move(otherwise));
}

/// `type name = initializer` (no initializer when null), to stand in a statement.
inline Ref<jast::VariableDeclarationExpr> Declare(Ref<jast::Type> type, std::string name,
                                                  Ref<jast::Expression> initializer = nullptr) {
  // The type sits in the declarator, not in the declaration around it. One variable is declared
  // per call, and the result still has to go through Stmt to become a statement.
  auto declarator = jast::MakeNode<jast::VariableDeclarator>(std::move(type), Id(std::move(name)), std::move(initializer));
  auto declaration = jast::MakeNode<jast::VariableDeclarationExpr>();
  declaration->Variables = std::vector<Ref<jast::VariableDeclarator>>{declarator};
  return declaration;
}

// Only the plain "=" is built; a compound assignment would need another operator.
inline Ref<jast::AssignExpr> Assign(Ref<jast::Expression> target, Ref<jast::Expression> value) {
  return jast::MakeNode<jast::AssignExpr>(std::move(target), std::move(value), jast::AssignExprOperator("="));
}

inline Ref<jast::Parameter> Param(Ref<jast::Type> type, std::string name) {
  auto parameter = jast::MakeNode<jast::Parameter>();
  parameter->Type = std::move(type);
  parameter->Name = Id(std::move(name));
  return parameter;
}

inline jast::List<Ref<jast::Modifier>> Modifiers(std::vector<std::string_view> keywords) {
  // Constructed in place so that the list exists even without keywords; the loop below needs that
  // before it can append. The order is kept, so {"public", "static"} gives public static.
  jast::List<Ref<jast::Modifier>> out{std::in_place};
  for (auto keyword : keywords) out->push_back(jast::MakeNode<jast::Modifier>(jast::ModifierKeyword(keyword)));
  return out;
}

/// `System.out.println(value)`.
inline Ref<jast::ExpressionStmt> Println(Ref<jast::Expression> value) {
  // The scope is a field access on the name System, so println is called on System.out. The value
  // becomes the call's single argument.
  return Stmt(Call(Field(Name("System"), "out"), "println", {std::move(value)}));
}

/// `System.exit(1)`.
inline Ref<jast::ExpressionStmt> ExitWithOne() {
  // The literal takes its digits as text, not as a number.
  return Stmt(Call(Name("System"), "exit", {jast::MakeNode<jast::IntegerLiteralExpr>("1")}));
}

}  // namespace kelvatrix::language::java::partialtest::build
