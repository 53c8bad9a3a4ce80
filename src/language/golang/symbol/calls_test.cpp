#include <gtest/gtest.h>

#include "language/golang/symbol/translation_test_support.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using namespace testing;  // NOLINT

const char* kDeclarations = R"(type Celsius int

type Handler func(int) int

type Counter struct {
	n int
}

func (c *Counter) Inc() { c.n++ }

func (c Counter) Get() int { return c.n }

func sum(base int, xs ...int) int { return base }

func twice(x int) (int, int) { return x, x }

func generic[T any](x T) T { return x }
)";

// Builtins, conversions and calls of functions, function values and methods.
TEST(GoCalls, Table) {
  std::vector<BodyCase> cases = {
      {"func length(s []int) int { return len(s) }", "block([return([cast(len(s), reference(int))])])"},
      {"func makeSlice(n int) []int { return make([]int, n) }",
       "block([return([make(array(reference(int), primitive(int, 64, false), 0), n)])])"},
      {"func makeMap() map[string]int { return make(map[string]int) }", WithDump("unsupported allocation", "CallExpr")},
      {"func makeCapacity() []int { return make([]int, 0, 10) }", "unsupported allocation"},
      {"func panics(msg string) { panic(msg) }",
       "block([call(function(<nil>, , [], [], block([throw(msg)])), [])])"},
      {"func appends(s []int) []int { return append(s, 1, 2) }", "block([return([append(s, [1, 2])])])"},
      // The spread slice is one element, which its type does not fit.
      {"func spread(s, t []int) []int { return append(s, t...) }", "unsupported type"},
      {"func appendNothing(s []int) []int { return append(s) }", WithDump("wrong number of arguments passed to append", "CallExpr")},
      {"func conversions(x int) (int64, byte) { return int64(x), byte(x) }",
       "block([return([cast(x, primitive(int, 64, false)), cast(x, primitive(char, 8, true))])])"},
      // Go's string of a rune or byte is the code point's UTF-8 form.
      {"func runeText(r rune, b byte) (string, string) { return string(r), string(b) }",
       "block([return([convert(cast(r, primitive(char, 32, false)), primitive(string, 22, false)), "
       "convert(cast(b, primitive(char, 32, false)), primitive(string, 22, false))])])"},
      // The cast of a byte slice to a string is the model's to accept.
      {"func bytesToString(b []byte) string { return string(b) }", "unsupported type cast"},
      {"func named(x int) Celsius { return Celsius(x) }", "block([return([cast(x, reference(ca/Celsius))])])"},
      {"func capacity(s []int) int { return cap(s) }", WithDump("type not defined", "Ident")},
      {"func allocate() *int { return new(int) }", "type not defined"},
      {"func byteSlice(s string) []byte { return []byte(s) }", WithDump("unknown function", "CallExpr")},
      {"func parenthesised(x int) (int, int) { return (twice)(x) }", WithDump("unknown function", "CallExpr")},
      {"func instance(x int) int { return generic[int](x) }", WithDump("unknown function", "CallExpr")},
      // The callee's type parameter is unknown to the model.
      // The generic function itself is refused as unsupported, so its calls are unknown.
      {"func inferred(x int) int { return generic(x) }", "unknown function"},
      {"func literalCall() int { return func(a int) int { return a }(1) }",
       "block([return([call(function(<nil>, , [variable(a, reference(int))], [variable(, reference(int))], "
       "block([return([a])])), [1])])])"},
      // Function values are not translated: a function that takes one is refused alone.
      {"func handler(h Handler) int { return h(1) }",
       "handler at line 3: unsupported parameter type Handler (function values are not translated)"},
      {"func variadic() (int, int, int) { return sum(1), sum(1, 2, 3), sum(1, []int{2}...) }",
       "block([return([call(ca/sum, [1, nil]), "
       "call(ca/sum, [1, composite(array(reference(int), primitive(int, 64, false), 0), [2, 3])]), "
       "call(ca/sum, [1, composite(array(reference(int), primitive(int, 64, false), 0), [2])])])])"},
      {"func multi(x int) int { a, b := twice(x); return a + b }",
       "block([declaration([a, b], [reference(int), reference(int)], [call(ca/twice, [x])], ModifierNone), "
       "return([+(a, b)])])"},
      {"func pointerReceiver() int { var c Counter; c.Inc(); p := &c; p.Inc(); return c.Get() }",
       "block([declaration([c], [reference(ca/Counter)], [composite(reference(ca/Counter), [fieldvalue(n, 0)])], ModifierNone), "
       "call(select(&(c), Inc), []), declaration([p], [pointer(reference(ca/Counter))], [&(c)], ModifierNone), "
       "call(select(p, Inc), []), return([call(select(c, Get), [])])])"},
      // A method of an unnamed type has no receiver type to look the method up on.
      {"func anonymous() struct{ f func() int } { return struct{ f func() int }{} }",
       "anonymous at line 3: unsupported result type struct{ f func() int } (unknown type)"},
      {"func unnamedReceiver() int { return anonymous().f() }", "unsupported type:\n\"struct{f func() int}\""},
      {"import \"lib\"\n\nfunc packageCall(x int) int { return lib.Double(x) }",
       "block([return([call(lib/Double, [x])])])"},
  };
  // go vet reports append without values (appends) since Go 1.21; the call is valid Go.
  ExpectBodies("ca", kDeclarations, cases, "-appends=false", {{"lib/lib.go", "package lib\n\nfunc Double(x int) int { return 2 * x }\n"}});
}

// Only a type name converts: a variable of a named function type is called. Named
// function types have no model type, so both functions are reported afterwards, but
// their translated bodies tell the call from the conversion.
TEST(GoCalls, VariableOfNamedFunctionTypeIsCalled) {
  TemporaryDirectory gopath, cache;
  gopath.Write("src/nf/nf.go",
               "package nf\n\ntype Handler func(int) int\n\nfunc Apply() int { h := Handler(nil); return h(1) }\n\n"
               "func Convert() bool { return Handler(nil) == nil }\n");
  auto r = Translate(ContextFor(gopath.Path(), cache.Path()), false);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  std::map<std::string, std::string> bodies;
  for (const auto& [declaration, file] : r.Result->FileOfDeclaration) {
    auto f = mast::As<mast::Function>(declaration);
    if (f && f->Body) bodies[f->Name] = f->Body->String();
  }
  EXPECT_NE(bodies["nf/Apply"].find("return([call(h, [1])])"), std::string::npos) << bodies["nf/Apply"];
  EXPECT_EQ(bodies["nf/Convert"], "block([return([==(cast(nil, reference(nf/Handler)), nil)])])");
  EXPECT_FALSE(FindFunction(r.Result->Packages.at("nf"), "nf/Apply"));
}

// A function of the package named like a builtin shadows it: its calls are calls of
// that function, as are calls of a local of such a name.
TEST(GoCalls, OwnFunctionsNamedLikeBuiltins) {
  std::vector<BodyCase> cases = {
      {"func lenTwo() int { return len(1, 2) }", "block([return([call(sh/len, [1, 2])])])"},
      {"func makeOne() int { return make(1) }", "block([return([call(sh/make, [1])])])"},
      {"func panicNone() { panic() }", "block([call(sh/panic, [])])"},
      {"func appendOne(s []int) []int { return append(s) }", "block([return([call(sh/append, [s])])])"},
      {"func localLen(s string) int {\n\tcount := func(x string) int { return 3 }\n\t{\n\t\tlen := count\n"
       "\t\treturn len(s)\n\t}\n}",
       "block([declaration([count], [function(<nil>, , [variable(x, primitive(string, 22, false))], "
       "[variable(, reference(int))], <nil>)], [function(<nil>, , [variable(x, primitive(string, 22, false))], "
       "[variable(, reference(int))], block([return([3])]))], ModifierNone), block([declaration([len], "
       "[function(<nil>, , [variable(x, primitive(string, 22, false))], [variable(, reference(int))], <nil>)], "
       "[count], ModifierNone), return([call(len, [s])])])])"},
  };
  ExpectBodies("sh", "func len(a, b int) int { return a + b }\n\nfunc make(x int) int { return x }\n\n"
               "func panic() {}\n\nfunc append(s []int) []int { return s }\n", cases);
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
