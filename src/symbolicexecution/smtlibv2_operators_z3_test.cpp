// Every integer operator, overflow predicate and width cast of the encoding, run by
// the real solver on ground terms against Go's semantics: 8-bit operands (all 65,536
// pairs, signed and unsigned, with KELVATRIX_Z3_EXHAUSTIVE=1), random 16-, 32- and
// 64-bit pairs, and the text, float and string terms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include "executil/sigpipe.h"
#include "model/ast/predefined.h"
#include "parser/smtlibv2/group_reader.h"
#include "solver/z3.h"
#include "strconv/utf8.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_go_integers_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using testing::GoIntType;
using testing::GoResult;

ast::Ref<ast::TypePrimitive> primitive(const GoIntType& t) {
  return ast::MakeNode<ast::TypePrimitive>("int", static_cast<uint8_t>(t.width), !t.isSigned);
}

ast::Ref<ast::Literal> literal(const GoIntType& t, uint64_t bits) {
  return ast::MakeNode<ast::Literal>(primitive(t), t.Text(bits));
}

// One case: the encoded expression and Go's result.
struct Case {
  std::string text;
  GoIntType type;
  GoResult expected;
  std::string what;
};

std::string formatResult(const GoIntType& t, const GoResult& r) {
  if (r.isBool) return r.truth ? "true" : "false";
  return t.Text(r.bits);
}

std::string bitsLiteral(const GoIntType& t, uint64_t bits) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "#x";
  for (int shift = t.width - 4; shift >= 0; shift -= 4) s += digits[(bits >> shift) & 0xF];
  return s;
}

// The solver's value of a bit-vector or Boolean term as a result of the type.
std::optional<GoResult> readResult(const GoIntType& t, const parser::Item& v) {
  if (!v.IsText()) return std::nullopt;
  const std::string& s = v.Text();
  if (s == "true" || s == "false") return testing::Truth(s == "true");
  if (s.size() < 3 || s[0] != '#') return std::nullopt;
  uint64_t bits = 0;
  int base = s[1] == 'x' ? 16 : 2;
  for (std::size_t i = 2; i < s.size(); ++i) bits = bits * base + std::stoi(std::string(1, s[i]), nullptr, 16);
  return GoResult{false, bits & t.Mask(), false};
}

// The values of the terms, in order, from one solver run; an error text otherwise.
struct Values {
  std::vector<parser::Item> values;
  std::string err;
};

Values getValues(const std::string& definitions, const std::vector<std::string>& terms) {
  std::string script = definitions + "(check-sat)\n(get-value (\n";
  for (const std::string& t : terms) script += t + "\n";
  script += "))\n";
  solver::Z3 z3(120);
  auto r = z3.SolveSMTLibv2({}, script);
  if (r.Err) return {{}, "solver: " + r.Err->Text()};
  std::size_t start = r.Output.find('(');
  if (r.Output.rfind("sat", 0) != 0 || start == std::string::npos) return {{}, "answer: " + r.Output.substr(0, 300)};
  auto group = parser::detail::ReadGroup(r.Output, start);
  if (group.err) return {{}, "answer: " + group.err->Text()};
  if (group.group.Size() != terms.size()) return {{}, "answer has " + std::to_string(group.group.Size()) + " values"};
  Values out;
  for (const auto& pair : group.group.Items()) out.values.push_back(pair[1]);
  return out;
}

// The mismatches (at most a few) of the cases' terms in one solver run. When the
// solver first finds the conjunction of all expectations true, nothing more runs.
std::vector<std::string> solve(const std::string& definitions, const std::vector<Case>& cases) {
  std::string all = "(and";
  for (const Case& c : cases) {
    if (c.expected.isBool) {
      all += c.expected.truth ? " " + c.text : " (not " + c.text + ")";
    } else {
      all += " (= " + c.text + " " + bitsLiteral(c.type, c.expected.bits) + ")";
    }
  }
  all += ")";
  auto verdict = getValues(definitions + "(define-fun all-agree () Bool " + all + ")\n", {"all-agree"});
  if (!verdict.err.empty()) return {verdict.err};
  if (verdict.values[0].Is("true")) return {};
  std::vector<std::string> terms;
  for (const Case& c : cases) terms.push_back(c.text);
  auto values = getValues(definitions, terms);
  if (!values.err.empty()) return {values.err};
  std::vector<std::string> mismatches;
  for (std::size_t i = 0; i < cases.size() && mismatches.size() < 5; ++i) {
    const Case& c = cases[i];
    auto got = readResult(c.type, values.values[i]);
    bool same = got && got->isBool == c.expected.isBool &&
                (c.expected.isBool ? got->truth == c.expected.truth : got->bits == c.expected.bits);
    if (!same) {
      mismatches.push_back(c.what + ": " + c.text + " gives " + parser::ItemString(values.values[i]) +
                           ", Go gives " + formatResult(c.type, c.expected));
    }
  }
  if (mismatches.empty()) mismatches.push_back("the conjunction failed but no single case did");
  return mismatches;
}

bool needsNonZeroDivisor(std::string_view op) {
  return op == "/" || op == "rem" || op == "mod" || op == "div_s_no_of";
}

// Whether every pair of 8-bit operands is checked (about a minute of solver time in
// all); otherwise every 8-bit value meets the edge values on either side, and random
// pairs fill in.
bool exhaustive() {
  const char* v = std::getenv("KELVATRIX_Z3_EXHAUSTIVE");
  return v != nullptr && std::string_view(v) == "1";
}

// 8-bit pairs as `exhaustive` says, and random pairs with the edge values of 16, 32
// and 64 bits.
std::vector<std::pair<int, std::pair<uint64_t, uint64_t>>> operandPairs(std::mt19937_64& random) {
  std::vector<std::pair<int, std::pair<uint64_t, uint64_t>>> pairs;
  if (exhaustive()) {
    for (uint64_t x = 0; x < 256; ++x) {
      for (uint64_t y = 0; y < 256; ++y) pairs.push_back({8, {x, y}});
    }
  } else {
    const uint64_t edges8[] = {0, 1, 2, 3, 5, 7, 8, 16, 0x3F, 0x40, 0x7E, 0x7F, 0x80, 0x81, 0xC0, 0xFE, 0xFF};
    for (uint64_t x = 0; x < 256; ++x) {
      for (uint64_t e : edges8) {
        pairs.push_back({8, {x, e}});
        pairs.push_back({8, {e, x}});
      }
    }
    for (int i = 0; i < 2000; ++i) pairs.push_back({8, {random() & 0xFF, random() & 0xFF}});
  }
  for (int width : {16, 32, 64}) {
    GoIntType s{width, true};
    std::vector<uint64_t> edges = {0, 1, s.Mask(), s.Bits(s.Max()), s.Bits(s.Min()), s.Bits(s.Max() - 1),
                                   s.Bits(s.Min() + 1), static_cast<uint64_t>(width - 1), static_cast<uint64_t>(width)};
    for (uint64_t x : edges) {
      for (uint64_t y : edges) pairs.push_back({width, {x, y}});
    }
    for (int i = 0; i < 1000; ++i) {
      uint64_t x = random() & s.Mask(), y = random() & s.Mask();
      // Small shift counts and small factors matter as much as arbitrary bits.
      if (i % 4 == 1) y = random() % (2 * width);
      if (i % 4 == 2) x >>= width / 2, y >>= width / 2;
      pairs.push_back({width, {x, y}});
    }
  }
  return pairs;
}

std::string encode(Path& path, const ast::Ref<ast::Node>& node) {
  auto r = smtLibv2Expression(path, node);
  if (r.err) return "error: " + r.err->Text();
  return model::smtlib::StringOneLine(r.term);
}

ast::Ref<ast::Variable> variable(const std::string& name, const GoIntType& t) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = primitive(t);
  return v;
}

// The operator's term over the operands a and b as one function per width, "f8" to
// "f64", so that each case is a short ground application of the encoded term.
std::string definitions(const std::string& op, bool isSigned, bool yieldsBool) {
  auto path = Path::NewPath(testing::EngineScope());
  std::string out;
  for (int width : {8, 16, 32, 64}) {
    GoIntType t{width, isSigned};
    std::string sort = "(_ BitVec " + std::to_string(width) + ")";
    auto node = ast::MakeNode<ast::ExpressionBinary>(op, variable("a", t), variable("b", t));
    out += "(define-fun f" + std::to_string(width) + " ((a " + sort + ") (b " + sort + ")) " +
           (yieldsBool ? "Bool" : sort) + " " + encode(*path, node) + ")\n";
  }
  return out;
}

// The cases of an operator: the same terms checked against each given signedness of
// Go (operators whose term does not depend on it are checked both ways at once).
std::vector<std::string> checkOperator(const std::string& op, std::vector<bool> signs) {
  std::mt19937_64 random(std::hash<std::string>{}(op) ^ signs.size());
  std::vector<Case> cases;
  bool yieldsBool = testing::GoBinary(op, GoIntType{8, signs[0]}, 1, 1)->isBool;
  for (const auto& [width, xy] : operandPairs(random)) {
    auto [x, y] = xy;
    if (needsNonZeroDivisor(op) && y == 0) continue;
    // The term is checked under each signedness whose Go result exists: a negative
    // signed shift count panics before the operator runs, so only its unsigned
    // reading is a value.
    std::optional<GoIntType> t;
    std::optional<testing::GoResult> expected;
    for (bool sign : signs) {
      if (t) break;
      if (auto r = testing::GoBinary(op, GoIntType{width, sign}, x, y)) t = GoIntType{width, sign}, expected = r;
    }
    if (!expected) continue;
    for (bool other : signs) {
      auto result = testing::GoBinary(op, GoIntType{width, other}, x, y);
      if (!result) continue;
      auto also = *result;
      if (also.bits != expected->bits || also.truth != expected->truth) {
        return {op + ": Go's results differ by signedness, so one term cannot serve both"};
      }
    }
    cases.push_back({"(f" + std::to_string(width) + " " + bitsLiteral(*t, x) + " " + bitsLiteral(*t, y) + ")", *t,
                     *expected, op + " on " + std::to_string(width) + (t->isSigned ? "-bit signed" : "-bit unsigned")});
  }
  return solve(definitions(op, signs[0], yieldsBool), cases);
}

// Runs the jobs on a few threads; each job is one solver call.
void runAll(const std::vector<std::function<std::vector<std::string>()>>& jobs) {
  std::vector<std::vector<std::string>> results(jobs.size());
  std::atomic<std::size_t> next{0};
  unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < n; ++i) {
    threads.emplace_back([&] {
      for (std::size_t j; (j = next++) < jobs.size();) results[j] = jobs[j]();
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& r : results) {
    for (const auto& m : r) ADD_FAILURE() << m;
  }
}

TEST(SMTLibv2OperatorsZ3, IntegerOperatorsAgreeWithGo) {
  executil::IgnoreSigpipe();
  const std::vector<std::string> bySign = {"/", "rem", "mod", "<", "<=", ">", ">="};
  const std::vector<std::string> eitherSign = {"+", "-", "*", "&", "|", "^", "<<", ">>", ">>>", "==", "!="};
  const std::vector<std::string> unsignedPredicates = {"add_no_of", "sub_no_uf", "mul_no_of"};
  const std::vector<std::string> signedPredicates = {"add_s_no_of", "add_s_no_uf", "sub_s_no_of", "sub_s_no_uf",
                                                     "mul_s_no_of", "mul_s_no_uf", "div_s_no_of"};
  std::vector<std::function<std::vector<std::string>()>> jobs;
  for (const auto& op : bySign) {
    jobs.push_back([op] { return checkOperator(op, {true}); });
    jobs.push_back([op] { return checkOperator(op, {false}); });
  }
  // ">>" is arithmetic whatever the operand's signedness: the shift kind travels in
  // the operator, so Go's reference reads it on the signed value in both cases.
  for (const auto& op : eitherSign) jobs.push_back([op] { return checkOperator(op, {true, false}); });
  for (const auto& op : unsignedPredicates) jobs.push_back([op] { return checkOperator(op, {false}); });
  for (const auto& op : signedPredicates) jobs.push_back([op] { return checkOperator(op, {true}); });
  runAll(jobs);
}

TEST(SMTLibv2OperatorsZ3, UnaryOperatorsAndWidthCastsAgreeWithGo) {
  executil::IgnoreSigpipe();
  auto path = Path::NewPath(testing::EngineScope());
  std::mt19937_64 random(7);
  std::vector<Case> cases;
  for (bool isSigned : {true, false}) {
    for (int width : {8, 16, 32, 64}) {
      GoIntType t{width, isSigned};
      std::vector<uint64_t> values;
      if (width == 8) {
        for (uint64_t x = 0; x < 256; ++x) values.push_back(x);
      } else {
        values = {0, 1, t.Mask(), t.Bits(t.Max()), t.Bits(t.Min())};
        for (int i = 0; i < 1000; ++i) values.push_back(random() & t.Mask());
      }
      for (uint64_t x : values) {
        for (std::string op : {"-", "~", "neg_s_no_of"}) {
          auto node = ast::MakeNode<ast::ExpressionUnary>(op, literal(t, x));
          cases.push_back({encode(*path, node), t, *testing::GoUnary(op, t, x), op});
        }
        for (int toWidth : {8, 16, 32, 64}) {
          for (bool toSigned : {true, false}) {
            GoIntType to{toWidth, toSigned};
            auto node = ast::MakeNode<ast::ExpressionCast>(literal(t, x), primitive(to));
            cases.push_back({encode(*path, node), to, testing::Bits(to, to.Value(testing::GoConvert(t, to, x))),
                             "cast to " + std::to_string(toWidth)});
          }
        }
      }
    }
  }
  for (const auto& m : solve("", cases)) ADD_FAILURE() << m;
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

// Conversions to text, float and string operators, and float-to-integer casts, each
// a ground term whose value the solver gives as Go would.
// "rune-at" and "rune-width" decode as Go's utf8.DecodeRuneInString (the table's
// runes and widths are what Go 1.26 gives): valid forms of one to four bytes,
// U+FFFD of width 1 for an invalid byte, a surrogate, an overlong form, a code beyond
// U+10FFFF and a cut-off form.
TEST(SMTLibv2OperatorsZ3, RunesDecodeAsGoDecodesThem) {
  executil::IgnoreSigpipe();
  auto path = Path::NewPath(testing::EngineScope());
  struct Case {
    std::string text;
    int index;
    std::string rune, width;
  } cases[] = {
      {"\xd5\x80", 0, "#x00000540", "#x0000000000000002"},     {"\xff", 0, "#x0000fffd", "#x0000000000000001"},
      {"a\xc3\xa9", 1, "#x000000e9", "#x0000000000000002"},    {"\xe2\x82\xac", 0, "#x000020ac", "#x0000000000000003"},
      {"\xf0\x9d\x84\x9e", 0, "#x0001d11e", "#x0000000000000004"}, {"\xed\xa0\x80", 0, "#x0000fffd", "#x0000000000000001"},
      {"\xf4\x90\x80\x80", 0, "#x0000fffd", "#x0000000000000001"}, {"\xe0\x80\x80", 0, "#x0000fffd", "#x0000000000000001"},
      {"\xc0\x80", 0, "#x0000fffd", "#x0000000000000001"},       {"\xe2\x82", 0, "#x0000fffd", "#x0000000000000001"},
      {"\xf4\x8f\xbf\xbf", 0, "#x0010ffff", "#x0000000000000004"}, {"\xe0\xa0\x80", 0, "#x00000800", "#x0000000000000003"},
      {"\xed\x9f\xbf", 0, "#x0000d7ff", "#x0000000000000003"},
  };
  std::vector<std::string> terms;
  for (const auto& c : cases) {
    auto text = ast::MakeNode<ast::Literal>(ast::TypeString64WithUTF8, c.text);
    auto index = ast::MakeNode<ast::Literal>(ast::TypeInteger64, std::to_string(c.index));
    for (const char* op : {"rune-at", "rune-width"}) {
      terms.push_back(encode(*path, ast::MakeNode<ast::ExpressionBinary>(op, text, index)));
    }
  }
  auto values = getValues("", terms);
  ASSERT_EQ(values.err, "");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(parser::ItemString(values.values[2 * i]), cases[i].rune) << terms[2 * i];
    EXPECT_EQ(parser::ItemString(values.values[2 * i + 1]), cases[i].width) << terms[2 * i + 1];
  }
}

TEST(SMTLibv2OperatorsZ3, TextFloatAndStringTermsMeanWhatGoMeans) {
  executil::IgnoreSigpipe();
  auto path = Path::NewPath(testing::EngineScope());
  auto lit = [](const ast::Ref<ast::TypePrimitive>& t, const std::string& v) { return ast::MakeNode<ast::Literal>(t, v); };
  auto bin = [](const std::string& op, const ast::Ref<ast::Expression>& x, const ast::Ref<ast::Expression>& y) {
    return ast::MakeNode<ast::ExpressionBinary>(op, x, y);
  };
  auto text = [](const ast::Ref<ast::Expression>& x) {
    return ast::MakeNode<ast::ExpressionConvert>(x, ast::TypeString64WithUTF8);
  };
  auto f64 = [&](const std::string& v) { return lit(ast::TypeFloat64, v); };
  auto goString = [&](const std::string& v) { return lit(ast::TypeString64WithUTF8, v); };
  struct Case {
    ast::Ref<ast::Node> node;
    std::string want;
  };
  std::vector<Case> cases = {
      {text(lit(ast::TypeIntegerUnsigned8, "200")), "\"200\""},
      {text(lit(ast::TypeInteger8, "-5")), "\"-5\""},
      {text(lit(ast::TypeInteger8, "-128")), "\"-128\""},
      {text(lit(ast::TypeInteger64, "-9223372036854775808")), "\"-9223372036854775808\""},
      {text(lit(ast::TypeIntegerUnsigned64, "18446744073709551615")), "\"18446744073709551615\""},
      // A UCS-2 character keeps its whole code. The solver runs with characters up
      // to 255, so 0x141 is no character at all rather than the 'A' of its low byte.
      {ast::MakeNode<ast::ExpressionConvert>(lit(ast::TypeCharacterUnsigned16, "65"), ast::TypeString32WithUCS2),
       "\"A\""},
      {ast::MakeNode<ast::ExpressionConvert>(lit(ast::TypeCharacterUnsigned16, "321"), ast::TypeString32WithUCS2),
       "\"\""},
      {text(ast::DefaultConstantTrue()), "\"true\""},
      {text(ast::DefaultConstantFalse()), "\"false\""},
      {ast::MakeNode<ast::ExpressionUnary>("len", goString("é")), "#x0000000000000002"},
      {ast::MakeNode<ast::ExpressionUnary>("len", lit(ast::TypeString32WithUCS2, "é")), "#x00000001"},
      {bin("has-prefix", goString("ab"), goString("a")), "true"},
      {bin("has-suffix", goString("ab"), goString("a")), "false"},
      {bin("==", bin("+", f64("0.1"), f64("0.2")), f64("0.30000000000000004")), "true"},
      {bin("==", f64("NaN"), f64("NaN")), "false"},
      {bin("==", f64("-0.0"), f64("0.0")), "true"},
      {bin("<", f64("-Inf"), f64("5e-324")), "true"},
      {ast::MakeNode<ast::ExpressionCast>(f64("1.5"), ast::TypeInteger32), "#x00000001"},
      {ast::MakeNode<ast::ExpressionCast>(f64("-2.7"), ast::TypeInteger32), "#xfffffffe"},
      {ast::MakeNode<ast::ExpressionCast>(f64("2.5"), ast::TypeIntegerUnsigned8), "#x02"},
      {bin("==", ast::MakeNode<ast::ExpressionCast>(lit(ast::TypeInteger32, "-3"), ast::TypeFloat64), f64("-3.0")), "true"},
      {bin("==", ast::MakeNode<ast::ExpressionCast>(lit(ast::TypeIntegerUnsigned32, "4294967295"), ast::TypeFloat32),
           lit(ast::TypeFloat32, "4294967296.0")),
       "true"},
      {bin("==", ast::MakeNode<ast::ExpressionCast>(f64("0.1"), ast::TypeFloat32), lit(ast::TypeFloat32, "0.1")), "true"},
  };
  std::vector<std::string> terms;
  for (const auto& c : cases) terms.push_back(encode(*path, c.node));
  auto values = getValues("", terms);
  ASSERT_EQ(values.err, "");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(parser::ItemString(values.values[i]), cases[i].want) << terms[i];
  }
}

// Java's floating-point `%` truncates its quotient as C's fmod does (7.5 % 2.0 is
// 1.5 where the IEEE remainder is -0.5): the sign of the dividend, signed zeros, NaN
// for a zero divisor or an infinite dividend, the dividend for an infinite divisor,
// and a remainder whose rounded quotient is far from the truncated one.
TEST(SMTLibv2OperatorsZ3, FloatingPointRemainderTruncatesAsJavaDoes) {
  executil::IgnoreSigpipe();
  auto path = Path::NewPath(testing::EngineScope());
  auto text = [](double v) -> std::string {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : "+Inf";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    std::string s = buffer;
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, double> pairs[] = {
      {7.5, 2.0},   {-7.5, 2.0},  {7.5, -2.0}, {-7.5, -2.0}, {5.0, 3.0},   {4.0, 2.0},  {-4.0, 2.0},
      {0.0, 3.0},   {-0.0, 3.0},  {1.0, 0.0},  {inf, 2.0},   {2.0, inf},   {-2.0, -inf}, {1e300, 3.0},
      {0.1, 0.03},  {-1e-300, 7.0}, {6.0, 4.0}, {std::nan(""), 1.0},
  };
  std::vector<std::string> terms;
  std::vector<std::string> wanted;
  for (const auto& [x, y] : pairs) {
    auto rem = ast::MakeNode<ast::ExpressionBinary>("rem", ast::MakeNode<ast::Literal>(ast::TypeFloat64, text(x)),
                                                    ast::MakeNode<ast::Literal>(ast::TypeFloat64, text(y)));
    const double expected = std::fmod(x, y);
    wanted.push_back(text(x) + " % " + text(y) + " = " + text(expected));
    // SMT-LIB's = tells the zeros apart and takes NaN as equal to itself.
    terms.push_back("(= " + encode(*path, rem) + " " +
                    encode(*path, ast::MakeNode<ast::Literal>(ast::TypeFloat64, text(expected))) + ")");
  }
  auto f32 = [](const std::string& v) { return ast::MakeNode<ast::Literal>(ast::TypeFloat32, v); };
  terms.push_back("(= " + encode(*path, ast::MakeNode<ast::ExpressionBinary>("rem", f32("-7.5"), f32("2.0"))) + " " +
                  encode(*path, f32("-1.5")) + ")");
  wanted.push_back("-7.5f % 2.0f = -1.5f");
  auto values = getValues("", terms);
  ASSERT_EQ(values.err, "");
  for (std::size_t i = 0; i < terms.size(); ++i) {
    EXPECT_EQ(parser::ItemString(values.values[i]), "true") << wanted[i] << ": " << terms[i];
  }
}

// The text of a signed value of the path (with its fresh magnitude) is its decimal
// form, the minimum and maximum of each width included, as Go and Java write it.
TEST(SMTLibv2OperatorsZ3, SignedValuesBecomeTheirDecimalText) {
  executil::IgnoreSigpipe();
  struct Case {
    ast::Ref<ast::TypePrimitive> type;
    std::string value;
  };
  const std::vector<Case> cases = {
      {ast::TypeInteger8, "-128"},        {ast::TypeInteger8, "127"},
      {ast::TypeInteger16, "-7"},         {ast::TypeInteger32, "-2147483648"},
      {ast::TypeInteger32, "0"},          {ast::TypeInteger64, "-9223372036854775808"},
      {ast::TypeInteger64, "9223372036854775807"}, {ast::TypeInteger64, "-1"},
  };
  for (const auto& c : cases) {
    auto path = Path::NewPath(testing::EngineScope());
    auto x = ast::MakeNode<ast::Variable>();
    x->Name = "x";
    x->Type = c.type;
    auto r = smtLibv2Expression(*path, ast::MakeNode<ast::ExpressionConvert>(x, ast::TypeString64WithUTF8));
    ASSERT_EQ(r.err, nullptr) << r.err->Text();
    const std::string bits = encode(*path, ast::MakeNode<ast::Literal>(c.type, c.value));
    const std::string definitions = "(declare-const x (_ BitVec " + std::to_string(c.type->Size) + "))\n" +
                                    r.constraints.Declarations() + "(assert (= x " + bits + "))\n" + r.constraints.Text();
    auto values = getValues(definitions, {model::smtlib::StringOneLine(r.term)});
    ASSERT_EQ(values.err, "") << c.value;
    EXPECT_EQ(parser::ItemString(values.values[0]), "\"" + c.value + "\"");
  }
  // A negative value whose text is long, and the optimiser's question whether zero
  // would do: z3 4.8.12 found neither within a minute when the sign chose between two
  // texts of the bits.
  auto path = Path::NewPath(testing::EngineScope());
  auto x = ast::MakeNode<ast::Variable>();
  x->Name = "x";
  x->Type = ast::TypeInteger64;
  auto r = smtLibv2Expression(*path, ast::MakeNode<ast::ExpressionConvert>(x, ast::TypeString64WithUTF8));
  ASSERT_EQ(r.err, nullptr);
  const std::string text = model::smtlib::StringOneLine(r.term);
  const std::string base = "(declare-const x (_ BitVec 64))\n" + r.constraints.Declarations() + "(declare-const t String)\n" +
                           "(assert (= t " + text + "))\n" + r.constraints.Text() +
                           "(assert (= (str.at t 0) \"-\"))\n(assert (> (str.len t) 8))\n";
  solver::Z3 z3(10);
  auto sat = z3.SolveSMTLibv2({}, base + "(check-sat)\n");
  ASSERT_EQ(sat.Err, nullptr) << sat.Err->Text();
  EXPECT_EQ(sat.Output.rfind("sat", 0), 0u) << sat.Output;
  auto zero = z3.SolveSMTLibv2({}, base + "(assert (= x #x0000000000000000))\n(check-sat)\n");
  ASSERT_EQ(zero.Err, nullptr) << zero.Err->Text();
  EXPECT_EQ(zero.Output.rfind("unsat", 0), 0u) << zero.Output;
}

// Characters convert to Go text as the UTF-8 form of their code, invalid codes as
// U+FFFD, as Go's string(rune) does.
TEST(SMTLibv2OperatorsZ3, CharactersBecomeGoTextInUTF8) {
  executil::IgnoreSigpipe();
  auto path = Path::NewPath(testing::EngineScope());
  struct Case {
    ast::Ref<ast::TypePrimitive> type;
    std::string value;
    char32_t code;  // what Go encodes; beyond U+10FFFF for invalid codes
  };
  std::vector<Case> cases;
  for (int b = 0; b < 256; ++b) cases.push_back({ast::TypeCharacterUnsigned8, std::to_string(b), static_cast<char32_t>(b)});
  for (int64_t c : {0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xD800, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF, 0x110000,
                    0x7FFFFFFF}) {
    cases.push_back({ast::TypeCharacter32, std::to_string(c), static_cast<char32_t>(c)});
  }
  cases.push_back({ast::TypeCharacter32, "-1", 0xFFFFFFFF});
  cases.push_back({ast::MakeNode<ast::TypePrimitive>("char", uint8_t{16}, false), "-2", 0xFFFFFFFE});
  cases.push_back({ast::TypeCharacterUnsigned16, "65535", 0xFFFF});
  cases.push_back({ast::MakeNode<ast::TypePrimitive>("char", uint8_t{64}, true), "4294967296", 0xFFFFFFFF});
  std::vector<std::string> terms;
  for (const auto& c : cases) {
    terms.push_back(encode(*path, ast::MakeNode<ast::ExpressionConvert>(ast::MakeNode<ast::Literal>(c.type, c.value),
                                                                       ast::TypeString64WithUTF8)));
  }
  auto values = getValues("", terms);
  ASSERT_EQ(values.err, "");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string want;
    strconv::AppendRune(want, cases[i].code <= 0x10FFFF ? cases[i].code : strconv::kRuneError);
    auto read = parseSMTLibv2Constant(*path, "", ast::TypeString64WithUTF8, values.values[i], {});
    ASSERT_EQ(read.err, nullptr) << terms[i];
    EXPECT_EQ(ast::As<ast::Literal>(read.value)->Value, want) << cases[i].value << " of " << cases[i].type->String();
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
