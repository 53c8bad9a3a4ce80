/*
 * Supplies the default one-shot calls of an encoding and the lookup of encodings by number or
 * content type. Each one-shot call makes a fresh encoder or decoder, so no stream state carries
 * over to the next. ContentTypes() is derived from Types(), so both list the same encodings.
 */
#include "encoding/encoding.h"

#include <sstream>

namespace kelvatrix::encoding {

const Error ErrUnsupportedEncoding = NewError("unsupported encoding");
const Error ErrEndOfInput = NewError("EOF");
const Error ErrUnexpectedEndOfInput = NewError("unexpected EOF");

Error Encoding::DecodeBytes(std::string_view data, const reflect::Type* t, void* target) const {
  std::istringstream in{std::string(data)};
  return NewDecoder(in)->Decode(t, target);
}

Error Encoding::Encode(std::ostream& w, const reflect::Type* t, const void* value) const {
  return NewEncoder(w)->Encode(t, value);
}

EncodeResult Encoding::EncodeBytes(const reflect::Type* t, const void* value) const {
  std::ostringstream out;
  // On failure, bytes that already reached the local stream are dropped.
  if (Error err = Encode(out, t, value)) return {"", err};
  return {std::move(out).str(), nullptr};
}

const std::map<encoding::Type, const Encoding*>& Types() {
  // Never deleted, so the map stays usable while other static objects are destroyed.
  static const auto* types = new std::map<encoding::Type, const Encoding*>{
      {TypeBinary, &Binary()}, {TypeJSON, &JSON()}, {TypeYAML, &YAML()}};
  return *types;
}

const std::map<std::string, const Encoding*>& ContentTypes() {
  static const auto* types = [] {
    auto* m = new std::map<std::string, const Encoding*>();
    for (const auto& [n, e] : Types()) (*m)[e->ContentType()] = e;
    return m;
  }();
  return *types;
}

const Encoding& NewEncoding() { return Binary(); }

EncodingResult NewEncodingByType(encoding::Type t) {
  const auto& types = Types();
  auto it = types.find(t);
  if (it == types.end()) return {nullptr, ErrUnsupportedEncoding};
  return {it->second, nullptr};
}

}  // namespace kelvatrix::encoding
