/*
 * Picks the imports out of a parsed Go file's syntax tree. `ImportSpecs` builds on
 * `ImportDeclarations`, and the path functions cut their text from the file's source. The returned
 * nodes are pointers into the tree, so the tree must outlive them. An absent path gives an empty
 * string.
 */
#include "scripts/kelvatrix-lint/golang/import_specs.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

std::vector<const ast::Node*> ImportDeclarations(const ast::Node& root) {
  std::vector<const ast::Node*> out;
  for (const ast::Node* decl : root.Children(ast::Field::File_Decls)) {
    if (decl && decl->Is(ast::NodeKind::GenDecl) && decl->Text(ast::Field::GenDecl_Tok) == "import") {
      out.push_back(decl);
    }
  }
  return out;
}

std::vector<const ast::Node*> ImportSpecs(const ast::Node& root) {
  std::vector<const ast::Node*> out;
  for (const ast::Node* decl : ImportDeclarations(root)) {
    for (const ast::Node* spec : decl->Children(ast::Field::GenDecl_Specs)) {
      if (spec && spec->Is(ast::NodeKind::ImportSpec)) out.push_back(spec);
    }
  }
  return out;
}

std::string PathLiteral(const ast::File& file, const ast::Node& spec) {
  const ast::Node* path = spec.Child(ast::Field::ImportSpec_Path);
  return path ? file.SourceValue(*path) : std::string();
}

std::string ImportPath(const ast::File& file, const ast::Node& spec) {
  std::string literal = PathLiteral(file, spec);
  // The literal `"fmt"` has 5 characters, so 3 are kept from index 1. Under two characters there
  // is no pair of quotes, and `size() - 2` would wrap around. Escapes stay as written.
  return literal.size() < 2 ? std::string() : literal.substr(1, literal.size() - 2);
}

std::int64_t ImportPosition(const ast::Node& spec) {
  if (const ast::Node* name = spec.Child(ast::Field::ImportSpec_Name)) return name->Pos;
  const ast::Node* path = spec.Child(ast::Field::ImportSpec_Path);
  return path ? path->Pos : spec.Pos;
}

bool IsCImportDeclaration(const ast::File& file, const ast::Node& decl) {
  const auto& specs = decl.Children(ast::Field::GenDecl_Specs);
  // A group such as `import ("C"; "fmt")` has two specs and does not qualify.
  if (specs.size() != 1 || !specs[0] || !specs[0]->Is(ast::NodeKind::ImportSpec)) return false;
  std::string path = ImportPath(file, *specs[0]);
  if (path == "C") return true;
  const ast::Node* name = specs[0]->Child(ast::Field::ImportSpec_Name);
  return path == "unsafe" && name && name->Text(ast::Field::Ident_Name) == "_";
}

std::string PackageClauseFile(const ast::File& file) {
  const ast::Node* root = file.Root();
  return root ? file.PositionOf(root->Number(ast::Field::File_Package)).Filename : std::string();
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
