// Adds imports for the package names that the file uses without declaring them.

#include <algorithm>
#include <map>

#include "language/golang/repair/rule.h"
#include "language/golang/repair/scope_lookup.h"
#include "language/golang/repair/selector_on_name.h"
#include "language/golang/unittest/test_styler.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::repair {
namespace {

// These four names are the only ones whose import path can be inferred; a name absent here becomes
// a problem in MissingImports. The static table is built once, on the first call.
const std::map<std::string, std::string, std::less<>>& CommonMissingImports() {
  static const std::map<std::string, std::string, std::less<>> table{
      {"assert", unittest::kAssertPackage},
      {"errors", "errors"},
      {"fmt", "fmt"},
      {"testing", "testing"},
  };
  return table;
}

class RuleAddMissingImports final : public TwoPhaseRule {
 public:
  static constexpr int kCollectMissingPackageNames = kCollect;
  static constexpr int kAddMissingPackages = kApply;

  std::string Name() const override { return "add-missing-imports"; }

  // For a.b.c the outer operand is itself a selector, so SelectorOnName gives null and the walk
  // goes on to the inner a.b. A failed lookup is reported and its name is not collected.
  bool Pre(Cursor& c) override {
    if (phase_ != kCollectMissingPackageNames) return true;
    const ast::Node* x = SelectorOnName(c.Node);
    if (x == nullptr) return true;
    auto [ref, err] = ScopeLookup(c.Edits, *x);
    if (err) {
      AddProblem(err);
    } else if (!ref.Declared) {
      // A name is entered once per use, so two undeclared fmt.X selectors leave "fmt" here twice.
      unknownIdentifiers_.emplace_back(x->Text(ast::Field::Ident_Name));
    }
    return false;
  }

  // The first import declaration takes the paths and the false return ends the walk there. The
  // File node comes after its children, so it is reached only when the file has no import
  // declaration, and then a new one is inserted.
  bool Post(Cursor& c) override {
    if (phase_ != kAddMissingPackages) return true;
    if (unknownIdentifiers_.empty()) return false;
    if (IsImportDecl(c.Node)) {
      if (auto paths = MissingImports(); !paths.empty()) c.Edits.AppendImports(c.Node, paths);
      return false;
    }
    if (c.Node.Is(ast::NodeKind::File)) {
      if (auto paths = MissingImports(); !paths.empty()) c.Edits.InsertImportsFirst(paths);
      return false;
    }
    return true;
  }

 private:
  // One path per use; formatting drops the duplicates.
  std::vector<std::string> MissingImports() {
    // Sorting makes the order of paths and problems independent of the order of use in the file.
    std::sort(unknownIdentifiers_.begin(), unknownIdentifiers_.end());
    std::vector<std::string> paths;
    for (const auto& name : unknownIdentifiers_) {
      auto it = CommonMissingImports().find(name);
      if (it == CommonMissingImports().end()) {
        // A name without a known path is reported and skipped, so the other names still get their
        // imports.
        AddProblem(NewInternalError(NewError("cannot infer proper import path for unknown identifier"), name));
        continue;
      }
      paths.push_back(it->second);
    }
    return paths;
  }

  void ResetState() override { unknownIdentifiers_.clear(); }

  std::vector<std::string> unknownIdentifiers_;
};

}  // namespace

std::unique_ptr<Rule> NewRuleAddMissingImports() { return std::make_unique<RuleAddMissingImports>(); }

}  // namespace kelvatrix::language::golang::repair
