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

}  // namespace
}  // namespace kelvatrix::encoding
