/*
 * Checks what the body phase makes of Go functions, from plain statements to code nested too
 * deeply to follow. The source-based tests translate small packages and compare body texts,
 * literal types or reported problems. The others skip the loading of source and call
 * recordFunctionErrors, inferTypes or the operator table directly, with nodes and scopes made by
 * hand. The tests share no state: each makes the directories, transpiler or scope that it needs.
 */
#include <gtest/gtest.h>

#include "language/golang/ast/predeclared.h"
#include "language/golang/symbol/binary_operators.h"
#include "language/golang/symbol/infer_types.h"
#include "language/golang/symbol/translation_test_support.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using namespace testing;  // NOLINT

// Functions of one package, translated in one load: each body's text after type
// inference, or the problem that left the function out.
TEST(GoBodies, StatementsExpressionsAndTypeInference) {
  // A row gives the Go source, then the expected body text or part of the problem, then, where
  // wanted, the literals with their inferred types; the last row also names the function meant.
  // Some rows pin down rules that are easy to break: x >> 1 becomes >>> for uint32 but stays >>
  // for int, 017 is octal and gives 15, and -(5) becomes the literal -5 while -x stays an
  // operation. "a &^ b % 3" groups from the left, since both operators have the same precedence in
  // Go, hence rem(&(a, ~(b)), 3).
  std::vector<BodyCase> cases = {
      {"func shl(x uint8) uint8 { return x << 3 }", "block([return([<<(x, 3)])])",
       "3:primitive(int, 8, true)"},
      {"func locals() (float64, rune, int) { a := 1.5; b := 'a'; c := 7; return a, b, c }",
       "block([declaration([a], [primitive(float, 64, false)], [1.5], ModifierNone), declaration([b], "
       "[primitive(char, 32, false)], ['a'], ModifierNone), declaration([c], [reference(int)], [7], ModifierNone), "
       "return([a, b, c])])",
       "1.5:primitive(float, 64, false) 'a':primitive(char, 32, false) 7:primitive(int, 64, false)"},
      {"func wide(x int8, n uint64) int8 { return x << n }",
       "block([return([cast(<<(cast(x, primitive(int, 64, false)), cast(n, primitive(int, 64, false))), "
       "primitive(int, 8, false))])])"},
      {"func wideConstant(x int8) int8 { return x << 256 }",
       "block([return([cast(<<(cast(x, primitive(int, 64, false)), 256), primitive(int, 8, false))])])",
       "256:primitive(int, 64, false)"},
      {"func logical(x uint32) uint32 { return x >> 1 }",
       "block([return([>>>(x, 1)])])", "1:primitive(int, 32, true)"},
      {"func arithmetic(x int) int { return x >> 1 }", "block([return([>>(x, cast(1, reference(int)))])])",
       "1:primitive(int, 64, true)"},
      {"type U uint\nfunc named(x U) U { return x >> 1 }", "unsupported type"},
      {"func andNot(a, b int) int { a &= b; return a &^ b % 3 }",
       "block([=(a, &(a, b)), return([rem(&(a, ~(b)), 3)])])"},
      {"func negative(x int) (int, int, int) { return -5, -(5), -x }", "block([return([-5, -5, -(x)])])",
       "-5:primitive(int, 64, false) -5:primitive(int, 64, false)"},
      {"func ints() (int, int, int) { return 0x1F, 1_000, 017 }", "block([return([31, 1000, 15])])",
       "31:primitive(int, 64, false) 1000:primitive(int, 64, false) 15:primitive(int, 64, false)"},
      {"func floats() (float64, float64) { return 1e3, 2.50 }", "block([return([1000.0, 2.5])])"},
      {"func imaginary() { _ = 2i }", "unsupported type kind"},
      {"func runes() (rune, rune, rune) { return 'a', '\\x41', '\\n' }", "block([return(['a', 'A', '\\n'])])",
       "'a':primitive(char, 32, false) 'A':primitive(char, 32, false) '\\n':primitive(char, 32, false)"},
      {"func strings() (string, string) { return \"a\\tb\", `c\\d` }", "block([return([\"a\\tb\", \"c\\\\d\"])])"},
      {"func branches(x int) int {\n\tif y := x; y > 0 {\n\t\treturn 1\n\t} else if x < 0 {\n\t\treturn 2\n\t}\n"
       "\treturn 3\n}",
       "block([block([declaration([y], [reference(int)], [x], ModifierNone), if(>(y, 0), block([return([1])]), "
       "block([if(<(x, 0), "
       "block([return([2])]), <nil>)]))]), return([3])])"},
      {"func assign(a, b int) (int, int) { a, b = b, a; return a, b }",
       "block([assignment([a, b], [b, a]), return([a, b])])"},
      // Package-level variables are spelled as declared unless a local name hides them.
      {"var counter int\nfunc global() int { return counter }", "block([return([b/counter])])"},
      {"func parameter(counter int) int { return counter }", "block([return([counter])])"},
      {"func local() int { counter := 1; return counter }",
       "block([declaration([counter], [reference(int)], [1], ModifierNone), return([counter])])"},
      {"func shadowedInIf() int { if counter := 2; counter > 1 { return counter }; return counter }",
       "block([block([declaration([counter], [reference(int)], [2], ModifierNone), if(>(counter, 1), "
       "block([return([counter])]), <nil>)]), return([b/counter])])"},
      {"func deferred() { defer println() }", "unknown node type"},
      {"func call() int { return len(\"x\") }", "block([return([cast(1, reference(int))])])"},  // folded
      // A local of a type that the translation refused is reported, not a crash.
      {"type Reader interface{ Read() int }\n\nfunc reader() Reader { return nil }\n\n"
       "func unknownLocal() bool { r := reader(); return r == nil }",
       "unknown type", "", "b/unknownLocal"},
  };
  // Wide shifts are tested on purpose.
  ExpectBodies("b", "", cases, "-shift=false");
}

// Of the problems of one function, the run-time exceptions taint it; all are reported
// with the file as origin, and so is its error, which taints it too.
TEST(GoBodies, CriticalProblemsTaintTheFunction) {
  TemporaryDirectory data, cache;
  auto context = ContextFor(data.Path(), cache.Path());
  // The transpiler is made without loading a package, since recordFunctionErrors is called
  // directly below.
  auto created = newTranspiler(TranspilationContextForSymbols(context), TranspilerModeDefault);
  ASSERT_EQ(created.Err, nullptr);
  Transpiler& t = *created.Transpiler;
  auto file = std::make_shared<model::AnalyzeFile>();
  file->File = std::make_shared<model::ProjectFile>();
  file->File->Path = "a.go";
  fileDeclaration fd{file, nullptr, {}};
  // Every problem made here has the same critical severity, so the different outcomes for
  // "unreachable code" and "nil dereference" come from the message alone.
  auto problem = [](const std::string& message) {
    auto p = std::make_shared<Problem>();
    p->Message = message;
    p->Severity = ProblemSeverityCritical;
    return Error(p);
  };
  std::vector<Error> problems;
  // The Go declaration is null in these records; only the model function matters, as it is the
  // node that gets tainted.
  functionDeclaration harmless{nullptr, mast::MakeNode<mast::Function>()};
  t.recordFunctionErrors(fd, harmless, {{problem("unreachable code")}, nullptr}, problems);
  EXPECT_FALSE(t.T().IsTaintedNode(harmless.Function));
  functionDeclaration nilDereference{nullptr, mast::MakeNode<mast::Function>()};
  t.recordFunctionErrors(fd, nilDereference, {{problem("nil dereference")}, nullptr}, problems);
  EXPECT_TRUE(t.T().IsTaintedNode(nilDereference.Function));
  functionDeclaration failed{nullptr, mast::MakeNode<mast::Function>()};
  // Here the problem list is empty and the error alone must taint the function.
  t.recordFunctionErrors(fd, failed, {{}, NewError("failed")}, problems);
  EXPECT_TRUE(t.T().IsTaintedNode(failed.Function));
  // One entry per call: the harmless problem is reported too, although it taints nothing.
  ASSERT_EQ(problems.size(), 3u);
  for (const auto& p : problems) {
    // The recorded entries must be AnalyzeProblem objects, the type that carries the origin file.
    auto ap = std::dynamic_pointer_cast<const model::AnalyzeProblem>(p);
    ASSERT_TRUE(ap && ap->Origin.File);
    EXPECT_EQ(ap->Origin.File->Path, "a.go");
  }
}

// An expression nested deeper than the model's walks take is reported for its
// function, not followed down the stack.
TEST(GoBodies, DeeplyNestedExpressionIsAnError) {
  TemporaryDirectory gopath, cache;
  std::string sum = "x";
  // Addition groups from the left, so x + x + x is (x + x) + x and each further term adds a level.
  // 6000 terms therefore pass the limit of 5000 named in the message below.
  for (int i = 0; i < 6000; ++i) sum += " + x";
  // Flat stands beside Deep to show that one function's failure does not take the rest of the file
  // with it.
  gopath.Write("src/d/d.go", "package d\n\nfunc Deep(x int) int { return " + sum + " }\n\nfunc Flat(x int) int { return x }\n");
  auto r = Translate(ContextFor(gopath.Path(), cache.Path()));
  // The message is evaluated only when the assertion fails, so a null Err is not dereferenced
  // here.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Result->Problems.size(), 1u);
  EXPECT_NE(r.Result->Problems[0]->Text().find("nested more than 5000 levels deep"), std::string::npos)
      << r.Result->Problems[0]->Text().substr(0, 300);
  // Of the two functions in the file, one symbol is left.
  EXPECT_EQ(r.Result->Files.at("src/d/d.go")->Symbols.size(), 1u);
}

// Code nested 100,000 levels deep (blocks, parentheses, calls), and calls nested
// 20,000 deep, give an error for their package, never a stack overflow.
TEST(GoBodies, HundredThousandLevelsGiveAnError) {
  // Used for braces, parentheses and f( calls alike; the fourth body uses 20,000 calls, so a
  // shallower nesting is covered as well.
  constexpr int kDepth = 100000;
  std::string blocks = std::string(kDepth, '{') + std::string(kDepth, '}');
  std::string parens = std::string(kDepth, '(') + "x" + std::string(kDepth, ')');
  std::string nested;
  for (int i = 0; i < kDepth; ++i) nested += "f(";
  nested += "x" + std::string(kDepth, ')');
  std::string calls;
  for (int i = 0; i < 20000; ++i) calls += "f(";
  calls += "x" + std::string(20000, ')');
  for (const std::string& body : {blocks, "return " + parens, "return " + nested, "return " + calls}) {
    TemporaryDirectory gopath, cache;
    // The closing "return x" gives the body of bare blocks the return that Go demands. After the
    // other three bodies it is unreachable, which Go allows.
    gopath.Write("src/n/n.go", "package n\n\nfunc f(x int) int {\n" + body + "\nreturn x\n}\n");
    auto r = Translate(ContextFor(gopath.Path(), cache.Path()));
    // A result is required even when an error is returned, because the problems are read from it
    // below.
    ASSERT_NE(r.Result, nullptr);
    // Either outcome will do: an error for the whole translation or at least one reported problem.
    EXPECT_TRUE(r.Err != nullptr || !r.Result->Problems.empty()) << body.substr(0, 20);
    // The failure must be a proper error about the code; a problem that comes from a recovered
    // panic fails the test.
    for (const auto& p : r.Result->Problems) EXPECT_FALSE(ContainsError(p, ErrRecoverPanic)) << p->Text().substr(0, 300);
  }
}

TEST(GoBodies, OperatorTable) {
  const auto& table = expressionBinaryOperators();
  // Two logical, four bitwise, six comparison, five arithmetic and two shift operators make 19. A
  // new entry in the table has to be counted here too.
  EXPECT_EQ(table.size(), 19u);
  EXPECT_EQ(table.at("&^"), "&");
  EXPECT_EQ(table.at("%"), "rem");
  EXPECT_EQ(table.count("<-"), 0u);
  EXPECT_EQ(table.count("+="), 0u);
}

// An untyped constant index of a map whose key type no literal can take fails the
// one function with an error instead of ending the translation.
TEST(GoBodies, UntypableIndexConstantIsAnError) {
  // The scope is built by hand and holds only what the index expression m[1] needs: the interface
  // any and the variable m, a map with any as its key type.
  auto scope = mast::Scope::NewScope();
  scope.MarkGlobal();
  auto any = mast::MakeNode<mast::TypeStruct>();
  any->Name = "any";
  any->Modifier = mast::ModifierInterface;
  scope.Add("any", any);
  auto keyRef = mast::MakeNode<mast::TypeReference>();
  keyRef->Name = "any";
  auto mapType = mast::MakeNode<mast::TypeMap>();
  mapType->KeyType = keyRef;
  mapType->ValueType = mast::TypeInteger64;
  auto m = mast::MakeNode<mast::Variable>();
  m->Name = "m";
  m->Type = mapType;
  scope.Add("m", m);
  auto id = mast::MakeNode<mast::Identifier>();
  id->Name = "m";
  auto one = mast::MakeNode<mast::Literal>();
  // TypeInteger marks the constant as still untyped; inference has to find it a concrete type from
  // the map's key.
  one->Type = mast::TypeInteger;
  one->Value = "1";
  auto index = mast::MakeNode<mast::ExpressionIndex>();
  index->Element = id;
  index->Index = one;
  // Inference is called on the index node itself, without a surrounding function or a translated
  // package.
  auto got = inferTypes(scope, *index, nullptr, nullptr);
  EXPECT_NE(got.err, nullptr);

  // A slice index takes int.
  auto slice = mast::MakeNode<mast::TypeArray>();
  slice->Type = mast::TypeInteger64;
  slice->IndexType = goast::IndexType();
  // Changing the variable's type turns the same expression m[...] into a slice index, so neither
  // the identifier nor the index node is rebuilt.
  m->Type = slice;
  // A fresh literal, so that nothing the failed call may have done to the first one shows in this
  // result.
  auto two = mast::MakeNode<mast::Literal>();
  two->Type = mast::TypeInteger;
  two->Value = "2";
  index->Index = two;
  // The scope made above has no int yet, and the slice's index type is int.
  scope.Add("int", goast::DefaultImports().at("int"));
  got = inferTypes(scope, *index, nullptr, nullptr);
  EXPECT_EQ(got.err, nullptr) << got.err->Text();
  // Inference writes the type into the literal node itself, so the untyped 2 now reads as a 64-bit
  // int.
  EXPECT_EQ(two->Type->String(), "primitive(int, 64, false)");
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
