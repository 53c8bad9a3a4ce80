/*
 * Turns request structs into JSON, sends them over one shared HTTP connection and decodes the
 * replies. Both public calls go through send, which builds the URL, sets the headers and turns
 * transport failures and statuses outside 200 to 299 into an error, so the callers decode
 * successful bodies only. The ReflectType functions at the end supply the field-to-key tables for
 * the JSON. The client itself holds just the token and base URL and is not changed by a call.
 */
#include "llm/provider/openai-api/openai_client.h"

#include "encoding/json.h"
#include "osutils/http_connection.h"
#include "osutils/url.h"
#include "reflect/record.h"

namespace kelvatrix::llm::provider::openai_api {

namespace {

// Given to each record builder below together with the type's name.
constexpr std::string_view kPackage = "llm/provider/openai-api";

// Created on first use and shared by all clients; it is never deleted, so it stays usable while
// other statics are destroyed at exit.
osutils::HTTPConnection& Connection() {
  // Models think long before the first byte of their answer, but a provider that
  // accepts and never answers must not hold a request for ever.
  static auto* connection = new osutils::HTTPConnection({.ConnectTimeout = std::chrono::seconds(30),
                                                          .ResponseHeaderTimeout = std::chrono::minutes(10),
                                                          .StallTimeout = std::chrono::minutes(10)});
  return *connection;
}

// The service's own error text when the reply carries one.
struct APIErrorBody {
  // Mirrors the nesting of a reply such as {"error":{"message":"no credit"}}; only the message is
  // read.
  struct Detail {
    std::string Message;
    static const reflect::Type* ReflectType() {
      static const reflect::Type* t = reflect::RecordBuilder<Detail>(kPackage, "apiErrorDetail")
                                          .Field<&Detail::Message>("Message", {.json = "message"})
                                          .Build();
      return t;
    }
  };
  Detail Error;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<APIErrorBody>(kPackage, "apiErrorBody")
                                        .Field<&APIErrorBody::Error>("Error", {.json = "error"})
                                        .Build();
    return t;
  }
};

}  // namespace

OpenAIClient::Reply OpenAIClient::send(const task::Context& ctx, const std::string& method, const std::string& path,
                                       const std::string* body) const {
  // Paths start with a slash, so trailing slashes of the base are dropped first: host/v1// and
  // /models give host/v1/models.
  std::string url = baseURL_;
  while (!url.empty() && url.back() == '/') url.pop_back();
  url += path;
  // The token must not travel in clear text past this machine.
  if (!token_.empty() && url.rfind("http://", 0) == 0 && !osutils::IsLoopbackURL(url)) {
    // Returning here means that no request is made at all. A loopback address is exempt, and so is
    // a call without a token, which has nothing to expose.
    return {"", NewError("refusing to send the access token over plain http to " + osutils::RedactedURL(url))};
  }
  osutils::HTTPRequest req{.Method = method, .URL = url, .Context = ctx};
  // A null pointer means a request without a body, as for the model list; the content type is then
  // left out too.
  if (body) {
    req.Body = *body;
    req.HasBody = true;
    req.Header.Set("Content-Type", "application/json");
  }
  req.Header.Set("Accept", "application/json");
  // Without a token the header is omitted rather than sent with an empty bearer value.
  if (!token_.empty()) req.Header.Set("Authorization", "Bearer " + token_);
  osutils::HTTPResult r = Connection().Do(req);
  // A transport error is returned unchanged; there is no status to report.
  if (r.Err) return {"", r.Err};
  // Redirect statuses count as failures too: a 302 that arrives here becomes an error, not an
  // empty success.
  if (r.Response.StatusCode < 200 || r.Response.StatusCode >= 300) {
    APIErrorBody parsed;
    // JSONUnmarshal returns a null error on success, so the negation means that the body was
    // parsed. If it is not JSON or has no message, the first 512 bytes of the raw body are used,
    // which keeps a long HTML error page out of the error text; a shorter body is taken whole.
    std::string message = !encoding::JSONUnmarshal(r.Response.Body, &parsed) && !parsed.Error.Message.empty()
                              ? parsed.Error.Message
                              : r.Response.Body.substr(0, 512);
    return {"", NewError("error, status code: " + std::to_string(r.Response.StatusCode) + ", status: " +
                         r.Response.Status + ", message: " + message)};
  }
  return {std::move(r.Response.Body), nullptr};
}

ChatCompletionResult OpenAIClient::CreateChatCompletion(const task::Context& ctx,
                                                        const ChatCompletionRequest& request) const {
  // The encoded bytes stay in this local while send reads them through the pointer.
  encoding::EncodeResult body = encoding::JSONMarshal(request);
  if (body.err) return {{}, body.err};
  Reply reply = send(ctx, "POST", "/chat/completions", &body.bytes);
  if (reply.Err) return {{}, reply.Err};
  ChatCompletionResult result;
  // A decoding failure is stored next to the response, which may then be partly filled, so callers
  // must check Err before they use Response.
  result.Err = encoding::JSONUnmarshal(reply.Body, &result.Response);
  return result;
}

ModelsListResult OpenAIClient::ListModels(const task::Context& ctx) const {
  Reply reply = send(ctx, "GET", "/models", nullptr);
  if (reply.Err) return {{}, reply.Err};
  ModelsListResult result;
  // As with a completion, Err decides whether List can be used.
  result.Err = encoding::JSONUnmarshal(reply.Body, &result.List);
  return result;
}

// The table is built once, on the first call, and then shared. The json names are the protocol's
// keys, so a C++ member can be renamed without changing what is sent, but a json name cannot.
const reflect::Type* ChatCompletionMessage::ReflectType() {
  using R = ChatCompletionMessage;
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "ChatCompletionMessage")
                                      .Field<&R::Role>("Role", {.json = "role"})
                                      .Field<&R::Content>("Content", {.json = "content"})
                                      .Build();
  return t;
}

const reflect::Type* ChatCompletionRequest::ReflectType() {
  using R = ChatCompletionRequest;
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "ChatCompletionRequest")
                                      .Field<&R::Model>("Model", {.json = "model"})
                                      .Field<&R::Messages>("Messages", {.json = "messages"})
                                      .Build();
  return t;
}

const reflect::Type* ChatCompletionChoice::ReflectType() {
  using R = ChatCompletionChoice;
  // The key for FinishReason has an underscore, so it has to be spelled out and cannot be had by
  // lowering the member's name.
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "ChatCompletionChoice")
                                      .Field<&R::Index>("Index", {.json = "index"})
                                      .Field<&R::Message>("Message", {.json = "message"})
                                      .Field<&R::FinishReason>("FinishReason", {.json = "finish_reason"})
                                      .Build();
  return t;
}

const reflect::Type* ChatCompletionResponse::ReflectType() {
  using R = ChatCompletionResponse;
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "ChatCompletionResponse")
                                      .Field<&R::ID>("ID", {.json = "id"})
                                      .Field<&R::Object>("Object", {.json = "object"})
                                      .Field<&R::Created>("Created", {.json = "created"})
                                      .Field<&R::Model>("Model", {.json = "model"})
                                      .Field<&R::Choices>("Choices", {.json = "choices"})
                                      .Build();
  return t;
}

const reflect::Type* ListedModel::ReflectType() {
  using R = ListedModel;
  // The record is registered as "Model", unlike the C++ type's name.
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "Model")
                                      .Field<&R::ID>("ID", {.json = "id"})
                                      .Field<&R::Object>("Object", {.json = "object"})
                                      .Field<&R::OwnedBy>("OwnedBy", {.json = "owned_by"})
                                      .Build();
  return t;
}

const reflect::Type* ModelsList::ReflectType() {
  using R = ModelsList;
  // The protocol puts the list under "data", not under a key named after the member.
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "ModelsList")
                                      .Field<&R::Models>("Models", {.json = "data"})
                                      .Build();
  return t;
}

}  // namespace kelvatrix::llm::provider::openai_api
