// Package and import declarations.

#include "language/java/ast/treesitter/transpiler.h"

namespace kelvatrix::language::java::ast::treesitter {

// Package and import declarations are converted by walking their loose children. Both handlers
// take a plain or dotted identifier as the Name, send unexpected kinds to UnknownNode and look at
// the tokens for keywords.
JRef<jast::PackageDeclaration> Transpiler::HandlePackageDeclaration(PackageDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::PackageDeclaration>();
  out->Range = RangeOf(*n);
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* a = As<Annotation>(c)) {
      // Created with the first annotation only, so a package without any has an absent list.
      if (!out->Annotations) out->Annotations.emplace();
      out->Annotations->push_back(HandleAnnotation(a));
    } else if (auto* m = As<MarkerAnnotation>(c)) {
      if (!out->Annotations) out->Annotations.emplace();
      out->Annotations->push_back(HandleMarkerAnnotation(m));
    } else if (auto* id = As<Identifier>(c)) {
      out->Name = HandleIdentifierAsName(id);
    } else if (auto* scoped = As<ScopedIdentifier>(c)) {
      out->Name = HandleScopedIdentifier(scoped);
    } else {
      UnknownNode(c);
    }
  }
  // The declaration starts at its keyword, also after annotations.
  if (!n->Token.empty() && n->Token.front() && n->Token.front()->Identifier == TokenPackage) {
    // Parser points count from 0 and ranges from 1, hence the + 1. For @A package b; the start
    // moves from column 1 to column 4, and the end stays.
    out->Range->BeginLine = n->Token.front()->startPoint.Row + 1;
    out->Range->BeginColumn = n->Token.front()->startPoint.Column + 1;
  }
  return out;
}

// For import static a.B.*; the Name is a.B, the star comes from a child node and static from a
// token, so the two flags are found in separate loops.
JRef<jast::ImportDeclaration> Transpiler::HandleImportDeclaration(ImportDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = jast::MakeNode<jast::ImportDeclaration>();
  out->Range = RangeOf(*n);
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (As<Asterisk>(c) != nullptr) {
      out->IsAsterisk = true;
    } else if (auto* id = As<Identifier>(c)) {
      out->Name = HandleIdentifierAsName(id);
    } else if (auto* scoped = As<ScopedIdentifier>(c)) {
      out->Name = HandleScopedIdentifier(scoped);
    } else {
      UnknownNode(c);
    }
  }
  for (const auto& tok : n->Token) {
    if (tok && tok->Identifier == TokenStatic) out->IsStatic = true;
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
