#pragma once
// `Rule`: one repair of generated Go test files, applied to a package's files pass
// by pass while the driver walks their trees. Each repair makes its own rules, so
// their state belongs to one repair call.

#include <deque>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "language/golang/ast/gohelper.h"
#include "language/golang/repair/file_edits.h"
#include "model/errors/error.h"

namespace kelvatrix::language::golang::repair {

/// A loaded package under repair: its files with their edits.
struct Package {
  const ast::ListedPackage* Loaded = nullptr;
  std::deque<FileEdits> Files;  // FileEdits stay where they are made
};

/// Where the traversal is: the node, its parent, and the file's edits.
struct Cursor {
  const ast::Node& Node;
  const ast::Node* Parent;
  FileEdits& Edits;
};

class Rule {
 public:
  virtual ~Rule() = default;
  /// A fatal error of the rule; set after a pass, it stops the repair.
  virtual Error Err() const = 0;
  virtual void Initialize(Package& package) = 0;
  virtual std::string Name() const = 0;
  virtual bool NeedsPassFile() = 0;
  virtual bool NeedsPassPackage() = 0;
  virtual void NextFile(FileEdits& file) = 0;
  virtual bool Post(Cursor& c) = 0;
  virtual bool Pre(Cursor& c) = 0;
  /// The problems since the last call; the list is left empty.
  virtual std::vector<Error> Problems() = 0;
};

/// What every rule has: its package, its problems and its fatal error.
class RuleCommon : public Rule {
 public:
  Error Err() const override { return err_; }
  void Initialize(Package& package) override {
    package_ = &package;
    problems_.clear();
    err_ = nullptr;
  }
  bool Post(Cursor&) override { return true; }
  bool Pre(Cursor&) override { return true; }
  std::vector<Error> Problems() override { return std::exchange(problems_, {}); }

 protected:
  void AddProblem(Error e) { problems_.push_back(std::move(e)); }
  Package* package_ = nullptr;
  std::vector<Error> problems_;
  Error err_;
};

/// A fixed number of package and file passes.
class RuleFixedPass {
 public:
  void ResetPackage(unsigned total) {
    packageTotal_ = total;
    packageCount_ = 0;
  }
  void ResetFile(unsigned total) {
    fileTotal_ = total;
    fileCount_ = 0;
  }
  bool NeedsPassPackageFixed() { return packageCount_++ < packageTotal_; }
  bool NeedsPassFileFixed() { return fileCount_++ < fileTotal_; }

 private:
  unsigned packageTotal_ = 0, packageCount_ = 0, fileTotal_ = 0, fileCount_ = 0;
};

/// A rule of one package pass whose files each get a collect pass (phase 1) and
/// then a pass that applies what was collected (phase 2).
class TwoPhaseRule : public RuleCommon, protected RuleFixedPass {
 public:
  void Initialize(Package& package) override {
    RuleCommon::Initialize(package);
    ResetPackage(1);
    Reset();
  }
  void NextFile(FileEdits&) override { Reset(); }
  bool NeedsPassPackage() override { return NeedsPassPackageFixed(); }
  bool NeedsPassFile() override { return phase_++ < kApply; }

 protected:
  static constexpr int kCollect = 1;
  static constexpr int kApply = 2;
  /// Clears what a file's passes collect.
  virtual void ResetState() = 0;
  int phase_ = 0;

 private:
  void Reset() {
    phase_ = 0;
    ResetState();
  }
};

/// The rules of one repair, in the order they apply: correct-testing-package,
/// remove-unused-imports, add-missing-imports, undeclared-variable.
std::vector<std::unique_ptr<Rule>> Rules();

std::unique_ptr<Rule> NewRuleCorrectTestingPackage();
std::unique_ptr<Rule> NewRuleRemoveUnusedImports();
std::unique_ptr<Rule> NewRuleAddMissingImports();
std::unique_ptr<Rule> NewRuleUndeclaredVariable();

}  // namespace kelvatrix::language::golang::repair
