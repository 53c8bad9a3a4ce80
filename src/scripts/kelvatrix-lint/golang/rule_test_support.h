#pragma once
// Test support for the rules: Go sources parsed by the real helper into a
// program of one package per file, linted with one rule at a time.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "language/golang/ast/parse_test_support.h"
#include "osutils/temporary_directory_test.h"
#include "scripts/kelvatrix-lint/golang/lint.h"
#include "scripts/kelvatrix-lint/golang/rules.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang::testing {

/// One finding as the tests write it: line and message.
struct Finding {
  Int Line = 0;
  std::string Message;
  bool operator==(const Finding&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Finding& f) { return os << f.Line << ": " << f.Message; }

/// The rule of the table with this name.
inline RuleEntry RuleNamed(std::string_view name) {
  for (const auto& r : rules()) {
    if (r.Name == name) return r;
  }
  ADD_FAILURE() << "no rule " << name;
  return {};
}

/// Sources written below a temporary directory and parsed in one helper run.
class ParsedSources {
 public:
  ParsedSources(std::initializer_list<std::pair<const std::string, std::string>> list) {
    std::map<std::string, std::string> files(list);
    language::golang::ast::testing::WriteTree(dir_.Path(), files);
    std::vector<std::string> paths;
    for (const auto& [name, _] : files) paths.push_back(dir_ / name);
    auto parsed = language::golang::ast::testing::BuildTreeHelper()->Parse(paths);
    EXPECT_EQ(parsed.Err, nullptr);
    for (std::size_t i = 0; i < paths.size() && i < parsed.Files.size(); ++i) files_[paths[i]] = parsed.Files[i];
  }

  const std::string& Dir() const { return dir_.Path(); }

  /// The findings of one rule on one file.
  std::vector<Finding> Lint(const std::string& name, std::string_view rule, const Settings& settings = {}) const {
    auto it = files_.find(dir_ / name);
    if (it == files_.end()) {
      ADD_FAILURE() << "no file " << name;
      return {};
    }
    Program program;
    program.Packages.push_back(language::golang::ast::LoadedPackage{"p", "p", true, true, {}, {it->second}, {}});
    program.Linted = 1;
    program.Helper = language::golang::ast::testing::BuildTreeHelper();
    const RuleEntry entry = RuleNamed(rule);
    LintResult r = lint(program, std::span<const RuleEntry>(&entry, 1), settings);
    EXPECT_EQ(r.Err, nullptr);
    std::vector<Finding> out;
    for (const auto& p : r.Problems) {
      EXPECT_EQ(p.File, it->first);
      out.push_back(Finding{p.Line, p.Message});
    }
    return out;
  }

 private:
  osutils::testing::TemporaryDirectory dir_;
  std::map<std::string, std::shared_ptr<language::golang::ast::File>> files_;
};

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang::testing
