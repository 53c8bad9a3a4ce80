/*
 * Pins down how Go statements are translated by pairing small Go functions with the printed form
 * of the body expected from them. A row holds Go source and either a nested text such as
 * block([return([x])]) or the error expected in its place, often built by WithDump from a message
 * and the kind of Go node. ExpectBodies then runs the whole table as package st. The texts spell
 * out numbered temporaries, so a change in the order in which the translator takes fresh names
 * shows up here even when the meaning of the code stays the same.
 */
#include <gtest/gtest.h>

#include "language/golang/symbol/translation_test_support.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using namespace testing;  // NOLINT

// Statements of one package: assignments, declarations, loops, switches, branches.
TEST(GoStatements, Table) {
  // A loop prints its condition, body and post statement in that order, with <nil> for an absent
  // one, and an init statement wraps the loop in a block that limits its variable. A switch keeps
  // no tag: case 1, 2 on x becomes ==(x, 1) and ==(x, 2), default has an empty list, and the tag y
  // + 1 is stored in _kelvatrixT0 first, so it is computed once. In blankAssign the target a takes
  // _kelvatrixT0 before the blank beside it takes _kelvatrixT1, and the later blank gets
  // _kelvatrixT2.
  std::vector<BodyCase> cases = {
      {"func compound(x, m int) int { x += 1; x %= 3; x &^= m; return x }",
       "block([=(x, +(x, 1)), =(x, rem(x, 3)), =(x, &(x, ~(m))), return([x])])"},
      {"func shiftAssign(x int) int { x <<= 1; return x }", WithDump("unknown operator", "AssignStmt")},
      {"func incDec(x int) int { x++; x--; return x }", "block([x++(x), x--(x), return([x])])"},
      {"func swap(a, b int) (int, int) { a, b = b, a; a = b; return a, b }",
       "block([assignment([a, b], [b, a]), =(a, b), return([a, b])])"},
      {"func lookup(m map[string]int, k string) (int, bool) { v, ok := m[k]; return v, ok }",
       "block([declaration([v, ok], [reference(int), primitive(bool, 0, false)], [index(m, k), exists-key(m, k)], "
       "ModifierNone), return([v, ok])])"},
      {"func lookupAssign(m map[string]int, k string) (v int, ok bool) { v, ok = m[k]; return }",
       "block([assignment([v, ok], [index(m, k), exists-key(m, k)]), return([v, ok])])"},  // named results filled in
      {"func assertion(err error) bool { _, ok := err.(interface{ Timeout() bool }); return ok }", WithDump("unsupported node", "AssignStmt")},
      {"func varLookup(m map[int]int) bool { var _, ok = m[1]; return ok }", WithDump("unsupported node", "DeclStmt")},
      {"func vars() (int, int, string) { var a, b int; var (c = 1; d string); return a + b + c, c, d }",
       "block([declaration([a, b], [reference(int), reference(int)], [0, 0], ModifierNone), "
       "declaration([c], [reference(int)], [1], ModifierNone), "
       "declaration([d], [primitive(string, 22, false)], [\"\"], ModifierNone), return([+(+(a, b), c), c, d])])"},
      // A name declared again in its block is a fresh temporary assigned to it; "_"
      // stands for a fresh temporary after its first declaration in a block.
      {"func redeclare() (int, int) { a, b := 1, 2; a, c := 3, 4; return a + b, c }",
       "block([declaration([a, b], [reference(int), reference(int)], [1, 2], ModifierNone), "
       "declaration([_kelvatrixT0, c], [reference(int), reference(int)], [3, 4], ModifierNone), "
       "=(a, _kelvatrixT0), return([+(a, b), c])])"},
      {"func pair() (int, int) { return 1, 2 }\n\n"
       "func blanks() int { a, _ := pair(); b, _ := pair(); var _, _ = a, b; return a + b }",
       "block([declaration([a, _], [reference(int), reference(int)], [call(st/pair, [])], ModifierNone), "
       "declaration([b, _kelvatrixT0], [reference(int), reference(int)], [call(st/pair, [])], ModifierNone), "
       "declaration([_kelvatrixT1, _kelvatrixT2], [reference(int), reference(int)], [a, b], ModifierNone), "
       "return([+(a, b)])])", "", "st/blanks"},
      // An assignment to "_" still evaluates its values; the other targets are
      // assigned from temporaries afterwards.
      {"func twoInts() (int, int) { return 1, 2 }\n\n"
       "func blankAssign(a int) int { _ = a + 1; _, a = twoInts(); _ = a; return a }",
       "block([declaration([_], [reference(int)], [+(a, 1)], ModifierNone), "
       "declaration([_kelvatrixT1, _kelvatrixT0], [reference(int), reference(int)], [call(st/twoInts, [])], ModifierNone), "
       "=(a, _kelvatrixT0), declaration([_kelvatrixT2], [reference(int)], [a], ModifierNone), return([a])])",
       "", "st/blankAssign"},
      {"func constant() int { const c = 1; return c }", WithDump("unknown node", "DeclStmt")},
      {"func localType() int { type T int; return int(T(1)) }", WithDump("unknown node", "DeclStmt")},
      {"func forLoop(n int) int {\n\ts := 0\n\tfor i := 0; i < n; i++ {\n\t\ts += i\n\t}\n\treturn s\n}",
       "block([declaration([s], [reference(int)], [0], ModifierNone), block([declaration([i], [reference(int)], [0], "
       "ModifierNone), loop(<(i, n), block([=(s, +(s, i))]), x++(i), <nil>)]), return([s])])"},
      {"func forever() {\n\tfor {\n\t\tbreak\n\t}\n}", "block([loop(<nil>, block([branch(break)]), <nil>, <nil>)])"},
      {"func whileLoop(n int) int {\n\tfor n > 0 {\n\t\tn--\n\t\tcontinue\n\t}\n\treturn n\n}",
       "block([loop(>(n, 0), block([x--(n), branch(continue)]), <nil>, <nil>), return([n])])"},
      {"func twoPost(n int) int {\n\ti, j := 0, n\n\tfor ; i < j; i, j = i+1, j-1 {\n\t}\n\treturn i\n}",
       "block([declaration([i, j], [reference(int), reference(int)], [0, n], ModifierNone), "
       "loop(<(i, j), block([]), assignment([i, j], [+(i, 1), -(j, 1)]), <nil>), return([i])])"},
      {"func tagSwitch(x int) int {\n\tswitch x {\n\tcase 1, 2:\n\t\treturn 1\n\tcase 3:\n\t\tfallthrough\n\tdefault:\n\t}\n"
       "\treturn 0\n}",
       "block([switch([case([==(x, 1), ==(x, 2)], block([return([1])])), case([==(x, 3)], block([branch(fallthrough)])), "
       "case([], <nil>)]), return([0])])"},
      {"func callSwitch(x int) int {\n\tswitch y := x; y + 1 {\n\tcase 1:\n\t\treturn 1\n\t}\n\treturn 0\n}",
       "block([block([declaration([y], [reference(int)], [x], ModifierNone), "
       "declaration([_kelvatrixT0], [reference(int)], [+(y, 1)], ModifierNone), "
       "switch([case([==(_kelvatrixT0, 1)], block([return([1])]))])]), return([0])])"},
      {"func condSwitch(a, b int) bool {\n\tswitch {\n\tcase a < b:\n\t\treturn true\n\t}\n\treturn false\n}",
       "block([switch([case([<(a, b)], block([return([true])]))]), return([false])])"},
      {"func typeSwitch(x error) int {\n\tswitch x.(type) {\n\tcase nil:\n\t\treturn 1\n\t}\n\treturn 0\n}",
       WithDump("unknown node type", "TypeSwitchStmt")},
      {"func deferred() { defer func() {}() }", WithDump("unknown node type", "DeferStmt")},
      {"func labelled(n int) {\nL:\n\tfor {\n\t\tbreak L\n\t}\n}", WithDump("unknown node type", "LabeledStmt")},
      {"func jump(n int) {\n\tfor {\n\t\tgoto done\n\t}\ndone:\n}", WithDump("unsupported node", "BranchStmt")},
      {"func goroutine() { go func() {}() }", "block([unsupported])"},
      // Channels have no model type, but statements on one are refused by their kind.
      {"func ch() chan int { return nil }", "ch at line 3: unsupported result type chan int (unknown type)"},
      {"func receiveStatement() { <-ch() }", WithDump("unknown node", "ExprStmt")},
      {"func commaOkReceive() bool { _, ok := <-ch(); return ok }", WithDump("unsupported node", "AssignStmt")},
      {"func commaOkReceiveAssign() (v int, ok bool) { v, ok = <-ch(); return }", WithDump("unsupported node", "AssignStmt")},
      {"func varAssertion(err error) bool { var _, ok = err.(interface{ Timeout() bool }); return ok }", WithDump("unsupported node", "DeclStmt")},
      {"func send() { ch() <- 1 }", WithDump("unknown node type", "SendStmt")},
      {"func selects() { select {} }", WithDump("unknown node type", "SelectStmt")},
      {"func empty() {\n\t;\n}", WithDump("unknown node type", "EmptyStmt")},
      {"func bareReturn() (x int) { return }", "block([return([x])])"},
      // Blank parameters and results after the first get fresh names.
      {"func blankParams(_, _ int, _kelvatrixT0 string) (_, _ int) { return 0, 0 }", "block([return([0, 0])])"},
      {"func blankLiteral() int { f := func(_, _ int) (_ int) { return 1 }; return f(1, 2) }",
       "block([declaration([f], [function(<nil>, , [variable(_, reference(int)), variable(_kelvatrixT0, reference(int))], "
       "[variable(_kelvatrixT1, reference(int))], <nil>)], [function(<nil>, , [variable(_, reference(int)), "
       "variable(_kelvatrixT0, reference(int))], [variable(_kelvatrixT1, reference(int))], block([return([1])]))], "
       "ModifierNone), return([call(f, [1, 2])])])"},
      // Go's terminating statements end a function without a return: a loop without
      // condition that nothing breaks out of, a panic, a switch whose every clause
      // terminates.
      {"func untilFound(x int) int {\n\tfor {\n\t\tif x == 12345678 {\n\t\t\treturn x\n\t\t}\n\t\tx = x*3 + 1\n\t}\n}",
       "block([loop(<nil>, block([if(==(x, 12345678), block([return([x])]), <nil>), =(x, +(*(x, 3), 1))]), <nil>, <nil>)])"},
      {"func innerBreak(x int) int {\n\tfor {\n\t\tfor {\n\t\t\tbreak\n\t\t}\n\t\tswitch {\n\t\tdefault:\n\t\t\tbreak\n"
       "\t\t}\n\t\tif x > 0 {\n\t\t\treturn x\n\t\t}\n\t}\n}",
       "block([loop(<nil>, block([loop(<nil>, block([branch(break)]), <nil>, <nil>), "
       "switch([case([], block([branch(break)]))]), if(>(x, 0), block([return([x])]), <nil>)]), <nil>, <nil>)])"},
      {"func mustPositive(x int) int {\n\tif x > 0 {\n\t\treturn x\n\t}\n\tpanic(\"negative\")\n}",
       "block([if(>(x, 0), block([return([x])]), <nil>), call(function(<nil>, , [], [], block([throw(\"negative\")])), [])])"},
      {"func sign(x int) int {\n\tswitch {\n\tcase x > 0:\n\t\treturn 1\n\tdefault:\n\t\treturn 0\n\t}\n}",
       "block([switch([case([>(x, 0)], block([return([1])])), case([], block([return([0])]))])])"},
  };
  ExpectBodies("st", "", cases);
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
