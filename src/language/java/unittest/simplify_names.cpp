/*
 * Shortens fully qualified type names in test classes and returns the imports that the short forms
 * need. A first pass walks all classes and gathers the name nodes that may be qualified and the
 * names already taken; only then does a second pass rename nodes, because a clash may sit in a
 * class walked later. The collected nodes are shared with the tree, so changing their identifiers
 * changes the test classes themselves. Where two types compete for one short name, the first to be
 * shortened in walk order keeps it.
 */
#include "language/java/unittest/simplify_names.h"

#include <map>

#include "language/java/ast/generator.h"
#include "language/java/ast/name_operations.h"

namespace kelvatrix::language::java::unittest {

namespace {

using namespace ast;

struct Collected {
  std::set<std::string> imported;
  /// The name nodes that may hold a qualified type name, in walk order.
  std::vector<Ref<SimpleName>> candidates;
  // Names found in the classes; a type that would need an import is not shortened to one of these.
  std::set<std::string> used;
};

// A name that is already imported does not count as taken by its uses; declared names and
// annotations are inserted directly and count even so.
void addUsed(Collected& c, const std::string& name) {
  if (!c.imported.contains(name)) c.used.insert(name);
}

std::string annotationIdentifier(const Node& annotation) {
  auto name = GetName(annotation);
  if (!name) return {};
  std::string text = FullyQualifiedName(*name);
  // The JUnit 4 form "Test // (expected = X.class)" keeps a comment in its name.
  if (auto space = text.find(' '); space != std::string::npos) text.erase(space);
  return text;
}

VisitAnswer visitNode(Collected& c, Node& node) {
  switch (node.KindOf()) {
    case NodeKind::ClassOrInterfaceDeclaration: {
      auto& d = static_cast<ClassOrInterfaceDeclaration&>(node);
      if (d.Name) c.used.insert(d.Name->Identifier);
      break;
    }
    case NodeKind::ClassOrInterfaceType: {
      auto& t = static_cast<ClassOrInterfaceType&>(node);
      if (t.Name) {
        c.candidates.push_back(t.Name);
        // A qualified name is recorded whole, so java.util.List does not block the short form
        // List, while a plain List does.
        addUsed(c, t.Name->Identifier);
      }
      break;
    }
    case NodeKind::FieldAccessExpr: {
      auto& f = static_cast<FieldAccessExpr&>(node);
      Ref<SimpleName> scopeName;
      // For com.example.Color.RED the name of the scope, com.example.Color, is the candidate, and
      // RED counts as used.
      if (auto inner = As<FieldAccessExpr>(f.Scope)) scopeName = inner->Name;
      if (auto name = As<NameExpr>(f.Scope)) scopeName = name->Name;
      if (scopeName) {
        c.candidates.push_back(scopeName);
        if (f.Name) addUsed(c, f.Name->Identifier);
      }
      break;
    }
    case NodeKind::MethodCallExpr: {
      auto& m = static_cast<MethodCallExpr&>(node);
      if (auto name = As<NameExpr>(m.Scope); name && name->Name) {
        c.candidates.push_back(name->Name);
        addUsed(c, name->Name->Identifier);
      }
      break;
    }
    case NodeKind::MethodDeclaration: {
      auto& m = static_cast<MethodDeclaration&>(node);
      if (m.Name) c.used.insert(m.Name->Identifier);
      break;
    }
    case NodeKind::VariableDeclarationExpr: {
      auto& v = static_cast<VariableDeclarationExpr&>(node);
      if (v.Variables) {
        for (const auto& d : *v.Variables) {
          // In Java a variable obscures a type of the same simple name where either could be
          // meant, so variable names count as taken.
          if (d && d->Name) c.used.insert(d->Name->Identifier);
        }
      }
      break;
    }
    case NodeKind::MarkerAnnotationExpr:
    case NodeKind::NormalAnnotationExpr:
    case NodeKind::SingleMemberAnnotationExpr:
      // A shortened org.other.Test would capture "@Test".
      if (std::string name = annotationIdentifier(node); !name.empty()) c.used.insert(name);
      break;
    default:
      break;
  }
  return {};
}

std::pair<Collected, Error> collectTypesAndIdentifiers(
    const std::vector<Ref<ImportDeclaration>>& imports,
    const std::vector<Ref<ClassOrInterfaceDeclaration>>& testClasses) {
  Collected c;
  for (const auto& import : imports) {
    if (!import || import->IsAsterisk || !import->Name) continue;
    c.imported.insert(import->Name->Identifier);
  }
  for (const auto& cls : testClasses) {
    if (!cls) continue;
    if (Error err = cls->Walk(false, [&](Node& node) { return visitNode(c, node); })) return {std::move(c), err};
  }
  return {std::move(c), nullptr};
}

std::string simpleName(const std::string& fqn) {
  auto dot = fqn.rfind('.');
  return dot == std::string::npos ? fqn : fqn.substr(dot + 1);
}

/// The longest candidate that is the identifier or a dotted prefix of it.
const std::string* matchingCandidate(const std::set<std::string>& candidates, const std::string& identifier) {
  const std::string* best = nullptr;
  for (const auto& f : candidates) {
    // The character after the prefix must be a dot: a.Foo matches a.Foo.Bar but not a.FooBar. With
    // a.Foo and a.Foo.Bar both present, the longer wins for a.Foo.Bar.Baz.
    bool matches = identifier == f || (identifier.size() > f.size() && identifier.starts_with(f) && identifier[f.size()] == '.');
    if (matches && (best == nullptr || f.size() > best->size())) best = &f;
  }
  return best;
}

}  // namespace

// True for direct members only: java.lang.String lies in java.lang, java.lang.reflect.Method does
// not.
bool liesInPackage(const std::string& fqn, const std::string& package) {
  if (package.empty()) return fqn.size() > 1 && fqn.find('.', 1) == std::string::npos;
  if (fqn.size() <= package.size() + 1 || !fqn.starts_with(package) || fqn[package.size()] != '.') return false;
  return fqn.find('.', package.size() + 1) == std::string::npos;
}

SimplifiedNames SimplifyFullyQualifiedNames(const std::set<std::string>& candidates,
                                            const std::vector<Ref<ImportDeclaration>>& imports,
                                            const std::vector<Ref<ClassOrInterfaceDeclaration>>& testClasses,
                                            const std::string& package) {
  SimplifiedNames out;
  auto [collected, err] = collectTypesAndIdentifiers(imports, testClasses);
  // Nothing has been renamed yet, so a failed walk leaves the names as they were.
  if (err) {
    out.Err = err;
    return out;
  }
  std::map<std::string, std::string> shortenedFrom;
  for (const auto& name : collected.candidates) {
    const std::string identifier = name->Identifier;
    const std::string* f = matchingCandidate(candidates, identifier);
    if (f == nullptr) continue;
    std::string simple = simpleName(*f);
    // What follows the candidate is kept: with a.Outer as candidate, a.Outer.Inner becomes
    // Outer.Inner and the import is for a.Outer.
    std::string shortened = identifier == *f ? simple : simple + identifier.substr(f->size());
    bool needsImport = !liesInPackage(*f, package) && !liesInPackage(*f, "java.lang");
    if (needsImport && collected.used.contains(shortened)) continue;
    // A repeat of the same qualified name passes, but once a.Foo has become Foo, b.Foo stays
    // qualified.
    if (auto it = shortenedFrom.find(shortened); it != shortenedFrom.end() && it->second != identifier) continue;
    shortenedFrom.emplace(shortened, identifier);
    name->Identifier = shortened;
    if (needsImport) out.Imports.push_back(NewImportDeclaration(*f, false, false));
  }
  return out;
}

}  // namespace kelvatrix::language::java::unittest
