/*
 * Turns the JSON text of one frame into a request, notification or response, and writes messages
 * back as text. DecodeMessage unmarshals into wireMessage, reads the identifier through ReadID and
 * then sorts the message by which members were sent. Its failures are joined with a standard wire
 * error, which supplies the code to answer with. The encoders insert params and results as raw
 * text and quote only methods, error messages and text identifiers, so callers must pass valid
 * JSON.
 */
#include "cmd/kelvatrix-local/language-server/jsonrpc/message.h"

#include "cmd/kelvatrix-local/language-server/jsonrpc/wire_error.h"
#include "encoding/json.h"
#include "encoding/raw_message.h"
#include "model/errors/joined_error.h"
#include "reflect/record.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {

namespace {

struct wireErrorObject {
  int64_t Code = 0;
  std::string Message;
  // Kept raw, so that data of whatever JSON kind passes through without being interpreted.
  encoding::RawMessage Data;

  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        reflect::RecordBuilder<wireErrorObject>("cmd/kelvatrix-local/language-server/jsonrpc", "wireError")
            .Field<&wireErrorObject::Code>("Code", {.json = "code"})
            .Field<&wireErrorObject::Message>("Message", {.json = "message"})
            .Field<&wireErrorObject::Data>("Data", {.json = "data"})
            .Build();
    return t;
  }
};

// Every member of any message; absent members keep their empty value, so presence
// is told by the raw texts (null reads as "null").
struct wireMessage {
  std::string Version;
  encoding::RawMessage Id;
  // Optional, so that an empty method name still counts as a method and differs from an absent
  // one.
  std::optional<std::string> Method;
  encoding::RawMessage Params;
  encoding::RawMessage Result;
  encoding::RawMessage Error;

  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        reflect::RecordBuilder<wireMessage>("cmd/kelvatrix-local/language-server/jsonrpc", "wireMessage")
            .Field<&wireMessage::Version>("Version", {.json = "jsonrpc"})
            .Field<&wireMessage::Id>("Id", {.json = "id"})
            .Field<&wireMessage::Method>("Method", {.json = "method"})
            .Field<&wireMessage::Params>("Params", {.json = "params"})
            .Field<&wireMessage::Result>("Result", {.json = "result"})
            .Field<&wireMessage::Error>("Error", {.json = "error"})
            .Build();
    return t;
  }
};

struct cancelParams {
  encoding::RawMessage Id;

  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        reflect::RecordBuilder<cancelParams>("cmd/kelvatrix-local/language-server/jsonrpc", "cancelParams")
            .Field<&cancelParams::Id>("Id", {.json = "id"})
            .Build();
    return t;
  }
};

// Treats absent and null alike; where the two differ, DecodeMessage looks at the raw text itself.
bool Present(const encoding::RawMessage& raw) { return !raw.text.empty() && raw.text != "null"; }

// An identifier is an integer or a text; anything else is no identifier.
std::optional<ID> ReadID(const encoding::RawMessage& raw) {
  if (!Present(raw)) return std::nullopt;
  if (raw.text.front() == '"') {
    std::string text;
    if (encoding::JSONUnmarshal(raw.text, &text)) return std::nullopt;
    return ID::Text(std::move(text));
  }
  int64_t n = 0;
  if (encoding::JSONUnmarshal(raw.text, &n)) return std::nullopt;
  return ID::Number(n);
}

std::string Quote(std::string_view s) { return encoding::JSONMarshal(std::string(s)).bytes; }

// Leaves the object open: the caller appends its members and the closing brace.
std::string Envelope(const std::optional<ID>& id) {
  return std::string(R"({"jsonrpc":"2.0","id":)") + (id ? id->JSON() : "null");
}

}  // namespace

const std::string& ID::AsText() const {
  // Static, because the method returns a reference that must outlive the call even for a number.
  static const std::string empty;
  return IsText() ? std::get<std::string>(value_) : empty;
}

std::string ID::JSON() const { return IsText() ? Quote(AsText()) : std::to_string(AsNumber()); }

std::string ID::Plain() const { return IsText() ? AsText() : std::to_string(AsNumber()); }

// The kind of the identifier is kept: params {"id":7} name the number 7 and {"id":"7"} the text
// "7", which do not compare equal.
std::optional<ID> CancelledRequestID(const Request& request) {
  if (!request.IsNotification() || request.Method != "$/cancelRequest") return std::nullopt;
  cancelParams params;
  if (request.Params.empty() || encoding::JSONUnmarshal(request.Params, &params)) return std::nullopt;
  return ReadID(params.Id);
}

DecodedMessage DecodeMessage(std::string_view body) {
  DecodedMessage out;
  wireMessage m;
  Error err = encoding::JSONUnmarshal(body, &m);
  if (err) {
    // A body that is valid JSON but not an object of the right member kinds is a
    // message we cannot understand, not a broken frame.
    reflect::Any any;
    // The depth check comes first, so a body nested too deeply is a parse error without a second
    // attempt. Of the others, [1] is valid JSON and becomes an invalid request, while {"a" is a
    // parse error.
    bool valid = !encoding::JSONTooDeep(err) && encoding::JSONUnmarshal(body, &any) == nullptr;
    // m may have received the identifier before the failing member was met; with it the error
    // answer can name its request.
    if (valid) out.Id = ReadID(m.Id);
    out.Err = JoinErrors({valid ? ErrInvalidRequest : ErrParse, err});
    return out;
  }
  bool hasId = !m.Id.text.empty() && m.Id.text != "null";
  out.Id = ReadID(m.Id);
  // An identifier was sent but is of another kind, such as {} or true.
  if (hasId && !out.Id) {
    out.Err = JoinErrors({ErrInvalidRequest, NewError("the identifier " + m.Id.text + " is neither an integer nor a text")});
    return out;
  }
  if (m.Method && m.Id.text == "null") {
    // Only an absent identifier makes a notification; null is no identifier at all.
    out.Err = JoinErrors({ErrInvalidRequest, NewError("a request's identifier cannot be null")});
    return out;
  }
  // The method decides before result and error are looked at, so a message with both a method and
  // a result is a request. An empty out.Id here means a notification.
  if (m.Method) {
    out.Message = Request{out.Id, *m.Method, m.Params.text};
    return out;
  }
  // Tests the raw text and not Present, because "result":null is a proper success:
  // {"id":3,"result":null} gives Result "null" and no Err.
  if (out.Id && (!m.Result.text.empty() || !m.Error.text.empty())) {
    Response r{*out.Id, m.Result.text.empty() ? "null" : m.Result.text, nullptr};
    if (Present(m.Error)) {
      wireErrorObject e;
      if (Error bad = encoding::JSONUnmarshal(m.Error.text, &e)) {
        out.Err = JoinErrors({ErrInvalidRequest, bad});
        return out;
      }
      r.Err = std::make_shared<WireError>(e.Code, e.Message, e.Data.text == "null" ? "" : e.Data.text);
    }
    out.Message = std::move(r);
    return out;
  }
  // Reached by {} and {"id":1}, and by a result whose identifier is absent or null.
  out.Err = JoinErrors({ErrInvalidRequest, NewError("a message needs a method, or an identifier and a result or an error")});
  return out;
}

std::string EncodeRequest(const std::optional<ID>& id, std::string_view method,
                          const std::optional<std::string>& params) {
  // A notification must have no "id" member at all, so Envelope, which would write null, serves
  // only requests.
  std::string out = id ? Envelope(id) : std::string(R"({"jsonrpc":"2.0")");
  out += R"(,"method":)" + Quote(method);
  if (params) out += R"(,"params":)" + *params;
  out += '}';
  return out;
}

std::string EncodeResult(const std::optional<ID>& id, std::string_view result) {
  // An empty result for identifier 2 gives {"jsonrpc":"2.0","id":2,"result":null}.
  return Envelope(id) + R"(,"result":)" + (result.empty() ? std::string("null") : std::string(result)) + "}";
}

std::string EncodeError(const std::optional<ID>& id, int64_t code, std::string_view message) {
  // The first closing brace ends the error object, the second the envelope.
  return Envelope(id) + R"(,"error":{"code":)" + std::to_string(code) + R"(,"message":)" + Quote(message) + "}}";
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
