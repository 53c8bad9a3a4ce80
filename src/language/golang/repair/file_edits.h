#pragma once
// `FileEdits`: the rewriting of one loaded file's tree by the repair rules. The
// loaded nodes stay as they are; the edits lie over them, so that each rule sees
// what the rules before it did, and they are kept as an edit script by preorder
// node index, which the Go helper applies to the file parsed again.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "language/golang/ast/gohelper.h"

namespace kelvatrix::language::golang::repair {

class FileEdits {
 public:
  explicit FileEdits(const ast::LookedUpFile& file);

  const ast::LookedUpFile& Loaded() const { return file_; }
  const ast::Node* Root() const { return file_.Tree->Root(); }
  /// The file's name as loaded (absolute).
  const std::string& Name() const { return file_.Tree->Name(); }

  /// The package clause's name, renamed or not.
  std::string PackageName() const;
  /// The children of a list field as the edits left them.
  std::vector<const ast::Node*> Children(const ast::Node& n, ast::Field f) const;
  /// A node field's child as the edits left it; null when absent.
  const ast::Node* Child(const ast::Node& n, ast::Field f) const;
  /// The path literal's text of an import spec (quotes included).
  std::string ImportPathLiteral(const ast::Node& spec) const;

  // The edits. Each fails (false) only on a node the repair itself added.
  bool ReplaceSelectorBySel(const ast::Node& selector);
  bool Delete(const ast::Node& specOrDecl);
  void RenamePackage(std::string name);
  bool SetToken(const ast::Node& assign, std::string token);
  bool AppendImports(const ast::Node& importDecl, const std::vector<std::string>& paths);
  void InsertImportsFirst(const std::vector<std::string>& paths);

  /// The edits so far, for the file at `fileIndex` of an edit request.
  std::vector<ast::EditStep> Script(std::int64_t fileIndex) const;

  /// Visits the tree as edited, depth first in field order, like the cursor-based
  /// rewriting of Go's tools: `pre` false skips the children and the post step,
  /// `post` false ends the whole traversal. Steps may edit the node they are at.
  void Traverse(const std::function<bool(const ast::Node& n, const ast::Node* parent)>& pre,
                const std::function<bool(const ast::Node& n, const ast::Node* parent)>& post);

 private:
  std::optional<std::int64_t> IndexOf(const ast::Node& n) const;
  const ast::Node* Effective(const ast::Node* n) const;
  ast::Node* Make(ast::NodeKind kind);
  const ast::Node* MakeImportSpec(const std::string& path);
  bool Visit(const ast::Node& n, const ast::Node* parent,
             const std::function<bool(const ast::Node&, const ast::Node*)>& pre,
             const std::function<bool(const ast::Node&, const ast::Node*)>& post);

  const ast::LookedUpFile& file_;
  std::unordered_map<const ast::Node*, std::int64_t> index_;  // preorder, loaded nodes only
  std::unordered_map<const ast::Node*, const ast::Node*> replaced_;
  std::unordered_set<const ast::Node*> deleted_;
  std::unordered_map<const ast::Node*, std::vector<const ast::Node*>> appended_;
  std::vector<const ast::Node*> insertedFirst_;
  std::unordered_map<const ast::Node*, std::string> paths_;  // of added import specs
  std::optional<std::string> packageName_;
  std::deque<ast::Node> made_;
  std::vector<ast::EditStep> script_;
};

}  // namespace kelvatrix::language::golang::repair
