#pragma once
// Runtime type descriptors: the one layer through which the value printer, the JSON
// and YAML codecs, the binary record encoding, zero-value tests and the option parser
// see the fields and elements of a value. A C++ type gets its descriptor from
// `TypeOf<T>()`; records declare theirs once with `RecordBuilder`.
//
// How C++ types map onto Go's kinds (Go is the language whose source text the printer
// writes and whose JSON rules the codecs follow):
//   bool, int8_t..int64_t, uint8_t..uint64_t, float, double, std::string: themselves;
//   `Int` (long long) and `Uint` (unsigned long long): Go's int and uint;
//   std::vector<T>: a list that is nil when empty; std::optional<std::vector<T>>: a
//   list that keeps nil apart from empty (likewise std::map and std::optional<std::map>);
//   std::array<T, N>: a fixed-size array; std::shared_ptr<T> and std::optional<T>
//   (T not a list or map): a reference; `Any`: an interface holding any described value.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvatrix {

/// Go's int and uint: distinct C++ types of the same width as int64_t and uint64_t,
/// so that descriptors can tell them apart.
using Int = long long;
using Uint = unsigned long long;

namespace reflect {

enum class Kind : uint8_t {
  Invalid,
  Bool,
  Int,
  Int8,
  Int16,
  Int32,
  Int64,
  Uint,
  Uint8,
  Uint16,
  Uint32,
  Uint64,
  Uintptr,
  Float32,
  Float64,
  String,
  Struct,
  Pointer,
  Slice,
  Array,
  Map,
  Interface,
  Func,
  Chan,
  UnsafePointer,
};

/// The Go name of a kind ("int", "struct", "ptr", ...).
std::string_view KindName(Kind k);
bool IsSignedInteger(Kind k);
bool IsUnsignedInteger(Kind k);
bool IsFloat(Kind k);
/// Whether v lies in the range of the integer kind (kinds of 64 bits always fit).
bool FitsSigned(Kind k, int64_t v);
bool FitsUnsigned(Kind k, uint64_t v);

class Type;
using TypeFn = const Type* (*)();

/// Per-field declarations: JSON key and omit-empty mark, option binding and more.
struct FieldTags {
  std::string json;         // JSON key; empty: the field name
  bool omitEmpty = false;   // JSON "omitempty"
  bool skip = false;        // JSON "-": never encoded
  bool embedded = false;    // Go embedding: its fields are promoted in JSON
  std::string yaml;         // YAML key; empty: the lower-case field name
  std::string option;       // long option name of the command line
  std::string shortOption;  // one-letter option name
  std::string env;          // environment variable
  std::string defaultValue; // option default, as text
  std::string description;  // option help text
  std::string choices;      // option choices, separated by "|"
  bool required = false;    // the option must end up with a value
};

struct Field {
  std::string name;
  TypeFn type;
  void* (*access)(void* record);  // null for computed, read-only fields
  const void* (*accessConst)(const void* record);
  FieldTags tags;

  const Type* FieldType() const { return type(); }
  std::string_view JsonKey() const { return tags.json.empty() ? std::string_view(name) : tags.json; }
};

/// One formatting directive as a type's `format` hook receives it (Go's fmt.State
/// and verb): the flags, width and precision the directive carries.
struct FormatDirective {
  bool plus = false;
  bool minus = false;
  bool sharp = false;
  bool space = false;
  bool zero = false;
  bool widthPresent = false;
  bool precisionPresent = false;
  int width = 0;
  int precision = 0;
  char32_t verb = 'v';
};

/// Optional behaviour a type supplies instead of the generic one.
struct Hooks {
  /// Go-source text of the value (the printer writes it unchanged); the flag says
  /// whether the value is reached through a reference.
  std::function<std::string(const void* value, bool viaPointer)> stringGo;
  /// Default text of the value (Go's String method), e.g. for sorting map keys.
  std::function<std::string(const void* value)> string;
  /// Formats the value for any directive of Go-style Sprintf (Go's Formatter); the
  /// hook handles width and precision itself.
  std::function<std::string(const void* value, const FormatDirective& directive)> format;
  /// Custom JSON form: write the value's JSON text / read it back from JSON text.
  std::function<std::string(const void* value)> marshalJSON;
  /// A custom JSON form that can fail: a non-empty `*error` ends the writing with it
  /// (Go's MarshalJSON returning an error).
  std::function<std::string(const void* value, std::string* error)> checkedMarshalJSON;
  std::function<bool(void* value, std::string_view json, std::string* error)> unmarshalJSON;
};

/// A type descriptor. Descriptors are created once per type and never destroyed;
/// composite descriptors resolve their element types lazily so recursive types work.
class Type {
 public:
  virtual ~Type() = default;

  Kind kind = Kind::Invalid;
  std::string pkgPath;  // "model/ast/location"; empty for builtin and unnamed types
  std::string pkgName;  // "location"
  std::string name;     // "FileRange"; empty for unnamed composites
  std::size_t size = 0;
  Hooks hooks;

  /// "pkgPath.name" for named types of a package, the bare name for builtin ones,
  /// empty for unnamed composites.
  std::string FullName() const;

  // Creation and copying of values of this type.
  virtual std::shared_ptr<void> New() const = 0;
  virtual void Copy(void* dst, const void* src) const = 0;

  // Struct.
  const std::vector<Field>& Fields() const { return fields_; }
  const Field* FieldByName(std::string_view n) const;

  // Pointer, slice, array, map and chan: the element (map: the value) type.
  virtual const Type* Elem() const { return elem_ ? elem_() : nullptr; }
  // Map: the key type.
  virtual const Type* Key() const { return key_ ? key_() : nullptr; }
  // Array: the length.
  std::size_t ArrayLen() const { return arrayLen_; }

  // Pointer: the referenced value (null when nil), a new zero value put in place.
  virtual const void* Deref(const void* p) const { return nullptr; }
  virtual void* DerefMut(void* p) const { return nullptr; }
  virtual void* PointerNew(void* p) const { return nullptr; }

  // Nil test for pointers, lists, maps and interfaces; false for other kinds.
  virtual bool IsNil(const void* p) const { return false; }
  virtual void SetNil(void* p) const {}

  // Slice and array.
  virtual std::size_t Len(const void* p) const { return 0; }
  virtual const void* Index(const void* p, std::size_t i) const { return nullptr; }
  virtual void* IndexMut(void* p, std::size_t i) const { return nullptr; }
  /// Slices: resize to n elements (n == 0 keeps the list present but empty where
  /// the representation can tell).
  virtual void Resize(void* p, std::size_t n) const {}

  // Map: visit entries in the map's own order; insert a key, returning its value slot.
  virtual void MapEach(const void* p,
                       const std::function<void(const void* key, const void* value)>& f) const {}
  virtual void* MapInsert(void* p, const void* key) const { return nullptr; }
  /// Makes a nil map present and empty.
  virtual void MapMake(void* p) const {}

  // Interface: the dynamic type and value (both null when nil); store a value.
  virtual const Type* Dynamic(const void* p, const void** value) const {
    *value = nullptr;
    return nullptr;
  }
  virtual bool SetDynamic(void* p, const Type* t, const void* value) const { return false; }

  // Func and chan values: an identity address for printing.
  virtual const void* Address(const void* p) const { return nullptr; }

  // Scalars: read and write through the widest C++ type of the kind.
  int64_t GetInt(const void* p) const;
  uint64_t GetUint(const void* p) const;
  double GetFloat(const void* p) const;
  bool GetBool(const void* p) const { return *static_cast<const bool*>(p); }
  const std::string& GetString(const void* p) const { return *static_cast<const std::string*>(p); }
  void SetInt(void* p, int64_t v) const;
  void SetUint(void* p, uint64_t v) const;
  void SetFloat(void* p, double v) const;
  void SetBool(void* p, bool v) const { *static_cast<bool*>(p) = v; }
  void SetString(void* p, std::string v) const { *static_cast<std::string*>(p) = std::move(v); }

  /// Whether the value differs from its zero value (Go's rules: a present but empty
  /// list or map is non-zero).
  bool Nonzero(const void* p) const;

  std::vector<Field> fields_;
  TypeFn elem_ = nullptr;
  TypeFn key_ = nullptr;
  std::size_t arrayLen_ = 0;
};

/// Tag type for argument-dependent lookup of `ReflectType(Tag<T>)` overloads, the
/// way enumerations and foreign types supply their descriptors.
template <class T>
struct Tag {};

template <class T>
const Type* TypeOf();

/// Registry of named types by full name, for values behind interfaces that travel
/// by type name. Registration is explicit; lookups of unknown names give null.
void Register(const Type* t);
const Type* Lookup(std::string_view fullName);
/// Every registered type, by full name (for tests that cover all of them).
std::vector<const Type*> Registered();

}  // namespace reflect
}  // namespace kelvatrix

#include "reflect/type_impl.h"
