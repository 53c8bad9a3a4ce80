#pragma once
// Test support for rules that read type facts or the loaded packages: a GOPATH
// tree loaded and type-checked by the real helper, linted with one rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang::testing {

/// A GOPATH below a temporary directory whose packages under `src/` are loaded
/// with their tests by the lint's own load.
class LoadedProject {
 public:
  /// Writes `files` (paths relative to GOPATH/src) and loads `patterns` from `dir` (relative to GOPATH/src).
  LoadedProject(const std::map<std::string, std::string>& files, const std::string& dir,
                const std::vector<std::string>& patterns = {"./..."}) {
    std::map<std::string, std::string> tree;
    for (const auto& [rel, content] : files) tree["src/" + rel] = content;
    language::golang::ast::testing::WriteTree(tmp_.Path(), tree);
    ast::BuildContext context;
    context.GOPATH = tmp_.Path();
    context.Helper = language::golang::ast::testing::BuildTreeHelper();
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Src(dir));
    ::testing::internal::CaptureStdout();
    ProgramResult loaded = LoadProgram(&context, patterns, {});
    ::testing::internal::GetCapturedStdout();
    std::filesystem::current_path(before);
    EXPECT_EQ(loaded.Err, nullptr) << (loaded.Err ? loaded.Err->Text() : "");
    program_ = std::move(loaded.Prog);
  }

  /// The absolute path of a file or directory below GOPATH/src.
  std::string Src(const std::string& rel) const { return tmp_ / ("src/" + rel); }
  const Program& Prog() const { return program_; }
  Program& MutableProg() { return program_; }

  /// The problems of one rule over every linted file.
  LintResult LintAll(std::string_view rule, const Settings& settings = {}) const {
    const RuleEntry entry = RuleNamed(rule);
    return lint(program_, std::span<const RuleEntry>(&entry, 1), settings);
  }

  /// The findings of one rule in one file (relative to GOPATH/src).
  std::vector<Finding> Lint(const std::string& rel, std::string_view rule, const Settings& settings = {}) const {
    LintResult r = LintAll(rule, settings);
    EXPECT_EQ(r.Err, nullptr);
    std::vector<Finding> out;
    for (const auto& p : r.Problems) {
      if (p.File == Src(rel)) out.push_back(Finding{p.Line, p.Message});
    }
    return out;
  }

 private:
  osutils::testing::TemporaryDirectory tmp_;
  Program program_;
};

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang::testing
