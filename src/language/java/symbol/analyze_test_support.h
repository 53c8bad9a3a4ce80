#pragma once
// Java methods explored with the real solver: the tests a method gets.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/java/symbol/translation_test_support.h"
#include "symbolicexecution/analysis_test_support.h"

namespace kelvatrix::language::java::symbol::testing {

/// The tests AnalyzeResult gives the symbol of `function` in `file`; every problem of
/// the exploration unless `problems` takes their texts, and of the translation unless
/// `translationProblems` takes theirs, fails the test. `settings` go into the
/// project's configuration.
inline std::vector<std::shared_ptr<model::ProjectTest>> TestsFor(const Project& project, const std::string& file,
                                                                 const std::string& function,
                                                                 std::vector<std::string>* problems = nullptr,
                                                                 std::vector<std::string>* translationProblems = nullptr,
                                                                 const std::map<std::string, reflect::Any>& settings = {}) {
  auto analyze = project.Context();
  auto context = TranspilationContextForSymbols(analyze);
  auto r = Symbols(&context, true);
  EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
  if (!r.Result) return {};
  for (const auto& p : ProblemTexts(r.Result->Problems)) {
    if (translationProblems) {
      translationProblems->push_back(p);
    } else {
      ADD_FAILURE() << p;
    }
  }
  auto found = r.Result->Files.find(file);
  if (found == r.Result->Files.end()) {
    ADD_FAILURE() << "no symbols for " << file;
    return {};
  }
  for (const auto& symbol : found->second->Symbols) {
    if (mast::SplitMangledName(symbol->Symbol->Function->Name).first != function) continue;
    symbol->File->Language = symbolicexecution::testing::kTestLanguage.String();
    symbolicexecution::testing::RegisterTestAdapter();
    auto workspace = analyze->Workspace;
    symbolicexecution::testing::SetTestTimeLimits(*workspace->Project->Configuration);
    for (const auto& [key, value] : settings) workspace->Project->Configuration->Set(key, value);
    symbolicexecution::Context ctx{task::Background(), workspace, symbol, nullptr};
    auto out = symbolicexecution::testing::AnalyzeTimed(ctx);
    EXPECT_EQ(out.Err, nullptr) << out.Err->Text();
    if (!out.Result) return {};
    for (const auto& p : out.Result->Problems) {
      if (problems) {
        problems->push_back(p->Text());
      } else {
        ADD_FAILURE() << p->Text();
      }
    }
    return out.Result->Tests;
  }
  ADD_FAILURE() << "no symbol " << function;
  return {};
}

/// The count of `TestsFor`.
inline std::size_t TestsOf(const Project& project, const std::string& file, const std::string& function) {
  return TestsFor(project, file, function).size();
}

}  // namespace kelvatrix::language::java::symbol::testing
