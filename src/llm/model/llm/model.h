#pragma once
// `Model`: a model of a provider that writes a test file for a source file, with
// its prompt, the query with its attempts and logging, and the extraction of the
// code from the reply.

#include <chrono>
#include <memory>

#include "llm/model/model.h"
#include "llm/provider/provider.h"
#include "task/retry.h"

namespace kelvatrix::llm::model::llm {

class Model final : public model::Model, public model::CapabilityGenerateTests {
 public:
  Model(std::shared_ptr<provider::QueryProvider> provider, std::string model, unsigned queryAttempts)
      : provider_(std::move(provider)), model_(std::move(model)), queryAttempts_(queryAttempts) {}

  std::string ID() const override { return model_; }
  GenerateTestsResult GenerateTests(const Context& context) override;
  /// The attempts per query; 0 means no limit.
  void SetQueryAttempts(unsigned attempts) { queryAttempts_ = attempts; }
  /// Replaces the waiting between attempts (tests record the waits instead).
  void SetSleeper(task::Sleeper sleep) { sleep_ = std::move(sleep); }

  struct QueryResult {
    std::string Reply;
    std::chrono::milliseconds Took{0};
    Error Err;
  };
  /// Asks the provider, logging the prompt, the reply and every failed attempt.
  /// Asks the provider, with the attempts given; `ctx` ends it early.
  QueryResult Query(std::string_view prompt, const task::Context& ctx = task::Background());

 private:
  std::shared_ptr<provider::QueryProvider> provider_;
  std::string model_;
  unsigned queryAttempts_;
  task::Sleeper sleep_;
};

/// The test framework the prompt names for a language; empty when there is none.
std::string testFrameworkForLanguage(std::string_view language);

/// The code of a reply: the first fenced block's content, or the whole reply without
/// fence markers; "empty response from model" for a blank reply.
struct ParseResponseResult {
  std::string Code;
  Error Err;
};
ParseResponseResult ParseResponse(std::string_view reply);

}  // namespace kelvatrix::llm::model::llm
