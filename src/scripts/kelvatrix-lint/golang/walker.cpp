/*
 * Recursive walk that calls the rule on a node before its children; a false result skips that
 * node's subtree only.
 */
#include "scripts/kelvatrix-lint/golang/walker.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

void walker::Visit(const ast::Node& node) const {
  if (!rule_(pass_, node)) return;
  for (const auto& def : node.Definition().fields) {
    const auto& v = node.At(def.index);
    // Attached comments are stored as an index into the file's comment groups, not as child nodes.
    if (def.kind == ast::FieldKind::Comments) {
      if (auto* index = std::get_if<std::int64_t>(&v)) {
        if (const ast::Node* group = pass_.File.CommentGroup(*index)) Visit(*group);
      }
      continue;
    }
    // Attached groups would otherwise be visited twice.
    if (def.id == ast::Field::File_Comments) continue;
    if (auto* c = std::get_if<const ast::Node*>(&v)) {
      if (*c) Visit(**c);
    } else if (auto* l = std::get_if<ast::NodeList>(&v)) {
      for (const ast::Node* c : *l) {
        if (c) Visit(*c);
      }
    }
  }
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
