#pragma once
// Test support for the Java printer: short builders of hand-made trees, printing of a
// single node on a fresh printer state, and the printed sources that the javac batch
// compiles.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/java/ast/formatter.h"
#include "language/java/ast/nodes.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::ast::testing {

inline std::shared_ptr<Range> At(int64_t bl, int64_t bc, int64_t el, int64_t ec) {
  return std::make_shared<Range>(Range{bl, bc, el, ec});
}

inline Ref<SimpleName> Id(std::string id) { return MakeNode<SimpleName>(std::move(id)); }

/// A dotted name as a qualifier chain.
inline Ref<Name> Dotted(std::string_view dotted) {
  Ref<Name> name;
  std::size_t at = 0;
  for (;;) {
    std::size_t dot = dotted.find('.', at);
    name = MakeNode<Name>(name, std::string(dotted.substr(at, dot - at)));
    if (dot == std::string_view::npos) return name;
    at = dot + 1;
  }
}

inline Ref<ClassOrInterfaceType> ClassType(std::string name) {
  auto t = MakeNode<ClassOrInterfaceType>();
  t->Name = Id(std::move(name));
  return t;
}
inline Ref<PrimitiveType> Int() {
  auto t = MakeNode<PrimitiveType>();
  t->Type = PrimitiveTypePrimitiveInteger;
  return t;
}
inline Ref<NameExpr> Var(std::string name) { return MakeNode<NameExpr>(Id(std::move(name))); }
inline Ref<IntegerLiteralExpr> IntLit(std::string v) { return MakeNode<IntegerLiteralExpr>(std::move(v)); }

inline Ref<MethodCallExpr> Call(Ref<Expression> scope, std::string name, std::vector<Ref<Expression>> args = {}) {
  auto c = MakeNode<MethodCallExpr>();
  c->Scope = std::move(scope);
  c->Name = Id(std::move(name));
  if (!args.empty()) c->Arguments = std::move(args);
  return c;
}
inline Ref<ExpressionStmt> Stmt(Ref<Expression> e) { return MakeNode<ExpressionStmt>(std::move(e)); }
inline Ref<BlockStmt> Block(std::vector<Ref<Statement>> statements = {}) {
  auto b = MakeNode<BlockStmt>();
  if (!statements.empty()) b->Statements = std::move(statements);
  return b;
}
inline Ref<ReturnStmt> Return(Ref<Expression> e) { return MakeNode<ReturnStmt>(std::move(e)); }

inline List<Ref<Modifier>> Modifiers(std::initializer_list<std::string_view> keywords) {
  List<Ref<Modifier>> out{std::in_place};
  for (auto k : keywords) out->push_back(MakeNode<Modifier>(ModifierKeyword(k)));
  return out;
}

inline Ref<MethodDeclaration> Method(List<Ref<Modifier>> modifiers, Ref<Type> type, std::string name,
                                     Ref<BlockStmt> body) {
  auto m = MakeNode<MethodDeclaration>();
  m->Modifiers = std::move(modifiers);
  m->Type = std::move(type);
  m->Name = Id(std::move(name));
  m->Body = std::move(body);
  return m;
}

inline Ref<ClassOrInterfaceDeclaration> Class(List<Ref<Modifier>> modifiers, std::string name,
                                              std::vector<Ref<BodyDeclaration>> members) {
  auto c = MakeNode<ClassOrInterfaceDeclaration>();
  c->Modifiers = std::move(modifiers);
  c->Name = Id(std::move(name));
  c->Members = std::move(members);
  return c;
}

inline Ref<Parameter> Param(Ref<Type> type, std::string name) {
  auto p = MakeNode<Parameter>();
  p->Type = std::move(type);
  p->Name = Id(std::move(name));
  return p;
}

inline Ref<VariableDeclarator> Declarator(Ref<Type> type, std::string name, Ref<Expression> init = nullptr) {
  return MakeNode<VariableDeclarator>(std::move(type), Id(std::move(name)), std::move(init));
}

struct PrintedFragment {
  std::string Text;
  Error Err;
  bool Crashed = false;
};

/// Prints one node through `FormatNode` on a fresh state at `indentation`, then the
/// pending whitespace.
inline PrintedFragment PrintFragment(const Ref<Node>& node, int64_t indentation = 0,
                                     std::string indentationSymbol = "\t") {
  Formatter f;
  f.indentation = indentation;
  f.indentationSymbol = std::move(indentationSymbol);
  // As if a line had just begun at that level.
  f.hasNewline = true;
  f.column = indentation * static_cast<int64_t>(f.indentationSymbol.size()) + 1;
  try {
    Error err = f.FormatNode(node);
    f.WritePendingWhitespaces();
    return {std::move(f.builder), err};
  } catch (const Panic& p) {
    return {std::move(f.builder), NewError(p.what()), true};
  }
}

/// A printed source for the javac batch: the file name and its text.
struct JavaSource {
  std::string FileName;
  std::string Text;
};

/// The units that the printer's unit tests print (format_test.cpp).
std::vector<JavaSource> PrintedUnitSources();
/// The fragments of the token-sequence table, each placed into a class of its own
/// (printer_formats_test.cpp).
std::vector<JavaSource> PrintedFragmentSources();

}  // namespace kelvatrix::language::java::ast::testing
