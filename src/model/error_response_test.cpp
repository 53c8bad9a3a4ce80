/*
 * Decodes a reply with two errors from JSON and checks its fields, the joined text and the JSON
 * written back.
 */
#include "model/error_response.h"

#include <gtest/gtest.h>

#include "encoding/json.h"

namespace kelvatrix::model {
namespace {

TEST(ErrorResponse, DecodesAndJoinsTexts) {
  ErrorsResponse r;
  // The second error has no "statusCode" key, so its field keeps the initial 0.
  ASSERT_EQ(encoding::JSONUnmarshal(
                R"({"errors":[{"error":"invalid","message":"bad name","statusCode":400},)"
                R"({"error":"not found","message":"no project"}],"statusCode":400})",
                &r),
            nullptr);
  EXPECT_EQ(r.StatusCode, 400);
  ASSERT_EQ(r.Errors.size(), 2u);
  EXPECT_EQ(r.Errors[0].Text(), "invalid error: bad name");
  EXPECT_EQ(r.Text(), "invalid error: bad name, not found error: no project");
  // A reply without errors has an empty text, with no separator.
  EXPECT_EQ(ErrorsResponse{}.Text(), "");
  // The code missing from the input is written out as 0; a zero value is not dropped.
  EXPECT_EQ(encoding::JSONMarshal(r.Errors[1]).bytes, R"({"error":"not found","message":"no project","statusCode":0})");
}

}  // namespace
}  // namespace kelvatrix::model
