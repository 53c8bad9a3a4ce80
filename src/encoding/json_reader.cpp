// The JSON reader: Go's encoding/json decoding rules over a checked span of text.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "encoding/json.h"
#include "encoding/json_events.h"
#include "encoding/json_internal.h"
#include "encoding/stack_guard.h"
#include "strconv/utf8.h"

namespace kelvatrix::encoding {

using namespace jsondetail;

namespace {

// The match is by descriptor address. `Value` fills a matching interface through `Generic`;
// another interface type given a value other than null gets a type error.
bool IsEmptyInterface(const reflect::Type* t) { return t == reflect::TypeOf<reflect::Any>(); }

// Only the letters A to Z are folded and other bytes must be equal as they stand: "ID" matches
// "id", but an accented capital does not match its small letter.
bool EqualFoldASCII(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}


// The number must take up the whole text. For an integer, from_chars stops at the '.' of "1.0" or
// the 'e' of "1e3", so both fail, as do an empty text, a value out of N's range and a '-' before
// an unsigned number. After false, *out must not be used.
template <class N>
bool ParseExact(std::string_view s, N* out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Go's ParseFloat on a JSON number: overflow fails, underflow gives zero.
bool ParseFloat(std::string_view s, int bits, double* out) {
  // A whole number of up to 15 digits is exact as a double, and rounded once to a
  // float, as strtof would: no text to copy and scan (the syntax trees' positions
  // and ids are all such numbers).
  std::string_view digits = s.starts_with('-') ? s.substr(1) : s;
  // The length test comes first, so n stays below 10^15, under the 2^53 up to which a double holds
  // each integer. The loop stops at the first byte that is no digit; n is then meaningless, and
  // the general path below takes over.
  bool whole = !digits.empty() && digits.size() <= 15;
  std::int64_t n = 0;
  for (std::size_t i = 0; whole && i < digits.size(); ++i) {
    char c = digits[i];
    whole = c >= '0' && c <= '9';
    n = n * 10 + (c - '0');
  }
  if (whole) {
    // The sign is put on the double and not on n, so "-0" gives negative zero, which an integer
    // cannot hold.
    double d = static_cast<double>(n);
    if (bits == 32) d = static_cast<float>(d);
    *out = s.starts_with('-') ? -d : d;
    return true;
  }
  // strtof and strtod read up to a terminating zero. The view points into a larger text and has
  // none, hence the copy.
  std::string z(s);
  if (bits == 32) {
    // Reading straight to a float rounds once; going through a double could round twice. The range
    // differs too: 1e39 is infinite as a float and fails here, while the 64-bit branch takes it.
    float f = std::strtof(z.c_str(), nullptr);
    if (std::isinf(f)) return false;
    *out = f;
  } else {
    double d = std::strtod(z.c_str(), nullptr);
    if (std::isinf(d)) return false;
    *out = d;
  }
  return true;
}

// Moves one position, pos_, through the text and delivers what it reads to typed memory (`Value`),
// an untyped tree (`Generic`) or a handler (`Events`). Each of them starts at a value or the white
// space before it and, on success, leaves the position just past that value. Many reads of
// s_[pos_] have no bounds test, so the text must have passed `CheckValid` before a Reader is made
// for it.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  // Reads the value at the current position into v. Returns false on an error that
  // ends decoding (a custom reader's failure); type errors are saved instead.
  bool Value(const reflect::Type* t, void* v) {
    // Nested values and chains of pointers are read by recursion, so the stack is tested on each
    // entry, and deep input ends in an error and not in a crash.
    if (detail::StackNearlyFull()) return TooDeep();
    SkipSpace();
    char c = s_[pos_];
    // The hook goes before all other cases, so it sees null as well. It gets the value's raw text
    // without the white space around it, and the position is already past the value when it runs.
    if (t->hooks.unmarshalJSON) {
      std::string_view raw = SkipValue();
      std::string error;
      if (!t->hooks.unmarshalJSON(v, raw, &error)) {
        fatal = NewError(error.empty() ? "json: cannot unmarshal into " + GoTypeString(t) : error);
        return false;
      }
      return true;
    }
    if (t->kind == reflect::Kind::Pointer) {
      // In checked text a value that starts with 'n' can only be null, so one byte decides.
      if (c == 'n') {
        SkipValue();
        t->SetNil(v);
        return true;
      }
      // A pointee that is already there is decoded in place, so struct fields the JSON does not
      // name keep their values. A new one is made only when there is none.
      void* e = t->DerefMut(v);
      if (e == nullptr) e = t->PointerNew(v);
      if (e == nullptr) {
        SaveTypeError(Describe(c), t);
        SkipValue();
        return true;
      }
      return Value(t->Elem(), e);
    }
    if (t->kind == reflect::Kind::Interface) {
      if (c == 'n') {
        SkipValue();
        t->SetNil(v);
        return true;
      }
      // The text names no concrete type that could fill such an interface, so the value is passed
      // over and decoding goes on.
      if (!IsEmptyInterface(t)) {
        SaveTypeError(Describe(c), t);
        SkipValue();
        return true;
      }
      reflect::Any a;
      if (!Generic(&a)) return false;
      t->SetDynamic(v, a.GetType(), a.Value());
      return true;
    }
    switch (c) {
      case '{': return Object(t, v);
      case '[': return Array(t, v);
      default: return Literal(t, v);
    }
  }

  void SkipSpace() {
    while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
  }

  // The first type or base64 error. Decoding continues after it, so the target still gets the
  // values that fit.
  Error saved;
  // Set when reading has to stop. The entry functions return it in place of `saved` once a read
  // gives false.
  Error fatal;

 private:
  static std::string Describe(char c) {
    switch (c) {
      case '{': return "object";
      case '[': return "array";
      case '"': return "string";
      case 't':
      case 'f': return "bool";
      case 'n': return "null";
      default: return "number";
    }
  }

  // Keeps the first error only. Inside a struct the text names the innermost struct but the whole
  // path of fields: a bad value for field b of Inner, reached through field a of Outer, is
  // reported as "Go struct field Inner.a.b".
  void SaveTypeError(const std::string& what, const reflect::Type* t) {
    if (saved) return;
    std::string text = "json: cannot unmarshal " + what;
    if (structType_ != nullptr || !fieldStack_.empty()) {
      std::string field;
      for (std::size_t i = 0; i < fieldStack_.size(); ++i) {
        if (i > 0) field.push_back('.');
        field += *fieldStack_[i];
      }
      text += " into Go struct field " + (structType_ ? structType_->name : std::string()) + "." + field;
    } else {
      text += " into Go value";
    }
    saved = NewError(text + " of type " + GoTypeString(t));
  }
  void SaveError(std::string text) {
    if (!saved) saved = NewError(std::move(text));
  }

  // Skips the (valid) value at the position and returns its text.
  std::string_view SkipValue() {
    SkipSpace();
    std::size_t start = pos_;
    // The first byte settles how the end is found: the closing quote, the matching bracket, or,
    // for numbers and words, the next white space, comma or closing bracket, which is left unread.
    char c = s_[pos_];
    if (c == '"') {
      SkipString();
    } else if (c == '{' || c == '[') {
      // One counter serves both kinds of bracket, since checked text pairs them properly. Strings
      // are skipped whole, so the ']' inside ["]"] is not counted.
      int depth = 0;
      do {
        char d = s_[pos_];
        if (d == '"') {
          SkipString();
          // This goes to the loop's test, where depth is at least 1 because the first byte was an
          // opening bracket.
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        else if (d == '}' || d == ']') --depth;
        ++pos_;
      } while (depth > 0);
    } else {
      while (pos_ < s_.size() && !IsSpace(s_[pos_]) && s_[pos_] != ',' && s_[pos_] != '}' && s_[pos_] != ']') ++pos_;
    }
    return s_.substr(start, pos_ - start);
  }

  void SkipString() {
    ++pos_;
    while (s_[pos_] != '"') pos_ += s_[pos_] == '\\' ? 2 : 1;
    ++pos_;
  }

  // Does not test its input: a byte that is neither a digit nor a to f is taken as A to F. That
  // holds because the syntax check has passed the digits already. "00e9" gives 0xE9.
  static int Hex4(std::string_view s) {
    int v = 0;
    for (char h : s) {
      v <<= 4;
      if (h >= '0' && h <= '9') v |= h - '0';
      else if (h >= 'a' && h <= 'f') v |= h - 'a' + 10;
      else v |= h - 'A' + 10;
    }
    return v;
  }

  // Control bytes count as plain because checked text has none inside strings. Bytes from 0x80 up
  // do not, so that they go through the UTF-8 decoding.
  static bool IsPlain(unsigned char c) { return c < 0x80 && c != '"' && c != '\\'; }

  // Reads the string at the position: escapes resolved, bad UTF-8 made U+FFFD.
  std::string ReadString() {
    std::string out;
    ++pos_;
    for (;;) {
      unsigned char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c == '\\') {
        char e = s_[pos_ + 1];
        // Both bytes of the escape are consumed here, so in the 'u' case the position is at the
        // first hex digit.
        pos_ += 2;
        switch (e) {
          case 'b': out.push_back('\b'); break;
          case 'f': out.push_back('\f'); break;
          case 'n': out.push_back('\n'); break;
          case 'r': out.push_back('\r'); break;
          case 't': out.push_back('\t'); break;
          case 'u': {
            char32_t r = Hex4(s_.substr(pos_, 4));
            pos_ += 4;
            if (r >= 0xD800 && r < 0xE000) {
              // A surrogate pair makes one rune; a lone half is U+FFFD.
              if (r < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
                char32_t r2 = Hex4(s_.substr(pos_ + 2, 4));
                if (r2 >= 0xDC00 && r2 < 0xE000) {
                  r = 0x10000 + ((r - 0xD800) << 10) + (r2 - 0xDC00);
                  pos_ += 6;
                  strconv::AppendRune(out, r);
                  break;
                }
              }
              r = 0xFFFD;
            }
            strconv::AppendRune(out, r);
            break;
          }
          // The quote, the backslash and the slash stand for themselves.
          default: out.push_back(e);
        }
        continue;
      }
      if (c < 0x80) {
        // A run of plain bytes goes in at once.
        std::size_t end = pos_ + 1;
        while (end < s_.size() && IsPlain(static_cast<unsigned char>(s_[end]))) ++end;
        out.append(s_.substr(pos_, end - pos_));
        pos_ = end;
        continue;
      }
      auto [r, size] = strconv::DecodeRune(s_.substr(pos_));
      // The size tells a bad byte from a real U+FFFD in the text, which takes three bytes and is
      // copied like any other rune.
      if (r == 0xFFFD && size == 1) strconv::AppendRune(out, r);
      else out.append(s_.substr(pos_, size));
      pos_ += size;
    }
  }

  // Whether the next thing after white space is the given byte; consumes it.
  bool Next(char c) {
    // Called only inside an object or array, where checked text still has a closing bracket to
    // come, so s_[pos_] exists after the white space.
    SkipSpace();
    if (s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Two passes, so that an exact name wins wherever it stands: with fields "ID" and "id" in that
  // order, the key "id" finds the second. The key "Id" matches neither exactly and gets the first.
  const FieldInfo* FindField(const std::vector<FieldInfo>& fields, std::string_view key) {
    for (const auto& f : fields) {
      if (f.name == key) return &f;
    }
    for (const auto& f : fields) {
      if (EqualFoldASCII(f.name, key)) return &f;
    }
    return nullptr;
  }

  // JSON keys are strings, so a map can take an object only if its key type can be made from text,
  // here a string or an integer. Anything else is a type error, and the object is passed over.
  bool Object(const reflect::Type* t, void* v) {
    if (t->kind == reflect::Kind::Struct) return StructObject(t, v);
    if (t->kind == reflect::Kind::Map) {
      reflect::Kind kk = t->Key()->kind;
      if (kk == reflect::Kind::String || reflect::IsSignedInteger(kk) || reflect::IsUnsignedInteger(kk)) {
        return MapObject(t, v);
      }
    }
    SaveTypeError("object", t);
    SkipValue();
    return true;
  }

  // Reads the (valid) object at the position, calling `member(key)` with the position
  // at each member's value; false from `member` stops the reading.
  template <class Member>
  bool Members(Member member) {
    // The results of Next(':') and of the closing Next('}') are not looked at: checked text has
    // both bytes, and the calls only move the position. `member` must consume exactly its value,
    // or the loop loses its place.
    ++pos_;
    if (Next('}')) return true;
    do {
      SkipSpace();
      std::string key = ReadString();
      Next(':');
      if (!member(key)) return false;
    } while (Next(','));
    Next('}');
    return true;
  }

  bool StructObject(const reflect::Type* t, void* v) {
    const auto& fields = Fields(t);
    return Members([&](const std::string& key) {
      const FieldInfo* fi = FindField(fields, key);
      void* fv = fi ? Destination(t, v, *fi) : nullptr;
      if (fv == nullptr) {
        // An unknown key, or a field that cannot be written, is no error, but its value must still
        // be consumed so that the position lands on the comma or brace.
        SkipValue();
        return true;
      }
      // The context for error texts is put back after the field, also when `Value` fails, so an
      // error after a nested struct names the outer struct again.
      const reflect::Type* outerStruct = structType_;
      structType_ = t;
      fieldStack_.push_back(&fi->name);
      bool ok = Value(fi->type, fv);
      fieldStack_.pop_back();
      structType_ = outerStruct;
      return ok;
    });
  }

  // The address of a field, through embedded references made present on the way;
  // null for read-only fields.
  void* Destination(const reflect::Type* t, void* v, const FieldInfo& fi) {
    const reflect::Type* ft = t;
    // Each step turns v from a struct's address into that of the next field on the path. At k = 0
    // it is the struct itself; later it may be the address of a pointer to an embedded struct,
    // which is followed, or filled if it is nil, before the next field is taken.
    for (std::size_t k = 0; k < fi.path.size(); ++k) {
      if (k > 0 && ft->kind == reflect::Kind::Pointer) {
        void* e = ft->DerefMut(v);
        v = e ? e : ft->PointerNew(v);
        if (v == nullptr) return nullptr;
      }
      if (fi.path[k]->access == nullptr) return nullptr;
      v = fi.path[k]->access(v);
      ft = fi.path[k]->FieldType();
    }
    return v;
  }

  bool MapObject(const reflect::Type* t, void* v) {
    const reflect::Type* kt = t->Key();
    const reflect::Type* et = t->Elem();
    t->MapMake(v);
    return Members([&](const std::string& key) {
      // The value is read before the key is converted. A key that does not fit, such as "12x" for
      // an integer, can then save its error and return true: the position is already past the
      // member, the entry is left out, and reading goes on.
      auto elem = et->New();
      if (!Value(et, elem.get())) return false;
      auto k = kt->New();
      if (kt->kind == reflect::Kind::String) {
        kt->SetString(k.get(), key);
      } else if (reflect::IsSignedInteger(kt->kind)) {
        int64_t n;
        if (!ParseExact(key, &n) || !reflect::FitsSigned(kt->kind, n)) {
          SaveTypeError("number " + key, kt);
          return true;
        }
        kt->SetInt(k.get(), n);
      } else {
        uint64_t n;
        if (!ParseExact(key, &n) || !reflect::FitsUnsigned(kt->kind, n)) {
          SaveTypeError("number " + key, kt);
          return true;
        }
        kt->SetUint(k.get(), n);
      }
      et->Copy(t->MapInsert(v, k.get()), elem.get());
      return true;
    });
  }

  bool Array(const reflect::Type* t, void* v) {
    if (t->kind != reflect::Kind::Slice && t->kind != reflect::Kind::Array) {
      SaveTypeError("array", t);
      SkipValue();
      return true;
    }
    bool slice = t->kind == reflect::Kind::Slice;
    // Elements that already exist are decoded in place, and a slice grows by one for each element
    // beyond them. IndexMut is called after Resize for each element, so no address is held across
    // a change of length.
    std::size_t old = t->Len(v);
    std::size_t i = 0;
    ++pos_;
    if (!Next(']')) {
      do {
        if (slice) {
          if (i >= old) t->Resize(v, i + 1);
          if (!Value(t->Elem(), t->IndexMut(v, i))) return false;
        } else if (i < t->ArrayLen()) {
          if (!Value(t->Elem(), t->IndexMut(v, i))) return false;
        } else {
          // Elements beyond a fixed array's length are dropped without an error: [1,2,3] into an
          // array of two keeps 1 and 2.
          SkipValue();
        }
        ++i;
      } while (Next(','));
      Next(']');
    }
    if (slice) {
      // A slice that was longer is cut to the elements read: five old elements and the text [1,2]
      // leave two. For [] the resize to 0 is made even if the length is 0 already.
      if (i < t->Len(v) || i == 0) t->Resize(v, i);
    } else if (i < t->ArrayLen()) {
      // A short text does not leave old data in a fixed array: the elements it did not reach are
      // overwritten with a new, empty element.
      auto zero = t->Elem()->New();
      for (; i < t->ArrayLen(); ++i) t->Elem()->Copy(t->IndexMut(v, i), zero.get());
    }
    return true;
  }

  bool Literal(const reflect::Type* t, void* v) {
    char c = s_[pos_];
    if (c == 'n') {
      SkipValue();
      // Null leaves the other kinds that get here, such as numbers, strings, bools and structs, as
      // they were. Pointers and interfaces are set to nil in `Value`.
      if (t->kind == reflect::Kind::Slice || t->kind == reflect::Kind::Map) t->SetNil(v);
      return true;
    }
    if (c == 't' || c == 'f') {
      SkipValue();
      if (t->kind == reflect::Kind::Bool) t->SetBool(v, c == 't');
      else SaveTypeError("bool", t);
      return true;
    }
    if (c == '"') {
      if (t->kind == reflect::Kind::String) {
        t->SetString(v, ReadString());
      } else if (IsByteSlice(t)) {
        // The bytes go to a local string first, so bad base64 leaves the slice as it was. The
        // saved error gives the offset in the text with its escapes resolved, not in the JSON
        // source.
        std::string text = ReadString(), bytes;
        std::size_t bad = 0;
        if (!Base64Decode(text, &bytes, &bad)) {
          SaveError("illegal base64 data at input byte " + std::to_string(bad));
          return true;
        }
        t->Resize(v, bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) *static_cast<char*>(t->IndexMut(v, i)) = bytes[i];
      } else {
        SkipValue();
        SaveTypeError("string", t);
      }
      return true;
    }
    // With null, bools and strings handled, and objects and arrays sent elsewhere by `Value`,
    // checked text leaves only a number.
    std::string_view num = SkipValue();
    Number(t, v, num);
    return true;
  }

  // Integers are parsed from the text itself and not through a double, so 9007199254740993 (2^53 +
  // 1) keeps its last digit. It also means that 1.0 and 1e3 are type errors for an integer kind.
  // On an error the target is not written.
  void Number(const reflect::Type* t, void* v, std::string_view num) {
    if (reflect::IsSignedInteger(t->kind)) {
      int64_t n;
      if (!ParseExact(num, &n) || !reflect::FitsSigned(t->kind, n)) {
        return SaveTypeError("number " + std::string(num), t);
      }
      t->SetInt(v, n);
    } else if (reflect::IsUnsignedInteger(t->kind)) {
      uint64_t n;
      if (!ParseExact(num, &n) || !reflect::FitsUnsigned(t->kind, n)) {
        return SaveTypeError("number " + std::string(num), t);
      }
      t->SetUint(v, n);
    } else if (reflect::IsFloat(t->kind)) {
      double f;
      if (!ParseFloat(num, t->kind == reflect::Kind::Float32 ? 32 : 64, &f)) {
        return SaveTypeError("number " + std::string(num), t);
      }
      t->SetFloat(v, f);
    } else {
      SaveTypeError("number", t);
    }
  }

  bool TooDeep() {
    fatal = NewError(std::string(kNestedTooDeeply));
    return false;
  }

  // A value of no declared type: Go's interface{} forms.
  bool Generic(reflect::Any* out) {
    if (detail::StackNearlyFull()) return TooDeep();
    SkipSpace();
    char c = s_[pos_];
    switch (c) {
      case '{': {
        JSONObject m(std::in_place);
        ++pos_;
        if (!Next('}')) {
          do {
            SkipSpace();
            std::string key = ReadString();
            Next(':');
            // Each member gets a new value, which is assigned through the map's [] operator, so
            // with a repeated key the later value counts.
            reflect::Any e;
            if (!Generic(&e)) return false;
            (*m)[key] = std::move(e);
          } while (Next(','));
          Next('}');
        }
        *out = reflect::Any(std::move(m));
        return true;
      }
      case '[': {
        JSONArray a(std::in_place);
        ++pos_;
        if (!Next(']')) {
          do {
            reflect::Any e;
            if (!Generic(&e)) return false;
            a->push_back(std::move(e));
          } while (Next(','));
          Next(']');
        }
        *out = reflect::Any(std::move(a));
        return true;
      }
      case '"': *out = reflect::Any(ReadString()); return true;
      case 't':
      case 'f':
        SkipValue();
        *out = reflect::Any(c == 't');
        return true;
      case 'n':
        SkipValue();
        *out = reflect::Any();
        return true;
      default: {
        std::string_view num = SkipValue();
        double f = 0;
        if (!ParseFloat(num, 64, &f)) {
          // A number beyond a double's range, such as 1e999, becomes an empty value. The error is
          // saved, and the rest of the tree is still built.
          SaveTypeError("number " + std::string(num), reflect::TypeOf<double>());
          *out = reflect::Any();
          return true;
        }
        *out = reflect::Any(f);
        return true;
      }
    }
  }


 public:
  // The parts of the value at the position, in order; false when the handler
  // stopped or the nesting is too deep. Numbers are read as `Generic` reads them.
  bool Events(JSONEvents& ev) {
    if (detail::StackNearlyFull()) return TooDeep();
    SkipSpace();
    char c = s_[pos_];
    switch (c) {
      case '{': {
        ++pos_;
        if (!ev.BeginObject()) return false;
        if (!Next('}')) {
          do {
            SkipSpace();
            std::string key = ReadString();
            Next(':');
            // The key reaches the handler before any part of its value. A false from either ends
            // the whole reading, and no End calls follow for the objects and arrays still open.
            if (!ev.Key(std::move(key)) || !Events(ev)) return false;
          } while (Next(','));
          Next('}');
        }
        return ev.EndObject();
      }
      case '[': {
        ++pos_;
        if (!ev.BeginArray()) return false;
        if (!Next(']')) {
          do {
            if (!Events(ev)) return false;
          } while (Next(','));
          Next(']');
        }
        return ev.EndArray();
      }
      case '"': return ev.String(ReadString());
      case 't':
      case 'f': SkipValue(); return ev.Bool(c == 't');
      case 'n': SkipValue(); return ev.Null();
      default: {
        std::string_view num = SkipValue();
        double f = 0;
        if (!ParseFloat(num, 64, &f)) {
          SaveTypeError("number " + std::string(num), reflect::TypeOf<double>());
          // The error is saved, and the handler gets a null in the number's place, so a key is
          // still followed by a value.
          return ev.Null();
        }
        return ev.Number(f);
      }
    }
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
  // The struct whose field is being read, null outside structs; used for error texts only.
  const reflect::Type* structType_ = nullptr;
  std::vector<const std::string*> fieldStack_;  // names held by the field cache
};

// Reads one value's parts while checking its syntax, as `CheckValid` does (depth
// counted alike), never past the end of the text. Every doubt is a failure: the
// caller then takes the checked way, whose error is the exact one.
class CheckingEvents {
 public:
  // The handler is called while the text is still being checked, so on failure it may already hold
  // parts of a value that turned out bad. A caller that reads the text again must first drop what
  // the handler gathered.
  CheckingEvents(std::string_view s, JSONEvents& ev) : s_(s), ev_(ev) {}

  bool Value(int depth) {
    SkipSpace();
    if (pos_ >= s_.size()) return false;
    char c = s_[pos_];
    switch (c) {
      case '{': return Object(depth + 1);
      case '[': return Array(depth + 1);
      case '"': {
        std::string text;
        return ReadString(&text) && ev_.String(std::move(text));
      }
      case 't': return Literal("true") && ev_.Bool(true);
      case 'f': return Literal("false") && ev_.Bool(false);
      case 'n': return Literal("null") && ev_.Null();
      // Bytes that start no value end up here too and fail at the first digit test.
      default: return Number();
    }
  }

  std::size_t pos() const { return pos_; }

 private:
  void SkipSpace() {
    while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
  }

  // The next byte after white space; 0 at the end, which no JSON byte equals here.
  char Peek() {
    SkipSpace();
    return pos_ < s_.size() ? s_[pos_] : '\0';
  }

  // The first object or array has depth 1 when `Value` starts at 0, so kJSONMaxDepth nested levels
  // pass and one more fails, as in the syntax check's own `Deep`.
  bool Deep(int depth) { return depth <= kJSONMaxDepth && !detail::StackNearlyFull(); }

  bool Object(int depth) {
    if (!Deep(depth)) return false;
    ++pos_;
    if (!ev_.BeginObject()) return false;
    if (Peek() == '}') {
      ++pos_;
      return ev_.EndObject();
    }
    for (;;) {
      // This runs after each comma as well, which is what refuses the trailing comma in {"a":1,}.
      if (Peek() != '"') return false;
      std::string key;
      if (!ReadString(&key) || Peek() != ':') return false;
      ++pos_;
      if (!ev_.Key(std::move(key)) || !Value(depth)) return false;
      char c = Peek();
      // At the end of the text this steps one past it. Peek gave 0 there, so both tests below fail
      // and the position is not used again.
      ++pos_;
      if (c == '}') return ev_.EndObject();
      if (c != ',') return false;
    }
  }

  bool Array(int depth) {
    if (!Deep(depth)) return false;
    ++pos_;
    if (!ev_.BeginArray()) return false;
    if (Peek() == ']') {
      ++pos_;
      return ev_.EndArray();
    }
    for (;;) {
      if (!Value(depth)) return false;
      char c = Peek();
      ++pos_;
      if (c == ']') return ev_.EndArray();
      if (c != ',') return false;
    }
  }

  // substr is cut at the end of the text, so "tru" simply compares unequal. The byte after the
  // word is not looked at: in [truex] the array finds the x where it wants a comma or bracket.
  bool Literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool Digit() const { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; }

  // JSON's number grammar, then the number as the reader of values takes it.
  bool Number() {
    std::size_t start = pos_;
    bool negative = pos_ < s_.size() && s_[pos_] == '-';
    if (negative) ++pos_;
    if (!Digit()) return false;
    std::size_t digits = pos_;
    std::int64_t whole = 0;
    // A leading zero stands alone. In "01" the number is 0 and the 1 stays unread, for the
    // enclosing object or array to refuse.
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      // Adding stops after 15 digits, which keeps `whole` from overflowing on long input. The
      // remaining digits are only stepped over, and a number that long is parsed again from its
      // text below.
      for (; Digit() && pos_ - digits < 15; ++pos_) whole = whole * 10 + (s_[pos_] - '0');
      while (Digit()) ++pos_;
    }
    // A whole number of up to 15 digits, as `ParseFloat` takes it (every position
    // and id of a syntax tree).
    bool more = pos_ < s_.size() && (s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E');
    if (!more && pos_ - digits <= 15) {
      double d = static_cast<double>(whole);
      return ev_.Number(negative ? -d : d);
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (!Digit()) return false;
      while (Digit()) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!Digit()) return false;
      while (Digit()) ++pos_;
    }
    double f = 0;
    // A number too large for a double is a failure here, while Reader saves an error and passes a
    // null.
    return ParseFloat(s_.substr(start, pos_ - start), 64, &f) && ev_.Number(f);
  }

  static int Hex(char h) {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
  }

  // Four hex digits at the position, or -1.
  int Hex4() {
    // The subtraction is unsigned and relies on pos_ not being past the end, which ReadString's
    // bounds tests ensure. On -1 the position has not moved.
    if (s_.size() - pos_ < 4) return -1;
    int v = 0;
    for (int k = 0; k < 4; ++k) {
      int d = Hex(s_[pos_ + k]);
      if (d < 0) return -1;
      v = v << 4 | d;
    }
    pos_ += 4;
    return v;
  }

  // The string at the position as the reader of values gives it: escapes
  // resolved, bad UTF-8 made U+FFFD.
  bool ReadString(std::string* out) {
    // *out must come in empty: the quick path replaces its content, but the loop below appends. If
    // the quick path finds no closing quote, the position is still at the first byte and the loop
    // reads the string from the start.
    ++pos_;
    // Most strings (every key) are plain bytes to the quote: made at once.
    std::size_t plain = pos_;
    while (plain < s_.size() && IsPlainByte(static_cast<unsigned char>(s_[plain]))) ++plain;
    if (plain < s_.size() && s_[plain] == '"') {
      out->assign(s_.data() + pos_, plain - pos_);
      pos_ = plain + 1;
      return true;
    }
    for (;;) {
      if (pos_ >= s_.size()) return false;
      unsigned char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (pos_ + 1 >= s_.size()) return false;
        char e = s_[pos_ + 1];
        pos_ += 2;
        switch (e) {
          case '"':
          case '\\':
          case '/': out->push_back(e); break;
          case 'b': out->push_back('\b'); break;
          case 'f': out->push_back('\f'); break;
          case 'n': out->push_back('\n'); break;
          case 'r': out->push_back('\r'); break;
          case 't': out->push_back('\t'); break;
          case 'u': {
            int r = Hex4();
            if (r < 0) return false;
            if (r >= 0xD800 && r < 0xE000) {
              // A surrogate pair makes one rune; a lone half is U+FFFD.
              if (r < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
                pos_ += 2;
                int r2 = Hex4();
                if (r2 < 0) return false;
                if (r2 >= 0xDC00 && r2 < 0xE000) {
                  strconv::AppendRune(*out, 0x10000 + ((r - 0xD800) << 10) + (r2 - 0xDC00));
                  break;
                }
                pos_ -= 6;  // the second escape stands for itself
              }
              r = 0xFFFD;
            }
            strconv::AppendRune(*out, static_cast<char32_t>(r));
            break;
          }
          default: return false;
        }
        continue;
      }
      if (c < 0x80) {
        // A run of plain bytes goes in at once.
        std::size_t end = pos_ + 1;
        while (end < s_.size() && IsPlainByte(static_cast<unsigned char>(s_[end]))) ++end;
        out->append(s_.substr(pos_, end - pos_));
        pos_ = end;
        continue;
      }
      auto [r, size] = strconv::DecodeRune(s_.substr(pos_));
      if (r == 0xFFFD && size == 1) strconv::AppendRune(*out, r);
      else out->append(s_.substr(pos_, size));
      pos_ += size;
    }
  }

  // Leaves out control bytes, unlike Reader's IsPlain, since nothing has checked this text yet;
  // the loop in ReadString then refuses them.
  static bool IsPlainByte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

  std::string_view s_;
  JSONEvents& ev_;
  std::size_t pos_ = 0;
};

}  // namespace

// The whole text is checked before the first write, so a syntax error leaves the target untouched.
// A later error does not undo what has been written by then.
Error JSONUnmarshal(std::string_view data, const reflect::Type* t, void* target) {
  ScanResult r = CheckValid(data);
  if (r.status != ScanStatus::Ok) return NewError(r.message);
  Reader reader(data);
  if (!reader.Value(t, target)) return reader.fatal;
  return reader.saved;
}

Error JSONReadEvents(std::string_view data, JSONEvents& events, bool checked) {
  // With `checked` true the caller vouches that this same text has passed `CheckValid`; Reader
  // relies on it for its bounds.
  if (!checked) {
    ScanResult r = CheckValid(data);
    if (r.status != ScanStatus::Ok) return NewError(r.message);
  }
  Reader reader(data);
  // On this path only too deep nesting sets `fatal`, so a handler that stops by itself gives an
  // unset Error.
  if (!reader.Events(events)) return reader.fatal;
  return reader.saved;
}

bool JSONReadEventsPrefix(std::string_view data, JSONEvents& events, std::size_t* end, int depth) {
  // `depth` counts the objects and arrays already open around this text, so they use up part of
  // the limit. *end is written only on success and is just past the value; what follows there is
  // not examined.
  CheckingEvents reader(data, events);
  if (!reader.Value(depth)) return false;
  *end = reader.pos();
  return true;
}

bool JSONTooDeep(const Error& err) {
  if (!err) return false;
  // Recognizes both sources of the error by their text: the syntax check's message, which ends in
  // kExceededMaxDepth, and Reader's, which is kNestedTooDeeply alone. A change to either wording
  // has to keep this test true.
  const std::string text = err->Text();
  return text.ends_with(std::string(" ") + std::string(kExceededMaxDepth)) || text == kNestedTooDeeply;
}

}  // namespace kelvatrix::encoding
