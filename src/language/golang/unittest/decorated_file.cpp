/*
 * Adds statements, functions and imports to a parsed Go file and renders the result as new source
 * text. The constructor indexes the functions with a body and the imports of the file, and later
 * calls record additions without changing the source. Text() turns the additions into insertions
 * at offsets of the original source and splices them in, so the existing text is kept byte for
 * byte. A function ID is an index into one list shared by existing and new functions, and it stays
 * valid because that list only grows.
 */
#include "language/golang/unittest/decorated_file.h"

#include <algorithm>

#include "strconv/quote.h"

namespace kelvatrix::language::golang::unittest {

using ast::Field;
using ast::NodeKind;

namespace {

constexpr std::string_view kImportKeyword = "import";

// In Go's syntax tree imports share their node kind with const, var and type declarations, so the
// keyword has to be checked too.
bool IsImportDecl(const ast::Node& decl) {
  return decl.Is(NodeKind::GenDecl) && decl.Text(Field::GenDecl_Tok) == kImportKeyword;
}

/// Whether only blanks stand between the line's start and the offset.
bool AtLineStart(const std::string& text, std::int64_t offset) {
  // The index is signed so that the loop can end below zero: offset 0 counts as a line start.
  for (auto i = offset - 1; i >= 0; --i) {
    char c = text[static_cast<std::size_t>(i)];
    if (c == '\n') return true;
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

}  // namespace

std::string StatementsText(const std::vector<Statement>& statements, bool atBlockStart) {
  std::string out;
  bool first = true;
  for (const auto& s : statements) {
    // A blank line right after an opening brace is dropped. Two statements that both ask for one
    // give a single blank line between them at a block start, and two when appended to an existing
    // body.
    if (s.Before == Space::EmptyLine && !(first && atBlockStart)) out += "\n";
    out += s.Text;
    out += "\n";
    first = false;
  }
  return out;
}

DecoratedFile::DecoratedFile(std::shared_ptr<const ast::File> file) : file_(std::move(file)) {
  const ast::Node* root = file_->Root();
  if (root == nullptr) return;
  for (const ast::Node* decl : root->Children(Field::File_Decls)) {
    // A function declared without a body has no closing brace to insert before, so it is left out.
    // The stored node pointers belong to the tree that file_ keeps alive.
    if (decl->Is(NodeKind::FuncDecl) && decl->Child(Field::FuncDecl_Body) != nullptr) {
      const ast::Node* name = decl->Child(Field::FuncDecl_Name);
      functions_.push_back({std::string(name->Text(Field::Ident_Name)), decl, {}, {}});
    }
    if (!IsImportDecl(*decl)) continue;
    for (const ast::Node* spec : decl->Children(Field::GenDecl_Specs)) {
      // Paths are kept as written in the source, quotes included, which is the form
      // AddImportIfNecessary compares with.
      if (const ast::Node* path = spec->Child(Field::ImportSpec_Path)) existingImports_.push_back(file_->SourceValue(*path));
    }
  }
}

std::optional<DecoratedFile::FunctionID> DecoratedFile::FindLastFunction(std::string_view name) const {
  // Counts down from the size and uses i - 1, since an unsigned index could not go below zero to
  // end the loop.
  for (auto i = functions_.size(); i > 0; --i) {
    if (functions_[i - 1].Name == name) return i - 1;
  }
  return std::nullopt;
}

bool DecoratedFile::DeclaresName(std::string_view name) const {
  if (FindLastFunction(name)) return true;
  bool found = false;
  const ast::Node* root = file_->Root();
  if (root == nullptr) return false;
  for (const ast::Node* decl : root->Children(Field::File_Decls)) {
    ast::Inspect(decl, [&](const ast::Node& n) {
      if (n.Is(NodeKind::FuncDecl)) {
        // Methods do not take a name of the package scope.
        if (n.Child(Field::FuncDecl_Recv) == nullptr &&
            n.Child(Field::FuncDecl_Name)->Text(Field::Ident_Name) == name) {
          found = true;
        }
        return false;
      }
      if (n.Is(NodeKind::ValueSpec)) {
        for (const ast::Node* id : n.Children(Field::ValueSpec_Names)) found |= id->Text(Field::Ident_Name) == name;
        return false;
      }
      if (n.Is(NodeKind::TypeSpec)) {
        found |= n.Child(Field::TypeSpec_Name)->Text(Field::Ident_Name) == name;
        return false;
      }
      // Descends into grouped declarations to reach their specs and into nothing else, so names
      // local to a function body are not found.
      return n.Is(NodeKind::GenDecl);
    });
  }
  return found;
}

// The null node marks the function as new. The header must contain the opening brace, because
// Text() adds just the closing one.
DecoratedFile::FunctionID DecoratedFile::AddFunction(std::string name, std::string header) {
  functions_.push_back({std::move(name), nullptr, std::move(header), {}});
  return functions_.size() - 1;
}

void DecoratedFile::AppendStatement(FunctionID id, Statement statement) {
  functions_[id].Added.push_back(std::move(statement));
}

void DecoratedFile::AddImportIfNecessary(const std::string& path, const std::string& name) {
  std::string quoted = strconv::Quote(path);
  if (std::find(existingImports_.begin(), existingImports_.end(), quoted) != existingImports_.end()) return;
  // A path a/b with the name c becomes `c "a/b"`, and the duplicate check on added imports
  // compares this whole spec.
  std::string spec = name.empty() ? quoted : name + " " + quoted;
  if (std::find(addedImports_.begin(), addedImports_.end(), spec) != addedImports_.end()) return;
  addedImports_.push_back(std::move(spec));
}

std::string DecoratedFile::Text() const {
  const std::string& source = file_->Source();
  const auto size = static_cast<std::int64_t>(source.size());
  std::vector<Insertion> insertions;

  if (!addedImports_.empty()) {
    std::string specs;
    for (const auto& q : addedImports_) specs += q + "\n";
    const ast::Node* last = nullptr;
    if (const ast::Node* root = file_->Root()) {
      for (const ast::Node* decl : root->Children(Field::File_Decls)) {
        if (IsImportDecl(*decl)) last = decl;
      }
    }
    if (last != nullptr && last->Number(Field::GenDecl_Lparen) >= 0) {
      std::int64_t at = last->Number(Field::GenDecl_Rparen);
      // The specs go before the closing parenthesis. In `import ("fmt")` it shares the line with a
      // spec, so a newline is needed first.
      insertions.push_back({at, (AtLineStart(source, at) ? "" : "\n") + specs});
    } else if (last != nullptr) {
      // A single import without parentheses gets them, so it can hold more specs.
      insertions.push_back({last->Number(Field::GenDecl_TokPos) + static_cast<std::int64_t>(kImportKeyword.size()), " ("});
      // For `import "fmt"` and an added testing this gives `import ( "fmt"`, then `"testing"` and
      // the closing parenthesis on lines of their own.
      insertions.push_back({last->End, "\n" + specs + ")"});
    } else {
      std::int64_t at = size;
      if (const ast::Node* root = file_->Root()) {
        // Without an import the block goes below the line of the package name, so a comment at the
        // end of that line stays there.
        auto newline = source.find('\n', static_cast<std::size_t>(root->Child(Field::File_Name)->End));
        if (newline != std::string::npos) at = static_cast<std::int64_t>(newline) + 1;
      }
      std::string lead = at > 0 && source[static_cast<std::size_t>(at - 1)] != '\n' ? "\n" : "";
      insertions.push_back({at, lead + "\nimport (\n" + specs + ")\n"});
    }
  }

  std::string appended;
  for (const auto& f : functions_) {
    if (f.Existing != nullptr) {
      if (f.Added.empty()) continue;
      // New statements go in front of the closing brace, after the existing body.
      std::int64_t at = f.Existing->Child(Field::FuncDecl_Body)->Number(Field::BlockStmt_Rbrace);
      insertions.push_back({at, (AtLineStart(source, at) ? "" : "\n") + StatementsText(f.Added, false)});
      continue;
    }
    appended += "\n" + f.Header + "\n" + StatementsText(f.Added, true) + "}\n";
  }
  if (!appended.empty()) {
    if (size > 0 && source.back() != '\n') appended.insert(0, "\n");
    insertions.push_back({size, std::move(appended)});
  }

  // Stable, because offsets can be equal: in `package p` without a final newline, both the import
  // block and the new functions go to offset 9, and the imports, recorded first, must stay first.
  std::stable_sort(insertions.begin(), insertions.end(),
                   [](const Insertion& a, const Insertion& b) { return a.Offset < b.Offset; });
  std::string out;
  std::int64_t done = 0;
  for (const auto& ins : insertions) {
    // Copies the source between two insertions. The ascending order keeps this length from
    // becoming negative.
    out.append(source, static_cast<std::size_t>(done), static_cast<std::size_t>(ins.Offset - done));
    out += ins.Text;
    done = ins.Offset;
  }
  out.append(source, static_cast<std::size_t>(done), std::string::npos);
  return out;
}

}  // namespace kelvatrix::language::golang::unittest
