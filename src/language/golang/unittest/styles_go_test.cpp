// Both styles over a small package of functions and the values that are hard to
// write in Go, checked with the real toolchain: gofmt -l, go vet and go test.

#include <gtest/gtest.h>

#include "language/golang/unittest/styles_test_support.h"

namespace kelvatrix::language::golang::unittest {
namespace {

using namespace testing;
namespace m = model::ast;
using m::testing::Lit;
using m::testing::Ptr;
using m::testing::TRef;
using m::testing::Var;

// The package under test, with a function for each shape of call: a method that changes its
// receiver and a package variable, an error result, two results, a variadic parameter, floats, and
// Echo, which returns its arguments so that one value list serves as input and expectation. It
// must stay in step with the symbols in `Tests` and the types in `PackageGenerator`.
const char* kSource = R"(package p

import (
	"corp.lib/util"
	"errors"
)

type Counter struct{ N int }

var calls int

func (c *Counter) Inc(n int) { c.N += n; calls++ }

func Add(a, b int) int { return a + b }

func Split(x int) (int, error) {
	if x < 0 {
		return 0, errors.New("negative")
	}
	return x, nil
}

func DivMod(a, b int) (int, int) { return a / b, a % b }

func Sum(nums ...int) int {
	s := 0
	for _, n := range nums {
		s += n
	}
	return s
}

func Half(x float64) float64 { return x / 2 }

func Echo(i int64, b byte, r rune, f float32, s string, xs []int, q *int, c util.Config) (int64, byte, rune, float32, string, []int, *int, util.Config) {
	return i, b, r, f, s, xs, q, c
}
)";

m::Ref<m::Expression> Typed(const m::Ref<m::TypePrimitive>& t, const std::string& v) { return Lit(t, v); }

// Builds a composite literal with a single field set, such as Counter{N: 1}; `type` is the name
// with its package path, "p/Counter".
m::Ref<m::Expression> Struct(const std::string& type, const std::string& field, const m::Ref<m::Expression>& v) {
  auto c = m::MakeNode<m::LiteralComposite>();
  c->Type = TRef(type);
  auto f = m::MakeNode<m::ExpressionFieldValue>();
  f->Field = field;
  f->Value = v;
  c->Values = std::vector<m::Ref<m::Expression>>{f};
  return c;
}

m::Ref<m::Expression> IntSlice(std::vector<m::Ref<m::Expression>> values) {
  auto c = m::MakeNode<m::LiteralComposite>();
  c->Type = m::MakeNode<m::TypeArray>(ast::TypeInt(), m::TypeInteger64, uint64_t{0});
  c->Values = std::move(values);
  return c;
}

using Values = std::vector<m::Ref<m::Expression>>;

/// The tests of the package, each symbol with its own tests.
std::vector<std::shared_ptr<model::AnalyzeTest>> Tests() {
  auto intT = ast::TypeInt();
  auto counter = Ptr(TRef("p/Counter"));
  auto inc = FunctionSymbol("p", "Counter//Inc", {Param("n", intT)}, {}, Param("c", counter));
  auto add = FunctionSymbol("p", "Add", {Param("a", intT), Param("b", intT)}, {Param("", intT)});
  auto split = FunctionSymbol("p", "Split", {Param("x", intT)}, {Param("", intT), Param("", ast::TypeError())});
  auto divmod = FunctionSymbol("p", "DivMod", {Param("a", intT), Param("b", intT)}, {Param("", intT), Param("", intT)});
  // The variadic type wraps a slice type, so a test gives this parameter one value: nil is written
  // as the call `Sum()`, a slice as `Sum(nums...)`.
  auto sum = FunctionSymbol("p", "Sum", {Param("nums", m::MakeNode<m::TypeVariadicParameter>(
                                                          m::MakeNode<m::TypeArray>(intT, m::TypeInteger64, uint64_t{0})))},
                            {Param("", intT)});
  auto half = FunctionSymbol("p", "Half", {Param("x", m::TypeFloat64)}, {Param("", m::TypeFloat64)});
  std::vector<m::Ref<m::Type>> echoTypes = {m::TypeInteger64, m::TypeCharacterUnsigned8, m::TypeCharacter32,
                                            m::TypeFloat32, m::TypeString64WithUTF8,
                                            m::MakeNode<m::TypeArray>(intT, m::TypeInteger64, uint64_t{0}),
                                            Ptr(intT), TRef("corp.lib/util/Config")};
  // Parameters and results come from one type list, so they cannot drift apart. `names` needs an
  // entry for each type, in the order of Echo's signature.
  std::vector<m::Ref<m::Variable>> echoParams, echoResults;
  const char* names[] = {"i", "b", "r", "f", "s", "xs", "q", "c"};
  for (std::size_t i = 0; i < echoTypes.size(); ++i) {
    echoParams.push_back(Param(names[i], echoTypes[i]));
    echoResults.push_back(Param("", echoTypes[i]));
  }
  auto echo = FunctionSymbol("p", "Echo", echoParams, echoResults);

  // One string with all 256 byte values: control characters, quotes, the backslash and bytes that
  // are not valid UTF-8 have to survive being written as a Go literal.
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  // The parameters are the values that differ between the two Echo tests. The list must keep the
  // order of Echo's parameters.
  auto echoValues = [&](const std::string& r, const std::string& f, const std::string& s, const m::Ref<m::Expression>& xs,
                        const m::Ref<m::Expression>& q) {
    return Values{Typed(m::TypeInteger64, "5"), Typed(m::TypeCharacterUnsigned8, "97"), Typed(m::TypeCharacter32, r),
                  Typed(m::TypeFloat32, f), Typed(m::TypeString64WithUTF8, s), xs, q,
                  Struct("corp.lib/util/Config", "Name", Typed(m::TypeString64WithUTF8, "x\"y\n"))};
  };
  // 55296 is 0xD800, a surrogate: a rune can hold the number, but Go allows no character literal
  // for it. Infinity has no literal either.
  auto e1 = echoValues("55296", "-Inf", every, m::DefaultNil(), m::DefaultNil());
  // Rune 10 is a line break, which needs an escape, and NaN does not equal itself, so a plain
  // comparison of the result would fail.
  auto e2 = echoValues("10", "NaN", "\"quoted\"\n", IntSlice({Int("1"), Int("2")}), m::DefaultNil());

  // The position counts checked below depend on these eleven entries. The values are the
  // arguments, the results, the receiver before and after the call, then the package variables
  // before and after: Inc(2) takes N from 1 to 3 and calls from 0 to 1. Add appears with recorded
  // values and again as a skeleton.
  return {
      TestOf(inc, 1, {{Int("2")}, Values{}, AddressOf(Struct("p/Counter", "N", Int("1"))),
                      AddressOf(Struct("p/Counter", "N", Int("3"))), {{"p/calls", Int("0")}}, {{"p/calls", Int("1")}}}),
      TestOf(add, 2, {{Int("1"), Int("2")}, {{Int("3")}}}),
      TestOf(split, 3, {{Int("4")}, {{Int("4"), m::DefaultNil()}}}),
      TestOf(divmod, 4, {{Int("7"), Int("2")}, {{Int("3"), Int("1")}}}),
      TestOf(sum, 5, {{m::DefaultNil()}, {{Int("0")}}}),
      TestOf(sum, 6, {{IntSlice({Int("1"), Int("2")})}, {{Int("3")}}}),
      TestOf(half, 7, {{Typed(m::TypeFloat64, "NaN")}, {{Typed(m::TypeFloat64, "NaN")}}}),
      TestOf(half, 8, {{Typed(m::TypeFloat64, "+Inf")}, {{Typed(m::TypeFloat64, "+Inf")}}}),
      TestOf(echo, 9, {e1, e1}),
      TestOf(echo, 10, {e2, e2}),
      SkeletonOf(add),
  };
}

// Gives each written file a generator of its own, so nothing that writing one style leaves in it
// reaches the other. The types are registered under their full names, with the fields that the
// test values set.
std::shared_ptr<ast::Generator> PackageGenerator() {
  auto g = NewGenerator("p");
  auto counter = m::testing::ClassWith("p/Counter", {Var("N", ast::TypeInt())});
  g->Scope.Add(counter->Name, counter);
  auto config = m::testing::ClassWith("corp.lib/util/Config", {Var("Name", m::TypeString64WithUTF8)});
  g->Scope.Add(config->Name, config);
  auto calls = Var("p/calls", ast::TypeInt());
  // `calls` is a package-level variable in the Go source; here it is modelled as a static one.
  calls->Modifier = m::ModifierStatic;
  g->Scope.Add(calls->Name, calls);
  return g;
}

// Writes the same tests in both styles. The excerpts pin the layout, and the toolchain run then
// shows that the literals compile and stand for the recorded values.
TEST(GoTestStyles, WrittenFilesPassGofmtVetAndTest) {
  GoPath gopath;
  gopath.Write("corp.lib/util/util.go", "package util\n\ntype Config struct{ Name string }\n");
  gopath.Write("p/p.go", kSource);
  auto basic = Write("package p\n", true, PackageGenerator(), Tests(), "basic");
  auto table = Write("package p\n", true, PackageGenerator(), Tests(), "table-driven-kelvatrix");
  ASSERT_FALSE(basic.text.empty());
  ASSERT_FALSE(table.text.empty());
  EXPECT_EQ(basic.positions.size(), 11u);
  EXPECT_EQ(table.positions.size(), 11u);
  gopath.Write("p/basic_kelvatrix_test.go", basic.text);
  // Another directory of the same package, so the two files' names do not clash.
  gopath.Write("p2/p.go", kSource);
  gopath.Write("p2/table_kelvatrix_test.go", table.text);

  // The method worked example of the basic style.
  EXPECT_NE(basic.text.find("func TestKelvatrixCounterInc1(t *testing.T) {\n"
                            "\tc := &Counter{N: 1}\n\n"
                            "\tcalls = 0\n\n"
                            "\tn := 2\n\n"
                            "\tc.Inc(n)\n\n"
                            "\tcExpected := &Counter{N: 3}\n\n"
                            "\tassert.Equal(t, cExpected, c)\n\n"
                            "\tcallsExpected := 1\n\n"
                            "\tassert.Equal(t, callsExpected, calls)\n}"),
            std::string::npos)
      << basic.text;
  // The nil error is written as error(nil), because Go cannot infer a type for `expected1 := nil`.
  EXPECT_NE(basic.text.find("\tactual0, actual1 := Split(x)\n\n\texpected0 := 4\n\texpected1 := error(nil)\n\n"
                            "\tassert.Equal(t, expected0, actual0)\n\tassert.Equal(t, expected1, actual1)\n"),
            std::string::npos)
      << basic.text;
  EXPECT_NE(basic.text.find("\tactual := Sum()\n"), std::string::npos) << basic.text;
  EXPECT_NE(basic.text.find("\tnums := []int{1, 2}\n\n\tactual := Sum(nums...)\n"), std::string::npos);
  // Plain equality would fail for NaN. A delta of 0 still lets no difference between ordinary
  // numbers pass.
  EXPECT_NE(basic.text.find("\tassert.InDelta(t, expected, actual, 0)\n"), std::string::npos);
  // The skeleton's name has no number, unlike the recorded test of Inc above, and its body is
  // empty.
  EXPECT_NE(basic.text.find("func TestKelvatrixAdd(t *testing.T) {\n}\n"), std::string::npos);
  EXPECT_NE(table.text.find("\t\t\tactualFloat64 := Half(tc.X)\n\n\t\t\tassert.InDelta(t, tc.ExpectedFloat64, actualFloat64, 0)\n"),
            std::string::npos)
      << table.text;

  EXPECT_EQ(gopath.Unformatted(), "");
  auto [vet, vetOK] = gopath.Go("p", "vet . ../p2");
  EXPECT_TRUE(vetOK) << vet;
  // -count=1 keeps Go from answering with a cached result, so the tests really run.
  auto [test, testOK] = gopath.Go("p", "test -count=1 . ../p2");
  EXPECT_TRUE(testOK) << test;
}

// A call recorded with a panic is written with a note but without an expectation, so running the
// test has to fail with that same panic.
TEST(GoTestStyles, RecordedPanicsFailWithThatPanic) {
  GoPath gopath;
  gopath.Write("q/q.go", "package q\n\nfunc Div(a, b int) int { return a / b }\n");
  auto div = FunctionSymbol("q", "Div", {Param("a", ast::TypeInt()), Param("b", ast::TypeInt())},
                            {Param("", ast::TypeInt())});
  // The missing results differ from the empty list that Inc uses for a function returning nothing;
  // the last value is the recorded problem.
  auto test = TestOf(div, 1, {{Int("1"), Int("0")}, std::nullopt, nullptr, nullptr, {}, {}, "divide by zero"});
  auto basic = Write("package q\n", true, NewGenerator("q"), {test}, "basic");
  EXPECT_NE(basic.text.find("\tDiv(a, b) // TODO This call reveals the problem \"divide by zero\".\n"), std::string::npos)
      << basic.text;
  auto table = Write("package q\n", true, NewGenerator("q"), {test}, "table-driven-kelvatrix");
  EXPECT_NE(table.text.find("\tvalidate(t, &testCase{ // TODO This test case reveals the problem \"divide by zero\".\n"
                            "\t\tA: 1,\n\t\tB: 0,\n\t})\n"),
            std::string::npos)
      << table.text;
  gopath.Write("q/basic_kelvatrix_test.go", basic.text);
  // Both files fit into one package here, since the basic style names its test TestKelvatrixDiv1
  // and the table-driven one TestKelvatrixDiv.
  gopath.Write("q/table_kelvatrix_test.go", table.text);
  EXPECT_EQ(gopath.Unformatted(), "");
  auto [vet, vetOK] = gopath.Go("q", "vet .");
  EXPECT_TRUE(vetOK) << vet;
  auto [out, ok] = gopath.Go("q", "test -count=1 -run TestKelvatrixDiv1 .");
  // A build error would make the command fail too, so the panic message is checked as well.
  EXPECT_FALSE(ok);
  EXPECT_NE(out.find("panic: runtime error: integer divide by zero"), std::string::npos) << out;
  // Without the `$` the pattern would also match TestKelvatrixDiv1, whose panic could end the run
  // before the table-driven test has its turn.
  std::tie(out, ok) = gopath.Go("q", "test -count=1 -run TestKelvatrixDiv$ .");
  EXPECT_FALSE(ok);
  EXPECT_NE(out.find("panic: runtime error: integer divide by zero"), std::string::npos) << out;
}

// Parameters named like what a generated test declares itself, or unnamed or blank:
// both styles rename them, so the user's package still builds. The zero-valued
// skeletons run too, so each function gives 0 for zeros.
TEST(GoTestStyles, ParametersThatClashWithTheTestsOwnNamesStillCompile) {
  auto intT = ast::TypeInt();
  auto box = Ptr(TRef("c/Box"));
  struct Case {
    const char* source;
    std::shared_ptr<model::Symbol> symbol;
    Values arguments;
    // What the function returns for `arguments`, worked out by hand: Locals(5, 2, 1) is 5 - 2 + 1
    // = 4. A wrong number makes the final test run fail.
    const char* result;
    // Stays null for plain functions. Put is the one method, and its receiver has no name in the
    // source.
    m::Ref<m::Expression> receiver = nullptr;
  };
  const std::vector<Case> cases = {
      {"func T(t int) int { return t }", FunctionSymbol("c", "T", {Param("t", intT)}, {Param("", intT)}), {Int("1")}, "1"},
      {"func Blank(_, _, x int) int { return x }",
       FunctionSymbol("c", "Blank", {Param("_", intT), Param("_", intT), Param("x", intT)}, {Param("", intT)}),
       {Int("1"), Int("2"), Int("3")}, "3"},
      {"func Unnamed(int, int) int { return 0 }",
       FunctionSymbol("c", "Unnamed", {Param("", intT), Param("", intT)}, {Param("", intT)}), {Int("1"), Int("2")}, "0"},
      {"func Locals(actual, expected, name int) int { return actual - expected + name }",
       FunctionSymbol("c", "Locals", {Param("actual", intT), Param("expected", intT), Param("name", intT)},
                      {Param("", intT)}),
       {Int("5"), Int("2"), Int("1")}, "4"},
      {"func Same(Same int) int { return Same }", FunctionSymbol("c", "Same", {Param("Same", intT)}, {Param("", intT)}),
       {Int("3")}, "3"},
      {"func Title(a, A int) int { return a - A }",
       FunctionSymbol("c", "Title", {Param("a", intT), Param("A", intT)}, {Param("", intT)}), {Int("5"), Int("2")}, "3"},
      {"func (*Box) Put(b, assert int) int { return b + assert }",
       FunctionSymbol("c", "Box//Put", {Param("b", intT), Param("assert", intT)}, {Param("", intT)}, Param("", box)),
       {Int("1"), Int("2")}, "3", AddressOf(Struct("c/Box", "N", Int("0")))},
      {"func Expect(expectedInt, t, tArg int) int { return expectedInt + t + tArg }",
       FunctionSymbol("c", "Expect", {Param("expectedInt", intT), Param("t", intT), Param("tArg", intT)},
                      {Param("", intT)}),
       {Int("1"), Int("2"), Int("3")}, "6"},
  };
  std::string source = "package c\n\ntype Box struct{ N int }\n";
  std::vector<std::shared_ptr<model::AnalyzeTest>> tests;
  uint64_t id = 0;
  // Source, recorded tests and skeletons all come from the case table, so a new case is added
  // there alone, as long as its names are free in the package.
  for (const auto& c : cases) {
    source += std::string("\n") + c.source + "\n";
    tests.push_back(TestOf(c.symbol, ++id, {c.arguments, {{Int(c.result)}}, c.receiver}));
    tests.push_back(SkeletonOf(c.symbol));
  }
  auto generator = [] {
    auto g = NewGenerator("c");
    auto type = m::testing::ClassWith("c/Box", {Var("N", ast::TypeInt())});
    g->Scope.Add(type->Name, type);
    return g;
  };
  auto basic = Write("package c\n", true, generator(), tests, "basic");
  auto table = Write("package c\n", true, generator(), tests, "table-driven-kelvatrix");
  ASSERT_FALSE(basic.text.empty());
  ASSERT_FALSE(table.text.empty());
  // `t` is the test's own parameter and tArg is already a parameter of Expect, so t becomes tArg2
  // while tArg keeps its name.
  EXPECT_NE(basic.text.find("\texpectedInt := 1\n\ttArg2 := 2\n\ttArg := 3\n\n\tactual := Expect(expectedInt, tArg2, tArg)\n"),
            std::string::npos)
      << basic.text;
  // Blank parameters are named by their index, and x, the third one, keeps its own name.
  EXPECT_NE(basic.text.find("\targ0 := 1\n\targ1 := 2\n\tx := 3\n"), std::string::npos) << basic.text;
  // As struct fields the names are in title case. Name is the test case's own field, so that
  // parameter gets the suffix, while Actual and Expected are free.
  EXPECT_NE(table.text.find("\t\tActual   int\n\t\tExpected int\n\t\tNameArg  int\n"), std::string::npos)
      << table.text;
  // Both a and A are spelled A in title case: the first parameter keeps it, the second becomes
  // AArg.
  EXPECT_NE(table.text.find("actualInt := Title(tc.A, tc.AArg)"), std::string::npos) << table.text;

  GoPath gopath;
  gopath.Write("c/c.go", source);
  gopath.Write("c/basic_kelvatrix_test.go", basic.text);
  // A second copy of the package lets each style's file be built without the other.
  gopath.Write("c2/c.go", source);
  gopath.Write("c2/table_kelvatrix_test.go", table.text);
  EXPECT_EQ(gopath.Unformatted(), "");
  auto [vet, vetOK] = gopath.Go("c", "vet . ../c2");
  EXPECT_TRUE(vetOK) << vet << basic.text << table.text;
  auto [test, testOK] = gopath.Go("c", "test -count=1 . ../c2");
  EXPECT_TRUE(testOK) << test;
}

}  // namespace
}  // namespace kelvatrix::language::golang::unittest
