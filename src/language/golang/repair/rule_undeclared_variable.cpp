// Turns an assignment to undeclared variables into a short variable declaration.

#include "language/golang/repair/rule.h"
#include "language/golang/repair/scope_lookup.h"

namespace kelvatrix::language::golang::repair {
namespace {

// Works in one pass without a collect phase, because each assignment is decided from its own
// left-hand sides alone.
class RuleUndeclaredVariable final : public RuleCommon, RuleFixedPass {
 public:
  std::string Name() const override { return "undeclared-variable"; }

  void Initialize(Package& package) override {
    RuleCommon::Initialize(package);
    ResetPackage(1);
    ResetFile(1);
  }
  void NextFile(FileEdits&) override { ResetFile(1); }
  bool NeedsPassPackage() override { return NeedsPassPackageFixed(); }
  bool NeedsPassFile() override { return NeedsPassFileFixed(); }

  // The token changes only when every left-hand side is a plain, non-blank, undeclared name. One
  // declared name, a blank, a field or an index expression leaves the whole statement as it is:
  // "a, b = 1, 2" stays if only a is undeclared.
  bool Pre(Cursor& c) override {
    if (!c.Node.Is(ast::NodeKind::AssignStmt)) return true;
    // Only a plain assignment: "x += 1" with x undeclared is no declaration.
    if (c.Node.Text(ast::Field::AssignStmt_Tok) != "=") return false;
    for (const ast::Node* lhs : c.Node.Children(ast::Field::AssignStmt_Lhs)) {
      if (!lhs->Is(ast::NodeKind::Ident) || lhs->Text(ast::Field::Ident_Name) == "_") return false;
      auto [ref, err] = ScopeLookup(c.Edits, *lhs);
      if (err) {
        AddProblem(err);
        return false;
      }
      if (ref.Declared) return false;
    }
    c.Edits.SetToken(c.Node, ":=");
    return false;
  }
};

}  // namespace

std::unique_ptr<Rule> NewRuleUndeclaredVariable() { return std::make_unique<RuleUndeclaredVariable>(); }

// CorrectTestingPackage comes before RemoveUnusedImports: it turns p.name into name, which can
// leave the import of p without a use.
std::vector<std::unique_ptr<Rule>> Rules() {
  std::vector<std::unique_ptr<Rule>> rules;
  rules.push_back(NewRuleCorrectTestingPackage());
  rules.push_back(NewRuleRemoveUnusedImports());
  rules.push_back(NewRuleAddMissingImports());
  rules.push_back(NewRuleUndeclaredVariable());
  return rules;
}

}  // namespace kelvatrix::language::golang::repair
