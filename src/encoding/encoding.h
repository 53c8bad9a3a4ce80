#pragma once
// `Encoding`: one interface over the three forms in which records are written and
// read: the self-describing binary record encoding (the default), JSON and YAML.

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "encoding/json.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::encoding {

/// The number of an encoding, as stored and passed around.
enum class Type : int64_t {
  TypeBinary = 0,
  TypeJSON = 1,
  TypeYAML = 2,
};
inline constexpr Type TypeBinary = Type::TypeBinary;
inline constexpr Type TypeJSON = Type::TypeJSON;
inline constexpr Type TypeYAML = Type::TypeYAML;

/// "unsupported encoding": no encoding is registered under a number.
extern const Error ErrUnsupportedEncoding;
/// End of input before any value ("EOF").
extern const Error ErrEndOfInput;
/// End of input inside a value ("unexpected EOF").
extern const Error ErrUnexpectedEndOfInput;

/// Writes values one after another to one stream.
class Encoder {
 public:
  virtual ~Encoder() = default;
  virtual Error Encode(const reflect::Type* t, const void* value) = 0;
  template <class T>
  Error Encode(const T& value) {
    return Encode(reflect::TypeOf<T>(), &value);
  }
};

/// Reads values one after another from one stream.
class Decoder {
 public:
  virtual ~Decoder() = default;
  virtual Error Decode(const reflect::Type* t, void* target) = 0;
  template <class T>
  Error Decode(T* target) {
    return Decode(reflect::TypeOf<T>(), target);
  }
};

/// One record encoding. Implementations are stateless and shared.
class Encoding {
 public:
  virtual ~Encoding() = default;

  /// The media type sent with values of this encoding.
  virtual std::string ContentType() const = 0;
  /// Decodes the first value of `data` into the target; later input is not read.
  virtual Error DecodeBytes(std::string_view data, const reflect::Type* t, void* target) const;
  Error DecodeString(std::string_view text, const reflect::Type* t, void* target) const {
    return DecodeBytes(text, t, target);
  }
  /// Writes one value through an encoder made for this call alone.
  virtual Error Encode(std::ostream& w, const reflect::Type* t, const void* value) const;
  /// The encoded bytes of one value (self-contained), or no bytes and the error.
  virtual EncodeResult EncodeBytes(const reflect::Type* t, const void* value) const;
  EncodeResult EncodeString(const reflect::Type* t, const void* value) const { return EncodeBytes(t, value); }
  virtual std::unique_ptr<Decoder> NewDecoder(std::istream& r) const = 0;
  virtual std::unique_ptr<Encoder> NewEncoder(std::ostream& w) const = 0;
  virtual encoding::Type Type() const = 0;

  template <class T>
  Error DecodeBytes(std::string_view data, T* target) const {
    return DecodeBytes(data, reflect::TypeOf<T>(), target);
  }
  template <class T>
  Error DecodeString(std::string_view text, T* target) const {
    return DecodeBytes(text, reflect::TypeOf<T>(), target);
  }
  template <class T>
  Error Encode(std::ostream& w, const T& value) const {
    return Encode(w, reflect::TypeOf<T>(), &value);
  }
  template <class T>
  EncodeResult EncodeBytes(const T& value) const {
    return EncodeBytes(reflect::TypeOf<T>(), &value);
  }
  template <class T>
  EncodeResult EncodeString(const T& value) const {
    return EncodeBytes(reflect::TypeOf<T>(), &value);
  }
};

/// The three encodings; each is one shared instance.
const Encoding& Binary();
const Encoding& JSON();
const Encoding& YAML();

/// Encodings by number and by content type.
const std::map<encoding::Type, const Encoding*>& Types();
const std::map<std::string, const Encoding*>& ContentTypes();

/// The default encoding: binary.
const Encoding& NewEncoding();

/// The encoding with that number, or null and `ErrUnsupportedEncoding`.
struct EncodingResult {
  const Encoding* encoding = nullptr;
  Error err;
};
EncodingResult NewEncodingByType(encoding::Type t);

}  // namespace kelvatrix::encoding
