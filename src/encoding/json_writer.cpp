// The JSON writer: Go's encoding/json output for described values.

#include <algorithm>
#include <cmath>

#include "encoding/json.h"
#include "encoding/json_internal.h"
#include "encoding/stack_guard.h"

namespace kelvatrix::encoding {

using namespace jsondetail;

namespace {

// Deeper values are taken for a reference cycle.
constexpr int kMaxWriteDepth = 10000;

// Walks a described value recursively and appends compact JSON to out. The first failure is kept
// in err; from then on nested calls return at once and out may hold a half-written document, so it
// is usable only while err is null.
class Writer {
 public:
  std::string out;
  Error err;

  void Value(const reflect::Type* t, const void* v, int depth) {
    if (err) return;
    // The stack is checked besides the depth, since a thread with a small stack could run out long
    // before the depth limit. Both cases give the same cycle message.
    if (depth > kMaxWriteDepth || detail::StackNearlyFull()) {
      Fail("json: unsupported value: encountered a cycle via " + GoTypeString(t));
      return;
    }
    // Hooks come before the kind, so a type with its own JSON form, such as RawMessage, is not
    // written as the record it is described as.
    if (t->hooks.marshalJSON || t->hooks.checkedMarshalJSON) {
      Custom(t, v);
      return;
    }
    switch (t->kind) {
      case reflect::Kind::Bool: out += t->GetBool(v) ? "true" : "false"; return;
      case reflect::Kind::Float32:
      case reflect::Kind::Float64: Float(t, v); return;
      case reflect::Kind::String: AppendString(out, t->GetString(v)); return;
      case reflect::Kind::Struct: Struct(t, v, depth); return;
      case reflect::Kind::Pointer:
        if (const void* e = t->Deref(v)) Value(t->Elem(), e, depth + 1);
        else out += "null";
        return;
      case reflect::Kind::Interface: {
        // Finds the type and address of the held value; a null type means the interface holds
        // nothing.
        const void* dv = nullptr;
        const reflect::Type* dt = t->Dynamic(v, &dv);
        if (dt == nullptr) out += "null";
        else Value(dt, dv, depth + 1);
        return;
      }
      case reflect::Kind::Slice:
        // Tested before the byte form, so a nil byte list is written as null and not as an empty
        // string.
        if (t->IsNil(v)) {
          out += "null";
          return;
        }
        // Byte slices become a base64 string. Arrays enter below this test, so an array of bytes
        // is written as a list of numbers.
        if (IsByteSlice(t)) {
          std::string bytes;
          bytes.reserve(t->Len(v));
          for (std::size_t i = 0; i < t->Len(v); ++i) bytes.push_back(*static_cast<const char*>(t->Index(v, i)));
          out.push_back('"');
          out += Base64Encode(bytes);
          out.push_back('"');
          return;
        }
        [[fallthrough]];
      case reflect::Kind::Array: List(t, v, depth); return;
      case reflect::Kind::Map: Map(t, v, depth); return;
      default:
        if (reflect::IsSignedInteger(t->kind)) {
          out += std::to_string(t->GetInt(v));
        } else if (reflect::IsUnsignedInteger(t->kind)) {
          out += std::to_string(t->GetUint(v));
        } else {
          Fail("json: unsupported type: " + GoTypeString(t));
        }
    }
  }

 private:
  void Fail(std::string text) {
    // Keeps the first error, which is the one closest to the cause.
    if (!err) err = NewError(std::move(text));
  }

  void Custom(const reflect::Type* t, const void* v) {
    std::string error;
    std::string raw = t->hooks.marshalJSON ? t->hooks.marshalJSON(v) : t->hooks.checkedMarshalJSON(v, &error);
    // Only the checked hook is given this string to fill; text in it means failure, whatever the
    // hook returned.
    if (!error.empty()) {
      Fail("json: error calling MarshalJSON for type " + GoTypeString(t) + ": " + error);
      return;
    }
    // The hook's text goes into the middle of the document, so it must be a valid JSON value by
    // itself.
    ScanResult r = CheckValid(raw);
    if (r.status != ScanStatus::Ok) {
      Fail("json: error calling MarshalJSON for type " + GoTypeString(t) + ": " + r.message);
      return;
    }
    // Drops the hook's own spacing: {"b" : [1, 2]} is written as {"b":[1,2]}.
    AppendCompact(out, raw);
  }

  void Float(const reflect::Type* t, const void* v) {
    double f = t->GetFloat(v);
    // GetFloat returns a double for both kinds, so the width is passed along to let AppendFloat
    // apply the limits of the right type.
    int bits = t->kind == reflect::Kind::Float32 ? 32 : 64;
    if (std::isnan(f)) return Fail("json: unsupported value: NaN");
    if (std::isinf(f)) return Fail(f > 0 ? "json: unsupported value: +Inf" : "json: unsupported value: -Inf");
    AppendFloat(out, f, bits);
  }

  void Struct(const reflect::Type* t, const void* v, int depth) {
    out.push_back('{');
    bool first = true;
    // Each entry carries the path of fields leading to it, so members of embedded records are
    // written directly into this object.
    for (const FieldInfo& fi : Fields(t)) {
      const void* fv = v;
      const reflect::Type* ft = t;
      bool reachable = true;
      for (std::size_t k = 0; k < fi.path.size(); ++k) {
        // Before the first step v is the record itself; only later steps can meet an embedded
        // pointer that must be followed.
        if (k > 0 && ft->kind == reflect::Kind::Pointer) {
          fv = ft->Deref(fv);
          if (fv == nullptr) {
            reachable = false;  // a nil embedded reference hides its fields
            break;
          }
        }
        fv = fi.path[k]->accessConst(fv);
        ft = fi.path[k]->FieldType();
      }
      if (!reachable) continue;
      if (fi.omitEmpty && IsEmptyValue(ft, fv)) continue;
      // The comma depends on a flag and not on the index, because any number of leading fields may
      // have been skipped.
      if (!first) out.push_back(',');
      first = false;
      AppendString(out, fi.name);
      out.push_back(':');
      Value(ft, fv, depth + 1);
      if (err) return;
    }
    out.push_back('}');
  }

  void List(const reflect::Type* t, const void* v, int depth) {
    out.push_back('[');
    std::size_t n = t->Len(v);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) out.push_back(',');
      Value(t->Elem(), t->Index(v, i), depth + 1);
      // Leaves the text unfinished on an error; JSONMarshal discards it.
      if (err) return;
    }
    out.push_back(']');
  }

  void Map(const reflect::Type* t, const void* v, int depth) {
    if (t->IsNil(v)) {
      out += "null";
      return;
    }
    const reflect::Type* kt = t->Key();
    bool text = kt->kind == reflect::Kind::String;
    // Refused by key type before any entry is visited, because JSON keys are strings and only text
    // and integers are converted to them here.
    if (!text && !reflect::IsSignedInteger(kt->kind) && !reflect::IsUnsignedInteger(kt->kind)) {
      return Fail("json: unsupported type: " + GoTypeString(t));
    }
    // Holds the key texts but only pointers to the values, which stay in the map, so the map must
    // not change until the loop below is done.
    std::vector<std::pair<std::string, const void*>> entries;
    t->MapEach(v, [&](const void* k, const void* val) {
      std::string key = text ? kt->GetString(k)
                             : reflect::IsSignedInteger(kt->kind) ? std::to_string(kt->GetInt(k))
                                                                  : std::to_string(kt->GetUint(k));
      entries.emplace_back(std::move(key), val);
    });
    // Integer keys are sorted by their text as well: 10 comes before 9, and -5 before 10.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out.push_back('{');
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i > 0) out.push_back(',');
      AppendString(out, entries[i].first);
      out.push_back(':');
      Value(t->Elem(), entries[i].second, depth + 1);
      if (err) return;
    }
    out.push_back('}');
  }
};

}  // namespace

EncodeResult JSONMarshal(const reflect::Type* t, const void* value) {
  Writer w;
  w.Value(t, value, 0);
  // Returns no partial text along with an error.
  if (w.err) return {"", w.err};
  return {std::move(w.out), nullptr};
}

EncodeResult JSONMarshalIndent(const reflect::Type* t, const void* value, std::string_view prefix,
                               std::string_view indent) {
  // Indenting works on the finished compact text, so both forms share the same content and the
  // same errors.
  EncodeResult r = JSONMarshal(t, value);
  if (r.err) return r;
  std::string out;
  // Twice the compact size is only a first guess; the string grows if the indentation needs more.
  out.reserve(r.bytes.size() * 2);
  AppendIndent(out, r.bytes, prefix, indent);
  return {std::move(out), nullptr};
}

}  // namespace kelvatrix::encoding
