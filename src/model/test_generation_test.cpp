/*
 * Checks that the text enumerations accept exact texts, name their constants and panic on unknown
 * values, and that the descriptors report the right kinds. Errors are compared with the
 * catalogue's values, and panics through CrashText, which yields the text of the crash that the
 * given function causes.
 */
#include "model/test_generation.h"

#include <gtest/gtest.h>

#include "model/errors/crash_text_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::model {
namespace {

using testing::CrashText;

TEST(TestGenerationEnumsTest, UnitTestStyle) {
  auto [basic, err] = UnitTestStyleFromString("basic");
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(basic, UnitTestStyleBasic);
  // A difference in case is enough for rejection, and so is a mere prefix such as "table-driven"
  // below.
  EXPECT_EQ(UnitTestStyleFromString("Basic").err, ErrUnknownTestStyle);
  EXPECT_EQ(UnitTestStyleTableDrivenKelvatrix.Validate(), nullptr);
  EXPECT_EQ((UnitTestStyle{"table-driven"}).Validate(), ErrUnknownTestStyle);
  EXPECT_EQ(UnitTestStyleTableDrivenKelvatrix.StringGo(), "UnitTestStyleTableDrivenKelvatrix");
  // The struct can be filled with any text, so a bad value shows up when it is validated or, as
  // here, named.
  EXPECT_EQ(CrashText([] { UnitTestStyle{"x"}.StringGo(); }), "unknown test style");
}

TEST(TestGenerationEnumsTest, TestFrameworkType) {
  auto [automatic, err] = TestFrameworkTypeFromString("");
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(automatic, TestFrameworkTypeAutomatic);
  EXPECT_EQ(TestFrameworkTypeFromString("JUnit5").framework, TestFrameworkTypeJUnit5);
  EXPECT_EQ(TestFrameworkTypeFromString("junit5").err, ErrUnknownFramework);
  EXPECT_EQ(TestFrameworkTypeStandardLibrary.StringGo(), "TestFrameworkTypeStandardLibrary");
  EXPECT_EQ(TestFrameworkTypeAutomatic.StringGo(), "TestFrameworkTypeAutomatic");
  EXPECT_EQ(CrashText([] { TestFrameworkType{"JUnit3"}.StringGo(); }), "unknown test framework");
}

// The integer enumerations take their kind from the underlying type, int64_t or uint32_t, while
// the text enumeration must appear as a string although it is a struct.
TEST(TestGenerationEnumsTest, Descriptors) {
  EXPECT_EQ(reflect::TypeOf<TestFileLocation>()->kind, reflect::Kind::Int64);
  EXPECT_EQ(reflect::TypeOf<TestFilePolicy>()->kind, reflect::Kind::Uint32);
  EXPECT_EQ(reflect::TypeOf<TestFileQuantity>()->FullName(), "model.TestFileQuantity");
  EXPECT_EQ(TestFilePolicyAppend, 1u);
  auto* style = reflect::TypeOf<UnitTestStyle>();
  EXPECT_EQ(style->kind, reflect::Kind::String);
  // The same object gives its stored text through GetString and its constant's name through the
  // hook.
  EXPECT_EQ(style->GetString(&UnitTestStyleBasic), "basic");
  EXPECT_EQ(style->hooks.stringGo(&UnitTestStyleBasic, false), "UnitTestStyleBasic");
}

}  // namespace
}  // namespace kelvatrix::model
