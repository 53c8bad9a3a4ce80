#pragma once
// A provider for any service that speaks the OpenAI-compatible protocol; its maker
// gives the base URL, the ID and the models.

#include "llm/provider/provider.h"

namespace kelvatrix::llm::provider::openai_api {

class Provider final : public provider::Provider, public provider::QueryProvider, public provider::InjectToken {
 public:
  Provider(std::string baseURL, std::string id) : baseURL_(std::move(baseURL)), id_(std::move(id)) {}

  Error Available() const override { return nullptr; }
  std::string ID() const override { return id_; }
  ModelsResult Models(const task::Context&) override { return {models_, nullptr}; }
  void AddModel(std::shared_ptr<model::Model> m) { models_[m->ID()] = std::move(m); }
  void SetToken(std::string token) override { token_ = std::move(token); }
  QueryResult Query(const task::Context& ctx, std::string_view modelID, std::string_view prompt) override;

 private:
  std::string baseURL_;
  std::string token_;
  std::string id_;
  std::map<std::string, std::shared_ptr<model::Model>> models_;
};

/// One chat completion with a single user message: the model name is the identifier
/// without the provider's "<id>/" prefix; the answer is the first choice's content.
QueryResult QueryModel(const task::Context& ctx, const std::string& baseURL, const std::string& token,
                       std::string_view providerID, std::string_view modelID, std::string_view prompt);

}  // namespace kelvatrix::llm::provider::openai_api
