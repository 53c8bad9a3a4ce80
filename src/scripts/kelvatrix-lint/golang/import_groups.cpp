// The import-grouping rule: one import declaration whose imports stand in up
// to three groups, standard library, third party and project, in this order. A
// package's first file is looked up by path among all loaded packages (the file names
// of dependencies, the parsed files else), which is why the streamed load sends every
// package's file names first.

#include <cstdlib>
#include <string>
#include <string_view>

#include "model/errors/panic.h"
#include "osutils/files.h"
#include "scripts/kelvatrix-lint/golang/import_specs.h"
#include "scripts/kelvatrix-lint/golang/rules.h"
#include "scripts/kelvatrix-lint/golang/source_lines.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

enum class ImportKind { StandardLibrary, ThirdParty, Project };

// The file name of the first file of a loaded package; empty for a package
// without files, and for one that was not loaded.
std::string FirstFileOf(const Program& program, std::string_view path) {
  for (const ast::LoadedPackage& pkg : program.Packages) {
    if (pkg.Path != path) continue;
    if (!pkg.FileNames.empty()) return pkg.FileNames.front();
    if (!pkg.Files.empty() && pkg.Files.front()) return pkg.Files.front()->Name();
  }
  return {};
}

// The environment's GOROOT, else the root the packages were loaded from.
std::string GoRoot(const Program& program) {
  const char* env = std::getenv("GOROOT");
  return env && *env ? std::string(env) : program.GOROOT;
}

// Below the root at a path boundary, so that /opt/gopath is not inside
// /opt/go; an empty root holds every file.
bool BelowRoot(std::string_view file, std::string_view root) {
  while (!root.empty() && root.back() == '/') root.remove_suffix(1);
  if (root.empty()) return true;
  return osutils::IsBelow(file, root);
}

ImportKind KindOf(const Pass& pass, const std::string& root, const std::string& path) {
  if (path == "unsafe" || BelowRoot(FirstFileOf(pass.Prog, path), root)) return ImportKind::StandardLibrary;
  if (path.starts_with(pass.Config.ConfigurationRootPackage)) return ImportKind::Project;
  return ImportKind::ThirdParty;
}

// The file's one import declaration, after reporting a second one; null when
// there is none or a second one was reported.
const ast::Node* OnlyImportDeclaration(const Pass& pass, const ast::Node& root) {
  const ast::Node* only = nullptr;
  for (const ast::Node* decl : ImportDeclarations(root)) {
    if (IsCImportDeclaration(pass.File, *decl)) continue;
    if (only) {
      pass.Report(decl->Number(ast::Field::GenDecl_TokPos), "There should be only one import");
      return nullptr;
    }
    only = decl;
  }
  return only;
}

}  // namespace

bool ThreeImportGroups(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::File)) PanicWithError(ErrNotAnASTFile);
  const ast::Node* decl = OnlyImportDeclaration(pass, node);
  if (!decl) return false;
  const auto& specs = decl->Children(ast::Field::GenDecl_Specs);
  if (specs.empty()) return false;
  if (pass.Config.ConfigurationRootPackage.empty()) {
    pass.Fail(ErrConfigurationRootPackageIsEmpty);
    return false;
  }
  const std::string root = GoRoot(pass.Prog);
  ImportKind group = ImportKind::StandardLibrary;
  int previousLine = 0;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    if (!specs[i] || !specs[i]->Is(ast::NodeKind::ImportSpec)) continue;
    const ast::Node& spec = *specs[i];
    ImportKind kind = KindOf(pass, root, ImportPath(pass.File, spec));
    int line = LineOf(pass.File, spec.Pos);
    bool opens = i == 0 || line >= previousLine + 2;
    previousLine = line;
    if (opens && i > 0 && kind < group) {
      pass.Report(ImportPosition(spec), "Import groups should have the following order: stdlib, third party, project");
      return false;
    }
    if (opens && i > 0 && kind == group) {
      pass.Report(ImportPosition(spec),
                  "Import groups of the same type should be grouped together: stdlib, third party, project");
      return false;
    }
    if (opens) {
      group = kind;
    } else if (kind != group) {
      pass.Report(ImportPosition(spec),
                  "Mix imports in this group. Import groups should have the following order: stdlib, third party, "
                  "project");
      return false;
    }
  }
  return false;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
