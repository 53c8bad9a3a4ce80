#pragma once
// The OpenRouter provider, registered at start under "openrouter"; its address is a
// build setting, so without one it is not available.

#include "llm/provider/provider.h"
#include "task/retry.h"

namespace kelvatrix::llm::provider::openrouter {

class Provider final : public provider::Provider,
                       public provider::QueryProvider,
                       public provider::InjectToken,
                       public std::enable_shared_from_this<Provider> {
 public:
  explicit Provider(std::string baseURL) : baseURL_(std::move(baseURL)) {}

  /// "missing access token" without a token; an error without an address.
  Error Available() const override;
  std::string ID() const override { return "openrouter"; }
  /// The service's models as "openrouter/<id>", listed with up to 3 attempts, all
  /// ending with `ctx`.
  ModelsResult Models(const task::Context& ctx) override;
  void SetToken(std::string token) override { token_ = std::move(token); }
  QueryResult Query(const task::Context& ctx, std::string_view modelID, std::string_view prompt) override;

  /// Replaces the waiting between listing attempts (tests record the waits instead).
  void SetSleeper(task::Sleeper sleep) { sleep_ = std::move(sleep); }

 private:
  std::string baseURL_;
  std::string token_;
  task::Sleeper sleep_;
};

/// Registers the provider with the configured OpenRouter address.
void Register();

}  // namespace kelvatrix::llm::provider::openrouter
