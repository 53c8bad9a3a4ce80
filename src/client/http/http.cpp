/*
 * Sends records over HTTP and turns each reply into a decoded value or an error. The public verbs
 * all pass through request, which runs attempt under task::Retry on a new thread; attempt encodes
 * the payload, sends it and sorts the reply by status and content type. A caller without a
 * callback joins that thread, while a detached one is tracked through messageQueue_, on which
 * Close waits.
 */
#include "client/http/http.h"

#include <thread>

#include "encoding/encoding.h"
#include "log/log.h"
#include "model/error_response.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/http_connection.h"
#include "strconv/quote.h"

namespace kelvatrix::client::http {

// Each is one shared object, so callers can recognise these errors with ==.
const Error ErrStatusIsNotOK = NewError("status is not OK");
const Error ErrRedoRequest = NewError("redo the request");

HTTP::HTTP(osutils::HTTPConnection& connection, const encoding::Encoding& encoding)
    : http_(&connection), encoding_(&encoding) {}

// Shared ownership is what lets request lock weak_from_this and keep the client alive for a
// detached task.
std::shared_ptr<HTTP> NewHTTP(osutils::HTTPConnection& connection, const encoding::Encoding& encoding) {
  return std::make_shared<HTTP>(connection, encoding);
}

void HTTP::AddDefaultHeader(std::string_view name, std::string_view value) {
  if (!defaultHeader_) defaultHeader_.emplace();
  (*defaultHeader_)[std::string(name)] = std::string(value);
}

void HTTP::SetURL(std::string_view url) {
  if (!url.empty() && url.back() == '/') url.remove_suffix(1);
  url_ = std::string(url);
}

Error HTTP::Close() {
  messageQueue_.Wait();
  return nullptr;
}

Error HTTP::Delete(std::string_view path, ResultTarget result, Callback callback) {
  return request("DELETE", path, {}, result, std::move(callback));
}

Error HTTP::Get(std::string_view path, ResultTarget result, Callback callback) {
  return request("GET", path, {}, result, std::move(callback));
}

Error HTTP::Post(std::string_view path, reflect::Any payload, ResultTarget result, Callback callback) {
  return request("POST", path, std::move(payload), result, std::move(callback));
}

Error HTTP::Put(std::string_view path, reflect::Any payload, ResultTarget result, Callback callback) {
  return request("PUT", path, std::move(payload), result, std::move(callback));
}

Error HTTP::request(std::string method, std::string_view path, reflect::Any payload, ResultTarget result,
                    Callback callback) {
  // Built on the caller's thread, so a later SetURL does not redirect a request already started.
  std::string url = url_ + std::string(path);
  // Shared with the task, because a detached task stores its error after this function has
  // returned.
  auto finalError = std::make_shared<Error>();
  // The task keeps the client alive when it is shared; otherwise `Close` must come first.
  std::shared_ptr<HTTP> keep = weak_from_this().lock();
  // Counted before the thread exists; counting inside it would let Close return before the task
  // had registered.
  messageQueue_.Add(1);
  // Must be read before the lambda moves `callback` away.
  bool background = static_cast<bool>(callback);
  std::thread task([this, keep, method = std::move(method), url = std::move(url), payload = std::move(payload), result,
                    callback = std::move(callback), finalError] {
    task::RetryOptions policy{.Attempts = HTTPClientRetryCount,
                              .Delay = std::chrono::milliseconds(500),
                              .RandomExtra = true,
                              .Sleep = sleep_};
    Error err = task::Retry([&] { return attempt(method, url, payload, result); }, policy);
    *finalError = err;
    // The callback runs before Done, so once Close returns, callbacks of the requests it waited
    // for have finished.
    if (callback && err) callback(err);
    messageQueue_.Done();
  });
  if (background) {
    task.detach();
    return nullptr;
  }
  // Joining first makes the task's write to finalError complete and visible here.
  task.join();
  return *finalError;
}

// With "T" expected, "a;T" matches on its second piece, but "a; T" does not, since that piece
// keeps its leading space.
bool ContentTypeMatches(const osutils::HTTPHeader& header, std::string_view expected) {
  if (!header.Has("Content-Type")) return false;
  std::string value = header.Get("Content-Type");
  std::string_view rest = value;
  while (true) {
    std::size_t semi = rest.find(';');
    if (rest.substr(0, semi) == expected) return true;
    if (semi == std::string_view::npos) return false;
    rest.remove_prefix(semi + 1);
  }
}

namespace {

// The error that an error reply in the client's encoding carries.
Error DecodeErrorReply(const encoding::Encoding& enc, const std::string& body) {
  model::ErrorsResponse errors;
  Error errorsErr = enc.DecodeBytes(body, &errors);
  // The list form is tried first; a list that decodes but is empty falls through to the single
  // form.
  if (!errorsErr && !errors.Errors.empty()) return std::make_shared<model::ErrorsResponse>(std::move(errors));
  model::ErrorResponse single;
  Error singleErr = enc.DecodeBytes(body, &single);
  // Needs both decodes to fail. If either succeeded without yielding an error, the body is logged
  // and a general error returned.
  if (errorsErr && singleErr) return NewCompoundError(errorsErr, {}, singleErr);
  if (!singleErr && !single.Message.empty()) return std::make_shared<model::ErrorResponse>(std::move(single));
  log::Error(body);
  return NewError("cannot parse error response");
}

}  // namespace

// One try of a request. It builds the request afresh from the unchanged payload, so a retry does
// not depend on what an earlier try left behind.
Error HTTP::attempt(const std::string& method, const std::string& url, const reflect::Any& payload,
                    ResultTarget result) const {
  osutils::HTTPRequest req{.Method = method, .URL = url};
  // A payload given with any other method is not sent.
  if ((method == "POST" || method == "PUT") && payload) {
    encoding::EncodeResult encoded = encoding_->EncodeBytes(payload.GetType(), payload.Value());
    if (encoded.err) return encoded.err;
    req.Body = std::move(encoded.bytes);
    req.HasBody = true;
  }
  std::string contentType = encoding_->ContentType();
  req.Header.Set("Content-Type", contentType);
  req.Header.Set("Accept", contentType);
  if (defaultHeader_) {
    for (const auto& [name, value] : *defaultHeader_) req.Header.Set(osutils::CanonicalHeaderKey(name), value);
  }

  osutils::HTTPResult sent = http_->Do(req);
  if (sent.Err) return sent.Err;
  const osutils::HTTPResponse& reply = sent.Response;
  bool matches = ContentTypeMatches(reply.Header, contentType);
  // Only 200 is success; a 201 or 204 takes the error path below.
  if (reply.StatusCode == 200) {
    if (!matches) {
      return NewError("unsupported content-type: expected " + strconv::Quote(contentType) + " but got " +
                      strconv::Quote(reply.Header.Get("Content-Type")));
    }
    // Without a target the body is not decoded, though its content type has already had to match.
    if (result.type) {
      if (Error err = encoding_->DecodeBytes(reply.Body, result.type, result.value)) {
        return NewInternalError(err, reflect::Any::FromValue(result.type, result.value));
      }
    }
    return nullptr;
  }
  // Comes before the content type is considered, so a 502 gives this error even when its body
  // holds an encoded one.
  if (reply.StatusCode == 502) return ErrRedoRequest;
  if (matches) return DecodeErrorReply(*encoding_, reply.Body);
  log::Error(reply.Body);
  return ErrStatusIsNotOK;
}

}  // namespace kelvatrix::client::http
