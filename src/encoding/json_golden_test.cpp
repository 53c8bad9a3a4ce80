// Compares the JSON codec with Go's encoding/json on the golden table that
// tests/golden/encoding prints.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "encoding/json.h"
#include "encoding/test_records_test.h"
#include "reflect/record.h"

namespace kelvatrix::encoding {
namespace {

using testing::Color;
using testing::Leaf;
using testing::Tree;

// Replays a table of Go's results against this codec. Each table line names a kind of case, an
// input and the expected output; the kind picks whether the input is marshalled, decoded and
// written back, or taken as the name of a record built here. The records mirror Go types, so their
// field order, tags and embedding are part of the expected bytes and must change together with the
// Go program. Errors are compared as text with an "ERR:" mark, so one side failing alone is a
// mismatch too.
struct Omit {
  std::string S;
  Int I = 0;
  uint8_t U = 0;
  double F = 0;
  bool B = false;
  std::shared_ptr<Int> P;
  std::vector<Int> L;
  std::map<std::string, Int> M;
  reflect::Any X;
  Leaf T;
  static const reflect::Type* ReflectType() {
    // `S` gives no JSON name, so its key is the field name "S"; the others are renamed to lower
    // case. Every field is omit-empty, which `T` puts to the test, since a record never counts as
    // empty.
    static const reflect::Type* t = reflect::RecordBuilder<Omit>("main", "Omit")
                                        .Field<&Omit::S>("S", {.omitEmpty = true})
                                        .Field<&Omit::I>("I", {.json = "i", .omitEmpty = true})
                                        .Field<&Omit::U>("U", {.json = "u", .omitEmpty = true})
                                        .Field<&Omit::F>("F", {.json = "f", .omitEmpty = true})
                                        .Field<&Omit::B>("B", {.json = "b", .omitEmpty = true})
                                        .Field<&Omit::P>("P", {.json = "p", .omitEmpty = true})
                                        .Field<&Omit::L>("L", {.json = "l", .omitEmpty = true})
                                        .Field<&Omit::M>("M", {.json = "m", .omitEmpty = true})
                                        .Field<&Omit::X>("X", {.json = "x", .omitEmpty = true})
                                        .Field<&Omit::T>("T", {.json = "t", .omitEmpty = true})
                                        .Build();
    return t;
  }
};

// Embedded in both `Derived` and `Dominant`: `Same` is left untagged so that it can tie with or
// lose to a field of that name elsewhere.
struct Base {
  Int ID = 0;
  std::string Note;
  std::string Same;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Base>("main", "Base")
                                        .Field<&Base::ID>("ID", {.json = "id"})
                                        .Field<&Base::Note>("Note", {.json = "note", .omitEmpty = true})
                                        .Field<&Base::Same>("Same")
                                        .Build();
    return t;
  }
};

// Its untagged `Same` clashes with the one in `Base`, while `Extra` has no rival and is promoted.
struct Other {
  std::string Same;
  Int Extra = 0;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Other>("main", "Other")
                                        .Field<&Other::Same>("Same")
                                        .Field<&Other::Extra>("Extra")
                                        .Build();
    return t;
  }
};

// The tag repeats the field's own name, so the key does not change; what it adds is the tagged
// mark that wins against an untagged `Same` at equal depth.
struct Tagged {
  std::string Same;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        reflect::RecordBuilder<Tagged>("main", "Tagged").Field<&Tagged::Same>("Same", {.json = "Same"}).Build();
    return t;
  }
};

// Covers the tie. Both embedded records bring an untagged `Same` at depth two, at {0, 2} and {1,
// 0}, so the key disappears. What remains, in order, is id, note, Extra and own.
struct Derived {
  Base base;
  std::shared_ptr<Other> other;
  std::string Own;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Derived>("main", "Derived")
                                        .Field<&Derived::base>("Base", {.embedded = true})
                                        .Field<&Derived::other>("Other", {.embedded = true})
                                        .Field<&Derived::Own>("Own", {.json = "own"})
                                        .Build();
    return t;
  }
};

// Covers both ways of winning. The outer `ID` at {2} beats the one in `Base` at {0, 0} by being
// shallower, though both are tagged "id"; `Same` of `Tagged` beats that of `Base` by its tag. The
// keys left are note, Same and id, in that order.
struct Dominant {
  Base base;
  Tagged tagged;
  std::string ID;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Dominant>("main", "Dominant")
                                        .Field<&Dominant::base>("Base", {.embedded = true})
                                        .Field<&Dominant::tagged>("Tagged", {.embedded = true})
                                        .Field<&Dominant::ID>("ID", {.json = "id"})
                                        .Build();
    return t;
  }
};

// The `optional` keeps Go's nil slice apart from an empty one, which a plain vector could not do.
struct Bytes {
  std::optional<std::vector<uint8_t>> Raw;
  std::optional<std::vector<uint8_t>> Keep;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Bytes>("main", "Bytes")
                                        .Field<&Bytes::Raw>("Raw", {.json = "raw"})
                                        .Field<&Bytes::Keep>("Keep", {.json = "keep", .omitEmpty = true})
                                        .Build();
    return t;
  }
};

struct Keys {
  std::map<Int, bool> Ints;
  std::map<uint8_t, Int> Uints;
  std::map<std::string, Int> Weird;
  std::map<std::string, std::optional<std::vector<Int>>> Nested;
  static const reflect::Type* ReflectType() {
    // The characters <, > and & in this key make the HTML escaping apply to field names as well as
    // to values.
    static const reflect::Type* t = reflect::RecordBuilder<Keys>("main", "Keys")
                                        .Field<&Keys::Ints>("Ints", {.json = "ints"})
                                        .Field<&Keys::Uints>("Uints", {.json = "uints"})
                                        .Field<&Keys::Weird>("Weird", {.json = "<weird&key>"})
                                        .Field<&Keys::Nested>("Nested", {.json = "nested"})
                                        .Build();
    return t;
  }
};

std::vector<uint8_t> BytesOf(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The C++ twins of the Go program's record cases.
std::map<std::string, std::function<EncodeResult(std::function<EncodeResult(const reflect::Type*, const void*)>)>>
RecordCases() {
  using Enc = std::function<EncodeResult(const reflect::Type*, const void*)>;
  // Wraps a maker of any type as a case of one common type: the value is made afresh on each call,
  // its descriptor is found from the maker's return type, and it lives on the stack until `enc`
  // has returned.
  auto of = [](auto make) {
    return [make](Enc enc) {
      auto v = make();
      return enc(reflect::TypeOf<decltype(v)>(), &v);
    };
  };
  std::map<std::string, std::function<EncodeResult(Enc)>> c;
  // The names used as keys here are the inputs of the table's record lines, so they must match the
  // Go program's names exactly.
  c["tree-zero"] = of([] { return Tree{}; });
  c["tree-full"] = of([] {
    Tree t = testing::SampleTree();
    return t;
  });
  c["tree-generic"] = of([] {
    Tree t;
    JSONArray list(std::in_place);
    list->push_back(reflect::Any(1.5));
    list->push_back(reflect::Any(std::string("s")));
    // An empty `Any` is the null among the elements; with the number, string, bool and object
    // around it the list holds five kinds of generic value.
    list->push_back(reflect::Any());
    list->push_back(reflect::Any(true));
    list->push_back(reflect::Any(JSONObject(std::in_place)));
    JSONObject m(std::in_place);
    (*m)["k"] = reflect::Any(std::move(list));
    t.Extra = reflect::Any(std::move(m));
    return t;
  });
  c["omit-zero"] = of([] { return Omit{}; });
  // The same value as "omit-zero": the vector and map members have no nil state apart from being
  // empty.
  c["omit-empty-collections"] = of([] { return Omit{}; });
  c["omit-full"] = of([] {
    Omit o;
    o.S = "s";
    o.I = -1;
    o.U = 1;
    o.F = 0.5;
    o.B = true;
    // A pointer to zero is not nil, so omit-empty must still write it; "omit-zero" has the nil
    // pointer for contrast.
    o.P = std::make_shared<Int>(0);
    o.L = {1};
    o.M = {{"a", 1}};
    o.X = reflect::Any(Int{0});
    o.T.Name = "t";
    return o;
  });
  c["omit-pointer"] = of([] {
    Omit o;
    o.P = std::make_shared<Int>(7);
    return o;
  });
  c["derived-nil"] = of([] {
    Derived d;
    d.base.ID = 1;
    // Set although it must not appear: fields are resolved from the type, so `Same` ties with that
    // of `Other` even while the pointer is null.
    d.base.Same = "base";
    d.Own = "own";
    return d;
  });
  c["derived-full"] = of([] {
    Derived d;
    d.base.ID = 2;
    d.base.Note = "n";
    d.other = std::make_shared<Other>(Other{"other", 3});
    d.Own = "own";
    return d;
  });
  c["dominant"] = of([] {
    Dominant d;
    d.base.ID = 1;
    d.base.Same = "base";
    d.tagged.Same = "tagged";
    d.ID = "outer";
    return d;
  });
  c["bytes-nil"] = of([] { return Bytes{}; });
  c["bytes-full"] = of([] {
    // The length is given because the text holds a zero byte, at which a plain literal would be
    // cut: 12 letters and signs, the zero and 0xff make 14.
    return Bytes{BytesOf(std::string_view("hello, world\x00\xff", 14)), std::vector<uint8_t>{1}};
  });
  c["bytes-empty"] = of([] { return Bytes{std::vector<uint8_t>{}, std::vector<uint8_t>{}}; });
  c["keys"] = of([] {
    Keys k;
    // The map runs through -1, 9, 10, but Go sorts keys by their text, which gives -1, 10, 9.
    k.Ints = {{10, true}, {9, false}, {-1, true}};
    k.Uints = {{255, 1}, {0, 2}};
    // One key each for the escaping of <, of & and of U+2028, which Go escapes too.
    k.Weird = {{"b<", 1}, {"a&", 2}, {"\u2028", 3}};
    // An absent list and an empty one, which Go writes as null and [].
    k.Nested = {{"x", std::nullopt}, {"y", std::vector<Int>{}}};
    return k;
  });
  c["leaves"] = of([] { return std::vector<Leaf>{{"x", 1}, {}}; });
  c["nil-leaves"] = of([] { return std::vector<Leaf>{}; });
  c["map-of-trees"] = of([] {
    Tree t;
    t.Label = "in a map";
    return std::map<std::string, Tree>{{"t", t}};
  });
  return c;
}

// Two digits make one byte, so "4a0a" gives "J" and a newline; a last odd digit is ignored. Hex in
// the table keeps tabs and newlines in the data from breaking its lines.
std::string Unhex(std::string_view h) {
  std::string out;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string Outcome(const EncodeResult& r) { return r.err ? "ERR:" + r.err->Text() : r.bytes; }
// `ok` is worked out by the caller before the call, even when `err` is set; it is then dropped.
std::string Outcome(const Error& err, std::string ok) { return err ? "ERR:" + err->Text() : ok; }

// Writes the decoded value back as JSON, so a case passes only if both the reader and the writer
// agree with Go.
template <class T>
std::string DecodeAndWrite(const std::string& input) {
  T v{};
  Error err = JSONUnmarshal(input, &v);
  return Outcome(err, Outcome(JSONMarshal(v)));
}

// Prints the number without the JSON writer, so a fault there cannot hide one in the reader.
template <class T>
std::string DecodeAndPrint(const std::string& input) {
  T v{};
  Error err = JSONUnmarshal(input, &v);
  return Outcome(err, std::to_string(v));
}

TEST(JSONGoldenTest, MatchesGo) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/tests/golden/encoding/json_golden.txt");
  ASSERT_TRUE(in) << "golden table missing";
  auto records = RecordCases();
  std::map<std::string, int> seen;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, inHex, outHex;
    std::getline(fields, kind, '\t');
    std::getline(fields, inHex, '\t');
    std::getline(fields, outHex, '\t');
    std::string input = Unhex(inHex), want = Unhex(outHex), got;
    ++seen[kind];
    if (kind == "string") {
      got = Outcome(JSONMarshal(input));
    } else if (kind == "float64") {
      // The input is the float's bit pattern in hex, not a decimal number: 3ff0000000000000 is
      // 1.0. Copying the bits keeps each value exact, with no rounding from parsing a decimal.
      uint64_t bits = std::stoull(input, nullptr, 16);
      double f;
      std::memcpy(&f, &bits, 8);
      got = Outcome(JSONMarshal(f));
    } else if (kind == "float32") {
      uint32_t bits = static_cast<uint32_t>(std::stoul(input, nullptr, 16));
      float f;
      std::memcpy(&f, &bits, 4);
      got = Outcome(JSONMarshal(f));
    } else if (kind == "decode-any") {
      got = DecodeAndWrite<reflect::Any>(input);
    } else if (kind == "decode-int8") {
      int8_t v = 0;
      Error err = JSONUnmarshal(input, &v);
      got = Outcome(err, std::to_string(v));
    } else if (kind == "decode-int") {
      got = DecodeAndPrint<Int>(input);
    } else if (kind == "decode-uint64") {
      got = DecodeAndPrint<uint64_t>(input);
    } else if (kind == "decode-float32") {
      got = DecodeAndWrite<float>(input);
    } else if (kind == "decode-string") {
      got = DecodeAndWrite<std::string>(input);
    } else if (kind == "decode-list") {
      got = DecodeAndWrite<std::optional<std::vector<Int>>>(input);
    } else if (kind == "decode-map") {
      // Takes every kind that starts with "record"; the two branches below tell plain from
      // indented output.
      got = DecodeAndWrite<std::optional<std::map<std::string, Int>>>(input);
    } else if (kind.rfind("record", 0) == 0) {
      auto it = records.find(input);
      ASSERT_NE(it, records.end()) << input;
      if (kind == "record") {
        got = Outcome(it->second([](const reflect::Type* t, const void* v) { return JSONMarshal(t, v); }));
      } else {
        // "record-indent" uses the prefix ">" and a tab, which shows where each is placed; the
        // other indented kinds use no prefix and two spaces.
        std::string prefix = kind == "record-indent" ? ">" : "", indent = kind == "record-indent" ? "\t" : "  ";
        got = Outcome(it->second(
            [&](const reflect::Type* t, const void* v) { return JSONMarshalIndent(t, v, prefix, indent); }));
      }
    } else {
      ADD_FAILURE() << "unknown kind " << kind;
      continue;
    }
    // Go's "ERR:" lines of the decoders hold partial values we do not compare.
    if (want.rfind("ERR:", 0) == 0 || got.rfind("ERR:", 0) == 0) {
      // Only the first line of `got` is compared. If just one side failed, the "ERR:" mark is on
      // that side alone and the comparison fails.
      EXPECT_EQ(got.substr(0, got.find('\n')), want) << kind << " " << ::testing::PrintToString(input);
    } else {
      EXPECT_EQ(got, want) << kind << " " << ::testing::PrintToString(input);
    }
  }
  // Guards against a table that is cut short or misses a kind, which would otherwise pass with few
  // or no comparisons.
  EXPECT_GT(seen["string"], 200);
  EXPECT_GT(seen["float64"], 300);
  EXPECT_GT(seen["record"], 10);
}

}  // namespace
}  // namespace kelvatrix::encoding
