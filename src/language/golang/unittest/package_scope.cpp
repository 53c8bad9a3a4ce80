#include "language/golang/unittest/package_scope.h"

#include <filesystem>

#include "language/golang/unittest/test_styler.h"
#include "language/golang/unittest/variable_namer.h"
#include "model/ast/naming.h"

namespace kelvatrix::language::golang::unittest {

using ast::Field;
using ast::NodeKind;

namespace {

std::string identifierName(const ast::Node* n) {
  return n != nullptr && n->Is(NodeKind::Ident) ? std::string(n->Text(Field::Ident_Name)) : std::string();
}

// The receiver's type name of a method: T, *T, T[P] and *T[P] all name T.
std::string receiverTypeName(const ast::Node* receivers) {
  if (receivers == nullptr) return "";
  const auto& fields = receivers->Children(Field::FieldList_List);
  if (fields.size() != 1) return "";
  const ast::Node* type = fields[0]->Child(Field::Field_Type);
  if (type != nullptr && type->Is(NodeKind::StarExpr)) type = type->Child(Field::StarExpr_X);
  if (type != nullptr && type->Is(NodeKind::IndexExpr)) type = type->Child(Field::IndexExpr_X);
  if (type != nullptr && type->Is(NodeKind::IndexListExpr)) type = type->Child(Field::IndexListExpr_X);
  return identifierName(type);
}

void addDeclarations(const ast::Node& root, PackageScope& scope) {
  for (const ast::Node* decl : root.Children(Field::File_Decls)) {
    if (decl->Is(NodeKind::FuncDecl)) {
      std::string name = identifierName(decl->Child(Field::FuncDecl_Name));
      std::string receiver = receiverTypeName(decl->Child(Field::FuncDecl_Recv));
      if (receiver.empty()) scope.Declared.insert(name);
      scope.Functions.insert(receiver.empty() ? name : receiver + "//" + name);
      continue;
    }
    if (!decl->Is(NodeKind::GenDecl) || decl->Text(Field::GenDecl_Tok) == "import") continue;
    for (const ast::Node* spec : decl->Children(Field::GenDecl_Specs)) {
      if (spec->Is(NodeKind::TypeSpec)) scope.Declared.insert(identifierName(spec->Child(Field::TypeSpec_Name)));
      if (!spec->Is(NodeKind::ValueSpec)) continue;
      for (const ast::Node* name : spec->Children(Field::ValueSpec_Names)) scope.Declared.insert(identifierName(name));
    }
  }
}

// "sum" and "T//sum" as "_sum" and "_T_sum": no title case, so that they differ from
// the names of "Sum" and "T//Sum".
std::string rawPieces(const std::string& symbolName) {
  std::string out = "_";
  for (std::size_t i = 0; i < symbolName.size(); ++i) {
    if (symbolName.compare(i, 2, "//") == 0) {
      out += '_';
      ++i;
    } else {
      out += symbolName[i];
    }
  }
  return out;
}

}  // namespace

PackageScope ReadPackageScope(const ast::GoHelper& helper, const std::string& directory,
                              const std::string& packageName, const std::string& excludedFile) {
  PackageScope scope;
  std::vector<std::string> files;
  std::error_code ec;
  const std::filesystem::path excluded = std::filesystem::path(excludedFile).lexically_normal();
  for (const auto& entry : std::filesystem::directory_iterator(directory.empty() ? "." : directory, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".go") continue;
    if (entry.path().lexically_normal() == excluded) continue;
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    // One file at a time: a file the helper cannot read only leaves out its own names.
    auto parsed = helper.Parse({file});
    if (parsed.Err || parsed.Files.size() != 1 || parsed.Files[0]->Root() == nullptr) continue;
    const ast::Node& root = *parsed.Files[0]->Root();
    if (identifierName(root.Child(Field::File_Name)) != packageName) continue;
    addDeclarations(root, scope);
  }
  return scope;
}

std::string freeTestFunctionName(const PackageScope& scope, const model::Symbol& symbol, const std::string& prefix,
                                 const std::string& suffix) {
  const std::string own = model::ast::SymbolName(symbol.Function ? symbol.Function->Name : "");
  const std::string base = testFunctionNameForSymbol(symbol, prefix, "");
  bool first = !scope.Declared.contains(base + suffix);
  for (const auto& other : scope.Functions) {
    if (!first || other >= own) break;
    if (testFunctionNameForSymbolName(other, prefix, "") == base) first = false;
  }
  if (first) return base + suffix;
  const std::string alternative = "Test" + prefix + rawPieces(own);
  std::string name = alternative + suffix;
  for (int n = 2; scope.Declared.contains(name); ++n) name = alternative + "_" + std::to_string(n) + suffix;
  return name;
}

std::string freeImportName(const PackageScope& scope, const std::string& name,
                           const std::function<bool(std::string_view)>& declaredHere) {
  auto taken = [&](const std::string& n) { return scope.Declared.contains(n) || (declaredHere && declaredHere(n)); };
  if (!taken(name)) return name;
  std::string alternative = "kelvatrix" + TitleFirst(name);
  std::string candidate = alternative;
  for (int n = 2; taken(candidate); ++n) candidate = alternative + std::to_string(n);
  return candidate;
}

}  // namespace kelvatrix::language::golang::unittest
