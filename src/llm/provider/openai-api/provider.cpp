/*
 * Turns one prompt into a chat completion and hands back the text of the first choice.
 * Provider::Query only adds its stored address, token and ID to the free function, which keeps no
 * state.
 */
#include "llm/provider/openai-api/provider.h"

#include "fmt/sprintf.h"
#include "llm/provider/openai-api/openai_client.h"

namespace kelvatrix::llm::provider::openai_api {

QueryResult QueryModel(const task::Context& ctx, const std::string& baseURL, const std::string& token,
                       std::string_view providerID, std::string_view modelID, std::string_view prompt) {
  OpenAIClient client(token, baseURL);
  std::string prefix = std::string(providerID) + "/";
  std::string name(modelID);
  // Only a leading prefix is removed: with provider "p", "p/a/b" becomes "a/b", while "a/b" stays
  // as it is.
  if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
  ChatCompletionRequest request{.Model = name, .Messages = {{.Role = "user", .Content = std::string(prompt)}}};
  ChatCompletionResult r = client.CreateChatCompletion(ctx, request);
  if (r.Err) return {"", r.Err};
  // This check must come before Choices[0] is read.
  if (r.Response.Choices.empty()) {
    return {"", NewError(fmt::Sprintf("empty LLM %q response: %+v", name, r.Response))};
  }
  return {r.Response.Choices[0].Message.Content, nullptr};
}

QueryResult Provider::Query(const task::Context& ctx, std::string_view modelID, std::string_view prompt) {
  return QueryModel(ctx, baseURL_, token_, id_, modelID, prompt);
}

}  // namespace kelvatrix::llm::provider::openai_api
