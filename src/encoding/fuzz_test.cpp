// Random mutations of valid input never crash the readers of outside input; run
// under -DKELVATRIX_SANITIZE=ON to catch memory faults too.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "encoding/encoding.h"
#include "encoding/raw_message.h"
#include "encoding/test_records_test.h"

namespace kelvatrix::encoding {
namespace {

// Applies one to four random edits: overwrite a byte, erase up to eight, insert a syntax fragment
// or insert a random byte. The same seed and input give the same result, so a failing run can be
// repeated.
std::string Mutate(std::string s, std::mt19937& rng) {
  static const std::string pieces[] = {"{", "}", "[", "]", "\"", "\\", "\\u", "\\ud800", ",", ":", "-", "1e", ".",
                                       "null", "tru", "\xff", "\x00", "9999999999999999999999", " "};
  int edits = 1 + rng() % 4;
  for (int k = 0; k < edits; ++k) {
    // Earlier edits may have emptied the string, and a remainder by zero must be avoided; erase
    // and insert both accept position 0 there.
    std::size_t at = s.empty() ? 0 : rng() % s.size();
    switch (rng() % 4) {
      case 0:
        if (!s.empty()) s[at] = static_cast<char>(rng());
        break;
      case 1: s.erase(at, 1 + rng() % 8); break;
      case 2: s.insert(at, pieces[rng() % std::size(pieces)]); break;
      default: s.insert(at, 1, static_cast<char>(rng())); break;
    }
  }
  return s;
}

TEST(FuzzTest, JSONReader) {
  reflect::Register(reflect::TypeOf<testing::Leaf>());
  std::string good = JSONMarshal(testing::SampleTree()).bytes;
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    std::string s = Mutate(good, rng);
    testing::Tree t;
    (void)JSONUnmarshal(s, &t);
    reflect::Any any;
    (void)JSONUnmarshal(s, &any);
    std::map<std::string, RawMessage> raw;
    (void)JSONUnmarshal(s, &raw);
    // Two copies on one stream exercise how the decoder goes on after a value. When both copies
    // still parse as one value each, the third call meets the end of input.
    std::istringstream in(s + "\n" + s);
    auto dec = JSON().NewDecoder(in);
    for (int k = 0; k < 3; ++k) {
      testing::Tree u;
      if (dec->Decode(&u)) break;
    }
  }
  // Truncations are always errors.
  for (std::size_t n = 0; n < good.size(); ++n) {
    testing::Tree t;
    EXPECT_NE(JSONUnmarshal(good.substr(0, n), &t), nullptr) << n;
  }
}

TEST(FuzzTest, BinaryReader) {
  reflect::Register(reflect::TypeOf<testing::Leaf>());
  testing::Tree sample = testing::SampleTree();
  std::string good = Binary().EncodeBytes(sample).bytes;
  std::mt19937 rng(5);
  for (int i = 0; i < 20000; ++i) {
    std::string s = Mutate(good, rng);
    testing::Tree t;
    (void)Binary().DecodeBytes(s, &t);
    // An interface target gives the reader no fixed record type to match, unlike the Tree above.
    reflect::Any any;
    (void)Binary().DecodeBytes(s, &any);
  }
}

// yaml-cpp loops on some malformed inputs; each mutation ends with a value or an error.
TEST(FuzzTest, YAMLReader) {
  reflect::Register(reflect::TypeOf<testing::Leaf>());
  std::string good = YAML().EncodeString(testing::SampleTree()).bytes;
  std::mt19937 rng(3);
  for (int i = 0; i < 3000; ++i) {
    std::string s = Mutate(good, rng);
    testing::Tree t;
    (void)YAML().DecodeString(s, &t);
    reflect::Any any;
    (void)YAML().DecodeString(s, &any);
  }
}

}  // namespace
}  // namespace kelvatrix::encoding
