#pragma once
// What a lint rule is handed: the loaded program, the package and file under
// the walk, the run's patterns and settings, and where its findings go.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/golang/ast/gohelper.h"
#include "language/golang/ast/node.h"
#include "language/golang/ast/source_file.h"
#include "model/errors/error.h"
#include "scripts/kelvatrix-lint/golang/patterns.h"
#include "scripts/kelvatrix-lint/golang/settings.h"
#include "scripts/kelvatrix-lint/problem/problem.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

namespace ast = language::golang::ast;

/// The loaded program: the linted packages first (external test packages, then
/// the requested ones by path), then every dependency. A streamed run's program
/// holds only every package's file names; the pass's package has the trees.
struct Program {
  std::string GOROOT;
  std::vector<ast::LoadedPackage> Packages;
  std::size_t Linted = 0;
  std::shared_ptr<const ast::TypeTables> Types;
  /// Parses the sources of cgo-generated files; null: the process's helper.
  std::shared_ptr<const ast::GoHelper> Helper;

  std::span<const ast::LoadedPackage> LintedPackages() const {
    return std::span<const ast::LoadedPackage>(Packages).first(Linted);
  }
};

/// The findings of one rule task, and the error that ends the run.
struct Findings {
  std::vector<problem::Problem> Problems;
  Error Err;
};

/// One rule's view of one file.
struct Pass {
  const Program& Prog;
  const ast::LoadedPackage& Pkg;
  const ast::File& File;
  const Patterns& Re;
  const Settings& Config;
  Findings& Out;

  /// Reports at a file offset, line directives applied; an offset without a
  /// position (no file name) reports nothing.
  void Report(std::int64_t offset, std::string_view message) const;
  /// Ends the run with `err` (the first one of a task counts).
  void Fail(Error err) const;
};

/// A rule, called for every node of the walk (the file's root first): true walks
/// the node's children, false skips them.
using Rule = bool (*)(const Pass& pass, const ast::Node& node);

/// A rule by its name.
struct RuleEntry {
  std::string_view Name;
  Rule Fn = nullptr;
};

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
