#pragma once
// The nodes that the test writers build again and again: calls, class types, annotations.

#include <string>
#include <utility>
#include <vector>

#include "language/java/ast/generator_string_escape.h"
#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::unittest {

/// scope.name(arguments), or name(arguments) without scope.
inline ast::Ref<ast::MethodCallExpr> callOf(ast::Ref<ast::Expression> scope, const std::string& name,
                                            std::vector<ast::Ref<ast::Expression>> arguments) {
  auto call = ast::MakeNode<ast::MethodCallExpr>();
  call->Scope = std::move(scope);
  call->Name = ast::MakeNode<ast::SimpleName>(name);
  call->Arguments = std::move(arguments);
  return call;
}

/// A class type of a (simple or dotted) name.
inline ast::Ref<ast::ClassOrInterfaceType> classType(const std::string& name) {
  auto t = ast::MakeNode<ast::ClassOrInterfaceType>();
  t->Name = ast::MakeNode<ast::SimpleName>(name);
  return t;
}

/// A marker annotation of a name.
inline ast::Ref<ast::MarkerAnnotationExpr> markerAnnotation(const std::string& name) {
  return ast::MakeNode<ast::MarkerAnnotationExpr>(ast::MakeNode<ast::Name>(nullptr, name));
}

/// A single-member annotation whose value is the class literal of a name.
inline ast::Ref<ast::SingleMemberAnnotationExpr> classAnnotation(const std::string& name, const std::string& cls) {
  auto a = ast::MakeNode<ast::SingleMemberAnnotationExpr>();
  a->Name = ast::MakeNode<ast::Name>(nullptr, name);
  a->MemberValue = ast::MakeNode<ast::ClassExpr>(classType(cls));
  return a;
}

/// A string literal of a text, escaped as Java source needs it.
inline ast::Ref<ast::StringLiteralExpr> stringLiteral(std::string_view text) {
  return ast::MakeNode<ast::StringLiteralExpr>(ast::StringLiteralEscape(text).first);
}

/// name(arguments) chained on `scope`, on a new line that starts with `indent`.
inline ast::Ref<ast::MethodCallExpr> chainedOnNewLine(ast::Ref<ast::Expression> scope, const std::string& name,
                                                      std::vector<ast::Ref<ast::Expression>> arguments,
                                                      const std::string& indent) {
  auto call = callOf(std::move(scope), name, std::move(arguments));
  call->Name->NodeDecorations()->Before = 1;
  call->Name->NodeDecorations()->Start = {indent};
  return call;
}

}  // namespace kelvatrix::language::java::unittest
