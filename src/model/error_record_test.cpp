/*
 * Checks the error record's text, its JSON form in both directions and its binary form. Kinds are
 * tested through their texts, including values that have no text of their own.
 */
#include "model/error_record.h"

#include <gtest/gtest.h>

#include "encoding/json.h"
#include "encoding/roundtrip_test.h"
#include "model/language/language.h"

namespace kelvatrix::model {
namespace {

TEST(ErrorRecordTest, TextAndJSON) {
  Error e{ErrorType::ErrorTypeRequired, "name"};
  EXPECT_EQ(e.Text(), "required - name");
  // 9 lies outside the enum and takes the default branch of the text function.
  EXPECT_EQ((Error{ErrorType(9), "x"}.String()), "unknown error - x");
  EXPECT_EQ(encoding::JSONMarshal(e).bytes, R"({"error":"required","message":"name"})");
  EXPECT_EQ(encoding::JSONMarshal(ErrorType::ErrorTypeUnknown).bytes, R"("unknown error")");
}

TEST(ErrorRecordTest, ReadsKindsFromText) {
  struct Case {
    std::string json;
    ErrorType want;
  };
  for (const Case& c : {Case{R"("wrong type")", ErrorType::ErrorTypeWrongType}, Case{R"("other")", ErrorType::ErrorTypeUnknown},
                        Case{R"("not found")", ErrorType::ErrorTypeNotFound}}) {
    // Starts from a kind that no case expects, so each case shows that decoding really overwrites
    // the value. This matters for "other", which must turn into the unknown kind without an error.
    ErrorType t = ErrorType::ErrorTypeInvalid;
    ASSERT_EQ(encoding::JSONUnmarshal(c.json, &t), nullptr) << c.json;
    EXPECT_EQ(t, c.want) << c.json;
  }
  ErrorType t{};
  // A number fails while the hook decodes into a string, which is why the message names the type
  // string and not the kind.
  kelvatrix::Error err = encoding::JSONUnmarshal("3", &t);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "json: cannot unmarshal number into Go value of type string");
  Error e;
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"error":"invalid","message":"m"})", &e), nullptr);
  EXPECT_EQ(e.Text(), "invalid - m");
}

// Registers the record before the shared helper runs over the registered types, then encodes and
// decodes one record and one language value itself.
TEST(ErrorRecordTest, RoundTrips) {
  reflect::Register(Error::ReflectType());
  encoding::testing::ExpectRegisteredRecordsRoundTrip();
  Error e{ErrorType::ErrorTypeNotFound, "m"};
  Error back;
  ASSERT_EQ(encoding::Binary().DecodeBytes(encoding::Binary().EncodeBytes(e).bytes, &back), nullptr);
  // Comparing the texts covers both fields, as the text is made of kind and message.
  EXPECT_EQ(back.Text(), e.Text());
  language::Language l = language::LanguageJava, lb;
  ASSERT_EQ(encoding::Binary().DecodeBytes(encoding::Binary().EncodeBytes(l).bytes, &lb), nullptr);
  EXPECT_EQ(lb, l);
}

}  // namespace
}  // namespace kelvatrix::model
