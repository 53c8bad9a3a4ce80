// Reading the binary record stream into described values, by field name.

#include "encoding/binary_reader.h"

#include <algorithm>
#include <cstring>
#include <istream>

#include "encoding/binary_format.h"
#include "encoding/json_internal.h"
#include "encoding/stack_guard.h"

namespace kelvatrix::encoding::binarydetail {

namespace {
// Undoes zig-zag, where the lowest bit carries the sign: 2 gives 1, and 3 gives 1 ^ -1 = -2.
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

bool IsInteger(reflect::Kind k) { return reflect::IsSignedInteger(k) || reflect::IsUnsignedInteger(k); }
}  // namespace

// Bounds-checked reading from one message's payload.
class StreamReader::Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}
  // `pos_` never passes the end, so this subtraction cannot wrap.
  std::size_t Remaining() const { return s_.size() - pos_; }
  bool Byte(unsigned char* b) {
    if (pos_ >= s_.size()) return false;
    *b = static_cast<unsigned char>(s_[pos_++]);
    return true;
  }
  // Lowest seven bits come first: 0xAC 0x02 gives 44 + (2 << 7) = 300. `*v` is written only on
  // success, though the bytes read up to a failure stay consumed.
  bool Varint(uint64_t* v) {
    uint64_t x = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      unsigned char b;
      if (!Byte(&b)) return false;
      // The tenth byte has room for bit 63 alone, so a value above 1 would overflow 64 bits.
      if (shift == 63 && b > 1) return false;
      x |= uint64_t(b & 0x7F) << shift;
      if (b < 0x80) {
        *v = x;
        return true;
      }
    }
    return false;
  }
  // A count of things that take at least one byte each.
  bool Count(uint64_t* n) { return Varint(n) && *n <= Remaining(); }
  // The result is a view into the payload, so it must be copied to outlive the message. Comparing
  // with what remains avoids a sum of position and length that could wrap.
  bool Bytes(std::size_t n, std::string_view* out) {
    if (n > Remaining()) return false;
    *out = s_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  bool String(std::string_view* out) {
    uint64_t n;
    // The length is compared as 64 bits before the cast, so a narrower size_t cannot cut a huge
    // length down to a plausible one.
    return Varint(&n) && n <= Remaining() && Bytes(static_cast<std::size_t>(n), out);
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

// Keeps the first error, which is closest to the cause, and returns false so that the bool readers
// can fail in one statement. Functions that return Error follow it with `, err_`.
bool StreamReader::Corrupt(std::string what) {
  if (!err_) err_ = NewError("binary: corrupt input: " + what);
  return false;
}

// Null both for a kind's fixed id and for an id not yet defined, so callers must deal with scalars
// and interfaces first.
const StreamReader::Def* StreamReader::DefOf(uint64_t id) const {
  if (id < kFirstDefinedId || id - kFirstDefinedId >= defs_.size()) return nullptr;
  return &defs_[id - kFirstDefinedId];
}

std::string StreamReader::DescribeId(uint64_t id) const {
  std::vector<uint64_t> path;
  std::size_t budget = kMaxDescribedTypes;
  return DescribeId(id, path, budget);
}

// Definitions may refer to themselves (a list of itself): a type met again on the
// way down prints as a cycle mark. Long chains and wide ones (maps whose key and
// element name the same next map double with each level) are cut.
std::string StreamReader::DescribeId(uint64_t id, std::vector<uint64_t>& path, std::size_t& budget) const {
  if (id < kFirstDefinedId) return std::string(reflect::KindName(static_cast<reflect::Kind>(id)));
  const Def* d = DefOf(id);
  if (d == nullptr) return "?";
  // Tested before the limits, so a cycle is marked as one even when the budget is spent.
  if (std::find(path.begin(), path.end(), id) != path.end()) return "<cycle>";
  if (path.size() >= kMaxDescribedDepth || budget == 0) return "...";
  --budget;
  path.push_back(id);
  std::string out;
  switch (d->kind) {
    case reflect::Kind::Struct: out = d->name.empty() ? "struct" : d->name; break;
    case reflect::Kind::Pointer: out = "*" + DescribeId(d->elem, path, budget); break;
    case reflect::Kind::Slice: out = "[]" + DescribeId(d->elem, path, budget); break;
    case reflect::Kind::Array:
      out = "[" + std::to_string(d->len) + "]" + DescribeId(d->elem, path, budget);
      break;
    case reflect::Kind::Map: {
      // The key is described in its own statement because both calls draw on the same budget; in
      // one expression the order of the two would not be fixed.
      std::string key = DescribeId(d->key, path, budget);
      out = "map[" + key + "]" + DescribeId(d->elem, path, budget);
      break;
    }
    default: out = "?";
  }
  path.pop_back();
  return out;
}

// For input that is well formed but does not suit the target type. As in Corrupt, an earlier error
// stays.
bool StreamReader::Mismatch(uint64_t id, const reflect::Type* t) {
  if (!err_) err_ = NewError("binary: cannot decode " + DescribeId(id) + " into " + jsondetail::GoTypeString(t));
  return false;
}

// Input that ends before the kind byte is the regular end of the stream; once that byte is read,
// any end is unexpected.
Error StreamReader::ReadMessage(char* kind, std::string* payload) {
  int c = r_.get();
  if (c == std::char_traits<char>::eof()) return ErrEndOfInput;
  *kind = static_cast<char>(c);
  uint64_t n = 0;
  for (int shift = 0;; shift += 7) {
    int b = r_.get();
    if (b == std::char_traits<char>::eof()) return ErrUnexpectedEndOfInput;
    // Nine bytes, 63 bits, are the most a length may take. A tenth is refused here, before its
    // shift could push bits out of the word.
    if (shift > 56) return NewError("binary: corrupt input: message length");
    n |= uint64_t(b & 0x7F) << shift;
    if (b < 0x80) break;
  }
  if (n > kMaxMessage) return NewError("binary: corrupt input: message of " + std::to_string(n) + " bytes");
  // Read in pieces so that a false length costs no more memory than the input.
  payload->clear();
  while (payload->size() < n) {
    // At most 1 MiB at a time: a message of 2.5 MiB is read as 1, 1 and 0.5.
    std::size_t piece = std::min<uint64_t>(n - payload->size(), 1 << 20);
    std::size_t old = payload->size();
    payload->resize(old + piece);
    r_.read(payload->data() + old, static_cast<std::streamsize>(piece));
    if (static_cast<std::size_t>(r_.gcount()) != piece) return ErrUnexpectedEndOfInput;
  }
  return nullptr;
}

// Appends the message's definitions to those of earlier messages, then checks their references. On
// failure `err_` is set, so Decode will not go on with a half-read table.
Error StreamReader::ReadTypes(std::string_view payload) {
  Cursor c(payload);
  uint64_t count;
  if (!c.Count(&count)) return Corrupt("type count"), err_;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t id;
    unsigned char kind;
    // Ids are given without gaps and run on across messages: with no definitions yet the next must
    // be 64, with three it must be 67. That lets DefOf find a definition by plain index.
    if (!c.Varint(&id) || id != kFirstDefinedId + defs_.size()) return Corrupt("type id"), err_;
    if (!c.Byte(&kind)) return Corrupt("type kind"), err_;
    Def d;
    d.kind = static_cast<reflect::Kind>(kind);
    bool ok = true;
    switch (d.kind) {
      case reflect::Kind::Struct: {
        std::string_view name;
        uint64_t n;
        ok = c.String(&name) && c.Count(&n);
        d.name = std::string(name);
        // `ok` ends the loop at the first bad field, and the partial definition is dropped below.
        for (uint64_t k = 0; ok && k < n; ++k) {
          std::string_view fname;
          uint64_t fid = 0;
          ok = c.String(&fname) && c.Varint(&fid);
          d.fields.emplace_back(std::string(fname), fid);
        }
        break;
      }
      case reflect::Kind::Pointer:
      case reflect::Kind::Slice: ok = c.Varint(&d.elem); break;
      case reflect::Kind::Array: ok = c.Varint(&d.len) && c.Varint(&d.elem); break;
      case reflect::Kind::Map: ok = c.Varint(&d.key) && c.Varint(&d.elem); break;
      default: ok = false;
    }
    if (!ok) return Corrupt("type definition"), err_;
    defs_.push_back(std::move(d));
  }
  if (c.Remaining() != 0) return Corrupt("type message"), err_;
  // Every reference must name a kind or a defined type.
  auto valid = [&](uint64_t id) {
    if (id < kFirstDefinedId) return IsScalarKind(static_cast<reflect::Kind>(id)) || id == kInterfaceId;
    return id - kFirstDefinedId < defs_.size();
  };
  // Checked only after the whole message is read, because a definition may refer to itself or to a
  // later one: 64 may be a list of 65.
  for (const Def& d : defs_) {
    bool ok = true;
    for (const auto& f : d.fields) ok = ok && valid(f.second);
    // A record has no element type, so its unused `elem` is not tested.
    if (d.kind != reflect::Kind::Struct) ok = ok && valid(d.elem);
    if (d.kind == reflect::Kind::Map) ok = ok && valid(d.key);
    if (!ok) return Corrupt("type reference"), err_;
  }
  return nullptr;
}

// With a null `t` the value is read past but not stored. Its bytes are still checked, so skipping
// a field finds the same malformed input as reading it.
bool StreamReader::ReadScalar(Cursor& c, reflect::Kind kind, const reflect::Type* t, void* v) {
  bool skip = t == nullptr;
  switch (kind) {
    case reflect::Kind::Bool: {
      unsigned char b;
      if (!c.Byte(&b) || b > 1) return Corrupt("bool");
      if (skip) return true;
      if (t->kind != reflect::Kind::Bool) return Mismatch(static_cast<uint64_t>(kind), t);
      t->SetBool(v, b == 1);
      return true;
    }
    case reflect::Kind::Float32:
    case reflect::Kind::Float64: {
      std::string_view raw;
      if (!c.Bytes(kind == reflect::Kind::Float32 ? 4 : 8, &raw)) return Corrupt("float");
      if (skip) return true;
      if (!reflect::IsFloat(t->kind)) return Mismatch(static_cast<uint64_t>(kind), t);
      uint64_t bits = 0;
      // Assembled from the lowest byte up, so the result does not depend on the byte order of the
      // machine.
      for (std::size_t i = 0; i < raw.size(); ++i) bits |= uint64_t(static_cast<unsigned char>(raw[i])) << (8 * i);
      double f;
      if (kind == reflect::Kind::Float32) {
        uint32_t b32 = static_cast<uint32_t>(bits);
        float f32;
        std::memcpy(&f32, &b32, 4);
        // Widening to double is exact, so both widths can share SetFloat.
        f = f32;
      } else {
        std::memcpy(&f, &bits, 8);
      }
      t->SetFloat(v, f);
      return true;
    }
    case reflect::Kind::String: {
      std::string_view s;
      if (!c.String(&s)) return Corrupt("text");
      if (skip) return true;
      if (t->kind != reflect::Kind::String) return Mismatch(static_cast<uint64_t>(kind), t);
      t->SetString(v, std::string(s));
      return true;
    }
    default: {
      uint64_t raw;
      if (!c.Varint(&raw)) return Corrupt("integer");
      if (skip) return true;
      if (!IsInteger(t->kind)) return Mismatch(static_cast<uint64_t>(kind), t);
      // Integers convert across widths and signedness when the value fits.
      bool negative = false;
      // `mag` holds the bits of the value and `negative` its sign: a signed -2 arrives as 3, and
      // gives `mag` 2^64 - 2 with `negative` set.
      uint64_t mag = raw;
      if (reflect::IsSignedInteger(kind)) {
        int64_t s = UnZigZag(raw);
        negative = s < 0;
        mag = static_cast<uint64_t>(s);
      }
      if (reflect::IsSignedInteger(t->kind)) {
        int64_t s = static_cast<int64_t>(mag);
        // An unsigned value above INT64_MAX would turn negative in the cast, so it is refused
        // before the width is tested. A signed source simply gets its own value back.
        if ((!negative && mag > uint64_t(INT64_MAX)) || !reflect::FitsSigned(t->kind, s)) {
          if (!err_) err_ = NewError("binary: integer out of range of " + jsondetail::GoTypeString(t));
          return false;
        }
        t->SetInt(v, s);
      } else {
        // The sign must be tested as well: the bits of -1 equal 2^64 - 1, which would pass as a
        // 64-bit unsigned value.
        if (negative || !reflect::FitsUnsigned(t->kind, mag)) {
          if (!err_) err_ = NewError("binary: integer out of range of " + jsondetail::GoTypeString(t));
          return false;
        }
        t->SetUint(v, mag);
      }
      return true;
    }
  }
}

// Reads the type name, the type id and the value. The id tells how the bytes are laid out, while
// the name chooses the type to build, so the two may differ in fields as any record and its target
// may.
bool StreamReader::ReadInterface(Cursor& c, const reflect::Type* t, void* v, int depth) {
  uint64_t n;
  if (!c.Varint(&n) || n > c.Remaining()) return Corrupt("interface");
  if (n == 0) {
    if (t) t->SetNil(v);
    return true;
  }
  std::string_view name;
  uint64_t id;
  if (!c.Bytes(static_cast<std::size_t>(n), &name) || !c.Varint(&id)) return Corrupt("interface");
  // An interface cannot directly hold another interface, and the id must be a scalar kind or a
  // defined type, since Read relies on it next.
  if (id == kInterfaceId || (id < kFirstDefinedId && !IsScalarKind(static_cast<reflect::Kind>(id))) ||
      (id >= kFirstDefinedId && DefOf(id) == nullptr)) {
    return Corrupt("interface type");
  }
  // Skipping needs only the id, so a value whose type name is unknown here can still be passed
  // over.
  if (t == nullptr) return Read(c, id, nullptr, nullptr, depth + 1);
  if (t->kind != reflect::Kind::Interface) return Mismatch(kInterfaceId, t);
  const reflect::Type* dt = ResolveInterfaceName(name);
  if (dt == nullptr) {
    if (!err_) err_ = NewError("binary: unknown type name \"" + std::string(name) + "\"");
    return false;
  }
  // Decoded into a fresh value first, so `v` is set only after the whole value has been read.
  auto value = dt->New();
  if (value == nullptr) return Mismatch(id, t);
  if (!Read(c, id, dt, value.get(), depth + 1)) return false;
  if (!t->SetDynamic(v, dt, value.get())) {
    if (!err_) err_ = NewError("binary: cannot store " + std::string(name) + " in " + jsondetail::GoTypeString(t));
    return false;
  }
  return true;
}

// Reads one value laid out as type `id` into `v` of type `t`, or past it when `t` is null.
// Composites call back here for their parts with `depth + 1`; scalars and interfaces go to their
// own readers.
bool StreamReader::Read(Cursor& c, uint64_t id, const reflect::Type* t, void* v, int depth) {
  // Nesting in the input becomes recursion here, so both limits are tested before anything is
  // read.
  if (depth > kMaxDepth || detail::StackNearlyFull()) {
    if (!err_) err_ = NewError("binary: input nested too deeply");
    return false;
  }
  if (id < kFirstDefinedId && IsScalarKind(static_cast<reflect::Kind>(id))) {
    if (t && t->kind == reflect::Kind::Pointer) {
      // An existing referenced value is reused and filled in place; a new one is made only when
      // there is none.
      void* e = t->DerefMut(v);
      if (e == nullptr) e = t->PointerNew(v);
      if (e == nullptr) return Mismatch(id, t);
      return Read(c, id, t->Elem(), e, depth + 1);
    }
    return ReadScalar(c, static_cast<reflect::Kind>(id), t, v);
  }
  if (id == kInterfaceId) return ReadInterface(c, t, v, depth);
  // The pointer stays in use while nested values are read. That holds because Decode adds
  // definitions only between values.
  const Def* d = DefOf(id);
  if (d == nullptr) return Corrupt("type id");
  // References are followed on either side, so a field may gain or lose one.
  if (t && t->kind == reflect::Kind::Pointer && d->kind != reflect::Kind::Pointer) {
    void* e = t->DerefMut(v);
    if (e == nullptr) e = t->PointerNew(v);
    if (e == nullptr) return Mismatch(id, t);
    // The same id is passed on and no input is used: only the target's reference is taken off,
    // repeatedly if it has several levels.
    return Read(c, id, t->Elem(), e, depth + 1);
  }
  switch (d->kind) {
    case reflect::Kind::Pointer: {
      unsigned char present;
      if (!c.Byte(&present) || present > 1) return Corrupt("reference");
      // A nil reference clears a reference target; a target of another kind keeps the value it
      // had.
      if (present == 0) {
        if (t && t->kind == reflect::Kind::Pointer) t->SetNil(v);
        return true;
      }
      if (t && t->kind == reflect::Kind::Pointer) {
        void* e = t->DerefMut(v);
        if (e == nullptr) e = t->PointerNew(v);
        if (e == nullptr) return Mismatch(id, t);
        return Read(c, d->elem, t->Elem(), e, depth + 1);
      }
      // The stream has a reference that the target lacks, so the element is read straight into the
      // target.
      return Read(c, d->elem, t, v, depth + 1);
    }
    case reflect::Kind::Struct: {
      uint64_t n;
      // The count repeats the definition's number of fields, so a difference means the two are out
      // of step.
      if (!c.Varint(&n) || n != d->fields.size()) return Corrupt("record");
      if (t && t->kind != reflect::Kind::Struct) return Mismatch(id, t);
      // The definition sets the order and the target is matched by name. Fields that the target
      // lacks or gives no access to are read past, and target fields absent from the stream keep
      // their values.
      for (const auto& [name, fid] : d->fields) {
        const reflect::Field* f = t ? t->FieldByName(name) : nullptr;
        if (f && f->access) {
          if (!Read(c, fid, f->FieldType(), f->access(v), depth + 1)) return false;
        } else if (!Read(c, fid, nullptr, nullptr, depth + 1)) {
          return false;
        }
      }
      return true;
    }
    case reflect::Kind::Slice:
    case reflect::Kind::Array: {
      uint64_t n;
      // Lists and maps count one more than their elements (0 is nil), so an empty
      // one at the end of a message leaves nothing to read.
      if (!c.Varint(&n) || (n > 0 && n - 1 > c.Remaining())) return Corrupt("list length");
      bool nil = false;
      if (d->kind == reflect::Kind::Slice) {
        // From here on `n` is the number of elements: 0 for nil, and one less than the count
        // otherwise.
        if (n == 0) nil = true;
        else --n;
      } else if (n != d->len) {
        return Corrupt("array length");
      }
      if (t && t->kind != reflect::Kind::Slice && t->kind != reflect::Kind::Array) return Mismatch(id, t);
      if (t && t->kind == reflect::Kind::Slice) {
        // Old contents go first. A nil list stops here, while an empty one, sent as 1, goes on to
        // Resize with no elements.
        t->SetNil(v);
        if (nil) return true;
        t->Resize(v, 0);
      }
      for (uint64_t i = 0; i < n; ++i) {
        if (t && t->kind == reflect::Kind::Slice) {
          // Grown one element at a time: no allocation trusts the count.
          t->Resize(v, static_cast<std::size_t>(i + 1));
          // IndexMut is called after Resize at each step, because growing may move the elements.
          if (!Read(c, d->elem, t->Elem(), t->IndexMut(v, static_cast<std::size_t>(i)), depth + 1)) return false;
        } else if (t && i < t->ArrayLen()) {
          if (!Read(c, d->elem, t->Elem(), t->IndexMut(v, static_cast<std::size_t>(i)), depth + 1)) return false;
        } else if (!Read(c, d->elem, nullptr, nullptr, depth + 1)) {
          return false;
        }
      }
      return true;
    }
    case reflect::Kind::Map: {
      uint64_t n;
      if (!c.Varint(&n) || (n > 0 && n - 1 > c.Remaining())) return Corrupt("map length");
      if (t && t->kind != reflect::Kind::Map) return Mismatch(id, t);
      // Entries already in the target are dropped, not merged with the incoming ones.
      if (t) t->SetNil(v);
      if (n == 0) return true;
      // The count includes one extra to tell an empty map from nil, so 1 makes a map and reads no
      // entries.
      --n;
      if (t) t->MapMake(v);
      for (uint64_t i = 0; i < n; ++i) {
        if (t == nullptr) {
          if (!Read(c, d->key, nullptr, nullptr, depth + 1) || !Read(c, d->elem, nullptr, nullptr, depth + 1)) {
            return false;
          }
          continue;
        }
        // New for each entry, so a field absent from the stream cannot carry over from the entry
        // before. The map is touched only once both key and element are read.
        auto key = t->Key()->New();
        auto elem = t->Elem()->New();
        if (!key || !elem) return Mismatch(id, t);
        if (!Read(c, d->key, t->Key(), key.get(), depth + 1) || !Read(c, d->elem, t->Elem(), elem.get(), depth + 1)) {
          return false;
        }
        t->Elem()->Copy(t->MapInsert(v, key.get()), elem.get());
      }
      return true;
    }
    default: return Corrupt("type kind");
  }
}

// Reads the next top-level value, taking in any type messages ahead of it. Definitions stay in
// `defs_` for later calls, so values must be decoded in stream order.
Error StreamReader::Decode(const reflect::Type* t, void* target) {
  // A recorded error is final, because the position in the stream can no longer be relied on.
  if (err_) return err_;
  if (!started_) {
    char magic[kMagic.size()];
    r_.read(magic, sizeof magic);
    std::size_t got = static_cast<std::size_t>(r_.gcount());
    // An entirely empty input counts as a stream without values, not as a malformed one.
    if (got == 0) return ErrEndOfInput;
    if (got < sizeof magic || std::string_view(magic, sizeof magic) != kMagic) {
      return err_ = NewError("binary: not a record stream");
    }
    started_ = true;
  }
  std::string payload;
  for (;;) {
    char kind;
    Error e = ReadMessage(&kind, &payload);
    if (e == ErrEndOfInput && defs_.empty()) return e;
    if (e == ErrEndOfInput) return ErrEndOfInput;
    // Only a broken message is recorded; a plain end of input has already returned without setting
    // `err_`.
    if (e) return err_ = e;
    if (kind == kTypeMessage) {
      if (Error te = ReadTypes(payload)) return te;
      continue;
    }
    if (kind != kValueMessage) return err_ = NewError("binary: corrupt input: message kind");
    Cursor c(payload);
    uint64_t id;
    if (!c.Varint(&id)) return Corrupt("value type"), err_;
    // On failure the target may be partly filled, since values are stored as they are read.
    if (!Read(c, id, t, target, 0)) return err_;
    // A value must use up its message exactly; leftover bytes mean the layout was misread, so the
    // call fails although the target is already filled.
    if (c.Remaining() != 0) return Corrupt("value length"), err_;
    return nullptr;
  }
}

}  // namespace kelvatrix::encoding::binarydetail
