/*
 * Checks what the three encodings share, namely lookup by number and content type and the error
 * for empty input, then the output forms and stream rules of JSON and YAML. Small outputs are
 * compared with literal text, while a whole tree is checked by encoding, decoding and encoding
 * again.
 */
#include "encoding/encoding.h"

#include <gtest/gtest.h>

#include <sstream>

#include "encoding/roundtrip_test.h"
#include "encoding/test_records_test.h"

namespace kelvatrix::encoding {
namespace {

using testing::Leaf;
using testing::Tree;

TEST(EncodingTest, Registries) {
  for (auto [type, enc] : {std::pair{TypeBinary, &Binary()}, {TypeJSON, &JSON()}, {TypeYAML, &YAML()}}) {
    EXPECT_EQ(enc->Type(), type);
    EncodingResult r = NewEncodingByType(type);
    EXPECT_EQ(r.encoding, enc);
    EXPECT_EQ(ContentTypes().at(enc->ContentType()), enc);
  }
  EXPECT_EQ(JSON().ContentType(), "application/json");
  EXPECT_EQ(YAML().ContentType(), "application/x-yaml");
  EXPECT_EQ(&NewEncoding(), &Binary());
  // 3 is the first number past the three encodings.
  EncodingResult bad = NewEncodingByType(encoding::Type(3));
  EXPECT_EQ(bad.encoding, nullptr);
  EXPECT_EQ(bad.err, ErrUnsupportedEncoding);
  EXPECT_EQ(bad.err->Text(), "unsupported encoding");
}

TEST(EncodingTest, JSONEncodingWritesLines) {
  EXPECT_EQ(JSON().EncodeString(std::string("a<b")).bytes, "\"a\\u003cb\"\n");
  Leaf l;
  EXPECT_EQ(JSON().DecodeBytes(R"({"name":"first"} {"name":"second"})", &l), nullptr);
  EXPECT_EQ(l.Name, "first");
  // The text that DecodeBytes accepted above fails here, since JSONUnmarshal demands exactly one
  // value.
  EXPECT_NE(JSONUnmarshal(R"({"name":"first"} {"name":"second"})", &l), nullptr);
}

TEST(EncodingTest, EmptyInputIsEndOfInput) {
  for (const Encoding* e : {&Binary(), &JSON(), &YAML()}) {
    Leaf l;
    EXPECT_EQ(e->DecodeBytes("", &l), ErrEndOfInput) << e->ContentType();
  }
}

TEST(EncodingTest, JSONStreamOfLines) {
  // Values may be separated by line breaks or spaces and may differ in type. The last object
  // breaks off after its colon, which must give the unexpected end of input, not the plain one.
  std::istringstream in("{\"name\":\"a\"}\n{\"name\":\"b\",\"count\":2}\n 7\n{\"name\":");
  auto dec = JSON().NewDecoder(in);
  Leaf a, b, c;
  ASSERT_EQ(dec->Decode(&a), nullptr);
  ASSERT_EQ(dec->Decode(&b), nullptr);
  EXPECT_EQ(b, (Leaf{"b", 2}));
  Int seven = 0;
  ASSERT_EQ(dec->Decode(&seven), nullptr);
  EXPECT_EQ(seven, 7);
  EXPECT_EQ(dec->Decode(&c), ErrUnexpectedEndOfInput);
}

TEST(EncodingTest, YAMLForms) {
  EXPECT_EQ(YAML().EncodeString(Leaf{"é", 1}).bytes, "name: é\ncount: 1\n");
  // Without quotes, the text true would read back as a boolean.
  EXPECT_EQ(YAML().EncodeString(Leaf{"true", 0}).bytes, "name: \"true\"\ncount: 0\n");
  Leaf l;
  ASSERT_EQ(YAML().DecodeString("name: x\nunknown: [1, 2]\ncount: 3\n", &l), nullptr);
  EXPECT_EQ(l, (Leaf{"x", 3}));
  // Malformed inputs end with an error, those the parser loops on included.
  for (const char* bad : {"name: [1\n", ",", "- a\n,\n"}) {
    Error err = YAML().DecodeString(bad, &l);
    ASSERT_NE(err, nullptr) << bad;
    // rfind with position 0 is a prefix test; the rest of the message is left open.
    EXPECT_EQ(err->Text().rfind("yaml: ", 0), 0u) << bad;
  }
  Tree in = testing::SampleTree();
  in.Extra = reflect::Any(std::string("held"));
  std::string text = YAML().EncodeString(in).bytes;
  Tree out;
  ASSERT_EQ(YAML().DecodeString(text, &out), nullptr) << text;
  // Equal text after a second encoding stands in for comparing the trees field by field.
  EXPECT_EQ(YAML().EncodeString(out).bytes, text);
  ASSERT_TRUE(out.Children[0].Leaves.has_value());
  EXPECT_EQ(out.Wide, INT64_MIN);
}

TEST(EncodingTest, RegisteredRecordsRoundTrip) {
  reflect::Register(reflect::TypeOf<Leaf>());
  reflect::Register(reflect::TypeOf<Tree>());
  testing::ExpectRegisteredRecordsRoundTrip();
}

}  // namespace
}  // namespace kelvatrix::encoding
