/*
 * Checks which dates are written as a call of LocalDate.of and which are refused. Each case wraps
 * three texts as a model LocalDate, passes it through the general Literal entry of one generator
 * and compares the printed call, or looks for malformed data in the error.
 */
#include <gtest/gtest.h>

#include "language/java/ast/generator.h"
#include "language/java/ast/generator_test_support.h"
#include "model/ast/class_test_support.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// The parts are texts, so that a case can pass something that is no number, such as "x". The
// address is taken because the wanted type is a pointer.
m::Ref<m::Expression> Date(const std::string& year, const std::string& month, const std::string& day) {
  return AddressOf(Composite(TypeRef("java/time/LocalDate"), {FieldValue("year", Lit(m::TypeInteger32, year)),
                                                             FieldValue("month", Lit(m::TypeInteger32, month)),
                                                             FieldValue("day", Lit(m::TypeInteger32, day))}));
}

// A date is written as the factory that makes it, and only where that factory takes
// it: any other would throw in the test before its call.
TEST(GeneratorLocalDate, ADateIsWrittenAsTheFactoryThatAcceptsIt) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  g->Scope->Add("java/time/LocalDate", ModelClass("java/time/LocalDate"));
  const auto type = PointerTo(TypeRef("java/time/LocalDate"));
  struct Case {
    std::string label;
    m::Ref<m::Expression> value;
    std::string want;  // the printed expression; empty where the value is refused
  };
  // The February cases pin the leap rule: 2000 is divisible by 400 and has a 29th, 1900 only by
  // 100 and has none, and -4 counts as a leap year because its remainder by 4 is zero. The years
  // 999999999 and 1000000000 stand on either side of the upper limit.
  for (const Case& c : std::vector<Case>{
           {"plain", Date("2024", "1", "31"), "java.time.LocalDate.of(2024, 1, 31)"},
           {"leap day", Date("2024", "2", "29"), "java.time.LocalDate.of(2024, 2, 29)"},
           {"leap century", Date("2000", "2", "29"), "java.time.LocalDate.of(2000, 2, 29)"},
           {"year zero", Date("0", "1", "1"), "java.time.LocalDate.of(0, 1, 1)"},
           {"leap year before zero", Date("-4", "2", "29"), "java.time.LocalDate.of(-4, 2, 29)"},
           {"last year", Date("999999999", "12", "31"), "java.time.LocalDate.of(999999999, 12, 31)"},
           {"no leap day", Date("2023", "2", "29"), ""},
           {"no leap century", Date("1900", "2", "29"), ""},
           {"short month", Date("2024", "4", "31"), ""},
           {"month zero", Date("2024", "0", "1"), ""},
           {"month 13", Date("2024", "13", "1"), ""},
           {"day zero", Date("2024", "1", "0"), ""},
           {"year too large", Date("1000000000", "1", "1"), ""},
           {"no day", AddressOf(Composite(TypeRef("java/time/LocalDate"), {FieldValue("year", Lit(m::TypeInteger32, "1")),
                                                                          FieldValue("month", Lit(m::TypeInteger32, "1"))})),
            ""},
           {"day not a number", Date("2024", "1", "x"), ""},
       }) {
    GeneratedValue v = g->Literal(nullptr, type, c.value);
    // An empty text can mark refusal because an accepted date never prints as nothing.
    if (c.want.empty()) {
      ASSERT_NE(v.Err, nullptr) << c.label << " gave " << Print(v.Expr);
      EXPECT_NE(v.Err->Text().find("malformed data"), std::string::npos) << c.label << ": " << v.Err->Text();
      continue;
    }
    ASSERT_EQ(v.Err, nullptr) << c.label << ": " << v.Err->Text();
    EXPECT_EQ(Print(v.Expr), c.want) << c.label;
    // The factory call is complete in itself, so no statement may have to run before it.
    EXPECT_TRUE(v.Setup.empty()) << c.label;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
