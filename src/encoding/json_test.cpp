/*
 * Tests the JSON codec in both directions on two described record types. Values go through
 * JSONMarshal or JSONMarshalIndent and are compared with exact text; text goes through
 * JSONUnmarshal and is compared field by field or by its error message. The exact comparisons fix
 * key order, escaping and message wording, so a change to any of these in the codec shows up here.
 * The depth tests run on threads of their own, because their result depends on how much stack the
 * caller has.
 */
#include "encoding/json.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <functional>
#include <limits>

#include "encoding/raw_message.h"
#include "reflect/record.h"

namespace kelvatrix::encoding {
namespace {

struct Inner {
  Int N = 0;
  std::string S;
  static const reflect::Type* ReflectType() {
    // Built on the first call and kept in a function-local static, so later calls return the same
    // descriptor. The json option sets the key in the text, and omitEmpty leaves the member out
    // when its value is empty.
    static const reflect::Type* t = reflect::RecordBuilder<Inner>("encoding/test", "Inner")
                                        .Field<&Inner::N>("N", {.json = "n"})
                                        .Field<&Inner::S>("S", {.json = "s", .omitEmpty = true})
                                        .Build();
    return t;
  }
};

// Fields registered without a json option, such as Counts and Small, appear under their registered
// name.
struct Outer {
  std::string Name;
  std::vector<Int> List;
  // The optional separates an absent list from a present but empty one, which the plain vector in
  // List cannot do.
  std::optional<std::vector<std::string>> Nilable;
  std::map<std::string, Int> Counts;
  std::shared_ptr<Inner> Ref;
  Inner Value;
  reflect::Any Data;
  int8_t Small = 0;
  uint16_t Unsigned = 0;
  float F32 = 0;
  double F64 = 0;
  bool Flag = false;
  // Registered under a name that starts in lower case. The Record test sets it and expects no
  // trace of it in the output.
  std::string hidden;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Outer>("encoding/test", "Outer")
                                        .Field<&Outer::Name>("Name", {.json = "name"})
                                        .Field<&Outer::List>("List", {.json = "list"})
                                        .Field<&Outer::Nilable>("Nilable", {.json = "nilable", .omitEmpty = true})
                                        .Field<&Outer::Counts>("Counts")
                                        .Field<&Outer::Ref>("Ref", {.json = "ref", .omitEmpty = true})
                                        .Field<&Outer::Value>("Value")
                                        .Field<&Outer::Data>("Data", {.json = "data", .omitEmpty = true})
                                        .Field<&Outer::Small>("Small", {.omitEmpty = true})
                                        .Field<&Outer::Unsigned>("Unsigned", {.omitEmpty = true})
                                        .Field<&Outer::F32>("F32", {.omitEmpty = true})
                                        .Field<&Outer::F64>("F64", {.omitEmpty = true})
                                        .Field<&Outer::Flag>("Flag", {.omitEmpty = true})
                                        .Field<&Outer::hidden>("hidden")
                                        .Build();
    return t;
  }
};

TEST(JSONMarshalTest, Record) {
  Outer o;
  o.Name = "a<b";
  o.List = {1, 2};
  o.Counts = {{"z", 1}, {"a", 2}};
  o.Ref = std::make_shared<Inner>(Inner{3, "x"});
  o.Value.N = 4;
  o.hidden = "never";
  auto r = JSONMarshal(o);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(r.bytes,
            R"({"name":"a\u003cb","list":[1,2],"Counts":{"a":2,"z":1},"ref":{"n":3,"s":"x"},"Value":{"n":4}})");
  // A present but empty list still counts as empty for omitEmpty, so nilable stays out of the text
  // below. List has no omitEmpty and, once cleared, is written as null rather than [].
  o.Nilable.emplace();
  o.List.clear();
  o.Ref = nullptr;
  // The prefix ">" starts each line except the first, and the indent repeats once per nesting
  // level after it.
  r = JSONMarshalIndent(o, ">", "  ");
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(r.bytes, "{\n>  \"name\": \"a\\u003cb\",\n>  \"list\": null,\n>  \"Counts\": {\n>    \"a\": 2,\n>    \"z\": 1\n>  },\n>  \"Value\": {\n>    \"n\": 4\n>  }\n>}");
}

TEST(JSONMarshalTest, UnsupportedValues) {
  // JSON has no number form for NaN or infinities, so the writer reports an error instead of text.
  EXPECT_EQ(JSONMarshal(std::nan("")).err->Text(), "json: unsupported value: NaN");
  EXPECT_EQ(JSONMarshal(-std::numeric_limits<double>::infinity()).err->Text(), "json: unsupported value: -Inf");
  // Only string and integer keys can be written. The message names the whole map type, not just
  // its key.
  EXPECT_EQ(JSONMarshal(std::map<double, Int>{{1.0, 1}}).err->Text(), "json: unsupported type: map[float64]int");
}

TEST(JSONUnmarshalTest, Record) {
  Outer o;
  // "NAME" differs from the key only in case and comes first, so the exact key after it must
  // decide the result. The member "unknown" has no field and must be passed over with its nested
  // content without an error.
  Error err = JSONUnmarshal(
      R"({"NAME":"x","name":"y","list":[5,6,7],"nilable":[],"Counts":{"k":1},"ref":{"n":2},
          "data":{"a":[1,"s",true,null]},"unknown":{"deep":[1,2]},"Small":-3,"F32":1.5,"Flag":true})",
      &o);
  ASSERT_EQ(err, nullptr) << err->Text();
  EXPECT_EQ(o.Name, "y");
  EXPECT_EQ(o.List, (std::vector<Int>{5, 6, 7}));
  // An empty array has to leave the optional engaged; ASSERT stops the test before the next line
  // would read an empty optional.
  ASSERT_TRUE(o.Nilable.has_value());
  EXPECT_TRUE(o.Nilable->empty());
  ASSERT_NE(o.Ref, nullptr);
  EXPECT_EQ(o.Ref->N, 2);
  EXPECT_EQ(o.Small, -3);
  EXPECT_EQ(o.F32, 1.5f);
  EXPECT_TRUE(o.Flag);
  // Data holds whatever dynamic value the reader chose, so it is checked by writing it back.
  auto back = JSONMarshal(o.Data);
  EXPECT_EQ(back.bytes, R"({"a":[1,"s",true,null]})");
}

TEST(JSONUnmarshalTest, Errors) {
  struct Case {
    std::string input;
    std::string error;
  };
  // Syntax errors come first, then type mismatches. Input that ends inside a literal is reported
  // as a space, as for "tru". A type error names the innermost struct but the full key path, hence
  // Inner.Value.n. The range cases lie just outside what the field can hold or well beyond it: 300
  // exceeds int8's 127, and -1 is below uint16's 0.
  const Case cases[] = {
      {"", "unexpected end of JSON input"},
      {"{", "unexpected end of JSON input"},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"{} {}", "invalid character '{' after top-level value"},
      {R"({"name" 1})", "invalid character '1' after object key"},
      {R"({"name":1 2})", "invalid character '2' after object key:value pair"},
      {R"({1})", "invalid character '1' looking for beginning of object key string"},
      {"[1 2]", "invalid character '2' after array element"},
      {"\"\x01\"", "invalid character '\\x01' in string literal"},
      {R"("\x")", "invalid character 'x' in string escape code"},
      {R"("\u12g4")", "invalid character 'g' in \\u hexadecimal character escape"},
      {"-x", "invalid character 'x' in numeric literal"},
      {"1.x", "invalid character 'x' after decimal point in numeric literal"},
      {"1ex", "invalid character 'x' in exponent of numeric literal"},
      {"tru", "invalid character ' ' in literal true (expecting 'e')"},
      {"nul1", "invalid character '1' in literal null (expecting 'l')"},
      {R"({"name":1})", "json: cannot unmarshal number into Go struct field Outer.name of type string"},
      {R"({"Small":300})", "json: cannot unmarshal number 300 into Go struct field Outer.Small of type int8"},
      {R"({"Value":{"n":1.5}})", "json: cannot unmarshal number 1.5 into Go struct field Inner.Value.n of type int"},
      {R"({"Unsigned":-1})", "json: cannot unmarshal number -1 into Go struct field Outer.Unsigned of type uint16"},
      {R"([1])", "json: cannot unmarshal array into Go value of type test.Outer"},
  };
  for (const auto& c : cases) {
    // A new record for each input keeps values read by one case from leaking into the next.
    Outer o;
    Error err = JSONUnmarshal(c.input, &o);
    ASSERT_NE(err, nullptr) << c.input;
    EXPECT_EQ(err->Text(), c.error) << c.input;
  }
}

// Whole numbers short enough to be exact take a way of their own; every number reads
// as the C library's conversion reads its text, in both widths and as an empty
// interface's double.
TEST(JSONUnmarshalTest, NumbersReadAsTheirTextConverts) {
  // The list crosses the limits of exactness: 16777217 is 2^24 + 1 and rounds to 16777216 as a
  // float, while 9007199254740993 is 2^53 + 1 and rounds to 9007199254740992 as a double. The
  // values of 15 and 16 digits lie around the length where the reader may change its method.
  for (std::string text : {"0", "-0", "7", "-42", "16777217", "-16777219", "123456789012345", "-999999999999999",
                           "1234567890123456", "9007199254740993", "1.5", "-2.25e3", "1e-7", "0.1"}) {
    Outer o;
    ASSERT_EQ(JSONUnmarshal(R"({"F32":)" + text + R"(,"F64":)" + text + R"(,"data":)" + text + "}", &o), nullptr)
        << text;
    // Converted straight from the text, since going through double first would round twice and
    // could give a different float.
    const float f = std::strtof(text.c_str(), nullptr);
    const double d = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(o.F32, f) << text;
    // -0 and 0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(o.F32), std::signbit(f)) << text;
    EXPECT_EQ(o.F64, d) << text;
    EXPECT_EQ(std::signbit(o.F64), std::signbit(d)) << text;
    // An untyped member must hold a double even when the text is a whole number.
    ASSERT_NE(o.Data.As<double>(), nullptr) << text;
    EXPECT_EQ(*o.Data.As<double>(), d) << text;
    EXPECT_EQ(std::signbit(*o.Data.As<double>()), std::signbit(d)) << text;
  }
}

TEST(JSONUnmarshalTest, TypeErrorKeepsReading) {
  Outer o;
  // The mismatch at "name" is still returned at the end, but reading goes on, so the list after it
  // is filled.
  Error err = JSONUnmarshal(R"({"name":1,"list":[1]})", &o);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(o.List, std::vector<Int>{1});
}

TEST(JSONUnmarshalTest, RawMembers) {
  std::map<std::string, RawMessage> m;
  ASSERT_EQ(JSONUnmarshal(R"({"a": {"b" : [1, 2]}, "c":null})", &m), nullptr);
  // The space around the colon and after the comma survives reading and disappears only when the
  // value is written again.
  EXPECT_EQ(m["a"].text, R"({"b" : [1, 2]})");
  EXPECT_EQ(m["c"].text, "null");
  EXPECT_EQ(JSONMarshal(m).bytes, R"({"a":{"b":[1,2]},"c":null})");
}

// Runs f on a thread with a stack of the given size, as analysis threads have.
void OnLargeStack(std::size_t size, const std::function<void()>& f) {
  // The function returns void because ASSERT_EQ leaves it with a bare return.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size);
  pthread_t th;
  // The lambda captures nothing, so it converts to the plain function pointer pthread_create
  // needs; f travels as the void pointer. Passing its address is enough because the join below
  // keeps this call, and so f, alive until the thread ends.
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&th, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(JSONUnmarshalTest, DepthLimit) {
  // Exactly kJSONMaxDepth nested arrays must still be read; the extra pair of brackets added below
  // goes one past the limit.
  std::string deep(kJSONMaxDepth, '['), close(kJSONMaxDepth, ']');
  // With 512 MiB of stack the depth limit is reached before the stack runs short, so this part
  // tests the limit alone.
  OnLargeStack(512 << 20, [&] {
    reflect::Any a;
    EXPECT_EQ(JSONUnmarshal(deep + close, &a), nullptr);
    Error err = JSONUnmarshal("[" + deep + close + "]", &a);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->Text(), "invalid character '[' exceeded max depth");
    EXPECT_TRUE(JSONTooDeep(err));
    // An array that is merely unfinished is also an error, but must not count as too deep.
    EXPECT_FALSE(JSONTooDeep(JSONUnmarshal("[[1]", &a)));
  });
  // A small stack ends the reading with an error before it overflows.
  OnLargeStack(1 << 20, [&] {
    reflect::Any a;
    // The same text that reads without error on the large stack must fail on 1 MiB, and
    // JSONTooDeep must recognise this stop as well.
    Error err = JSONUnmarshal(deep + close, &a);
    EXPECT_NE(err, nullptr);
    EXPECT_TRUE(JSONTooDeep(err));
  });
}

}  // namespace
}  // namespace kelvatrix::encoding
