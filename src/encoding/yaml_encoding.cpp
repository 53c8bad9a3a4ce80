// The YAML encoding on yaml-cpp: records as mappings keyed by their YAML names (the
// lower-case field name unless declared), two-space indentation, text as UTF-8.

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cmath>
#include <deque>
#include <istream>
#include <ostream>
#include <sstream>

#include "encoding/encoding.h"
#include "encoding/json_internal.h"
#include "encoding/stack_guard.h"

namespace kelvatrix::encoding {

namespace {

using jsondetail::GoTypeString;

// Tests ASCII capitals only, so an empty name or one that starts with any other letter counts as
// not exported, and FieldOf then skips the field.
bool Exported(std::string_view name) { return !name.empty() && name[0] >= 'A' && name[0] <= 'Z'; }

// The parsed declaration that the writer and the reader both work from, so a field has the same
// key in both directions. When `skip` is set the other members keep their defaults and `key` is
// empty.
struct YAMLField {
  std::string key;
  bool omitEmpty = false;
  bool inlined = false;
  bool skip = false;
};

// The YAML declaration of a field: "name[,omitempty][,inline]" or "-".
YAMLField FieldOf(const reflect::Field& f) {
  YAMLField y;
  std::string_view tag = f.tags.yaml;
  if (tag == "-" || f.tags.skip || !Exported(f.name)) {
    y.skip = true;
    return y;
  }
  // Without a comma `find` gives npos, and `substr(0, npos)` takes the whole tag as the key.
  std::size_t comma = tag.find(',');
  y.key = std::string(tag.substr(0, comma));
  // Each pass cuts the tag behind the last comma and takes the text up to the next one. For
  // ",inline" the key is empty, the only option is "inline", and the loop ends. Unknown options
  // are ignored.
  while (comma != std::string_view::npos) {
    tag = tag.substr(comma + 1);
    comma = tag.find(',');
    std::string_view opt = tag.substr(0, comma);
    y.omitEmpty |= opt == "omitempty";
    y.inlined |= opt == "inline";
  }
  // A tag that gives only options falls back to the field name too: `UserID` with ",omitempty"
  // becomes "userid".
  if (y.key.empty()) {
    for (char c : f.name) y.key.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  }
  return y;
}

// Plain text that a reader would take for another type is quoted.
bool NeedsQuotes(const std::string& s) {
  // An empty plain scalar would read back as null.
  if (s.empty()) return true;
  std::string lower;
  for (char c : s) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  for (const char* word : {"true", "false", "yes", "no", "on", "off", "y", "n", "null", "~", ".inf", "-.inf", ".nan"}) {
    if (lower == word) return true;
  }
  // The number must take up the whole text: "1.5" and "1e3" are quoted, while "1.5a" stops at the
  // "a" and stays plain.
  double d;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Walks a value along its reflected type and feeds the emitter as it goes. The first error stays
// in `err` and turns later calls into no-ops, so the caller must check it before using the
// emitter's text, which is then incomplete.
class YAMLWriter {
 public:
  explicit YAMLWriter(YAML::Emitter& e) : e_(e) {}
  Error err;

  void Value(const reflect::Type* t, const void* v, int depth) {
    if (err) return;
    // Pointers and interfaces count as levels too, so a value that points back to itself ends in
    // this error instead of exhausting the stack.
    if (depth > kJSONMaxDepth || detail::StackNearlyFull()) {
      err = NewError("yaml: value nested too deeply at " + GoTypeString(t));
      return;
    }
    switch (t->kind) {
      case reflect::Kind::Bool: e_ << (t->GetBool(v) ? "true" : "false"); return;
      case reflect::Kind::Float32:
      case reflect::Kind::Float64: {
        // YAML spells the non-finite values with a leading dot, so they are written here and only
        // finite ones reach AppendFloat, which gets the field's own width.
        double f = t->GetFloat(v);
        if (std::isnan(f)) e_ << ".nan";
        else if (std::isinf(f)) e_ << (f > 0 ? ".inf" : "-.inf");
        else {
          std::string s;
          jsondetail::AppendFloat(s, f, t->kind == reflect::Kind::Float32 ? 32 : 64);
          e_ << s;
        }
        return;
      }
      case reflect::Kind::String: {
        const std::string& s = t->GetString(v);
        // The quoting style holds for the next item only. Text that passes NeedsQuotes still goes
        // through the emitter's own check and is quoted there if its characters do not allow the
        // plain form.
        if (NeedsQuotes(s)) e_ << YAML::DoubleQuoted << s;
        else e_ << s;
        return;
      }
      case reflect::Kind::Struct:
        e_ << YAML::BeginMap;
        Fields(t, v, depth);
        e_ << YAML::EndMap;
        return;
      case reflect::Kind::Pointer:
        // Pointers leave no trace in the output: a pointer to 5 is written as 5.
        if (const void* e = t->Deref(v)) Value(t->Elem(), e, depth + 1);
        else e_ << YAML::Null;
        return;
      case reflect::Kind::Interface: {
        const void* dv = nullptr;
        const reflect::Type* dt = t->Dynamic(v, &dv);
        if (dt == nullptr) e_ << YAML::Null;
        else Value(dt, dv, depth + 1);
        return;
      }
      case reflect::Kind::Slice:
      case reflect::Kind::Array: {
        // A nil slice becomes null and an empty one "[]", so the two stay distinct. Arrays are not
        // asked, as they have no nil state.
        if (t->kind == reflect::Kind::Slice && t->IsNil(v)) {
          e_ << YAML::Null;
          return;
        }
        std::size_t n = t->Len(v);
        // An empty sequence has no block form, so the flow style is chosen for this one group,
        // before it begins.
        if (n == 0) e_ << YAML::Flow;
        e_ << YAML::BeginSeq;
        for (std::size_t i = 0; i < n; ++i) Value(t->Elem(), t->Index(v, i), depth + 1);
        e_ << YAML::EndSeq;
        return;
      }
      case reflect::Kind::Map: {
        if (t->IsNil(v)) {
          e_ << YAML::Null;
          return;
        }
        if (t->Len(v) == 0) e_ << YAML::Flow;
        e_ << YAML::BeginMap;
        // The callback returns nothing and so cannot stop the walk; after an error the remaining
        // Value calls return at once.
        t->MapEach(v, [&](const void* k, const void* val) {
          e_ << YAML::Key;
          Value(t->Key(), k, depth + 1);
          e_ << YAML::Value;
          Value(t->Elem(), val, depth + 1);
        });
        e_ << YAML::EndMap;
        return;
      }
      default:
        if (reflect::IsSignedInteger(t->kind)) e_ << t->GetInt(v);
        else if (reflect::IsUnsignedInteger(t->kind)) e_ << t->GetUint(v);
        else err = NewError("yaml: cannot marshal type: " + GoTypeString(t));
    }
  }

 private:
  // Writes only the key and value pairs; the caller opens and closes the mapping. That is why an
  // inlined struct can recurse here and have its fields land in the parent's mapping.
  void Fields(const reflect::Type* t, const void* v, int depth) {
    for (const auto& f : t->Fields()) {
      YAMLField y = FieldOf(f);
      if (y.skip) continue;
      const void* fv = f.accessConst(v);
      const reflect::Type* ft = f.FieldType();
      if (y.inlined && ft->kind == reflect::Kind::Struct) {
        Fields(ft, fv, depth + 1);
        continue;
      }
      // Tested after the inline case, so `omitempty` has no effect on an inlined struct.
      if (y.omitEmpty && jsondetail::IsEmptyValue(ft, fv)) continue;
      e_ << YAML::Key << y.key << YAML::Value;
      Value(ft, fv, depth + 1);
    }
  }

  YAML::Emitter& e_;
};

// Renders each value in an emitter of its own and writes to the stream only once the whole
// document is ready, so a value that fails to encode leaves no partial text behind.
class YAMLEncoder final : public Encoder {
 public:
  explicit YAMLEncoder(std::ostream& w) : w_(w) {}
  Error Encode(const reflect::Type* t, const void* value) override {
    YAML::Emitter e;
    e.SetIndent(2);
    e.SetOutputCharset(YAML::EmitNonAscii);
    YAMLWriter writer(e);
    writer.Value(t, value, 0);
    if (writer.err) return writer.err;
    if (!e.good()) return NewError("yaml: " + e.GetLastError());
    std::string doc = std::string(e.c_str()) + "\n";
    // The separator goes before every document but the first: values 1 and 2 give "1", "---" and
    // "2" on three lines. A value that failed above was not counted.
    if (documents_++ > 0) doc = "---\n" + doc;
    w_ << doc;
    if (!w_) return NewError("yaml: write error");
    return nullptr;
  }

 private:
  std::ostream& w_;
  int documents_ = 0;
};

// Fills a target along its reflected type, the counterpart of YAMLWriter. The first error is kept
// and stops further decoding, but what was stored before it stays in the target.
class YAMLReader {
 public:
  Error err;

  void Value(const YAML::Node& n, const reflect::Type* t, void* v, int depth) {
    if (err) return;
    if (depth > kJSONMaxDepth || detail::StackNearlyFull()) {
      err = NewError("yaml: input nested too deeply");
      return;
    }
    // Null clears the kinds that have a nil state and leaves the others alone: an int field preset
    // to 8080 keeps 8080 when its key has no value.
    if (n.IsNull()) {
      if (t->kind == reflect::Kind::Pointer || t->kind == reflect::Kind::Slice || t->kind == reflect::Kind::Map ||
          t->kind == reflect::Kind::Interface) {
        t->SetNil(v);
      }
      return;
    }
    switch (t->kind) {
      case reflect::Kind::Pointer: {
        // An existing pointee is decoded into in place, so the values it holds survive where the
        // input does not mention them; a new one is made only for a nil pointer.
        void* e = t->DerefMut(v);
        if (e == nullptr) e = t->PointerNew(v);
        if (e == nullptr) return Mismatch(n, t);
        return Value(n, t->Elem(), e, depth + 1);
      }
      case reflect::Kind::Interface: {
        // Only the empty interface can be filled, since the input does not say which concrete type
        // another interface should hold.
        if (t != reflect::TypeOf<reflect::Any>()) return Mismatch(n, t);
        reflect::Any a = Generic(n, depth + 1);
        // Null nodes have returned above, so nil here means that Generic hit the depth limit and
        // has set `err`.
        if (!a.IsNil()) t->SetDynamic(v, a.GetType(), a.Value());
        return;
      }
      case reflect::Kind::Struct:
        if (!n.IsMap()) return Mismatch(n, t);
        return Fields(n, t, v, depth);
      case reflect::Kind::Map: {
        if (!n.IsMap()) return Mismatch(n, t);
        t->MapMake(v);
        for (auto it = n.begin(); it != n.end(); ++it) {
          // Key and element are decoded into temporaries and inserted only when both succeeded, so
          // a bad entry never reaches the map half filled.
          auto key = t->Key()->New();
          auto elem = t->Elem()->New();
          Value(it->first, t->Key(), key.get(), depth + 1);
          Value(it->second, t->Elem(), elem.get(), depth + 1);
          if (err) return;
          t->Elem()->Copy(t->MapInsert(v, key.get()), elem.get());
        }
        return;
      }
      case reflect::Kind::Slice:
      case reflect::Kind::Array: {
        if (!n.IsSequence()) return Mismatch(n, t);
        std::size_t i = 0;
        if (t->kind == reflect::Kind::Slice) t->Resize(v, 0);
        for (auto it = n.begin(); it != n.end(); ++it, ++i) {
          // A slice grows by one before its element's address is taken, because growing may move
          // the elements. An array takes what fits: of three items for an array of two the third
          // is dropped, and with one item the second element keeps its value.
          if (t->kind == reflect::Kind::Slice) t->Resize(v, i + 1);
          else if (i >= t->ArrayLen()) break;
          Value(*it, t->Elem(), t->IndexMut(v, i), depth + 1);
        }
        return;
      }
      default: Scalar(n, t, v);
    }
  }

 private:
  // Returns void so that callers can report and leave in one `return` statement. An earlier error
  // is kept.
  void Mismatch(const YAML::Node& n, const reflect::Type* t) {
    if (err) return;
    std::string what = n.IsMap() ? "mapping" : n.IsSequence() ? "sequence" : "`" + n.Scalar() + "`";
    err = NewError("yaml: cannot unmarshal " + what + " into " + GoTypeString(t));
  }

  void Fields(const YAML::Node& n, const reflect::Type* t, void* v, int depth) {
    // The type's fields drive the lookup, not the input's keys: unknown keys are ignored, and a
    // field whose key is absent keeps its value.
    for (const auto& f : t->Fields()) {
      YAMLField y = FieldOf(f);
      if (y.skip || f.access == nullptr) continue;
      if (y.inlined && f.FieldType()->kind == reflect::Kind::Struct) {
        // An inlined struct reads its fields from the same node, as the writer put them there.
        Fields(n, f.FieldType(), f.access(v), depth + 1);
        continue;
      }
      // On a const node the lookup of a missing key adds nothing and gives a node that tests
      // false.
      YAML::Node member = n[y.key];
      if (member) Value(member, f.FieldType(), f.access(v), depth + 1);
    }
  }

  void Scalar(const YAML::Node& n, const reflect::Type* t, void* v) {
    if (!n.IsScalar()) return Mismatch(n, t);
    const std::string& s = n.Scalar();
    try {
      // A string takes the text of any scalar, so an unquoted 1.10 arrives as "1.10" and not as a
      // number.
      if (t->kind == reflect::Kind::String) {
        t->SetString(v, s);
      } else if (t->kind == reflect::Kind::Bool) {
        t->SetBool(v, n.as<bool>());
      } else if (reflect::IsFloat(t->kind)) {
        t->SetFloat(v, n.as<double>());
      } else if (reflect::IsSignedInteger(t->kind)) {
        int64_t x = n.as<int64_t>();
        int bits = static_cast<int>(t->size * 8);
        // A one-byte field has 8 bits and takes -128 to 127; 128 reaches 1 << 7 and is refused. At
        // 64 bits the conversion has checked the range already, and the shift would overflow.
        if (bits < 64 && (x < -(int64_t(1) << (bits - 1)) || x >= (int64_t(1) << (bits - 1)))) return Mismatch(n, t);
        t->SetInt(v, x);
      } else if (reflect::IsUnsignedInteger(t->kind)) {
        if (!s.empty() && s[0] == '-') return Mismatch(n, t);
        uint64_t x = n.as<uint64_t>();
        int bits = static_cast<int>(t->size * 8);
        // A one-byte field takes up to 255. The width test comes first because shifting a 64-bit
        // value by 64 is undefined.
        if (bits < 64 && x >= (uint64_t(1) << bits)) return Mismatch(n, t);
        t->SetUint(v, x);
      } else {
        Mismatch(n, t);
      }
    } catch (const YAML::Exception&) {
      Mismatch(n, t);
    }
  }

  // Builds a value with no target type to guide it: sequences become JSONArray, mappings
  // JSONObject with the key's text as the name, and scalars are judged by their text.
  reflect::Any Generic(const YAML::Node& n, int depth) {
    if (depth > kJSONMaxDepth || detail::StackNearlyFull()) {
      if (!err) err = NewError("yaml: input nested too deeply");
      return {};
    }
    if (n.IsNull()) return {};
    if (n.IsSequence()) {
      JSONArray a(std::in_place);
      for (const auto& e : n) a->push_back(Generic(e, depth + 1));
      return reflect::Any(std::move(a));
    }
    if (n.IsMap()) {
      JSONObject m(std::in_place);
      for (auto it = n.begin(); it != n.end(); ++it) (*m)[it->first.Scalar()] = Generic(it->second, depth + 1);
      return reflect::Any(std::move(m));
    }
    const std::string& s = n.Scalar();
    // The library tags plain scalars "?" and quoted ones "!", so a quoted "12" skips the guesses
    // below and stays text.
    if (n.Tag() == "?") {
      // A plain scalar: a number or truth value when it reads as one.
      int64_t i;
      // Integers are tried first, as their text would also parse as a double. For "1.5" this parse
      // stops at the dot and the double is taken; a whole number beyond int64 also ends up as a
      // double.
      auto r = std::from_chars(s.data(), s.data() + s.size(), i);
      if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return reflect::Any(Int{i});
      double d;
      auto rd = std::from_chars(s.data(), s.data() + s.size(), d);
      if (rd.ec == std::errc() && rd.ptr == s.data() + s.size()) return reflect::Any(d);
      if (s == "true" || s == "false") return reflect::Any(s == "true");
    }
    return reflect::Any(s);
  }
};

// Counts the parser's events and stops it beyond a budget that grows with the
// input: yaml-cpp 0.7 loops without end on some inputs ("," alone), emitting
// empty documents without consuming anything.
class EventBudget final : public YAML::EventHandler {
 public:
  // Not derived from the library's exception, so ParserEnds can tell a spent budget from malformed
  // input.
  struct Exhausted {};
  explicit EventBudget(std::size_t budget) : left_(budget) {}
  void OnDocumentStart(const YAML::Mark&) override { Spend(); }
  void OnDocumentEnd() override { Spend(); }
  void OnNull(const YAML::Mark&, YAML::anchor_t) override { Spend(); }
  void OnAlias(const YAML::Mark&, YAML::anchor_t) override { Spend(); }
  void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override { Spend(); }
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
    Spend();
  }
  void OnSequenceEnd() override { Spend(); }
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
    Spend();
  }
  void OnMapEnd() override { Spend(); }

 private:
  void Spend() {
    // The handlers return nothing, so throwing is the only way to stop the parser. Testing before
    // the decrement keeps the unsigned count from wrapping.
    if (left_ == 0) throw Exhausted{};
    --left_;
  }
  std::size_t left_;
};

// Whether the parser ends on `text` within its event budget (it throws YAML
// exceptions of malformed input as the loader would).
bool ParserEnds(const std::string& text) {
  std::istringstream in(text);
  YAML::Parser parser(in);
  // The lone "," gets 16 + 64 = 80 events; the constant leaves room for very short texts.
  EventBudget budget(16 * text.size() + 64);
  try {
    while (parser.HandleNextDocument(budget)) {
    }
  } catch (const EventBudget::Exhausted&) {
    return false;
  }
  return true;
}

// Reads the whole stream on the first call and then hands out one document per call. A loading
// error is kept and returned by every later call, while an error in one document leaves the
// following ones readable.
class YAMLDecoder final : public Decoder {
 public:
  explicit YAMLDecoder(std::istream& r) : r_(r) {}
  Error Decode(const reflect::Type* t, void* target) override {
    if (!loaded_) {
      loaded_ = true;
      try {
        // Held as text because it is parsed twice, and the stream can be read only once.
        std::string text((std::istreambuf_iterator<char>(r_)), {});
        // Must come before LoadAll, which has no budget and might not return.
        if (!ParserEnds(text)) {
          err_ = NewError("yaml: malformed input: the parser does not come to an end");
          return err_;
        }
        for (auto& d : YAML::LoadAll(text)) docs_.push_back(d);
      } catch (const YAML::Exception& e) {
        err_ = NewError(std::string("yaml: ") + e.what());
      }
    }
    if (err_) return err_;
    if (docs_.empty()) return ErrEndOfInput;
    YAML::Node doc = docs_.front();
    // Removed before decoding, so a document that fails is not offered again.
    docs_.pop_front();
    YAMLReader reader;
    try {
      reader.Value(doc, t, target, 0);
    } catch (const YAML::Exception& e) {
      return NewError(std::string("yaml: ") + e.what());
    }
    return reader.err;
  }

 private:
  std::istream& r_;
  bool loaded_ = false;
  std::deque<YAML::Node> docs_;
  Error err_;
};

// Holds no state. The encoders and decoders it makes keep a reference to the stream, which must
// outlive them.
class YAMLEncodingImpl final : public Encoding {
 public:
  std::string ContentType() const override { return "application/x-yaml"; }
  std::unique_ptr<Decoder> NewDecoder(std::istream& r) const override { return std::make_unique<YAMLDecoder>(r); }
  std::unique_ptr<Encoder> NewEncoder(std::ostream& w) const override { return std::make_unique<YAMLEncoder>(w); }
  // The return type is qualified because this method's own name hides it inside the class.
  encoding::Type Type() const override { return TypeYAML; }
};

}  // namespace

// The function shares its name with the library's namespace; a name before "::" is looked up
// without regard to functions, so both can be used here.
const Encoding& YAML() {
  // Made on first use and never deleted, so it stays valid while other static objects are
  // destroyed.
  static const auto* e = new YAMLEncodingImpl();
  return *e;
}

}  // namespace kelvatrix::encoding
