#pragma once
// Test-only text form of the Java syntax tree: every set field by name, so that a
// conversion can be stated in one line. Absent children and lists, false flags and
// empty enumerations are left out; a present empty list shows as []; a simple name
// shows as its text and a dotted name as the dotted text unless ranges are asked for.

#include <string>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast::treesitter {

class JavaTreeDumper {
 public:
  explicit JavaTreeDumper(bool ranges) : ranges_(ranges) {}

  void Node(const ast::Node* n);
  void Child(const char* name, const ast::Node* n) {
    if (n == nullptr) return;
    Field(name);
    Node(n);
  }
  template <class T>
  void List(const char* name, const ast::List<ast::Ref<T>>& list) {
    if (!list) return;
    Field(name);
    out_ += '[';
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i > 0) out_ += ", ";
      Node((*list)[i].raw());
    }
    out_ += ']';
  }
  template <class T>
  void List(const char* name, const ast::CompactList<ast::Ref<T>>& list) {
    if (list) List(name, ast::List<ast::Ref<T>>(*list));
  }
  void Text(const char* name, const std::string& value);
  void Flag(const char* name, bool value) {
    if (!value) return;
    Field(name);
    out_ += "true";
  }
  void Enum(const char* name, const std::string& value) {
    if (value.empty()) return;
    Field(name);
    out_ += value;
  }
  const std::string& Out() const { return out_; }

 private:
  void Field(const char* name);

  bool ranges_;
  std::string out_;
  bool first_ = true;
};

/// The own fields of a node through the dumper (generated from nodes.def).
void DumpJavaFields(const ast::Node& n, JavaTreeDumper& d);

/// The text form of a node; "_" for none.
std::string DumpJavaTree(const ast::Node* n, bool ranges = false);
template <class T>
std::string DumpJavaTree(const ast::Ref<T>& n, bool ranges = false) {
  return DumpJavaTree(n.raw(), ranges);
}

/// "l:c-l:c" of a range; "-" for none.
std::string RangeText(const std::shared_ptr<ast::Range>& r);

inline std::string RangeText(const std::shared_ptr<ast::Range>& r) {
  if (!r) return "-";
  return std::to_string(r->BeginLine) + ":" + std::to_string(r->BeginColumn) + "-" + std::to_string(r->EndLine) +
         ":" + std::to_string(r->EndColumn);
}

inline void JavaTreeDumper::Field(const char* name) {
  if (!first_) out_ += ' ';
  first_ = false;
  out_ += name;
  out_ += '=';
}

inline void JavaTreeDumper::Text(const char* name, const std::string& value) {
  Field(name);
  out_ += '"';
  for (char c : value) {
    switch (c) {
      case '\n':
        out_ += "\\n";
        break;
      case '\t':
        out_ += "\\t";
        break;
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      default:
        out_ += c;
    }
  }
  out_ += '"';
}

inline void JavaTreeDumper::Node(const ast::Node* n) {
  if (n == nullptr) {
    out_ += '_';
    return;
  }
  if (!ranges_) {
    if (auto* s = dynamic_cast<const ast::SimpleName*>(n)) {
      out_ += s->Identifier;
      return;
    }
    if (auto* q = dynamic_cast<const ast::Name*>(n)) {
      std::string dotted = q->Identifier;
      for (ast::Ref<ast::Name> p = q->Qualifier; p; p = p->Qualifier) dotted = p->Identifier + "." + dotted;
      out_ += dotted;
      return;
    }
  }
  out_ += NodeKindName(n->KindOf());
  if (ranges_) {
    out_ += '@';
    out_ += RangeText(n->NodeRange());
  }
  bool saved = first_;
  first_ = true;
  std::size_t mark = out_.size();
  out_ += '(';
  DumpJavaFields(*n, *this);
  // Of the common fields only a unit's orphan comments are set by the transpiler.
  if (n->KindOf() == ast::NodeKind::CompilationUnit) List("OrphanComments", n->NodeOrphanComments());
  if (out_.size() == mark + 1) {
    out_.resize(mark);
  } else {
    out_ += ')';
  }
  first_ = saved;
}

inline std::string DumpJavaTree(const ast::Node* n, bool ranges) {
  JavaTreeDumper d(ranges);
  d.Node(n);
  return d.Out();
}

}  // namespace kelvatrix::language::java::ast::treesitter
