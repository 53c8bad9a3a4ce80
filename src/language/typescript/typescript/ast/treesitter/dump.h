#pragma once
// Test-only text forms of the typed tree: the S-expression that tree-sitter writes for
// its trees (named nodes with their field names, in source order), to compare the two,
// and the record shape (every field by its record name, tokens included), to state what
// a record holds in one line.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "language/typescript/typescript/ast/treesitter/file.h"
#include "language/typescript/typescript/ast/treesitter/typed_tree_gen.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

/// One field of a record.
struct DumpField {
  const char* Member;        // the record's field name
  const char* GrammarField;  // "" outside a grammar field
  bool List;
  bool TokenList;                  // the record's `Token` list
  std::vector<const Node*> Nodes;  // a single field holds one entry, null when absent
};

template <typename P>
std::vector<const Node*> Pointers(const std::vector<P>& list) {
  std::vector<const Node*> out;
  out.reserve(list.size());
  for (const auto& p : list) out.push_back(p.get());
  return out;
}

/// The fields of a record in record order, the token list last; none for a leaf or a
/// `Token` (generated).
void AppendFields(const Node& n, std::vector<DumpField>& out);

/// The `Value` of a leaf record, else null (generated).
const std::string* LeafValue(const Node& n);

inline void AppendSExpression(const Node& n, std::string& out) {
  out += '(';
  out += KindName(n.Kind());
  struct Child {
    const char* Field;
    const treesitter::Node* At;
  };
  std::vector<DumpField> fields;
  AppendFields(n, fields);
  std::vector<Child> kids;
  for (const DumpField& f : fields) {
    if (f.TokenList) continue;
    for (const Node* c : f.Nodes) {
      if (c != nullptr && c->Kind() != NodeKind::Token) kids.push_back({f.GrammarField, c});
    }
  }
  std::stable_sort(kids.begin(), kids.end(),
                   [](const Child& a, const Child& b) { return a.At->StartByte() < b.At->StartByte(); });
  for (const Child& k : kids) {
    out += ' ';
    if (*k.Field != 0) {
      out += k.Field;
      out += ": ";
    }
    AppendSExpression(*k.At, out);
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

/// The record shape: `'x'` for a token, `Identifier"x"` for a leaf, else
/// `Record{Field: shape, List: [shape shape], Token: ['a' 'b']}` with absent fields and
/// empty lists left out and a null list entry written `null`.
inline std::string Shape(const Node* n) {
  if (n == nullptr) return "null";
  std::vector<DumpField> fields;
  AppendFields(*n, fields);
  if (n->Kind() == NodeKind::Token) return '\'' + static_cast<const Token*>(n)->Identifier + '\'';
  std::string name(KindName(n->Kind()));
  std::string record;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '_') continue;
    record += i == 0 || name[i - 1] == '_' ? static_cast<char>(std::toupper(name[i])) : name[i];
  }
  if (const std::string* value = LeafValue(*n)) return record + '"' + *value + '"';
  std::string out = record + "{";
  bool first = true;
  for (const DumpField& f : fields) {
    if (f.Nodes.empty() || (!f.List && f.Nodes[0] == nullptr)) continue;
    out += first ? "" : ", ";
    first = false;
    out += f.Member;
    out += ": ";
    if (!f.List) {
      out += Shape(f.Nodes[0]);
      continue;
    }
    out += '[';
    for (size_t i = 0; i < f.Nodes.size(); ++i) out += (i ? " " : "") + Shape(f.Nodes[i]);
    out += ']';
  }
  return out + "}";
}

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
