// Turns an external test file that needs unexported declarations of its package
// into an internal test of the package.

#include "language/golang/repair/rule.h"
#include "language/golang/repair/scope_lookup.h"
#include "language/golang/repair/selector_on_name.h"

namespace kelvatrix::language::golang::repair {
namespace {

constexpr std::string_view kTestSuffix = "_test";

std::string_view TrimTestSuffix(std::string_view name) {
  return name.ends_with(kTestSuffix) ? name.substr(0, name.size() - kTestSuffix.size()) : name;
}

class RuleCorrectTestingPackage final : public TwoPhaseRule {
 public:
  static constexpr int kCollectPackageUsages = kCollect;
  static constexpr int kFixPackageUsages = kApply;

  std::string Name() const override { return "correct-testing-package"; }

  bool NeedsPassFile() override {
    // The fix pass only when the collect pass found a use.
    if (phase_ == kCollectPackageUsages && !usedUnexportedDeclaration_) return false;
    return TwoPhaseRule::NeedsPassFile();
  }

  bool Pre(Cursor& c) override {
    if (c.Node.Is(ast::NodeKind::File)) {
      return c.Edits.Name().ends_with("_test.go") && c.Edits.PackageName().ends_with(kTestSuffix);
    }
    if (SelectorOnName(c.Node) == nullptr) return true;
    if (ImplementationUsage(c)) {
      const ast::Node* sel = c.Node.Child(ast::Field::SelectorExpr_Sel);
      if (phase_ == kCollectPackageUsages) {
        std::string_view name = sel->Text(ast::Field::Ident_Name);
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') usedUnexportedDeclaration_ = true;
      } else if (phase_ == kFixPackageUsages) {
        c.Edits.ReplaceSelectorBySel(c.Node);
      }
    }
    return false;
  }

  bool Post(Cursor& c) override {
    if (phase_ == kCollectPackageUsages) return !usedUnexportedDeclaration_;
    if (phase_ == kFixPackageUsages && c.Node.Is(ast::NodeKind::File) && usedUnexportedDeclaration_) {
      c.Edits.RenamePackage(std::string(TrimTestSuffix(c.Edits.PackageName())));
      return false;
    }
    return true;
  }

 private:
  // Whether the selector selects through the import of the package under test.
  bool ImplementationUsage(Cursor& c) {
    const ast::Node* x = SelectorOnName(c.Node);
    auto [ref, err] = ScopeLookup(c.Edits, *x);
    if (err) {
      AddProblem(err);
      return false;
    }
    if (!ref.Declared) {
      AddProblem(ObjectNotFound(x->Text(ast::Field::Ident_Name)));
      return false;
    }
    if (ref.Kind != "package") return false;
    // The imported package's own name, so that a renamed import counts as well.
    return ref.PackageName == TrimTestSuffix(package_->Loaded->Name);
  }

  void ResetState() override { usedUnexportedDeclaration_ = false; }

  bool usedUnexportedDeclaration_ = false;
};

}  // namespace

std::unique_ptr<Rule> NewRuleCorrectTestingPackage() { return std::make_unique<RuleCorrectTestingPackage>(); }

}  // namespace kelvatrix::language::golang::repair
