#pragma once
// The messages of JSON-RPC 2.0: requests with an identifier, notifications without
// one, and responses; read from and written as the JSON text of one frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/errors/error.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {

/// A request identifier: an integer or a text, written back exactly as it came.
class ID {
 public:
  ID() = default;
  static ID Number(int64_t n) { return ID(n); }
  static ID Text(std::string s) { return ID(std::move(s)); }

  bool IsText() const { return std::holds_alternative<std::string>(value_); }
  int64_t AsNumber() const { return IsText() ? 0 : std::get<int64_t>(value_); }
  const std::string& AsText() const;
  /// The JSON form: 7 or "7".
  std::string JSON() const;
  /// The plain form for logs: 7 for both.
  std::string Plain() const;

  bool operator==(const ID&) const = default;

 private:
  explicit ID(int64_t n) : value_(n) {}
  explicit ID(std::string s) : value_(std::move(s)) {}
  std::variant<int64_t, std::string> value_;
};

/// An incoming request (with `Id`) or notification (without).
struct Request {
  std::optional<ID> Id;
  std::string Method;
  /// The raw JSON of "params"; empty when the message had none.
  std::string Params;

  bool IsNotification() const { return !Id.has_value(); }
};

/// An incoming answer to one of our requests.
struct Response {
  ID Id;
  /// The raw JSON of "result" ("null" when absent).
  std::string Result;
  /// The error it carried, a `WireError`; null on success.
  Error Err;
};

/// What one frame held: a request or notification, a response, or a message that is
/// no valid JSON-RPC (`Err` is the standard error to answer with, `Id` what could be
/// read of its identifier).
struct DecodedMessage {
  std::variant<std::monostate, Request, Response> Message;
  Error Err;
  std::optional<ID> Id;
};

/// The identifier of the request that a "$/cancelRequest" notification cancels; none
/// for any other message, or where its params name no identifier.
std::optional<ID> CancelledRequestID(const Request& request);

/// Reads the JSON text of one frame: malformed JSON (also too deep) is the parse
/// error, JSON that is no message the invalid-request error.
DecodedMessage DecodeMessage(std::string_view body);

/// The JSON text of a request (with `id`) or notification; no "params" when `params`
/// is absent. `params` must be valid JSON.
std::string EncodeRequest(const std::optional<ID>& id, std::string_view method,
                          const std::optional<std::string>& params);
/// The JSON text of a successful answer; an empty result is null.
std::string EncodeResult(const std::optional<ID>& id, std::string_view result);
/// The JSON text of an error answer with `code` and `message` (id null when absent).
std::string EncodeError(const std::optional<ID>& id, int64_t code, std::string_view message);

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
