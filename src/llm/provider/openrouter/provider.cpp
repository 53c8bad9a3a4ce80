/*
 * Lists OpenRouter's models and forwards queries to the shared OpenAI-compatible code. Each listed
 * model gets a pointer back to this provider, through which it can send its queries.
 */
#include "llm/provider/openrouter/provider.h"

#include <mutex>

#include "client/addresses.h"
#include "llm/model/llm/model.h"
#include "llm/provider/openai-api/openai_client.h"
#include "llm/provider/openai-api/provider.h"

namespace kelvatrix::llm::provider::openrouter {

Error Provider::Available() const {
  // The token is checked first, so its message wins when both are missing.
  if (token_.empty()) return NewError("missing access token");
  if (baseURL_.empty()) return NewError("no OpenRouter address is configured");
  return nullptr;
}

ModelsResult Provider::Models(const task::Context& ctx) {
  openai_api::OpenAIClient client(token_, baseURL_);
  openai_api::ModelsList listed;
  // Each attempt overwrites the list, so only the last attempt's result counts.
  Error err = task::Retry(
      [&] {
        openai_api::ModelsListResult r = client.ListModels(ctx);
        listed = std::move(r.List);
        return r.Err;
      },
      {.Attempts = 3, .Delay = std::chrono::seconds(5), .Sleep = sleep_, .Context = ctx});
  if (err) return {{}, err};
  ModelsResult result;
  // The registered provider lives as long as its models; one made elsewhere must
  // outlive them.
  std::shared_ptr<Provider> self = weak_from_this().lock();
  // The empty deleter makes a pointer that does not own the provider.
  if (!self) self = std::shared_ptr<Provider>(this, [](Provider*) {});
  for (const openai_api::ListedModel& m : listed.Models) {
    // The same prefix is stripped again by QueryModel.
    std::string id = "openrouter/" + m.ID;
    result.Models[id] = std::make_shared<model::llm::Model>(std::shared_ptr<provider::QueryProvider>(self), id, 1);
  }
  return result;
}

QueryResult Provider::Query(const task::Context& ctx, std::string_view modelID, std::string_view prompt) {
  // An empty base would leave a URL of just the path.
  if (baseURL_.empty()) return {"", NewError("no OpenRouter address is configured")};
  return openai_api::QueryModel(ctx, baseURL_, token_, ID(), modelID, prompt);
}

void Register() {
  // A second provider::Register with this ID would panic, so repeated calls must do nothing.
  static std::once_flag once;
  std::call_once(once, [] { provider::Register(std::make_shared<Provider>(client::OpenRouterURL())); });
}

}  // namespace kelvatrix::llm::provider::openrouter
