#pragma once
// The errors of JSON-RPC 2.0 as they travel in responses: a code and a message. The
// standard ones are named error values; an error that is, wraps or joins one of
// them is answered with its code.

#include <cstdint>
#include <string>

#include "model/errors/error.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {

/// An error as a response carries it. Two wire errors of one code are the same error
/// (`Is`), so an answer from the peer matches the standard error of its code.
class WireError final : public ErrorObject {
 public:
  WireError(int64_t code, std::string message, std::string data = {})
      : Code(code), Message(std::move(message)), Data(std::move(data)) {}

  int64_t Code;
  std::string Message;
  /// The raw JSON of the error's "data", empty when it had none.
  std::string Data;

  std::string Text() const override { return Message; }
  bool Is(const Error& target) const override;
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

/// The standard errors, each with its code and message.
extern const Error ErrUnknown;           // -32001 "JSON RPC unknown error"
extern const Error ErrParse;             // -32700 "JSON RPC parse error"
extern const Error ErrInvalidRequest;    // -32600 "JSON RPC invalid request"
extern const Error ErrMethodNotFound;    // -32601 "JSON RPC method not found"
extern const Error ErrInvalidParams;     // -32602 "JSON RPC invalid params"
extern const Error ErrInternal;          // -32603 "JSON RPC internal error"
extern const Error ErrServerOverloaded;  // -32000 "JSON RPC overloaded"
/// The answer to a request the peer cancelled ("$/cancelRequest").
extern const Error ErrRequestCancelled;  // -32800 "JSON RPC request cancelled"

/// The code of the first standard error found in `err` (itself, what it wraps, the
/// parts of a joined or compound error, in order), or 0 when there is none.
int64_t CodeOf(const Error& err);

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
