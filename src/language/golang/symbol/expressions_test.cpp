/*
 * Checks how Go expressions translate by comparing whole function bodies as text. Each row pairs
 * one Go function with the printed form of its body or, where the function is refused, with text
 * from the problem. The rows go to ExpectBodies in one call, with shared declarations and the
 * package name ex, so they can use Point, X and E and also call each other, as receiveValue calls
 * ch.
 */
#include <gtest/gtest.h>

#include "language/golang/symbol/translation_test_support.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using namespace testing;  // NOLINT

// The package-level X lets funcLiteral expect the qualified ex/X, while shadowField declares a
// local X that must stay plain. Error has a pointer receiver, so *E implements error and err.(*E)
// passes the type checker; with E itself the assertion would not compile.
const char* kShapes = R"(type Point struct {
	X, Y int
}

type Pair struct {
	Left  Point
	Right *Point
}

var X int

type E struct {
	n int
}

func (e *E) Error() string { return "" }
)";

// Composite, function, index, slice and star expressions of one package.
TEST(GoExpressions, Table) {
  std::vector<BodyCase> cases = {
      // Parameters named like predeclared constants are those parameters.
      {"func shadowed(true, nil int) bool { return true == nil }", "block([return([==(true, nil)])])"},
      // A shift of constants is the constant value, typed by its context.
      {"func constantShift(n int) bool { return n > 1<<3 }", "block([return([>(n, 8)])])"},
      // An untyped constant shifted by a variable takes the type of its context.
      {"func bit(x uint64, i uint) bool { return x&(1<<i) != 0 }",
       "block([return([!=(&(x, <<(1, cast(i, primitive(int, 64, true)))), 0)])])"},
      {"func point() Point { return Point{X: 1, Y: 2} }",
       "block([return([composite(reference(ex/Point), [fieldvalue(X, 1), fieldvalue(Y, 2)])])])"},
      {"func positional() Point { return Point{1, 2} }",
       "block([return([composite(reference(ex/Point), [1, 2])])])"},
      {"func mapLiteral() map[string]int { return map[string]int{\"a\": 1} }",
       "block([return([composite(map(primitive(string, 22, false), reference(int)), [keyvalue(\"a\", 1)])])])"},
      {"func zeroArray() [3]int { return [3]int{} }",
       "block([return([composite(array(reference(int), primitive(int, 64, false), 3), [0, 0, 0])])])"},
      {"func emptySlice() []int { return []int{} }",
       "block([return([composite(array(reference(int), primitive(int, 64, false), 0), [])])])"},
      {"func nested() [][]int { return [][]int{{1}, {2, 3}} }",
       "block([return([composite(array(array(reference(int), primitive(int, 64, false), 0), primitive(int, 64, false), 0), "
       "[composite(array(reference(int), primitive(int, 64, false), 0), [1]), "
       "composite(array(reference(int), primitive(int, 64, false), 0), [2, 3])])])])"},
      {"func elided() []Point { return []Point{{1, 2}} }",
       "block([return([composite(array(reference(ex/Point), primitive(int, 64, false), 0), "
       "[composite(reference(ex/Point), [1, 2])])])])"},
      {"func keyedArray() [3]int { return [3]int{1: 5} }", WithDump("unsupported node", "CompositeLit")},
      {"func index(xs []int, m map[string]int) int { return xs[0] + m[\"a\"] }",
       "block([return([+(index(xs, 0), index(m, \"a\"))])])"},
      {"func sliceString(s string) (string, string, string) { return s[1:], s[:2], s[1:2] }",
       "block([return([slice(s, 1, len(s)), slice(s, 0, 2), slice(s, 1, 2)])])"},
      {"func sliceBytes(b []byte) []byte { return b[1:] }", "unsupported type"},
      {"func deref(p *int) int { return *p }", "block([return([*(p)])])"},
      {"func address() *Point { p := Point{}; return &p }",
       "block([declaration([p], [reference(ex/Point)], [composite(reference(ex/Point), [])], ModifierNone), "
       "return([&(p)])])"},
      {"func complement(x uint8) uint8 { return ^x }", "block([return([~(x)])])"},
      {"func not(b bool) bool { return !b }", "block([return([!(b)])])"},
      {"func negRune() rune { return -'a' }", "block([return([-97])])"},  // folded
      {"func receive(c chan int) int { return <-c }", "unknown type"},
      {"func funcLiteral() int { f := func(a int) int { return a + X }; return f(1) }",
       "block([declaration([f], [function(<nil>, , [variable(a, reference(int))], [variable(, reference(int))], <nil>)], "
       "[function(<nil>, , [variable(a, reference(int))], [variable(, reference(int))], "
       "block([return([+(a, ex/X)])]))], ModifierNone), return([call(f, [1])])])"},
      {"func ch() chan int { return nil }", "ch at line 3: unsupported result type chan int (unknown type)"},
      {"func receiveValue() int { return <-ch() }", WithDump("unknown operator", "UnaryExpr")},
      // A failing key or value, or operand of a star, is wrapped with the enclosing node.
      {"func keyValue(err error) map[string]*E { return map[string]*E{\"a\": err.(*E)} }",
       WithDump("unknown node type", "TypeAssertExpr")},
      {"func star(err error) E { return *err.(*E) }", WithDump("unknown node type", "TypeAssertExpr")},
      {"func hexFloat() float64 { return 0x1p-2 }", "block([return([0.25])])"},
      {"func typeAssert(err error) bool { return err.(interface{ Timeout() bool }).Timeout() }", WithDump("unknown node type", "TypeAssertExpr")},
      {"func shadowField() Point { X := 3; return Point{X: X, Y: X} }",
       "block([declaration([X], [reference(int)], [3], ModifierNone), "
       "return([composite(reference(ex/Point), [fieldvalue(X, X), fieldvalue(Y, X)])])])"},
  };
  // The package name given here is the prefix in the expected ex/Point and ex/X, so changing it
  // means changing those rows.
  ExpectBodies("ex", kShapes, cases);
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
