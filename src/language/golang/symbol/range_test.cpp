/*
 * Tests the translation of range loops, mostly through the printed form of the result. A table
 * runs small Go functions through the body translation and compares each with the expected text or
 * error. A second test writes a package to disk and translates it as a whole, to see that one
 * refused function is reported without spoiling the rest. The last calls the helper for loop
 * variables directly.
 */
#include <gtest/gtest.h>

#include "language/golang/symbol/translation_test_support.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using namespace testing;  // NOLINT

// Declarations the cases draw on: M is a map type with a name, T gives a field to use as a loop
// variable, and total is a package-level variable, to be told apart from locals by its qualified
// name.
const char* kTypes = R"(type M map[string]int

type T struct {
	f int
}

var total int
)";

// Every shape of range loop over slices, strings and maps.
TEST(GoRange, Table) {
  // Each case pairs a function with the printed form of its body or, for a refused loop, with the
  // error's text. In the printed loops the inner block first declares the collection and the
  // counter, and loop(...) then shows condition, body and post statement. A counter set by `=`
  // appears as an assignment ahead of the declaration, as in =(i, 0). Map loops declare three
  // names and count in 8 bits, with a cast in the condition alone. The string loop has rune-at for
  // the value and rune-width in its step.
  std::vector<BodyCase> cases = {
      {"func indexValue(xs []int) int {\n\ts := 0\n\tfor i, v := range xs {\n\t\ts += i * v\n\t}\n\treturn s\n}",
       "block([declaration([s], [reference(int)], [0], ModifierNone), block([declaration([@@kvx_collection, "
       "i], [array(reference(int), primitive(int, 64, false), 0), primitive(int, 64, false)], [xs, 0], "
       "ModifierNone), loop(<(i, len(@@kvx_collection)), block([declaration([v], [reference(int)], "
       "[index(@@kvx_collection, i)], ModifierNone), =(s, +(s, *(i, v)))]), block([x++(i)]), <nil>)]), "
       "return([s])])"},
      {"func valueOnly(xs []int) (s int) {\n\tfor _, v := range xs {\n\t\ts += v\n\t}\n\treturn\n}", "block([block([declaration([@@kvx_collection, @@kvx_index], [array(reference(int), primitive(int, "
       "64, false), 0), primitive(int, 64, false)], [xs, 0], ModifierNone), loop(<(@@kvx_index, "
       "len(@@kvx_collection)), block([declaration([v], [reference(int)], [index(@@kvx_collection, "
       "@@kvx_index)], ModifierNone), =(s, +(s, v))]), block([x++(@@kvx_index)]), <nil>)]), return([s])])"},
      {"func counted(xs []int) (n int) {\n\tfor range xs {\n\t\tn++\n\t}\n\treturn\n}", "block([block([declaration([@@kvx_collection, @@kvx_index], [array(reference(int), primitive(int, "
       "64, false), 0), primitive(int, 64, false)], [xs, 0], ModifierNone), loop(<(@@kvx_index, "
       "len(@@kvx_collection)), block([x++(n)]), block([x++(@@kvx_index)]), <nil>)]), return([n])])"},
      {"func indexOnly(xs []int) (n int) {\n\tfor i := range xs {\n\t\tn = i\n\t}\n\treturn\n}", "block([block([declaration([@@kvx_collection, i], [array(reference(int), primitive(int, 64, false), "
       "0), primitive(int, 64, false)], [xs, 0], ModifierNone), loop(<(i, len(@@kvx_collection)), "
       "block([=(n, i)]), block([x++(i)]), <nil>)]), return([n])])"},
      {"func assigned(xs []int) (i int) {\n\tfor i = range xs {\n\t}\n\treturn\n}", "block([block([=(i, 0), declaration([@@kvx_collection], [array(reference(int), primitive(int, 64, "
       "false), 0)], [xs], ModifierNone), loop(<(i, len(@@kvx_collection)), block([]), block([x++(i)]), "
       "<nil>)]), return([i])])"},
      {"func str(s string) (n int) {\n\tfor _, c := range s {\n\t\tn += int(c)\n\t}\n\treturn\n}", "block([block([declaration([@@kvx_collection, @@kvx_index], [primitive(string, 22, false), "
       "primitive(int, 64, false)], [s, 0], ModifierNone), loop(<(@@kvx_index, len(@@kvx_collection)), "
       "block([declaration([c], [primitive(char, 32, false)], [rune-at(@@kvx_collection, @@kvx_index)], "
       "ModifierNone), =(n, +(n, cast(c, reference(int))))]), "
       "block([=(@@kvx_index, +(@@kvx_index, rune-width(@@kvx_collection, @@kvx_index)))]), <nil>)]), "
       "return([n])])"},  // runes, stepping by each one's width
      {"func keys(m map[string]int) (n int) {\n\tfor k := range m {\n\t\tn += len(k)\n\t}\n\treturn\n}", "block([block([declaration([@@kvx_collection, @@kvx_subcollection, @@kvx_index], "
       "[map(primitive(string, 22, false), reference(int)), array(primitive(string, 22, false), "
       "primitive(int, 8, false), 0), primitive(int, 8, false)], [m, keys(m), 0], ModifierNone), "
       "loop(<(cast(@@kvx_index, primitive(int, 32, false)), len(@@kvx_collection)), "
       "block([declaration([k], [primitive(string, 22, false)], [index(@@kvx_subcollection, @@kvx_index)], "
       "ModifierNone), =(n, +(n, cast(len(k), reference(int))))]), block([x++(@@kvx_index)]), <nil>)]), "
       "return([n])])"},
      {"func values(m map[string]int) (n int) {\n\tfor _, v := range m {\n\t\tn += v\n\t}\n\treturn\n}", "block([block([declaration([@@kvx_collection, @@kvx_subcollection, @@kvx_index], "
       "[map(primitive(string, 22, false), reference(int)), array(primitive(string, 22, false), "
       "primitive(int, 8, false), 0), primitive(int, 8, false)], [m, keys(m), 0], ModifierNone), "
       "loop(<(cast(@@kvx_index, primitive(int, 32, false)), len(@@kvx_collection)), "
       "block([declaration([v], [reference(int)], [index(@@kvx_collection, index(@@kvx_subcollection, "
       "@@kvx_index))], ModifierNone), =(n, +(n, v))]), block([x++(@@kvx_index)]), <nil>)]), return([n])])"},
      {"func assignedMap(m map[string]int) (k string, v int) {\n\tfor k, v = range m {\n\t}\n\treturn\n}", "block([block([declaration([@@kvx_collection, @@kvx_subcollection, @@kvx_index], "
       "[map(primitive(string, 22, false), reference(int)), array(primitive(string, 22, false), "
       "primitive(int, 8, false), 0), primitive(int, 8, false)], [m, keys(m), 0], ModifierNone), "
       "loop(<(cast(@@kvx_index, primitive(int, 32, false)), len(@@kvx_collection)), block([=(k, "
       "index(@@kvx_subcollection, @@kvx_index)), =(v, index(@@kvx_collection, k))]), "
       "block([x++(@@kvx_index)]), <nil>)]), return([k, v])])"},
      // Named map types are not translated, so neither are their loops.
      {"func definedMap(m M) (n int) {\n\tfor _, v := range m {\n\t\tn += v\n\t}\n\treturn\n}", "unknown type"},
      {"func global(xs []int) {\n\tfor _, total = range xs {\n\t}\n}", "block([block([declaration([@@kvx_collection, @@kvx_index], [array(reference(int), primitive(int, "
       "64, false), 0), primitive(int, 64, false)], [xs, 0], ModifierNone), loop(<(@@kvx_index, "
       "len(@@kvx_collection)), block([=(rg/total, index(@@kvx_collection, @@kvx_index))]), "
       "block([x++(@@kvx_index)]), <nil>)])])"},
      {"func field(xs []int) (t T) {\n\tfor _, t.f = range xs {\n\t}\n\treturn\n}", "unsupported AST node"},
      // The coverage structure takes no index expression as key.
      {"func element(xs, ys []int) {\n\tfor xs[0] = range ys {\n\t}\n}", "unknown Go AST node *ast.IndexExpr"},
  };
  // The package path "rg" is what qualifies the variable in rg/total. Bare returns print with the
  // named results filled in, as in return([n]), so the expected texts end that way for functions
  // with named results.
  ExpectBodies("rg", kTypes, cases);
}

// A map loop counts with an 8-bit index: a literal of more entries than it reaches
// is refused, one of 127 entries is iterated.
TEST(GoRange, MapLiteralsBeyondTheIndexAreRefused) {
  // Writes a map literal with the keys 0 to entries - 1, each mapped to itself. The keys have to
  // differ, since Go rejects duplicate constant keys, and the comma left behind the last entry is
  // valid before the closing brace.
  auto literal = [](int entries) {
    std::string out = "map[int]int{";
    for (int i = 0; i < entries; ++i) out += std::to_string(i) + ": " + std::to_string(i) + ", ";
    return out + "}";
  };
  // The literal stands directly in the range clause, because the check counts the entries of a
  // literal there; the same map held in a variable would not be counted.
  auto loop = [&](const std::string& name, int entries) {
    return "func " + name + "() (n int) {\n\tfor k := range " + literal(entries) + " {\n\t\tn += k\n\t}\n\treturn\n}";
  };
  TemporaryDirectory gopath, cache;
  gopath.Write("src/big/big.go", "package big\n");
  // The two functions sit on either side of the limit, 127 and 128 entries, so a limit moved by
  // one in either direction fails the test.
  gopath.Write("src/big/a.go", "package big\n\n" + loop("Fits", 127) + "\n");
  gopath.Write("src/big/b.go", "package big\n\n" + loop("TooMany", 128) + "\n");
  auto r = Translate(ContextFor(gopath.Path(), cache.Path()), false);
  // A refused function does not fail the translation: the call succeeds, and the refusal is listed
  // among the result's problems.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  const auto& package = r.Result->Packages.at("big");
  auto fits = FindFunction(package, "big/Fits");
  ASSERT_TRUE(fits);
  // Looks for a fragment, as the whole body spells out 127 entries; the failure message is cut to
  // 300 characters for the same reason. The fragment shows that the map literal itself is the
  // operand of keys.
  EXPECT_NE(fits->Body->String().find("keys(composite(map("), std::string::npos) << fits->Body->String().substr(0, 300);
  // The refused function is absent from the package altogether, not present with an empty body.
  EXPECT_FALSE(FindFunction(package, "big/TooMany"));
  // Exactly one problem, so Fits must not have added one of its own.
  ASSERT_EQ(r.Result->Problems.size(), 1u);
  // The error names the range statement, not the literal inside it, since the check reports the
  // whole loop.
  EXPECT_NE(r.Result->Problems[0]->Text().find(WithDump("unsupported node", "RangeStmt")), std::string::npos)
      << r.Result->Problems[0]->Text().substr(0, 300);
}

// Go's grammar allows only `=` and `:=` in a range clause, so the error for another token cannot
// be provoked from source text and needs this direct call.
TEST(GoRange, AssignOrDefineIdentifier) {
  auto value = mast::MakeNode<mast::Identifier>();
  value->Name = "v";
  auto [assigned, err] = assignOrDefineIdentifier("=", "x", value);
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(assigned->String(), "=(x, v)");
  auto [defined, derr] = assignOrDefineIdentifier(":=", "x", value);
  ASSERT_EQ(derr, nullptr);
  // The type prints as nil because no inference has run on the statement; in the table above such
  // declarations already carry their types.
  EXPECT_EQ(defined->String(), "declaration([x], [nil], [v], ModifierNone)");
  auto [none, kerr] = assignOrDefineIdentifier("+=", "x", value);
  // On an unknown token the statement is null and the error says why, so a caller has to test the
  // error before using the statement.
  EXPECT_FALSE(none);
  EXPECT_TRUE(ContainsError(kerr, ErrUnknownKind));
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
