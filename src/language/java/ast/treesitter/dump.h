#pragma once
// Test-only: the typed tree written as tree-sitter writes its trees (named nodes with
// their field names, in source order), to compare the two.

#include <algorithm>
#include <string>
#include <vector>

#include "language/java/ast/treesitter/file.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"

namespace kelvatrix::language::java::ast::treesitter {

struct DumpChild {
  const char* Field;  // "" outside a grammar field
  const Node* Child;
};

/// The present named children of a record, in record order (generated).
void AppendNamedChildren(const Node& n, std::vector<DumpChild>& out);

inline void AppendSExpression(const Node& n, std::string& out) {
  out += '(';
  out += KindName(n.Kind());
  std::vector<DumpChild> kids;
  AppendNamedChildren(n, kids);
  std::stable_sort(kids.begin(), kids.end(), [](const DumpChild& a, const DumpChild& b) {
    return a.Child->StartByte() < b.Child->StartByte();
  });
  for (const DumpChild& k : kids) {
    if (k.Child->Kind() == NodeKind::Token) continue;
    out += ' ';
    if (*k.Field != 0) {
      out += k.Field;
      out += ": ";
    }
    AppendSExpression(*k.Child, out);
  }
  out += ')';
}

/// The file as the S-expression of its program node, comments left out.
inline std::string SExpression(const File& f) {
  std::string out = "(program";
  for (const auto& n : f.Nodes) {
    if (n == nullptr || n->Kind() == NodeKind::Token) continue;
    out += ' ';
    AppendSExpression(*n, out);
  }
  out += ')';
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
