/*
 * Creates programs and reads the package name and the import paths from a file's syntax tree. A
 * file without a root gives an empty name and no paths, not an error.
 */
#include "language/golang/ast/program.h"

#include "model/errors/internal_error.h"
#include "strconv/quote.h"

namespace kelvatrix::language::golang::ast {

std::shared_ptr<Program> NewProgram() { return std::make_shared<Program>(); }

std::string PackageClauseName(const File& file) {
  if (file.Root() == nullptr) return {};
  const Node* name = file.Root()->Child(Field::File_Name);
  return name == nullptr ? std::string() : std::string(name->Text(Field::Ident_Name));
}

// Returns the paths in source order and keeps duplicates.
std::pair<std::vector<std::string>, Error> ImportPaths(const File& file) {
  std::vector<std::string> paths;
  if (file.Root() == nullptr) return {paths, nullptr};
  for (const Node* decl : file.Root()->Children(Field::File_Decls)) {
    if (decl == nullptr || !decl->Is(NodeKind::GenDecl) || decl->Text(Field::GenDecl_Tok) != "import") continue;
    for (const Node* spec : decl->Children(Field::GenDecl_Specs)) {
      const Node* lit = spec == nullptr ? nullptr : spec->Child(Field::ImportSpec_Path);
      if (lit == nullptr) continue;
      // The source value still has its quotes, so "fmt" must be unquoted to give the bare path.
      std::string quoted = file.SourceValue(*lit);
      auto path = strconv::Unquote(quoted);
      // One malformed literal discards the paths collected so far; the error carries the literal
      // as written.
      if (!path) return {{}, NewInternalError(NewError("invalid syntax"), quoted)};
      paths.push_back(std::move(*path));
    }
  }
  return {std::move(paths), nullptr};
}

}  // namespace kelvatrix::language::golang::ast
