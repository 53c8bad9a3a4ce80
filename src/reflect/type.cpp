/*
 * Implements the kind-driven half of the descriptors: a switch on the kind decides how a raw
 * address is read, written, range-checked or tested for zero, while containers and references go
 * through virtual methods. Integer access is split into a signed and an unsigned pair that hand
 * each other the kinds they do not cover. The name registry and the table of self-pointer
 * descriptors are process-wide, each guarded by its own mutex and never destroyed. Any is built on
 * top by copying a value through its descriptor.
 */
#include "reflect/type.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "reflect/any.h"
#include "reflect/record.h"

namespace kelvatrix::reflect {

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// kind added without a name.
std::string_view KindName(Kind k) {
  switch (k) {
    case Kind::Invalid: return "invalid";
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Int8: return "int8";
    case Kind::Int16: return "int16";
    case Kind::Int32: return "int32";
    case Kind::Int64: return "int64";
    case Kind::Uint: return "uint";
    case Kind::Uint8: return "uint8";
    case Kind::Uint16: return "uint16";
    case Kind::Uint32: return "uint32";
    case Kind::Uint64: return "uint64";
    case Kind::Uintptr: return "uintptr";
    case Kind::Float32: return "float32";
    case Kind::Float64: return "float64";
    case Kind::String: return "string";
    case Kind::Struct: return "struct";
    case Kind::Pointer: return "ptr";
    case Kind::Slice: return "slice";
    case Kind::Array: return "array";
    case Kind::Map: return "map";
    case Kind::Interface: return "interface";
    case Kind::Func: return "func";
    case Kind::Chan: return "chan";
    case Kind::UnsafePointer: return "unsafe.Pointer";
  }
  // Reached only for a value outside the enumerators.
  return "invalid";
}

// This range test and the next depend on the order of the enumerators: Int to Int64 and Uint to
// Uintptr must stay contiguous.
bool IsSignedInteger(Kind k) { return k >= Kind::Int && k <= Kind::Int64; }
bool IsUnsignedInteger(Kind k) { return k >= Kind::Uint && k <= Kind::Uintptr; }
bool IsFloat(Kind k) { return k == Kind::Float32 || k == Kind::Float64; }

// For example, 127 fits Int8 and 128 does not. The default accepts the 64-bit kinds, and also
// kinds that are not signed integers, so check the kind first.
bool FitsSigned(Kind k, int64_t v) {
  switch (k) {
    case Kind::Int8: return v >= INT8_MIN && v <= INT8_MAX;
    case Kind::Int16: return v >= INT16_MIN && v <= INT16_MAX;
    case Kind::Int32: return v >= INT32_MIN && v <= INT32_MAX;
    default: return true;
  }
}

bool FitsUnsigned(Kind k, uint64_t v) {
  switch (k) {
    case Kind::Uint8: return v <= UINT8_MAX;
    case Kind::Uint16: return v <= UINT16_MAX;
    case Kind::Uint32: return v <= UINT32_MAX;
    default: return true;
  }
}

// Gives "example/geo.Shape" for a type in a package and "int" for a builtin one.
std::string Type::FullName() const {
  if (name.empty()) return "";
  if (pkgPath.empty()) return name;
  return pkgPath + "." + name;
}

// A linear search in declaration order that returns the first match. The pointer refers into
// fields_, so adding a field afterwards can invalidate it.
const Field* Type::FieldByName(std::string_view n) const {
  for (const auto& f : fields_) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

// Narrow signed kinds are sign-extended. Other kinds go through GetUint, so a Uint64 above
// INT64_MAX comes back negative.
int64_t Type::GetInt(const void* p) const {
  switch (kind) {
    case Kind::Int8: return *static_cast<const int8_t*>(p);
    case Kind::Int16: return *static_cast<const int16_t*>(p);
    case Kind::Int32: return *static_cast<const int32_t*>(p);
    case Kind::Int:
    case Kind::Int64: return *static_cast<const int64_t*>(p);
    default: return static_cast<int64_t>(GetUint(p));
  }
}

// Signed kinds are listed explicitly and sent to GetInt, which reads them directly, so the two
// never bounce a call back and forth. An Int8 of -1 becomes 2^64 - 1.
uint64_t Type::GetUint(const void* p) const {
  switch (kind) {
    case Kind::Uint8: return *static_cast<const uint8_t*>(p);
    case Kind::Uint16: return *static_cast<const uint16_t*>(p);
    case Kind::Uint32: return *static_cast<const uint32_t*>(p);
    case Kind::Uint:
    case Kind::Uintptr:
    case Kind::Uint64: return *static_cast<const uint64_t*>(p);
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int:
    case Kind::Int64: return static_cast<uint64_t>(GetInt(p));
    // Kinds that are not integers end here, also when they arrive from GetInt.
    default: return 0;
  }
}

// Every kind but Float32 is read as a double, so the caller must already know that the kind is a
// float.
double Type::GetFloat(const void* p) const {
  if (kind == Kind::Float32) return *static_cast<const float*>(p);
  return *static_cast<const double*>(p);
}

// Narrowing keeps the low bits and reports nothing: 200 stored as Int8 reads back as -56.
// FitsSigned tells beforehand whether the value survives.
void Type::SetInt(void* p, int64_t v) const {
  switch (kind) {
    case Kind::Int8: *static_cast<int8_t*>(p) = static_cast<int8_t>(v); break;
    case Kind::Int16: *static_cast<int16_t*>(p) = static_cast<int16_t>(v); break;
    case Kind::Int32: *static_cast<int32_t*>(p) = static_cast<int32_t>(v); break;
    case Kind::Int:
    case Kind::Int64: *static_cast<int64_t*>(p) = v; break;
    default: SetUint(p, static_cast<uint64_t>(v)); break;
  }
}

void Type::SetUint(void* p, uint64_t v) const {
  switch (kind) {
    case Kind::Uint8: *static_cast<uint8_t*>(p) = static_cast<uint8_t>(v); break;
    case Kind::Uint16: *static_cast<uint16_t*>(p) = static_cast<uint16_t>(v); break;
    case Kind::Uint32: *static_cast<uint32_t*>(p) = static_cast<uint32_t>(v); break;
    case Kind::Uint:
    case Kind::Uintptr:
    case Kind::Uint64: *static_cast<uint64_t*>(p) = v; break;
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int:
    case Kind::Int64: SetInt(p, static_cast<int64_t>(v)); break;
    // For a kind that is not an integer nothing is written.
    default: break;
  }
}

void Type::SetFloat(void* p, double v) const {
  if (kind == Kind::Float32) *static_cast<float*>(p) = static_cast<float>(v);
  else *static_cast<double*>(p) = v;
}

// Recurses only through structs and arrays, whose zero value is made of the zero values of their
// parts. Everything else is decided at this level.
bool Type::Nonzero(const void* p) const {
  switch (kind) {
    case Kind::Bool: return GetBool(p);
    case Kind::Float32:
    // NaN differs from 0 and so counts as nonzero.
    case Kind::Float64: return GetFloat(p) != 0;
    case Kind::String: return !GetString(p).empty();
    case Kind::Struct:
      // Reads through accessConst because access is null for computed fields; the first nonzero
      // field ends the walk.
      for (const auto& f : fields_) {
        if (f.FieldType()->Nonzero(f.accessConst(p))) return true;
      }
      return false;
    case Kind::Array:
      for (std::size_t i = 0; i < arrayLen_; ++i) {
        if (Elem()->Nonzero(Index(p, i))) return true;
      }
      return false;
    case Kind::Pointer:
    case Kind::Slice:
    case Kind::Map:
    case Kind::Interface:
    case Kind::Func:
    // Only nilness matters here: a reference to 0 is nonzero although its target is zero.
    case Kind::Chan: return !IsNil(p);
    case Kind::Invalid: return true;
    // Serves the integer kinds. Signed values pass through the conversion in GetUint, which maps
    // no nonzero value to 0.
    default: return GetUint(p) != 0;
  }
}

// "model/ast/location" gives the package name "location"; a path without a slash is its own
// package name.
void SplitPackagePath(Type* t, std::string_view pkgPath) {
  t->pkgPath = std::string(pkgPath);
  auto slash = t->pkgPath.rfind('/');
  t->pkgName = slash == std::string::npos ? t->pkgPath : t->pkgPath.substr(slash + 1);
}

namespace {
// Here the value address is the address of the record itself, not of a variable that holds a
// pointer.
class SelfPointerType final : public Type {
 public:
  explicit SelfPointerType(const Type* record) : record_(record) {
    kind = Kind::Pointer;
    size = sizeof(void*);
  }
  std::shared_ptr<void> New() const override { return nullptr; }
  void Copy(void*, const void*) const override {}
  // No load takes place: treating p as the address of a pointer would read the record's first
  // bytes as one.
  const void* Deref(const void* p) const override { return p; }
  const Type* Elem() const override { return record_; }
  bool IsNil(const void* p) const override { return p == nullptr; }

 private:
  const Type* record_;
};
}  // namespace

// The lock covers both lookup and creation, so threads asking for the same record at once get the
// same descriptor and pointer comparison stays valid.
const Type* SelfPointerTo(const Type* record) {
  static std::mutex mu;
  static auto* types = new std::unordered_map<const Type*, const Type*>();
  std::lock_guard lock(mu);
  // operator[] adds a null entry for a new record, and the reference lets the next line fill it in
  // place.
  auto& t = (*types)[record];
  if (t == nullptr) t = new SelfPointerType(record);
  return t;
}

namespace {
struct Registry {
  std::mutex mu;
  std::unordered_map<std::string, const Type*> byName;
};
// Created on first use, so registration works during static initialisation in any order; being on
// the heap and never freed, it also outlives static destructors.
Registry& TheRegistry() {
  static Registry* r = new Registry();
  return *r;
}
}  // namespace

// Registering another descriptor under the same full name replaces the earlier one.
void Register(const Type* t) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mu);
  r.byName[t->FullName()] = t;
}

std::vector<const Type*> Registered() {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mu);
  std::vector<std::pair<std::string, const Type*>> named(r.byName.begin(), r.byName.end());
  // The hash map has no stable order, so the pairs are sorted. Names are unique keys, so the
  // pointers never decide the order.
  std::sort(named.begin(), named.end());
  std::vector<const Type*> out;
  for (const auto& [n, t] : named) out.push_back(t);
  return out;
}

const Type* Lookup(std::string_view fullName) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mu);
  auto it = r.byName.find(std::string(fullName));
  return it == r.byName.end() ? nullptr : it->second;
}

// A null type gives a nil Any, and v is then not looked at. Otherwise New makes the storage, Copy
// fills it, and the Any takes ownership; copies of that Any share the stored value.
Any Any::FromValue(const Type* t, const void* v) {
  Any a;
  if (t == nullptr) return a;
  auto copy = t->New();
  t->Copy(copy.get(), v);
  a.type_ = t;
  a.value_ = std::move(copy);
  return a;
}

const Type* ReflectType(Tag<Any>) {
  static const Type* t = NewInterface<Any>(
      "", "interface {}",
      [](const Any& a, const void** v) -> const Type* {
        *v = a.Value();
        // A nil Any has neither type nor value, so both results are null, as Dynamic promises.
        return a.GetType();
      },
      [](Any& a, const Type* t, const void* v) {
        // Replaces type and value together. Another Any that shared the old value keeps it, and a
        // null type makes this one nil.
        a = Any::FromValue(t, v);
        return true;
      });
  return t;
}

}  // namespace kelvatrix::reflect
