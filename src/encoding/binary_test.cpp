/*
 * Round-trips values through the binary encoding and feeds hand-built or damaged byte strings to
 * its reader. The one-shot calls serve for single values; tests about type definitions keep one
 * encoder on a string stream, because ids and definitions live as long as that encoder. The
 * fixture registers Leaf before each test, so that a Leaf held behind an interface can be found by
 * name. Varint and Stream assemble messages with false counts and references.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "encoding/binary.h"
#include "encoding/binary_format.h"
#include "encoding/encoding.h"
#include "encoding/test_records_test.h"

namespace kelvatrix::encoding {
namespace {

using testing::Leaf;
using testing::SampleTree;
using testing::Tree;

class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override { reflect::Register(reflect::TypeOf<Leaf>()); }
};

TEST_F(BinaryTest, RoundTripKeepsNilApartFromEmpty) {
  Tree in = SampleTree();
  auto first = Binary().EncodeBytes(in);
  ASSERT_EQ(first.err, nullptr);
  EXPECT_EQ(Binary().EncodeBytes(in).bytes, first.bytes);  // self-contained and deterministic
  Tree out;
  Error err = Binary().DecodeBytes(first.bytes, &out);
  ASSERT_EQ(err, nullptr) << err->Text();
  // Comparing re-encoded bytes checks the whole tree at once, nil and empty containers included,
  // since the writer gives them different counts: 0 for nil, 1 for empty.
  EXPECT_EQ(Binary().EncodeBytes(out).bytes, first.bytes);
  EXPECT_EQ(out.Label, in.Label);
  ASSERT_EQ(out.Children.size(), 1u);
  ASSERT_TRUE(out.Children[0].Leaves.has_value());
  EXPECT_TRUE(out.Children[0].Leaves->empty());
  EXPECT_FALSE(out.Children[0].Scores.has_value());
  ASSERT_NE(out.Extra.As<Leaf>(), nullptr);
  EXPECT_EQ(*out.Extra.As<Leaf>(), (Leaf{"extra", 2}));
  EXPECT_EQ(out.Wide, INT64_MIN);
  EXPECT_EQ(out.Value, -1e-300);
  EXPECT_EQ(out.Ratio, 0.1f);
}

// An older or newer version of a record: fields are matched by name.
struct LeafV2 {
  Int Count = 0;
  std::string Added;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<LeafV2>("encoding/test", "Leaf")
                                        .Field<&LeafV2::Count>("Count")
                                        .Field<&LeafV2::Added>("Added")
                                        .Build();
    return t;
  }
};

TEST_F(BinaryTest, DecodesByFieldNameAndSkipsUnknownFields) {
  auto bytes = Binary().EncodeBytes(Leaf{"gone", 42}).bytes;
  LeafV2 v2;
  // The stream has no field Added, so the value set here must survive, while its text field is
  // unknown to LeafV2 and must be skipped without disturbing Count.
  v2.Added = "kept";
  ASSERT_EQ(Binary().DecodeBytes(bytes, &v2), nullptr);
  EXPECT_EQ(v2.Count, 42);
  EXPECT_EQ(v2.Added, "kept");
}

TEST_F(BinaryTest, StreamDefinesEachTypeOnce) {
  std::ostringstream out;
  auto enc = Binary().NewEncoder(out);
  ASSERT_EQ(enc->Encode(Leaf{"a", 1}), nullptr);
  std::size_t one = out.str().size();
  ASSERT_EQ(enc->Encode(Leaf{"b", 2}), nullptr);
  // The second message carries neither the magic nor a type message, just its kind, length, type
  // id and field data, so it must take less than half of the first.
  EXPECT_LT(out.str().size() - one, one / 2);
  std::istringstream in(out.str());
  auto dec = Binary().NewDecoder(in);
  Leaf a, b, c;
  ASSERT_EQ(dec->Decode(&a), nullptr);
  ASSERT_EQ(dec->Decode(&b), nullptr);
  EXPECT_EQ(b, (Leaf{"b", 2}));
  // The input ends exactly between two messages, so this is the plain end of input, not the
  // unexpected one.
  EXPECT_EQ(dec->Decode(&c), ErrEndOfInput);
}

// A value that fails to encode leaves the stream as it was, the names and type ids
// that stand before values behind interfaces too: the next value reads back.
TEST_F(BinaryTest, AFailedValueLeavesNoTypeBehind) {
  // The first child puts a Leaf behind an interface, so its id and cached head exist before the
  // second child's chain passes the depth limit. If the rollback kept that head, the next value
  // would name a type id the stream never defines.
  Tree failing;
  failing.Children.push_back(Tree{});
  failing.Children[0].Extra = Leaf{"x", 1};
  Tree* deepest = &failing;
  for (int i = 0; i <= binarydetail::kMaxDepth; ++i) {
    // Each pass appends to the newest node's own list, which leaves the earlier nodes in place and
    // `deepest` valid.
    deepest->Children.push_back(Tree{});
    deepest = &deepest->Children.back();
  }
  reflect::Any good = Leaf{"y", 2};
  std::ostringstream out;
  auto enc = Binary().NewEncoder(out);
  ASSERT_NE(enc->Encode(reflect::Any(failing)), nullptr);
  ASSERT_EQ(enc->Encode(good), nullptr);
  std::istringstream in(out.str());
  auto dec = Binary().NewDecoder(in);
  reflect::Any back;
  Error err = dec->Decode(&back);
  ASSERT_EQ(err, nullptr) << err->Text();
  const Leaf* leaf = back.As<Leaf>();
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(*leaf, (Leaf{"y", 2}));
}

TEST_F(BinaryTest, BadInputGivesErrors) {
  auto good = Binary().EncodeBytes(SampleTree()).bytes;
  Tree t;
  EXPECT_EQ(Binary().DecodeBytes("", &t), ErrEndOfInput);
  ASSERT_NE(Binary().DecodeBytes("garbage!", &t), nullptr);
  EXPECT_EQ(Binary().DecodeBytes("garbage!", &t)->Text(), "binary: not a record stream");
  // Every proper prefix must fail; the loop starts at 1 because empty input has its own error,
  // checked above.
  for (std::size_t n = 1; n < good.size(); ++n) {
    Tree out;
    EXPECT_NE(Binary().DecodeBytes(good.substr(0, n), &out), nullptr) << n;
  }
  std::string wrong = Binary().EncodeBytes(std::string("text")).bytes;
  Int number = 0;
  ASSERT_NE(Binary().DecodeBytes(wrong, &number), nullptr);
  EXPECT_EQ(Binary().DecodeBytes(wrong, &number)->Text(), "binary: cannot decode string into int");
  // int8_t ends at 127, so 300 has to be reported instead of being cut to 44.
  Int big = 300;
  int8_t small = 0;
  EXPECT_EQ(Binary().DecodeBytes(Binary().EncodeBytes(big).bytes, &small)->Text(),
            "binary: integer out of range of int8");
}

TEST_F(BinaryTest, UnknownInterfaceTypeIsRefused) {
  struct Unregistered {
    Int X = 0;
    static const reflect::Type* ReflectType() {
      static const reflect::Type* t =
          reflect::RecordBuilder<Unregistered>("encoding/test", "Unregistered").Field<&Unregistered::X>("X").Build();
      return t;
    }
  };
  // Encoding works without registration because the writer just puts the name in the stream; the
  // refusal comes from reading.
  reflect::Any a = Unregistered{1};
  auto bytes = Binary().EncodeBytes(a).bytes;
  reflect::Any out;
  Error err = Binary().DecodeBytes(bytes, &out);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "binary: unknown type name \"encoding/test.Unregistered\"");
}

// Low seven bits first, with the top bit set on each byte but the last: 300 gives 0xAC 0x02, and 0
// gives a single zero byte.
std::string Varint(uint64_t n) {
  std::string out;
  for (; n >= 0x80; n >>= 7) out.push_back(static_cast<char>(n | 0x80));
  out.push_back(static_cast<char>(n));
  return out;
}

// A stream of one type definition (id 64) and one value of it.
std::string Stream(std::string definition, std::string value) {
  std::string defs = "\x01\x40" + definition;
  // The extra 1 in the value length counts the type id byte 0x40 (64) that stands before the
  // value.
  return std::string("KVXB\x01") + "T" + Varint(defs.size()) + defs + "V" + Varint(value.size() + 1) + "\x40" + value;
}

TEST_F(BinaryTest, HostileCountsAndDepth) {
  std::string slice(1, static_cast<char>(reflect::Kind::Slice));
  std::string pointer(1, static_cast<char>(reflect::Kind::Pointer));
  struct Case {
    std::string name, input, error;
  };
  // List counts are stored plus one, so 2^40 claims 2^40 - 1 elements with no bytes behind them.
  // Reference 0x50 is id 80, which is not defined. In the pointer case 0x40 refers to the
  // definition itself, and each 0x01 byte is one more non-null level. The last case announces 1000
  // bytes and supplies one.
  const Case cases[] = {
      {"huge list", Stream(slice + "\x02", Varint(uint64_t(1) << 40)), "binary: corrupt input: list length"},
      {"undefined element type", Stream(slice + "\x50", "\x01"), "binary: corrupt input: type reference"},
      {"self-referencing pointer", Stream(pointer + "\x40", std::string(20000, '\x01')),
       "binary: input nested too deeply"},
      {"huge message", std::string("KVXB\x01V") + Varint(uint64_t(1) << 40), "binary: corrupt input: message of 1099511627776 bytes"},
      {"lying message length", std::string("KVXB\x01V") + Varint(1000) + "\x02", "unexpected EOF"},
  };
  for (const auto& c : cases) {
    std::vector<Int> list;
    Error err = Binary().DecodeBytes(c.input, &list);
    ASSERT_NE(err, nullptr) << c.name;
    EXPECT_EQ(err->Text(), c.error) << c.name;
  }
  // A list of itself, read into a value it cannot fill: the error text names the cycle.
  Int scalar = 0;
  // The type message holds 4 bytes: one definition, id 64, the list kind, and 64 again as element.
  // The value is type id 64 with count 1, an empty list.
  Error err = Binary().DecodeBytes(std::string("KVXB\x01T\x04\x01\x40\x12\x40V\x02\x40\x01", 15), &scalar);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "binary: cannot decode []<cycle> into int");
  // Maps whose key and element both name the next map: the description is cut short
  // instead of doubling with each level.
  std::string chain = Varint(30);
  // Map 64 + i names map 65 + i as key and element, up to id 93, whose parts are Int. Written out
  // in full, the name would hold 2^30 Ints.
  for (int i = 0; i < 30; ++i) {
    std::string next = i < 29 ? Varint(65 + i) : std::string(1, static_cast<char>(reflect::Kind::Int));
    chain += Varint(64 + i) + static_cast<char>(reflect::Kind::Map) + next + next;
  }
  err = Binary().DecodeBytes("KVXB\x01T" + Varint(chain.size()) + chain + "V\x02\x40\x01", &scalar);
  ASSERT_NE(err, nullptr);
  EXPECT_LT(err->Text().size(), 1000u);
  EXPECT_EQ(err->Text().rfind("binary: cannot decode map[map[map[", 0), 0u) << err->Text();
}

// Random mutations of a valid stream never crash the reader.
TEST_F(BinaryTest, MutatedInputNeverCrashes) {
  auto good = Binary().EncodeBytes(SampleTree()).bytes;
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string s = good;
    int edits = 1 + rng() % 4;
    for (int k = 0; k < edits; ++k) {
      std::size_t at = rng() % s.size();
      switch (rng() % 3) {
        case 0: s[at] = static_cast<char>(rng()); break;
        case 1: s.erase(at, 1 + rng() % 8); break;
        default: s.insert(at, 1, static_cast<char>(rng())); break;
      }
      // Erasing can empty the string, and the next rng() % s.size() would then divide by zero.
      if (s.empty()) s = "K";
    }
    Tree out;
    (void)Binary().DecodeBytes(s, &out);
  }
}

}  // namespace
}  // namespace kelvatrix::encoding
