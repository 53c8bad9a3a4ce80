// Compares the quoting, Sprintf, column alignment and value printing with Go's own
// output for the same values, recorded by tests/golden/printer_reference.go (see
// there how to regenerate tests/golden/printer_reference.txt).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "fmt/errorf.h"
#include "fmt/sprintf.h"
#include "model/errors/error.h"
#include "pretty/pretty.h"
#include "pretty/tab_writer.h"
#include "pretty/test_records_test.h"
#include "reflect/any.h"
#include "reflect/record.h"
#include "strconv/quote.h"

namespace kelvatrix::pretty {
namespace {

using fmt::Sprintf;
using testing::Src;
using testing::Tree;

// Registered as Point in package main, the name that a Go program's own type carries in %T and %#v
// output.
struct Point {
  Int X = 0;
  std::string Name;
  static const reflect::Type* ReflectType() {
    // A function-local static, so the descriptor is built on the first call and the same pointer
    // is returned afterwards.
    static const reflect::Type* t =
        reflect::RecordBuilder<Point>("main", "Point").Field<&Point::X>("X").Field<&Point::Name>("Name").Build();
    return t;
  }
};

// Mixes an unsigned byte, a signed integer, a bool and a list, to show how each prints inside a
// record.
struct Small {
  uint8_t U = 0;
  int64_t I = 0;
  bool B = false;
  std::vector<std::string> S;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Small>("main", "Small")
                                        .Field<&Small::U>("U")
                                        .Field<&Small::I>("I")
                                        .Field<&Small::B>("B")
                                        .Field<&Small::S>("S")
                                        .Build();
    return t;
  }
};

// Goes through the source printer, once behind a pointer and once as a plain value with an empty
// B.
struct Pair {
  Int A = 0;
  std::string B;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        reflect::RecordBuilder<Pair>("main", "Pair").Field<&Pair::A>("A").Field<&Pair::B>("B").Build();
    return t;
  }
};

// Must list the same inputs, in the same order, as the Go program.
const std::vector<std::string> kQuoteInputs = {
    "", "abc", "a\"b\\c", "\a\b\f\n\r\t\v", std::string("\x00\x1f\x7f", 3), "h\xc3\xa9llo",
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xc2\xad", "\xe2\x80\x8b", "\xf0\x9f\x98\x80", "\xff\xfe", "a\xc0\xaf" "b",
    "\xed\xa0\x80", "\xe2\x80\xa8", "\xef\xbb\xbf", "\xf3\xa0\x80\x81", "\xcd\xb8", "\xe2\x82", "tab\there", "\xc2\xa0",
    "\xf4\x8f\xbf\xbf", "\xef\xbf\xbd",
};
// The position is part of the case name ("quoterune.3" is the newline), so inserting an entry
// renames those after it. 0xd800 and 0x110000 are no valid code points; Go quotes them as U+FFFD.
const std::vector<char32_t> kRuneInputs = {'a', '\'', '"', '\n', 0x7f, 0xfffd, 0xd800, 0x110000, 0x1f600, 0xad, 0, 0xe9};
// Good and bad literals together. '' and 'ab' do not hold exactly one character, \400 exceeds a
// byte, and \' is not allowed between double quotes. The backquoted entry contains a real carriage
// return, which Go drops from raw strings.
const std::vector<std::string> kUnquoteInputs = {
    R"("abc")", R"("a\nb")", R"('x')", R"('')", R"('ab')", "`raw\r`", R"("\x41\u00e9\U0001F600\101")", R"("\z")",
    R"("unterminated)", R"("a"b")", R"("\'")", R"('\"')", R"("\ud800")", R"("\400")", "\"\xff\"", R"('\'')", "`a`b`",
    "\"\xc3\xa9\"", "x", "\"", R"('\x80')", R"("\U00110000")", "\"a\nb\"", "'\xc3\xa9'",
};
// In Go's tabwriter a tab or \v ends a cell, \f breaks the line and ends the columns, and text
// between two \xff bytes passes through with its tabs untouched. The literal is split after "\xff"
// because the following a would be read as another hex digit. The é entry is two bytes but one
// column wide.
const std::vector<std::string> kTabInputs = {
    "a\tb\tc\naaa\tbbbb\tc\n",
    "x:\t1,\nlonger:\t2,\n",
    "\tA:\t1,\n\tBB:\t2,\n",
    "no tabs\nline2\n",
    "a\tb\n\nc\tdddddd\n",
    "\xc3\xa9\tx\nab\ty\n",
    "a\tb",
    "\xff" "a\tb\xff\tc\nd\te\n",
    "a\t\tb\nxx\tyyyyy\tz\n",
    "one\ntwo\tthree\n",
    "a\tb\fcc\td\n",
    "abcdefgh\tx\ny\tz\n\tw\tv\n",
    "a\vb\tc\nd\te\n",
};

std::map<std::string, std::string> SprintfCases() {
  Int n = 42, neg = -7, zero = 0;
  uint8_t u8 = 255;
  double f = 3.14159;
  Error e = NewError("boom");
  // Stays nil. Go prints <nil> for it under %v but %!s(<nil>) under %s.
  Error nilErr;
  Point p{3, "a"};
  auto pp = std::make_shared<Point>(p);
  std::shared_ptr<Point> nilPoint;
  // nilList stands for Go's nil slice, which prints as [] with %v and as []int(nil) with %#v.
  std::vector<Int> list{1, 2}, nilList, hexList{10, 11};
  std::vector<std::string> strs{"a", "b"};
  std::map<std::string, Int> m{{"b", 2}, {"a", 1}};
  std::map<Int, std::string> im{{2, "x"}, {1, "y"}};
  std::vector<uint8_t> hi{'h', 'i'};
  double inf = std::numeric_limits<double>::infinity();
  double nan = std::numeric_limits<double>::quiet_NaN();
  std::array<Int, 2> arr{};
  std::map<std::string, std::string> c;
  // A precision switches zero padding off: -7 under %08.3d is four blanks and -007. Zero under
  // %.0d prints nothing.
  c["int.flags"] = Sprintf("%d|%5d|%-5d|%05d|%+d|% d|%x|%X|%#x|%o|%#o|%b|%08.3d|%.0d|", n, n, n, n, n, n, n, n, n, n,
                           n, n, neg, zero);
  c["int.unsigned"] =
      Sprintf("%v|%d|%x|%#v|%c|%q|%U|%#U", u8, u8, neg, u8, Int{0x4e16}, int32_t{'x'}, Int{0x1F600}, int32_t{'A'});
  // 0x110000 and -1 lie outside Unicode, so Go prints U+FFFD in their place.
  c["int.rune"] = Sprintf("%q|%+q|%c|%q", Int{0x7f}, int32_t{0xe9}, Int{0x110000}, Int{-1});
  // Precision counts characters, not bytes: %.2s of "héllo" is "hé", which is three bytes.
  c["string.verbs"] = Sprintf("%s|%q|%v|%x|% X|%#x|%.2s|%6s|%-6s|%#q|%+q|%05s|%.1q", "h\xc3\xa9llo", "a\"b\n", "v", "hi",
                              "hi", "hi", "h\xc3\xa9llo", "ab", "ab", "back", "\xc3\xa9", "ab", "h\xc3\xa9llo");
  c["float.verbs"] = Sprintf("%f|%.2f|%8.3f|%-8.1f|%+.1f|%08.2f|%e|%E|%.3e|%g|%G|%.3g|%v", f, f, f, f, f, -f, f, f, f,
                             f, 1e-7, 1234.5678, f);
  // Go's %v takes the exponent form from 1e6 upwards and below 1e-4: 1e6 gives 1e+06, 123456.0
  // gives 123456, 1e-5 gives 1e-05.
  c["float.shortest"] =
      Sprintf("%v|%v|%v|%v|%v|%v|%v|%v", 1e6, 123456.0, 1e-5, 1e21, 0.0001, 100.0, 1.0 / 3, 5e-324);
  c["float.special"] = Sprintf("%v|%v|%5.1f|%+v|% v", inf, -inf, inf, nan, 1.5);
  // The float must keep its own width: 0.1f prints as 0.1, but widened to double it prints as
  // 0.10000000149011612.
  c["float32"] = Sprintf("%v|%v|%g", 0.1f, static_cast<double>(0.1f), 1e10f);
  c["bool"] = Sprintf("%t|%v|%5t|%-6v|", true, false, true, false);
  c["types"] = Sprintf("%T|%T|%T|%T|%T|%T|%T", n, "s", std::vector<std::string>{}, std::map<std::string, Int>{}, pp,
                       e, arr);
  // A negative width argument means left alignment, so -3 with 42 gives "42 ". The "x" is no width
  // and yields %!(BADWIDTH) before the number.
  c["star"] = Sprintf("%*d|%-*d|%.*f|%*d|%*d", Int{4}, n, Int{4}, n, Int{1}, f, Int{-3}, n, "x", n);
  // Explicit indexes with 3 and 4: first "4 3", then 4 printed in width 3.
  c["index"] = Sprintf("%[2]d %[1]d|%[1]*[2]d", Int{3}, Int{4});
  c["percent"] = Sprintf("100%%|%5%|%d%%", Int{7});
  // Expected from Go: {3 a}, {X:3 Name:a}, main.Point{X:3, Name:"a"}, and the pointers with a
  // leading &.
  c["struct"] = Sprintf("%v|%+v|%#v|%v|%+v", p, p, p, pp, pp);
  c["struct.nil"] = Sprintf("%v|%#v|%+v", nilPoint, nilPoint, nilPoint);
  c["list"] = Sprintf("%v|%#v|%v|%#v|%d|%x|%q", list, list, nilList, nilList, list, hexList, strs);
  c["map"] = Sprintf("%v|%#v|%v", m, m, im);
  c["bytes"] = Sprintf("%s|%x|% x|%X|%q|%v|%#v", hi, hi, hi, hi, hi, hi, hi);
  c["nested"] = Sprintf("%v|%+v|%#v", Small{255, -3, true, {"x"}}, Small{1, 2, false, {}}, Small{1, 2, false, {}});
  // Verb and value do not fit; Go answers with the verb, type and value, as in %!d(string=x).
  c["bad"] = Sprintf("%d|%s|%f|%x|%z", "x", Int{5}, true, true, Int{1});
  // Too few arguments give "1 %!d(MISSING) %!s(MISSING)"; the next case has too many and ends in
  // an EXTRA list.
  c["missing"] = Sprintf("%d %d %s", Int{1});
  c["extra"] = Sprintf("%d", Int{1}, "x", 2.5, nullptr);
  c["nil"] = Sprintf("%v %d %s %T", nullptr, nullptr, nullptr, nullptr);
  c["noverb"] = Sprintf("%5");
  c["badindex"] = Sprintf("%[3]d|%[0]d|%[x]d", Int{1});
  c["errors"] = Sprintf("%v|%s|%q|%10v|%-6s|%x", e, e, e, e, e, e);
  c["errors.nil"] = Sprintf("%v|%s", nilErr, nilErr);
  c["errors.d"] = Sprintf("%d|%T", e, e);
  // %w has a meaning in Errorf only; under Sprintf it is reported like any unfit verb.
  c["w"] = Sprintf("%w|%w", "x", e);
  c["errorf"] = fmt::Errorf("outer %d: %w", Int{1}, e)->Text();
  c["errorf.twice"] = fmt::Errorf("%w %w", e, e)->Text();
  c["errorf.bad"] = fmt::Errorf("%w|%w", "text", nilErr)->Text();
  return c;
}

// Gives each text a name made of its group and position or case. The names must equal those in the
// reference file, since both sides are joined on them.
std::map<std::string, std::string> Ours() {
  std::map<std::string, std::string> out;
  for (std::size_t i = 0; i < kQuoteInputs.size(); ++i) {
    out["quote." + std::to_string(i)] = strconv::Quote(kQuoteInputs[i]);
    out["quoteascii." + std::to_string(i)] = strconv::QuoteToASCII(kQuoteInputs[i]);
  }
  for (std::size_t i = 0; i < kRuneInputs.size(); ++i) out["quoterune." + std::to_string(i)] = strconv::QuoteRune(kRuneInputs[i]);
  for (std::size_t i = 0; i < kUnquoteInputs.size(); ++i) {
    auto u = strconv::Unquote(kUnquoteInputs[i]);
    // A failure is recorded as text too, so rejected literals are compared like the others.
    out["unquote." + std::to_string(i)] = u ? *u : "error: invalid syntax";
  }
  for (auto& [name, text] : SprintfCases()) out["sprintf." + name] = text;
  for (std::size_t i = 0; i < kTabInputs.size(); ++i) {
    std::string s;
    StringWriter sink(s);
    TabWriter tw(&sink, 4, 4, 1, ' ');
    tw.Write(kTabInputs[i]);
    // Needed before s is read, because the aligner may hold cells back until it knows their
    // column's width. Go's writer with these settings turns the first input into "a   b    c" and
    // "aaa bbbb c".
    tw.Flush();
    out["tabwriter." + std::to_string(i)] = s;
  }
  out["printer.nested"] = Src(Tree{"root", {{1, "one"}, {22, ""}}, {{"x", 1}, {"longer", 2}}, reflect::Any(Int{3})});
  out["printer.pointer"] = Src(std::make_shared<Pair>(Pair{1, "x"}));
  out["printer.record"] = Src(Pair{7, ""});
  out["printer.list"] = Src(std::vector<Int>{1, 2, 3});
  out["printer.strings"] = Src(std::vector<std::string>{"a", "b\n"});
  out["printer.array"] = Src(std::array<Int, 2>{4, 5});
  out["printer.map"] = Src(std::map<std::string, Int>{{"b", 2}, {"a", 1}});
  out["printer.uint8"] = Src(uint8_t{255});
  out["printer.int"] = Src(Int{-5});
  // The explicit length 6 is needed, as the zero byte would otherwise end the string after "a\tb".
  out["printer.string"] = Src(std::string("a\tb\0\xc3\xa9", 6));
  const double floats[] = {1, 0.5, 1e-5, 1e20, 1e21, 123456789, 0.1, static_cast<double>(0.1f), -2.5e-7, 0};
  for (std::size_t i = 0; i < std::size(floats); ++i) out["printer.float." + std::to_string(i)] = Src(floats[i]);
  return out;
}

// Reads one case per line: name, tab, text in Go quotes. Quoting keeps texts with newlines on a
// single line. A missing file gives an empty map, which the caller must check.
std::map<std::string, std::string> Reference() {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/tests/golden/printer_reference.txt", std::ios::binary);
  std::map<std::string, std::string> ref;
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    // Without a tab, npos + 1 wraps to 0 and substr takes the whole line, so nothing throws before
    // the check below rejects it.
    auto text = strconv::Unquote(line.substr(tab + 1));
    if (tab == std::string::npos || !text) {
      ADD_FAILURE() << "malformed reference line: " << line;
      continue;
    }
    ref[line.substr(0, tab)] = *text;
  }
  return ref;
}

TEST(GoReferenceTest, OutputsEqualGosByteForByte) {
  auto ref = Reference();
  ASSERT_FALSE(ref.empty()) << "reference file missing";
  auto ours = Ours();
  for (const auto& [name, want] : ref) {
    auto it = ours.find(name);
    if (it == ours.end()) {
      ADD_FAILURE() << "no case for " << name;
      continue;
    }
    EXPECT_EQ(it->second, want) << name;
  }
  // The loop above finds reference cases without a counterpart; this one finds the reverse, so
  // neither list can grow alone.
  for (const auto& [name, _] : ours) EXPECT_TRUE(ref.count(name)) << "case not in reference: " << name;
}

// The printer feeds the aligner in small pieces: byte-wise writes must align alike.
TEST(GoReferenceTest, AlignerOutputDoesNotDependOnWriteSizes) {
  auto ref = Reference();
  for (std::size_t i = 0; i < kTabInputs.size(); ++i) {
    std::string s;
    StringWriter sink(s);
    TabWriter tw(&sink, 4, 4, 1, ' ');
    // The view covers the loop's own char and holds only during the call. The two bytes of é
    // arrive in separate writes, yet must still count as one column.
    for (char c : kTabInputs[i]) tw.Write(std::string_view(&c, 1));
    tw.Flush();
    EXPECT_EQ(s, ref["tabwriter." + std::to_string(i)]) << i;
  }
}

}  // namespace
}  // namespace kelvatrix::pretty
