#pragma once
// Test-only text forms of a typed tree, for every grammar: the S-expression that
// tree-sitter writes for its trees (named nodes with their field names, in source
// order), to compare the two, and the record shape (every field by its record name,
// tokens included), to state what a record holds in one line.

#include <string>
#include <string_view>
#include <vector>

#include "language/treesitter/node.h"

struct TSLanguage;

namespace kelvatrix::language::treesitter {

/// One field of a record.
struct DumpField {
  const char* Member;        // the record's field name
  const char* GrammarField;  // "" outside a grammar field
  bool List;
  bool TokenList;                      // the record's `Token` list
  std::vector<const NodeBase*> Nodes;  // a single field holds one entry, null when absent
};

template <typename P>
std::vector<const NodeBase*> Pointers(const std::vector<P>& list) {
  std::vector<const NodeBase*> out;
  out.reserve(list.size());
  for (const auto& p : list) out.push_back(p.get());
  return out;
}

/// What the dumps take from a grammar's generated tables.
struct DumpTables {
  /// The grammar name of the record's kind.
  std::string_view (*KindName)(const NodeBase& n);
  bool (*IsToken)(const NodeBase& n);
  /// The text of a token record.
  const std::string& (*TokenText)(const NodeBase& n);
  /// The `Value` of a leaf record, else null.
  const std::string* (*LeafValue)(const NodeBase& n);
  /// The fields of a record in record order, the token list last; none for a leaf or a
  /// token.
  void (*AppendFields)(const NodeBase& n, std::vector<DumpField>& out);
};

/// Appends the S-expression of a record.
void DumpSExpression(const DumpTables& tables, const NodeBase& n, std::string& out);

/// The S-expression of a program node whose children are `nodes`, comments left out.
std::string DumpProgram(const DumpTables& tables, const std::vector<const NodeBase*>& nodes);

/// The record shape: `'x'` for a token, `Identifier"x"` for a leaf, else
/// `Record{Field: shape, List: [shape shape], Token: ['a' 'b']}` with absent fields and
/// empty lists left out and a null list entry written `null`.
std::string DumpShape(const DumpTables& tables, const NodeBase* n);

/// The parser's own S-expression of a source, with the nodes of the comment kinds (the
/// grammar's extras) left out, to compare with DumpProgram.
std::string ParserSExpressionOf(const TSLanguage* language, std::string_view source,
                                const std::vector<std::string_view>& commentKinds);

}  // namespace kelvatrix::language::treesitter
