#pragma once
// The OpenAI-compatible chat-completion protocol: the model list and one chat
// completion, as JSON over HTTP with the access token as a bearer token.

#include <string>
#include <vector>

#include "model/errors/error.h"
#include "reflect/type.h"
#include "task/context.h"

namespace kelvatrix::llm::provider::openai_api {

struct ChatCompletionMessage {
  std::string Role;
  std::string Content;
  static const reflect::Type* ReflectType();
};

struct ChatCompletionRequest {
  std::string Model;
  std::vector<ChatCompletionMessage> Messages;
  static const reflect::Type* ReflectType();
};

struct ChatCompletionChoice {
  Int Index = 0;
  ChatCompletionMessage Message;
  std::string FinishReason;
  static const reflect::Type* ReflectType();
};

struct ChatCompletionResponse {
  std::string ID;
  std::string Object;
  Int Created = 0;
  std::string Model;
  std::vector<ChatCompletionChoice> Choices;
  static const reflect::Type* ReflectType();
};

struct ListedModel {
  std::string ID;
  std::string Object;
  std::string OwnedBy;
  static const reflect::Type* ReflectType();
};

struct ModelsList {
  std::vector<ListedModel> Models;
  static const reflect::Type* ReflectType();
};

struct ChatCompletionResult {
  ChatCompletionResponse Response;
  Error Err;
};

struct ModelsListResult {
  ModelsList List;
  Error Err;
};

/// One client per query or listing, on a connection without time limits (a model
/// may think for minutes before it answers).
class OpenAIClient {
 public:
  OpenAIClient(std::string token, std::string baseURL) : token_(std::move(token)), baseURL_(std::move(baseURL)) {}

  ChatCompletionResult CreateChatCompletion(const task::Context& ctx, const ChatCompletionRequest& request) const;
  ModelsListResult ListModels(const task::Context& ctx) const;

 private:
  struct Reply {
    std::string Body;
    Error Err;
  };
  Reply send(const task::Context& ctx, const std::string& method, const std::string& path, const std::string* body) const;

  std::string token_;
  std::string baseURL_;
};

}  // namespace kelvatrix::llm::provider::openai_api
