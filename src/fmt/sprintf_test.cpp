/*
 * Compares the exact text of Sprintf and Errorf with Go's, going from single verbs through
 * containers and malformed formats to errors. The arguments pass through the public templates, so
 * the choice of descriptors is tested along with the printing. The last test also looks at which
 * errors the result of Errorf wraps.
 */
#include "fmt/sprintf.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "fmt/errorf.h"
#include "model/errors/compound_error.h"
#include "model/errors/error.h"
#include "reflect/any.h"
#include "reflect/record.h"

namespace kelvatrix::fmt {
namespace {

// A struct with a descriptor of its own; its package path "example/geo" shows up in the expected
// texts as the prefix "geo".
struct Point {
  Int X = 0;
  std::string Name;
  static const reflect::Type* ReflectType() {
    // Static, so the descriptor is built on the first call and later calls return the same
    // pointer.
    static const reflect::Type* t = reflect::RecordBuilder<Point>("example/geo", "Point")
                                        .Field<&Point::X>("X")
                                        .Field<&Point::Name>("Name")
                                        .Build();
    return t;
  }
};

// Expected texts are Go 1.19's fmt.Sprintf output for the same values.
TEST(SprintfTest, VerbsFlagsWidthAndPrecision) {
  struct Case {
    std::string got, want;
  };
  Int n = 42;
  Int neg = -7;
  uint8_t u8 = 255;
  double f = 3.14159;
  // In "%08.3d" the precision turns -7 into -007 and switches zero padding off, so spaces fill the
  // eight columns. 0.1f * 1.0 is a double, so it shows the digits that float(0.1) hides.
  Case cases[] = {
      {Sprintf("%d|%5d|%-5d|%05d|%+d|% d", n, n, n, n, n, n), "42|   42|42   |00042|+42| 42"},
      {Sprintf("%x|%X|%#x|%o|%b|%08.3d", n, n, n, n, n, neg), "2a|2A|0x2a|52|101010|    -007"},
      {Sprintf("%v|%d|%x", u8, u8, neg), "255|255|-7"},
      {Sprintf("%c|%q|%U|%#U", Int{0x4e16}, Int{'x'}, Int{0x1F600}, Int{'A'}), "世|'x'|U+1F600|U+0041 'A'"},
      {Sprintf("%s|%q|%v|%x|% X|%.2s|%6s|%-6s|", "héllo", "a\"b\n", "v", "hi", "hi", "héllo", "ab", "ab"),
       "héllo|\"a\\\"b\\n\"|v|6869|68 69|hé|    ab|ab    |"},
      {Sprintf("%#q|%+q|%05s", "back", "é", "ab"), "`back`|\"\\u00e9\"|000ab"},
      {Sprintf("%f|%.2f|%8.3f|%e|%g|%v", f, f, f, f, f, f), "3.141590|3.14|   3.142|3.141590e+00|3.14159|3.14159"},
      {Sprintf("%v|%v|%v|%v|%v", 1e6, 123456.0, 1e-5, 1e21, -0.0), "1e+06|123456|1e-05|1e+21|-0"},
      {Sprintf("%v|%v", float(0.1), 0.1f * 1.0), "0.1|0.10000000149011612"},
      {Sprintf("%t|%v|%5t", true, false, true), "true|false| true"},
      {Sprintf("%T|%T|%T|%T", n, "s", std::vector<std::string>{}, std::map<std::string, Int>{}),
       "int|string|[]string|map[string]int"},
      {Sprintf("%*d|%-*d|%.*f", 4, n, 4, n, 1, f), "  42|42  |3.1"},
      {Sprintf("%[2]d %[1]d", Int{1}, Int{2}), "2 1"},
      {Sprintf("100%%"), "100%"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run shows every wrong row.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SprintfTest, CompositesLikeGo) {
  Point p{3, "a"};
  std::vector<Int> list{1, 2};
  // Given as b, a; std::map keeps its keys sorted, so the expected text starts with a.
  std::map<std::string, Int> m{{"b", 2}, {"a", 1}};
  std::shared_ptr<Point> ptr = std::make_shared<Point>(p);
  std::shared_ptr<Point> none;
  std::vector<uint8_t> bytes{'h', 'i'};
  EXPECT_EQ(Sprintf("%v|%+v|%#v", p, p, p), "{3 a}|{X:3 Name:a}|geo.Point{X:3, Name:\"a\"}");
  EXPECT_EQ(Sprintf("%v|%#v|%v|%#v", list, list, m, m),
            "[1 2]|[]int{1, 2}|map[a:1 b:2]|map[string]int{\"a\":1, \"b\":2}");
  EXPECT_EQ(Sprintf("%v|%+v|%v|%#v", ptr, ptr, none, none), "&{3 a}|&{X:3 Name:a}|<nil>|(*geo.Point)(nil)");
  // The same bytes print as text, hex or a quoted string by verb, but as a list of numbers with
  // "%v".
  EXPECT_EQ(Sprintf("%s|%x|%q|%v|%#v", bytes, bytes, bytes, bytes, bytes), "hi|6869|\"hi\"|[104 105]|[]byte{0x68, 0x69}");
  // A vector that never held anything counts as a nil slice, which only "%#v" makes visible.
  std::vector<Int> nil;
  EXPECT_EQ(Sprintf("%v|%#v|%d", nil, nil, list), "[]|[]int(nil)|[1 2]");
}

TEST(SprintfTest, BadVerbsAndArgumentCounts) {
  EXPECT_EQ(Sprintf("%d", "x"), "%!d(string=x)");
  EXPECT_EQ(Sprintf("%s", Int{5}), "%!s(int=5)");
  EXPECT_EQ(Sprintf("%f", true), "%!f(bool=true)");
  EXPECT_EQ(Sprintf("%d %d", Int{1}), "1 %!d(MISSING)");
  EXPECT_EQ(Sprintf("%d", Int{1}, "x", 2.5), "1%!(EXTRA string=x, float64=2.5)");
  EXPECT_EQ(Sprintf("%v %d", nullptr, nullptr), "<nil> %!d(<nil>)");
  EXPECT_EQ(Sprintf("%"), "%!(NOVERB)");
  EXPECT_EQ(Sprintf("%[3]d", Int{1}), "%!d(BADINDEX)");
  // '!' is read as an ordinary verb that no type supports, hence the doubled mark in the report.
  EXPECT_EQ(Sprintf("%!", Int{1}), "%!!(int=1)");
  // Sprintf sets no wrapType, so "%w" is a bad verb here whatever the argument.
  EXPECT_EQ(Sprintf("%w", "x"), "%!w(string=x)");
}

TEST(SprintfTest, ErrorsPrintTheirText) {
  Error e = NewError("boom");
  Error none;
  reflect::Any any = std::string("held");
  EXPECT_EQ(Sprintf("%v|%s|%q|%10v", e, e, e, e), "boom|boom|\"boom\"|      boom");
  EXPECT_EQ(Sprintf("%v|%T", none, e), "<nil>|*errors.errorString");
  // "%d" does not suit the error's text, so the pointer is followed and the string field inside
  // reports the bad verb.
  EXPECT_EQ(Sprintf("%d", e), "&{%!d(string=boom)}");
  EXPECT_EQ(Sprintf("%v|%T", any, any), "held|string");
}

TEST(ErrorfTest, WrapsTheErrorsOfPercentW) {
  Error inner = NewError("inner");
  Error e = Errorf("outer %d: %w", Int{1}, inner);
  EXPECT_EQ(e->Text(), "outer 1: inner");
  EXPECT_EQ(e->Unwrap(), inner);

  Error plain = Errorf("no wrap %v", inner);
  EXPECT_EQ(plain->Text(), "no wrap inner");
  EXPECT_EQ(plain->Unwrap(), nullptr);

  // Several "%w" wrap each error once (Go 1.20 and later); a non-error argument is
  // a bad verb and wraps nothing.
  Error other = NewError("other");
  // The verbs take arguments 0, 1, 2 and 0 again: the string is dropped and the repeat of inner
  // counts once, which leaves two errors.
  Error twice = Errorf("%w %w %w %[1]w", inner, other, "x");
  EXPECT_EQ(twice->Text(), "inner other %!w(string=x) inner");
  // With several wrapped errors there is no single one to return, so Unwrap gives null and the
  // list is read from WrapErrors.
  EXPECT_EQ(twice->Unwrap(), nullptr);
  const auto* several = dynamic_cast<const WrapErrors*>(twice.get());
  // Stops the test when the cast fails, since the next line dereferences the pointer.
  ASSERT_NE(several, nullptr);
  EXPECT_EQ(several->errs, (std::vector<Error>{inner, other}));
  EXPECT_TRUE(ContainsError(twice, other));

  Error text = Errorf("%w", "text");
  EXPECT_EQ(text->Text(), "%!w(string=text)");
  EXPECT_EQ(text->Unwrap(), nullptr);
  Error none;
  // An empty error has no dynamic type, so the report shows "<nil>" without a type name.
  EXPECT_EQ(Errorf("%w", none)->Text(), "%!w(<nil>)");
}

}  // namespace
}  // namespace kelvatrix::fmt
