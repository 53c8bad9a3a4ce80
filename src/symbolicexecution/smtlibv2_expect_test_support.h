#pragma once
// Test support: the comparison of an encoding's text with a table's expectation.

#include <gtest/gtest.h>

#include <string>

namespace kelvatrix::symbolicexecution::testing {

/// `want` is the exact text, or "error: " followed by a part of the error's text (an
/// empty part accepts any error); `got` is the text or "error: " and the error's text.
inline void ExpectTextOrError(const std::string& got, const std::string& want, const std::string& context) {
  if (want.starts_with("error: ")) {
    EXPECT_TRUE(got.starts_with("error: ") && got.find(want.substr(7)) != std::string::npos) << context << ": " << got;
  } else {
    EXPECT_EQ(got, want) << context;
  }
}

}  // namespace kelvatrix::symbolicexecution::testing
