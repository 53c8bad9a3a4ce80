#include "encoding/json_events.h"

#include <gtest/gtest.h>

#include "encoding/json.h"

namespace kelvatrix::encoding {
namespace {

// Writes each part as a short mark; stops at the part named `stopAt`.
class Recorder : public JSONEvents {
 public:
  std::string parts;
  std::string stopAt;

  bool BeginObject() override { return Note("{"); }
  bool Key(std::string key) override { return Note("k:" + key); }
  bool EndObject() override { return Note("}"); }
  bool BeginArray() override { return Note("["); }
  bool EndArray() override { return Note("]"); }
  bool String(std::string value) override { return Note("s:" + value); }
  bool Number(double value) override { return Note("n:" + std::to_string(value)); }
  bool Bool(bool value) override { return Note(value ? "true" : "false"); }
  bool Null() override { return Note("null"); }

 private:
  bool Note(const std::string& part) {
    parts += part + " ";
    return part != stopAt;
  }
};

TEST(JSONReadEvents, GivesThePartsInOrderAsTheReaderOfValuesReadsThem) {
  Recorder r;
  ASSERT_EQ(JSONReadEvents(R"( {"a": [1, -2.5, "x\u00e9\ud83d\ude00", true, null], "b": {}, "c": []} )", r), nullptr);
  EXPECT_EQ(r.parts, "{ k:a [ n:1.000000 n:-2.500000 s:x\xc3\xa9\xf0\x9f\x98\x80 true null ] k:b { } k:c [ ] } ");
  // A lone surrogate is U+FFFD, as for a string member.
  Recorder lone;
  ASSERT_EQ(JSONReadEvents(R"("\ud800")", lone), nullptr);
  EXPECT_EQ(lone.parts, "s:\xef\xbf\xbd ");
}

TEST(JSONReadEvents, ErrorsStopsAndTheCheckedText) {
  struct Case {
    std::string json, stopAt, parts;
    bool err;
  };
  for (const auto& c : std::vector<Case>{
           {"[1, 2", "", "", true},                  // syntax: no part at all
           {"[1e999, 2]", "", "[ null n:2.000000 ] ", true},  // out of range: read on, then the error
           {"[1, [2], 3]", "[", "[ ", false},         // the handler's stop is no error
           {"[1, [2], 3]", "n:2.000000", "[ n:1.000000 [ n:2.000000 ", false},
       }) {
    Recorder r;
    r.stopAt = c.stopAt;
    Error err = JSONReadEvents(c.json, r);
    EXPECT_EQ(err != nullptr, c.err) << c.json;
    EXPECT_EQ(r.parts, c.parts) << c.json;
  }
  // Checked text is read as it is: the member a reader of values kept as its text.
  Recorder r;
  ASSERT_EQ(JSONReadEvents(R"({"k": [true]})", r, /*checked=*/true), nullptr);
  EXPECT_EQ(r.parts, "{ k:k [ true ] } ");
}

TEST(JSONReadEvents, NestingBeyondTheLimitIsTooDeep) {
  Recorder r;
  std::string deep(kJSONMaxDepth + 1, '[');
  deep += std::string(kJSONMaxDepth + 1, ']');
  Error err = JSONReadEvents(deep, r);
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(JSONTooDeep(err));
  EXPECT_EQ(r.parts, "");
}


// The one-pass reader takes exactly the texts the checked way takes, with the same
// parts; what follows the value is left to the caller.
TEST(JSONReadEventsPrefix, AgreesWithTheCheckedWay) {
  // The checked way reads the value where it was cut from: nested `depth` deep.
  auto checked = [](const std::string& json, std::size_t depth, Recorder& r) {
    return JSONReadEvents(std::string(depth, '[') + json + std::string(depth, ']'), r);
  };
  auto agree = [&](const std::string& json, std::size_t depth) {
    Recorder whole, once;
    std::size_t end = 0;
    bool ok = JSONReadEventsPrefix(json, once, &end, static_cast<int>(depth));
    if (checked(json, depth, whole) == nullptr) {
      ASSERT_TRUE(ok) << "refused valid " << json;
      EXPECT_EQ(json.find_first_not_of(" \t\r\n", end), std::string::npos) << json;
    }
    if (!ok) return;
    Recorder value;
    ASSERT_EQ(checked(json.substr(0, end), depth, value), nullptr) << "took invalid " << json;
    std::string parts;
    for (std::size_t i = 0; i < depth; ++i) parts += "[ ";
    parts += once.parts;
    for (std::size_t i = 0; i < depth; ++i) parts += "] ";
    EXPECT_EQ(parts, value.parts) << json;
  };
  const std::string sample =
      R"( {"t": "Ident", "p": [0, -0, -12, 3.5e+2, 0.25, 1E-3, 123456789012345, -1234567890123456], "s": "a\"\\\/\b\f\n\r\tz\u00e9\ud83d\ude00\ud800\u0041\udc00",)"
      R"( "b": [true, false, null, {}, []], "u": "\xc3\xa9\xff"} )";
  agree(sample, 0);
  agree(sample, 2);
  for (const char* bad : {"", " ", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":1,}", "{1:2}", "01", "-", "1.", "1e", "1e+",
                          "tru", "nul", "\"\\x\"", "\"\\u12\"", "\"\\ud800\\u12g4\"", "\"a", "\"\x01\"", "[1e999]", "x"}) {
    agree(bad, 0);
  }
  // Every text one byte away from the sample: cut short, a byte dropped or changed.
  for (std::size_t i = 0; i < sample.size(); ++i) {
    agree(sample.substr(0, i), 0);
    agree(sample.substr(0, i) + sample.substr(i + 1), 0);
    for (char c : {'"', '\\', ',', ':', '}', ']', '{', '[', '0', '-', 'e', '.', 'u', '\x01'}) {
      std::string changed = sample;
      changed[i] = c;
      agree(changed, 0);
    }
  }
  // The nesting limit counts from the top of the text the value was cut from.
  std::string deep(kJSONMaxDepth - 2, '[');
  deep += std::string(kJSONMaxDepth - 2, ']');
  agree(deep, 2);
  agree(deep, 3);
}

// A stop of the handler fails the reading too: the caller cannot tell it from an error.
TEST(JSONReadEventsPrefix, TheHandlersStopFails) {
  Recorder r;
  r.stopAt = "n:2.000000";
  std::size_t end = 0;
  EXPECT_FALSE(JSONReadEventsPrefix("[1, [2], 3]", r, &end));
  EXPECT_EQ(r.parts, "[ n:1.000000 [ n:2.000000 ");
}

}  // namespace
}  // namespace kelvatrix::encoding
