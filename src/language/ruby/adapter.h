#pragma once
// The Ruby adapter: Ruby is served as far as running a project's own tests with
// coverage (execute/simplecov.h); everything else is the default adapter's answer.

#include <memory>

#include "language/common/adapter.h"
#include "language/registry.h"

namespace kelvatrix::language::ruby {

/// The default adapter named "Ruby" ("ruby", ".rb") with Ruby's own test-file search.
class Adapter final : public common::Adapter {
 public:
  Adapter() : common::Adapter("Ruby", model::language::LanguageRuby, ".rb") {}

  /// Every file below the data path whose name ends in "_test.rb", whatever the
  /// pattern: the project's own tests and generated ones alike.
  FindTestFilesResult FindTestFiles(const model::AnalyzeContext& analyzeContext, TestFileNamePattern pattern) override;
};

/// The one Ruby adapter of the process.
std::shared_ptr<Adapter> DefaultAdapter();

/// Registers the Ruby adapter; called once at program start.
void Register(AdapterRegistry& registry);
void Register();

}  // namespace kelvatrix::language::ruby
