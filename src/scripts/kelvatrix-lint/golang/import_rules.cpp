// The package rules: forbidden imports, testing imports outside test files,
// import names, and temporary directories in test files. GOROOT comes from the
// environment at lint time, else the program's, and a file is below it only at a path
// boundary (root + "/"), so /opt/gopath is not inside /opt/go; an empty root holds
// every file. The debug package is the run's root package + "/debug"; the two
// testing patterns are compiled once.

#include <re2/re2.h>

#include <map>
#include <string>
#include <string_view>

#include "mathutil/unicode_class.h"
#include "model/errors/panic.h"
#include "scripts/kelvatrix-lint/golang/import_specs.h"
#include "scripts/kelvatrix-lint/golang/patterns.h"
#include "scripts/kelvatrix-lint/golang/rules.h"
#include "strconv/utf8.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

const std::map<std::string, std::string, std::less<>>& forbiddenPackagesToReason() {
  static const std::map<std::string, std::string, std::less<>> table{
      {"path",
       "Use of \"path\" is forbidden, instead use \"filepath\" for OS-independent path functionality, and \"url\" for "
       "URI/URL handling"},
  };
  return table;
}

// The project's debug package depends on the run's root package, so only its
// message is fixed.
constexpr std::string_view kDebugPackageReason = "Do not use the \"debug\" package in production code";

std::string DebugPackage(const Settings& settings) { return settings.ConfigurationRootPackage + "/debug"; }

const re2::RE2& forbiddenPackagesTestPackageRe() {
  static const re2::RE2 re(R"(testing(/.+)?"?$)");
  return re;
}

const re2::RE2& allowedPackagesIncludingTestingRe() {
  static const re2::RE2 re(R"(/fixture(?:/|$))");
  return re;
}

bool IsTestFile(const Pass& pass) {
  std::string name = PackageClauseFile(pass.File);
  return name.ends_with("_test.go") || name.ends_with("_testwrapper.go") ||
         Matches(forbiddenPackagesTestPackageRe(), pass.Pkg.Path);
}

bool HasUpperCase(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    auto [r, width] = strconv::DecodeRune(name.substr(i));
    if (mathutil::IsUpper(r)) return true;
    i += width > 0 ? static_cast<std::size_t>(width) : 1;
  }
  return false;
}

std::string_view IdentName(const ast::Node* n) {
  return n && n->Is(ast::NodeKind::Ident) ? n->Text(ast::Field::Ident_Name) : std::string_view();
}

}  // namespace

bool ForbiddenPackages(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::File)) PanicWithError(ErrNotAnASTFile);
  const auto& table = forbiddenPackagesToReason();
  for (const ast::Node* spec : ImportSpecs(node)) {
    if (auto it = table.find(ImportPath(pass.File, *spec)); it != table.end()) {
      pass.Report(ImportPosition(*spec), it->second);
    }
  }
  return false;
}

bool ForbiddenTestingPackages(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::File)) PanicWithError(ErrNotAnASTFile);
  if (IsTestFile(pass)) return false;
  const bool allowed = Matches(allowedPackagesIncludingTestingRe(), pass.Pkg.Path);
  const std::string debug = DebugPackage(pass.Config);
  for (const ast::Node* spec : ImportSpecs(node)) {
    if (!allowed && Matches(forbiddenPackagesTestPackageRe(), PathLiteral(pass.File, *spec))) {
      pass.Report(ImportPosition(*spec), "Testing import used in a non-test file");
    }
    if (ImportPath(pass.File, *spec) == debug) pass.Report(ImportPosition(*spec), kDebugPackageReason);
  }
  return false;
}

bool PackageName(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::ImportSpec)) return true;
  const ast::Node* name = node.Child(ast::Field::ImportSpec_Name);
  std::string_view text = IdentName(name);
  if (text.empty()) return true;
  if (HasUpperCase(text)) pass.Report(name->Pos, "A package name should contain only lower-case letters");
  if (text != "_" && text.find('_') != std::string_view::npos) {
    pass.Report(name->Pos, "A package name should not contain underscores");
  }
  return true;
}

bool TemporaryDirectoryInTestFile(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::CallExpr)) return true;
  const ast::Node* fun = node.Child(ast::Field::CallExpr_Fun);
  if (!fun || !fun->Is(ast::NodeKind::SelectorExpr)) return true;
  const ast::Node* x = fun->Child(ast::Field::SelectorExpr_X);
  if (!x || !x->Is(ast::NodeKind::Ident)) return true;
  std::string_view receiver = IdentName(x);
  std::string_view selected = IdentName(fun->Child(ast::Field::SelectorExpr_Sel));
  bool makesTemporary = (receiver == "os" && selected == "MkdirTemp") || (selected == "TempDir" && receiver != "os");
  if (makesTemporary && PackageClauseFile(pass.File).ends_with("_test.go")) {
    pass.Report(node.Pos, "Use `kelvatrixtesting.TemporaryDirectory` to create temporary directories inside test files.");
  }
  return true;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
