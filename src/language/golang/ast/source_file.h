#pragma once
// `File`: one parsed Go file with its bytes, line table, syntax tree, the
// parser's file-local objects and its syntax errors.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "language/golang/ast/node.h"
#include "language/golang/ast/position.h"
#include "reflect/type.h"

namespace kelvatrix::language::golang::ast {

/// The parser's own resolution of an identifier within its file (go/ast.Object):
/// kind ("var", "const", "type", "func", "label", "package", "bad"), name and the
/// declaring node.
struct ScopeObject {
  std::string Kind;
  std::string Name;
  std::string DeclKind;  // go/ast type name of the declaring node; empty when unknown
  std::int64_t DeclOffset = -1;
  static const reflect::Type* ReflectType();
};

/// An error of the parser, the type checker or the loader. `Kind` is "syntax",
/// "type" or "other"; `Text` is the error's full text, `Msg` without position.
struct SourceError {
  std::string Kind;
  std::string Text;
  std::string Msg;
  std::optional<Position> Pos;
  bool Soft = false;
  static const reflect::Type* ReflectType();
};

/// A parsed Go file. Nodes live as long as the file.
class File {
 public:
  /// The name as the parser knows it.
  const std::string& Name() const { return lines_.Name(); }
  const LineTable& Lines() const { return lines_; }
  /// The file's bytes, as parsed.
  const std::string& Source() const { return source_; }
  /// The *ast.File node; null when the file could not be parsed at all.
  const Node* Root() const { return root_; }
  const std::vector<ScopeObject>& ScopeObjects() const { return scopeObjects_; }
  const std::vector<SourceError>& Errors() const { return errors_; }

  /// The comment group at an index of `Comments` of the file (Doc and Comment
  /// fields refer to them so), or null.
  const Node* CommentGroup(std::int64_t index) const;
  /// The position of an offset, //line directives applied unless `adjusted` is off.
  Position PositionOf(std::int64_t offset, bool adjusted = true) const {
    return lines_.PositionFor(offset, adjusted);
  }
  Position Start(const Node& n, bool adjusted = true) const { return PositionOf(n.Pos, adjusted); }
  Position Finish(const Node& n, bool adjusted = true) const { return PositionOf(n.End, adjusted); }
  /// The bytes go/ast holds for a source field: a literal's Value or a comment's
  /// Text, with the carriage returns that go/scanner drops dropped.
  std::string SourceValue(const Node& n) const;

  // Building (the answer reader).
  Node* NewNode(NodeKind kind);
  void SetLines(LineTable lines) { lines_ = std::move(lines); }
  void SetSource(std::string source) { source_ = std::move(source); }
  void SetRoot(const Node* root) { root_ = root; }
  std::vector<ScopeObject>& MutableScopeObjects() { return scopeObjects_; }
  std::vector<SourceError>& MutableErrors() { return errors_; }

 private:
  LineTable lines_;
  std::string source_;
  const Node* root_ = nullptr;
  std::vector<ScopeObject> scopeObjects_;
  std::vector<SourceError> errors_;
  std::deque<Node> nodes_;
};

}  // namespace kelvatrix::language::golang::ast
