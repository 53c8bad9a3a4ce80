/*
 * Gives command tests an engine that needs no project: each operation ignores its arguments and
 * returns at once with ErrNotImplemented beside empty values. A test derives from it and scripts
 * just the operations it is about, so a call it did not expect shows up as an error instead of
 * starting an analysis.
 */
#pragma once
// An analysis engine for command tests that analyses nothing.

#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::generate::testing {

/// Answers every operation with "not implemented", so that no project is
/// analysed; tests override what they script.
class RefusingEngine : public AnalyzeEngine {
 public:
  DuplicateTestResult DuplicateTest(const model::Workspace&, const model::ExistingTest&) override {
    // The braces fill the result in order with the error last, so the values before it are the
    // empty payload a caller finds beside the error.
    return {nullptr, ErrNotImplemented};
  }
  FindAllTestFilesResult FindTestFiles(const model::Workspace&, language::Adapter&) override {
    return {{}, ErrNotImplemented};
  }
  RunResult Run(const model::Workspace&, model::config::LayerRef, const model::FeatureFlags&, Notifier,
                const FilterArguments&) override {
    return {nullptr, ErrNotImplemented};
  }
  EngineSymbolsResult Symbols(const model::Workspace&, model::config::LayerRef, const model::FeatureFlags&, Notifier,
                              const FilterArguments&, SymbolType) override {
    return {nullptr, {}, {}, ErrNotImplemented};
  }
  UnitTestSkeletonsResult UnitTestSkeletons(const model::Workspace&, model::config::LayerRef,
                                            const model::FeatureFlags&, Notifier, const FilterArguments&) override {
    return {nullptr, {}, {}, ErrNotImplemented};
  }
  UnitTestsResult UnitTests(const model::Workspace&, model::config::LayerRef, const model::FeatureFlags&, Notifier,
                            const FilterArguments&) override {
    return {nullptr, {}, ErrNotImplemented};
  }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::generate::testing
