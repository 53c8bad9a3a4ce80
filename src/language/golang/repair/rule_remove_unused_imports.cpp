// Deletes the import specs of the file's first import declaration whose package
// the file does not use.

#include <set>

#include "language/golang/repair/rule.h"
#include "language/golang/repair/scope_lookup.h"
#include "language/golang/repair/selector_on_name.h"
#include "model/errors/internal_error.h"
#include "strconv/quote.h"

namespace kelvatrix::language::golang::repair {
namespace {

class RuleRemoveUnusedImports final : public TwoPhaseRule {
 public:
  static constexpr int kCollectPackageNames = kCollect;
  static constexpr int kRemoveUnusedPackages = kApply;

  std::string Name() const override { return "remove-unused-imports"; }

  bool Pre(Cursor& c) override {
    if (phase_ == kCollectPackageNames) {
      const ast::Node* x = SelectorOnName(c.Node);
      if (x == nullptr) return true;
      auto [ref, err] = ScopeLookup(c.Edits, *x);
      if (err) {
        AddProblem(err);
      } else if (!ref.Declared) {
        AddProblem(ObjectNotFound(x->Text(ast::Field::Ident_Name)));
      } else if (ref.Kind == "package") {
        usedPackages_.insert(std::string(x->Text(ast::Field::Ident_Name)));
      }
      return false;
    }
    if (phase_ == kRemoveUnusedPackages && c.Node.Is(ast::NodeKind::ImportSpec)) {
      if (!Used(c.Edits, c.Node)) c.Edits.Delete(c.Node);
      return false;
    }
    return true;
  }

  bool Post(Cursor& c) override {
    if (phase_ != kRemoveUnusedPackages || !IsImportDecl(c.Node)) return true;
    // Only the first import declaration is cleaned.
    if (c.Edits.Children(c.Node, ast::Field::GenDecl_Specs).empty()) c.Edits.Delete(c.Node);
    return false;
  }

 private:
  bool Used(const FileEdits& file, const ast::Node& spec) {
    const ast::Node* nameNode = spec.Child(ast::Field::ImportSpec_Name);
    std::string explicitName = nameNode ? std::string(nameNode->Text(ast::Field::Ident_Name)) : std::string();
    // Blank and dot imports are there for what they do, not for a name.
    if (explicitName == "_" || explicitName == ".") return true;
    if (!explicitName.empty() && usedPackages_.contains(explicitName)) return true;
    auto path = strconv::Unquote(file.ImportPathLiteral(spec));
    if (!path) {
      AddProblem(NewInternalError(NewError("could not unquote import path"),
                                  explicitName.empty() ? std::string("<nil>") : explicitName));
      return true;
    }
    // The name the import binds as the type checker sees it: a path's last element
    // need not be its package's name (yaml.v3, /v2).
    const auto& bound = file.Loaded().ImportNames;
    if (auto it = bound.find(spec.Pos); it != bound.end() && !it->second.empty()) {
      return usedPackages_.contains(it->second);
    }
    auto slash = path->rfind('/');
    return usedPackages_.contains(slash == std::string::npos ? *path : path->substr(slash + 1));
  }

  void ResetState() override { usedPackages_.clear(); }

  std::set<std::string> usedPackages_;
};

}  // namespace

std::unique_ptr<Rule> NewRuleRemoveUnusedImports() { return std::make_unique<RuleRemoveUnusedImports>(); }

}  // namespace kelvatrix::language::golang::repair
