/*
 * Describes the parser's objects and errors for reflection, and holds the parts of the file class
 * that create nodes, find comment groups and cut literal and comment text out of the source bytes.
 * The text is cut on request at a node's offsets, so the source must be set before it is asked
 * for, and the root before a comment group can be found.
 */
#include "language/golang/ast/source_file.h"

#include "reflect/record.h"

namespace kelvatrix::language::golang::ast {

// Built on the first call and kept in a function-local static, so later calls return the same
// pointer.
const reflect::Type* ScopeObject::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ScopeObject>("kelvatrix/language/golang/ast", "ScopeObject")
                                      .Field<&ScopeObject::Kind>("Kind", {.json = "kind"})
                                      .Field<&ScopeObject::Name>("Name", {.json = "name"})
                                      .Field<&ScopeObject::DeclKind>("DeclKind", {.json = "declKind"})
                                      .Field<&ScopeObject::DeclOffset>("DeclOffset", {.json = "declOffset"})
                                      .Build();
  return t;
}

const reflect::Type* SourceError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<SourceError>("kelvatrix/language/golang/ast", "SourceError")
                                      .Field<&SourceError::Kind>("Kind", {.json = "kind"})
                                      .Field<&SourceError::Text>("Text", {.json = "text"})
                                      .Field<&SourceError::Msg>("Msg", {.json = "msg"})
                                      .Field<&SourceError::Pos>("Pos", {.json = "pos"})
                                      .Field<&SourceError::Soft>("Soft", {.json = "soft"})
                                      .Build();
  return t;
}

const Node* File::CommentGroup(std::int64_t index) const {
  if (root_ == nullptr || index < 0) return nullptr;
  const auto& groups = root_->Children(Field::File_Comments);
  return index < static_cast<std::int64_t>(groups.size()) ? groups[static_cast<std::size_t>(index)] : nullptr;
}

Node* File::NewNode(NodeKind kind) {
  // A deque keeps earlier elements in place when it grows at the end, so node pointers handed out
  // before stay valid; a vector could move them.
  Node& n = nodes_.emplace_back();
  InitializeNode(n, kind);
  return &n;
}

namespace {

// go/scanner's stripCR: drops '\r', except inside a /*-comment where dropping it
// would make "*\r/" end the comment early.
std::string StripCR(std::string_view b, bool comment) {
  std::string c;
  c.reserve(b.size());
  for (std::size_t j = 0; j < b.size(); ++j) {
    char ch = b[j];
    if (ch != '\r' || (comment && c.size() > 2 && c.back() == '*' && j + 1 < b.size() && b[j + 1] == '/')) {
      c.push_back(ch);
    }
  }
  return c;
}

}  // namespace

std::string File::SourceValue(const Node& n) const {
  const std::string_view src = source_;
  if (n.Pos < 0 || n.Pos >= static_cast<std::int64_t>(src.size())) return {};
  const std::size_t pos = static_cast<std::size_t>(n.Pos);
  auto until = [&](std::string_view stop, bool inclusive) {
    // The search starts one past the node's first byte, so a raw string's opening back quote is
    // not taken for its closing one.
    std::size_t i = src.find(stop, pos + 1);
    if (i == std::string_view::npos) return src.substr(pos);
    return src.substr(pos, i - pos + (inclusive ? stop.size() : 0));
  };
  if (n.Kind == NodeKind::Comment) {
    if (src.substr(pos, 2) == "//") {
      std::string_view lit = until("\n", false);
      return lit.find('\r') == std::string_view::npos ? std::string(lit) : StripCR(lit, false);
    }
    std::string_view lit;
    if (src.substr(pos, 2) == "/*") {
      std::size_t e = src.find("*/", pos + 2);
      lit = e == std::string_view::npos ? src.substr(pos) : src.substr(pos, e - pos + 2);
    }
    return lit.find('\r') == std::string_view::npos ? std::string(lit) : StripCR(lit, true);
  }
  if (n.Kind == NodeKind::BasicLit && src[pos] == '`') {
    std::string_view lit = until("`", true);
    return lit.find('\r') == std::string_view::npos ? std::string(lit) : StripCR(lit, false);
  }
  // Other nodes use their recorded end, cut to the source size; an end at or before the start
  // gives an empty string.
  std::int64_t end = std::min<std::int64_t>(n.End, static_cast<std::int64_t>(src.size()));
  return end > n.Pos ? std::string(src.substr(pos, static_cast<std::size_t>(end - n.Pos))) : std::string();
}

}  // namespace kelvatrix::language::golang::ast
