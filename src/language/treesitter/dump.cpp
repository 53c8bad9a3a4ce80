/*
 * Writes typed records as text by recursing through the callbacks in DumpTables, so nothing here
 * depends on one grammar. DumpProgram runs DumpSExpression on each root that is no token, and
 * ParserSExpressionOf gives the parser's view of a source for comparison. DumpShape recurses on
 * its own and keeps the tokens and field names that the S-expression drops.
 */
#include "language/treesitter/dump.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "language/treesitter/runtime.h"

namespace kelvatrix::language::treesitter {

void DumpSExpression(const DumpTables& tables, const NodeBase& n, std::string& out) {
  out += '(';
  out += tables.KindName(n);
  struct Child {
    const char* Field;
    const NodeBase* At;
  };
  std::vector<DumpField> fields;
  tables.AppendFields(n, fields);
  std::vector<Child> kids;
  for (const DumpField& f : fields) {
    if (f.TokenList) continue;
    for (const NodeBase* c : f.Nodes) {
      if (c != nullptr && !tables.IsToken(*c)) kids.push_back({f.GrammarField, c});
    }
  }
  // Fields arrive in record order, so children starting at bytes 8 and 3 are swapped here; equal
  // starts keep their field order.
  std::stable_sort(kids.begin(), kids.end(),
                   [](const Child& a, const Child& b) { return a.At->StartByte() < b.At->StartByte(); });
  for (const Child& k : kids) {
    out += ' ';
    if (*k.Field != 0) {
      out += k.Field;
      out += ": ";
    }
    DumpSExpression(tables, *k.At, out);
  }
  out += ')';
}

std::string DumpProgram(const DumpTables& tables, const std::vector<const NodeBase*>& nodes) {
  std::string out = "(program";
  for (const NodeBase* n : nodes) {
    if (n == nullptr || tables.IsToken(*n)) continue;
    out += ' ';
    DumpSExpression(tables, *n, out);
  }
  out += ')';
  return out;
}

std::string DumpShape(const DumpTables& tables, const NodeBase* n) {
  if (n == nullptr) return "null";
  if (tables.IsToken(*n)) return '\'' + tables.TokenText(*n) + '\'';
  std::string_view name = tables.KindName(*n);
  std::string record;
  // Turns a grammar name into a record name: `binary_expression` gives `BinaryExpression`, as a
  // letter at index 0 or after an underscore is raised and the underscore dropped.
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '_') continue;
    record += i == 0 || name[i - 1] == '_' ? static_cast<char>(std::toupper(name[i])) : name[i];
  }
  if (const std::string* value = tables.LeafValue(*n)) return record + '"' + *value + '"';
  std::vector<DumpField> fields;
  tables.AppendFields(*n, fields);
  std::string out = record + "{";
  bool first = true;
  for (const DumpField& f : fields) {
    // The emptiness test comes first because it guards `Nodes[0]`. A null inside a list is not
    // skipped: it reaches the recursive call and prints `null`.
    if (f.Nodes.empty() || (!f.List && f.Nodes[0] == nullptr)) continue;
    out += first ? "" : ", ";
    first = false;
    out += f.Member;
    out += ": ";
    if (!f.List) {
      out += DumpShape(tables, f.Nodes[0]);
      continue;
    }
    out += '[';
    for (size_t i = 0; i < f.Nodes.size(); ++i) out += (i ? " " : "") + DumpShape(tables, f.Nodes[i]);
    out += ']';
  }
  return out + "}";
}

std::string ParserSExpressionOf(const TSLanguage* language, std::string_view source,
                                const std::vector<std::string_view>& commentKinds) {
  Parser parser(language);
  Tree tree = parser.ParseString(source);
  if (!tree.Valid()) return "";
  // The string is allocated with malloc for the caller, so it is copied before being freed.
  char* s = ts_node_string(tree.RootNode());
  std::string out(s);
  std::free(s);
  for (std::string_view kind : commentKinds) {
    // The leading space goes with the node, so `(program (comment) (x))` becomes `(program (x))`.
    // The closing parenthesis limits the match to nodes printed without children.
    std::string node = " (" + std::string(kind) + ")";
    for (size_t at; (at = out.find(node)) != std::string::npos;) out.erase(at, node.size());
  }
  return out;
}

}  // namespace kelvatrix::language::treesitter
