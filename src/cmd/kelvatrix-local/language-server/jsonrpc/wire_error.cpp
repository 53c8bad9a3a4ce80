/*
 * Defines the standard JSON-RPC errors as shared values and finds the code to send for an
 * arbitrary error. CodeOf has FindCode descend through joined, compound, internal and otherwise
 * wrapped errors until a nonzero code turns up, and gives 0 when none does. WireError::Is compares
 * codes alone, so an error built from a peer's answer matches the standard one whatever its
 * message or data.
 */
#include "cmd/kelvatrix-local/language-server/jsonrpc/wire_error.h"

#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/joined_error.h"
#include "reflect/record.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {

namespace {

Error Standard(int64_t code, std::string message) { return std::make_shared<WireError>(code, std::move(message)); }

// Errors nest only as deep as the program builds them; the limit guards a cycle.
constexpr int kMaxErrorDepth = 100;

int64_t FindCode(const Error& err, int depth) {
  if (!err || depth > kMaxErrorDepth) return 0;
  // A WireError ends the search of its branch; with code 0 it counts as not found, and the callers
  // above try their next part.
  if (auto* wire = dynamic_cast<const WireError*>(err.get())) return wire->Code;
  if (auto* joined = dynamic_cast<const JoinedError*>(err.get())) {
    for (const Error& part : joined->Errs) {
      // Order matters: the first part with a nonzero code wins over later ones.
      if (int64_t code = FindCode(part, depth + 1)) return code;
    }
    return 0;
  }
  if (auto* compound = dynamic_cast<const CompoundError*>(err.get())) {
    if (int64_t code = FindCode(compound->Current, depth + 1)) return code;
    return FindCode(compound->Child, depth + 1);
  }
  if (auto* internal = dynamic_cast<const InternalError*>(err.get())) return FindCode(internal->Err, depth + 1);
  // An error that wraps nothing yields null here, which the first check turns into 0.
  return FindCode(err->Unwrap(), depth + 1);
}

}  // namespace

// These are built at program start, so static initialisers in other source files cannot rely on
// them being set yet.
const Error ErrUnknown = Standard(-32001, "JSON RPC unknown error");
const Error ErrParse = Standard(-32700, "JSON RPC parse error");
const Error ErrInvalidRequest = Standard(-32600, "JSON RPC invalid request");
const Error ErrMethodNotFound = Standard(-32601, "JSON RPC method not found");
const Error ErrInvalidParams = Standard(-32602, "JSON RPC invalid params");
const Error ErrInternal = Standard(-32603, "JSON RPC internal error");
const Error ErrServerOverloaded = Standard(-32000, "JSON RPC overloaded");
const Error ErrRequestCancelled = Standard(-32800, "JSON RPC request cancelled");

bool WireError::Is(const Error& target) const {
  auto* other = dynamic_cast<const WireError*>(target.get());
  return other != nullptr && other->Code == Code;
}

const reflect::Type* WireError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<WireError>("cmd/kelvatrix-local/language-server/jsonrpc", "WireError")
                                      .Field<&WireError::Code>("Code")
                                      .Field<&WireError::Message>("Message")
                                      .Field<&WireError::Data>("Data")
                                      .Build();
  return t;
}

const reflect::Type* WireError::DynamicType() const { return ErrorPointerType(ReflectType()); }

int64_t CodeOf(const Error& err) { return FindCode(err, 0); }

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
