/*
 * Lays edits over a loaded Go syntax tree without touching its nodes. An edit appends a step to
 * the script and, save for a token change, also marks the overlay kept in maps keyed by node
 * address. The reading methods and the traversal consult that overlay, so later steps see earlier
 * edits. Nodes made here have no preorder index, which is why edits that need one refuse them.
 */
#include "language/golang/repair/file_edits.h"

#include <algorithm>

namespace kelvatrix::language::golang::repair {

using ast::Field;
using ast::FieldKind;
using ast::Node;
using ast::NodeKind;

FileEdits::FileEdits(const ast::LookedUpFile& file) : file_(file) {
  std::int64_t next = 0;
  // The callback returns true for each node, since skipping a subtree would shift the index of all
  // nodes after it. The root gets 0.
  ast::Inspect(Root(), [&](const Node& n) {
    index_[&n] = next++;
    return true;
  });
}

std::optional<std::int64_t> FileEdits::IndexOf(const Node& n) const {
  auto it = index_.find(&n);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

// Looks up one replacement and does not follow a chain.
const Node* FileEdits::Effective(const Node* n) const {
  if (n == nullptr) return nullptr;
  auto it = replaced_.find(n);
  return it == replaced_.end() ? n : it->second;
}

std::string FileEdits::PackageName() const {
  if (packageName_) return *packageName_;
  const Node* name = Root() ? Root()->Child(Field::File_Name) : nullptr;
  return name ? std::string(name->Text(Field::Ident_Name)) : std::string();
}

const Node* FileEdits::Child(const Node& n, Field f) const { return Effective(n.Child(f)); }

std::vector<const Node*> FileEdits::Children(const Node& n, Field f) const {
  std::vector<const Node*> out;
  if (f == Field::File_Decls) out = insertedFirst_;
  for (const Node* c : n.Children(f)) {
    // Deletion is tested on the loaded child, before any replacement, because deleted_ holds the
    // address given to Delete.
    if (!deleted_.contains(c)) out.push_back(Effective(c));
  }
  if (f == Field::GenDecl_Specs) {
    if (auto it = appended_.find(&n); it != appended_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

std::string FileEdits::ImportPathLiteral(const Node& spec) const {
  // An added spec's literal node has no source text to read, so its quoted path is kept in paths_.
  if (auto it = paths_.find(&spec); it != paths_.end()) return it->second;
  const Node* lit = spec.Child(Field::ImportSpec_Path);
  return lit ? file_.Tree->SourceValue(*lit) : std::string();
}

// Turns `pkg.Name` into `Name`: reads through the overlay now give the selector's own Sel child.
bool FileEdits::ReplaceSelectorBySel(const Node& selector) {
  auto i = IndexOf(selector);
  const Node* sel = selector.Child(Field::SelectorExpr_Sel);
  if (!i || sel == nullptr) return false;
  replaced_[&selector] = sel;
  script_.push_back({.Node = *i, .Do = "selectorToIdent"});
  return true;
}

bool FileEdits::Delete(const Node& n) {
  auto i = IndexOf(n);
  if (!i) return false;
  deleted_.insert(&n);
  script_.push_back({.Node = *i, .Do = "delete"});
  return true;
}

void FileEdits::RenamePackage(std::string name) {
  // The step copies the name before the next line moves it away. Node 0 is the file itself.
  script_.push_back({.Node = 0, .Do = "renamePackage", .Name = name});
  packageName_ = std::move(name);
}

// Goes into the script only; the node still reads with its old token.
bool FileEdits::SetToken(const Node& assign, std::string token) {
  auto i = IndexOf(assign);
  if (!i) return false;
  script_.push_back({.Node = *i, .Do = "setToken", .Token = std::move(token)});
  return true;
}

Node* FileEdits::Make(NodeKind kind) {
  // A deque keeps its elements in place as it grows, so the pointers held in the overlay and in
  // other made nodes stay valid.
  Node& n = made_.emplace_back();
  ast::InitializeNode(n, kind);
  return &n;
}

const Node* FileEdits::MakeImportSpec(const std::string& path) {
  Node* lit = Make(NodeKind::BasicLit);
  Node* spec = Make(NodeKind::ImportSpec);
  spec->Fields[static_cast<std::size_t>(ast::Definition(Field::ImportSpec_Path).index)] = static_cast<const Node*>(lit);
  // The path comes in without quotes: fmt is stored as "fmt" in quotes, while script steps carry
  // it bare.
  paths_[spec] = "\"" + path + "\"";
  return spec;
}

bool FileEdits::AppendImports(const Node& importDecl, const std::vector<std::string>& paths) {
  auto i = IndexOf(importDecl);
  if (!i) return false;
  auto& list = appended_[&importDecl];
  for (const auto& p : paths) list.push_back(MakeImportSpec(p));
  script_.push_back({.Node = *i, .Do = "appendSpecs", .Paths = paths});
  return true;
}

void FileEdits::InsertImportsFirst(const std::vector<std::string>& paths) {
  Node* decl = Make(NodeKind::GenDecl);
  decl->Fields[static_cast<std::size_t>(ast::Definition(Field::GenDecl_Tok).index)] = std::string("import");
  ast::NodeList specs;
  for (const auto& p : paths) specs.push_back(MakeImportSpec(p));
  decl->Fields[static_cast<std::size_t>(ast::Definition(Field::GenDecl_Specs).index)] = std::move(specs);
  // A second call puts its declaration ahead of the first one's.
  insertedFirst_.insert(insertedFirst_.begin(), decl);
  script_.push_back({.Node = 0, .Do = "insertImportsFirst", .Paths = paths});
}

std::vector<ast::EditStep> FileEdits::Script(std::int64_t fileIndex) const {
  std::vector<ast::EditStep> out = script_;
  // Only the copy gets the file index, so the recorded steps can be fetched again for another
  // request.
  for (auto& s : out) s.File = fileIndex;
  return out;
}

void FileEdits::Traverse(const std::function<bool(const Node&, const Node*)>& pre,
                         const std::function<bool(const Node&, const Node*)>& post) {
  if (Root() != nullptr) Visit(*Root(), nullptr, pre, post);
}

// The tree is as deep as the source's nesting, which the helper's reader bounds.
bool FileEdits::Visit(const Node& n, const Node* parent, const std::function<bool(const Node&, const Node*)>& pre,
                      const std::function<bool(const Node&, const Node*)>& post) {
  if (!pre(n, parent)) return true;
  // A step may have replaced the node: the children visited are the replacement's.
  const Node* at = Effective(&n);
  // This check follows `pre` because `pre` may itself delete the node. Its children are then
  // skipped, but `post` still runs.
  if (deleted_.contains(&n)) return post(n, parent);
  for (const auto& def : at->Definition().fields) {
    if (def.kind == FieldKind::Node) {
      const Node* c = Child(*at, def.id);
      if (c != nullptr && !Visit(*c, at, pre, post)) return false;
    } else if (def.kind == FieldKind::List) {
      // Children returns a fresh vector, so steps may edit this list while it is walked. What they
      // add to it is first visited in the next traversal.
      for (const Node* c : Children(*at, def.id)) {
        if (!Visit(*c, at, pre, post)) return false;
      }
    }
  }
  // When `pre` replaces a node, `post` gets the replacement; in later traversals both get it.
  return post(*at, parent);
}

}  // namespace kelvatrix::language::golang::repair
