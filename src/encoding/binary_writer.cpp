// Writing the binary record stream: each type's definition the first time it is
// met, then the values.

#include <algorithm>
#include <cstring>
#include <ostream>
#include <unordered_map>

#include "encoding/binary_format.h"
#include "encoding/binary_writer.h"
#include "encoding/json_internal.h"
#include "encoding/stack_guard.h"

namespace kelvatrix::encoding::binarydetail {

namespace {
bool StackNearlyFullHere() { return detail::StackNearlyFull(); }
void PutString(std::string& out, std::string_view s) {
  PutVarint(out, s.size());
  out.append(s);
}
// Keeps small magnitudes short in a varint: 0, -1, 1, -2 become 0, 1, 2, 3. The right shift
// spreads the sign bit over all 64 bits; the left shift runs on the unsigned value, so negative
// input is well defined.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
}  // namespace

// Scalars use their kind number and interfaces one fixed id, so neither needs a definition. Other
// types get the next id; their definition, built here with the parts defined by recursion, waits
// in pending_ until Encode writes it.
uint64_t StreamWriter::TypeId(const reflect::Type* t) {
  if (IsScalarKind(t->kind)) return static_cast<uint64_t>(t->kind);
  if (t->kind == reflect::Kind::Interface) return kInterfaceId;
  auto it = ids_.find(t);
  if (it != ids_.end()) return it->second;
  uint64_t id = nextId_++;
  ids_[t] = id;
  // The id is taken before the parts are defined, so recursive types refer to it.
  std::string def;
  def.push_back(static_cast<char>(t->kind));
  switch (t->kind) {
    case reflect::Kind::Struct: {
      PutString(def, t->FullName());
      std::size_t n = 0;
      // Fields without an accessor are left out here, in the loop below and in Value. The three
      // must agree, or values would no longer line up with the definition.
      for (const auto& f : t->Fields()) n += f.access != nullptr;
      PutVarint(def, n);
      for (const auto& f : t->Fields()) {
        if (f.access == nullptr) continue;
        PutString(def, f.name);
        PutVarint(def, TypeId(f.FieldType()));
      }
      break;
    }
    case reflect::Kind::Pointer:
    case reflect::Kind::Slice: PutVarint(def, TypeId(t->Elem())); break;
    case reflect::Kind::Array:
      PutVarint(def, t->ArrayLen());
      PutVarint(def, TypeId(t->Elem()));
      break;
    case reflect::Kind::Map:
      PutVarint(def, TypeId(t->Key()));
      PutVarint(def, TypeId(t->Elem()));
      break;
    default:
      // The first error is kept and the incomplete definition is still queued, because Encode's
      // rollback counts one pending entry per id.
      if (!err_) err_ = NewError("binary: unsupported type " + jsondetail::GoTypeString(t));
      break;
  }
  pending_.emplace_back(id, std::move(def));
  return id;
}

// Built once per dynamic type. The type id is part of the cached bytes, so whoever withdraws ids
// must drop the heads too.
const std::string& StreamWriter::InterfaceHead(const reflect::Type* dt) {
  auto it = heads_.find(dt);
  if (it != heads_.end()) return it->second;
  std::string name = InterfaceName(dt);
  // The name must not be empty: its length byte 0 would look like the nil interface that Value
  // writes.
  if (name.empty()) name = jsondetail::GoTypeString(dt);
  std::string head;
  PutString(head, name);
  PutVarint(head, TypeId(dt));
  return heads_.emplace(dt, std::move(head)).first->second;
}

// Appends the value by walking type and data together. Errors go to err_, after which further
// calls return at once; Encode discards the bytes already appended.
void StreamWriter::Value(std::string& out, const reflect::Type* t, const void* v, int depth) {
  if (err_) return;
  // The stack check can end the walk before kMaxDepth is reached.
  if (depth > kMaxDepth || StackNearlyFullHere()) {
    err_ = NewError("binary: value nested too deeply (a reference cycle?) at " + jsondetail::GoTypeString(t));
    return;
  }
  switch (t->kind) {
    case reflect::Kind::Bool: out.push_back(t->GetBool(v) ? 1 : 0); return;
    case reflect::Kind::Float32: {
      float f = static_cast<float>(t->GetFloat(v));
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      // Least significant byte first, whatever the host's order: 1.0f, bits 0x3F800000, becomes 00
      // 00 80 3F.
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
      return;
    }
    case reflect::Kind::Float64: {
      double f = t->GetFloat(v);
      uint64_t bits;
      std::memcpy(&bits, &f, 8);
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
      return;
    }
    case reflect::Kind::String: PutString(out, t->GetString(v)); return;
    case reflect::Kind::Struct: {
      std::size_t n = 0;
      for (const auto& f : t->Fields()) n += f.access != nullptr;
      PutVarint(out, n);
      for (const auto& f : t->Fields()) {
        if (f.access == nullptr) continue;
        Value(out, f.FieldType(), f.accessConst(v), depth + 1);
      }
      return;
    }
    case reflect::Kind::Pointer: {
      const void* e = t->Deref(v);
      out.push_back(e ? 1 : 0);
      if (e) Value(out, t->Elem(), e, depth + 1);
      return;
    }
    case reflect::Kind::Slice:
    case reflect::Kind::Array: {
      std::size_t n = t->Len(v);
      // Slices store their length plus one to keep nil apart: nil is 0, empty is 1, three elements
      // are 4. Arrays cannot be nil and store 3 as 3.
      if (t->kind == reflect::Kind::Slice) PutVarint(out, t->IsNil(v) ? 0 : n + 1);
      else PutVarint(out, n);
      for (std::size_t i = 0; i < n; ++i) Value(out, t->Elem(), t->Index(v, i), depth + 1);
      return;
    }
    case reflect::Kind::Map: {
      PutVarint(out, t->IsNil(v) ? 0 : t->Len(v) + 1);
      // std::map walks its keys in ascending order.
      t->MapEach(v, [&](const void* k, const void* e) {
        Value(out, t->Key(), k, depth + 1);
        Value(out, t->Elem(), e, depth + 1);
      });
      return;
    }
    case reflect::Kind::Interface: {
      const void* dv = nullptr;
      const reflect::Type* dt = t->Dynamic(v, &dv);
      if (dt == nullptr) {
        out.push_back(0);
        return;
      }
      out += InterfaceHead(dt);
      Value(out, dt, dv, depth + 1);
      return;
    }
    default:
      if (reflect::IsSignedInteger(t->kind)) {
        PutVarint(out, ZigZag(t->GetInt(v)));
      } else if (reflect::IsUnsignedInteger(t->kind)) {
        PutVarint(out, t->GetUint(v));
      } else if (!err_) {
        err_ = NewError("binary: unsupported type " + jsondetail::GoTypeString(t));
      }
  }
}

Error StreamWriter::Encode(const reflect::Type* t, const void* value) {
  if (err_) return err_;
  std::string& body = body_;
  // The body is built in full before any output, so a failing value sends nothing, not even the
  // magic.
  body.clear();
  PutVarint(body, TypeId(t));
  Value(body, t, value, 0);
  if (err_) {
    // A failed value leaves no trace: its types count as never written.
    for (const auto& [id, def] : pending_) {
      for (auto it = ids_.begin(); it != ids_.end();) it = it->second == id ? ids_.erase(it) : std::next(it);
    }
    // The ids taken in this call are consecutive and each has one pending entry, so this steps
    // back exactly: with 66 and 67 pending, 68 returns to 66.
    nextId_ -= pending_.size();
    pending_.clear();
    // A cached head may hold an id just withdrawn; heads of types written earlier are rebuilt on
    // demand.
    heads_.clear();
    Error err = err_;
    err_ = nullptr;
    return err;
  }
  std::string out;
  if (!started_) out.append(kMagic);
  started_ = true;
  if (!pending_.empty()) {
    // Parts are defined before the records that hold them; the reader wants id order.
    std::sort(pending_.begin(), pending_.end());
    std::string defs;
    PutVarint(defs, pending_.size());
    for (const auto& [id, def] : pending_) {
      PutVarint(defs, id);
      defs += def;
    }
    out.push_back(kTypeMessage);
    PutVarint(out, defs.size());
    out += defs;
    pending_.clear();
  }
  out.push_back(kValueMessage);
  PutVarint(out, body.size());
  // The value goes out as it is, without a copy behind its head: a package's tree
  // takes megabytes.
  if (out_ != nullptr) {
    out_->reserve(out_->size() + out.size() + body.size());
    out_->append(out);
    out_->append(body);
    return nullptr;
  }
  w_->write(out.data(), static_cast<std::streamsize>(out.size()));
  w_->write(body.data(), static_cast<std::streamsize>(body.size()));
  // A failed stream ignores later writes, so one test covers both.
  if (!*w_) return NewError("binary: write error");
  return nullptr;
}

}  // namespace kelvatrix::encoding::binarydetail
