/*
 * Renders a syntax subtree as numbered, indented text. The entry function begins the first line,
 * then node and field printing call each other, driven by a node's field definitions, and append
 * to one shared string. Line number and depth are shared state too: each depth increase is undone
 * before the closing brace is written, so a brace lines up with the line that opened it.
 */
#include "language/golang/ast/readable_ast.h"

#include "strconv/quote.h"

namespace kelvatrix::language::golang::ast {
namespace {

class Dumper {
 public:
  explicit Dumper(const File* file) : file_(file) {}

  // Continues the current line instead of starting one, so the caller must already have begun it:
  // a field writes its name and a colon, and the node's type follows on the same line.
  void NodeValue(const Node& n) {
    out_ += "*ast." + std::string(n.TypeName()) + " {";
    ++depth_;
    for (const auto& def : n.Definition().fields) Member(n, def);
    --depth_;
    Line("}");
  }

  std::string Take() { return std::move(out_); }

  void Start() { Begin(); }

 private:
  // Starts a numbered line at the current depth (the text follows).
  void Begin() {
    if (line_ > 0) out_ += '\n';
    char num[16];
    std::snprintf(num, sizeof num, "%6d  ", line_++);
    out_ += num;
    for (int i = 0; i < depth_; ++i) out_ += ".  ";
  }
  void Line(std::string_view text) {
    Begin();
    out_ += text;
  }

  void Member(const Node& n, const FieldDefinition& def) {
    const FieldValue& v = n.At(def.index);
    const std::string name(def.name);
    switch (def.kind) {
      case FieldKind::Node:
        if (auto* c = std::get_if<const Node*>(&v); c && *c) {
          Line(name + ": ");
          NodeValue(**c);
        }
        return;
      case FieldKind::List:
        if (auto* l = std::get_if<NodeList>(&v); l && !l->empty()) {
          Line(name + ": [] (len = " + std::to_string(l->size()) + ") {");
          ++depth_;
          for (std::size_t i = 0; i < l->size(); ++i) {
            Line(std::to_string(i) + ": ");
            // Elements are dereferenced without a check, so a list must hold no null node.
            NodeValue(*(*l)[i]);
          }
          --depth_;
          Line("}");
        }
        return;
      case FieldKind::Pos: {
        std::int64_t off = n.Number(def.id);
        Line(name + ": " + (off < 0 ? std::string("-") : std::to_string(off)));
        return;
      }
      case FieldKind::Token: Line(name + ": " + std::string(n.Text(def.id))); return;
      case FieldKind::String: Line(name + ": " + strconv::Quote(n.Text(def.id))); return;
      case FieldKind::Source:
        // Without the file there are no bytes to quote, so the field is left out.
        if (file_) Line(name + ": " + strconv::Quote(file_->SourceValue(n)));
        return;
      case FieldKind::Bool: Line(name + ": " + std::string(n.Number(def.id) ? "true" : "false")); return;
      case FieldKind::Int: Line(name + ": " + std::to_string(n.Number(def.id))); return;
      case FieldKind::Comments: {
        std::int64_t i = n.Number(def.id);
        if (i < 0) return;
        // Without a file, or with an index past its groups, only the bare index is printed.
        if (const Node* g = file_ ? file_->CommentGroup(i) : nullptr) {
          Line(name + ": ");
          NodeValue(*g);
        } else {
          Line(name + ": comment group " + std::to_string(i));
        }
        return;
      }
      case FieldKind::Object: {
        std::int64_t i = n.Number(def.id);
        if (i < 0) return;
        if (file_ && i < static_cast<std::int64_t>(file_->ScopeObjects().size())) {
          const ScopeObject& o = file_->ScopeObjects()[static_cast<std::size_t>(i)];
          Line(name + ": *ast.Object {");
          ++depth_;
          Line("Kind: " + o.Kind);
          Line("Name: " + strconv::Quote(o.Name));
          if (!o.DeclKind.empty()) Line("Decl: *ast." + o.DeclKind + " @ " + std::to_string(o.DeclOffset));
          --depth_;
          Line("}");
        } else {
          Line(name + ": object " + std::to_string(i));
        }
        return;
      }
    }
  }

  const File* file_;
  std::string out_;
  int line_ = 0;
  int depth_ = 0;
};

}  // namespace

std::string ReadableAST(const Node& n, const File* file) {
  Dumper d(file);
  d.Start();
  d.NodeValue(n);
  // The last line has no break yet, since a break is written only when a further line starts.
  return d.Take() + "\n";
}

}  // namespace kelvatrix::language::golang::ast
