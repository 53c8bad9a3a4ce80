// Reading TypeScript sources into typed records: record shapes, positions, comments,
// errors and hostile input.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "language/typescript/typescript/ast/treesitter/dump.h"
#include "language/typescript/typescript/ast/treesitter/errors.h"
#include "language/typescript/typescript/ast/treesitter/parse.h"
#include "language/typescript/typescript/ast/treesitter/sexpression_test_support.h"
#include "language/typescript/typescript/ast/treesitter/typed_tree_gen.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {
namespace {

// Joins the errors as "reason type 'content'", parted by "; ", so that a test can compare them all
// with one string. A file without errors gives "".
std::string Errors(const File& f) {
  std::string out;
  for (const auto& e : f.Errors) {
    out += (out.empty() ? "" : "; ") + e->Reason->Text() + " " + e->Type + " '" + e->Content + "'";
  }
  return out;
}

// Pins the exact record for one source per construct. Absent fields and empty lists are left out
// of a shape, so a field that is wrongly filled shows up as much as one that is lost.
TEST(TypeScriptGrammarRead, RecordShapes) {
  struct Case {
    const char* source;
    const char* shape;  // of the first top-level node
  } cases[] = {
      {"export function f() {}",
       "ExportStatement{Declaration: FunctionDeclaration{Body: StatementBlock{Token: ['{' '}']}, Name: Identifier\"f\", "
       "Parameters: FormalParameters{Token: ['(' ')']}, Token: ['function']}, Token: ['export']}"},
      {"a + b;",
       "ExpressionStatement{Children: BinaryExpression{Left: Identifier\"a\", Operator: '+', Right: Identifier\"b\"}, "
       "Token: [';']}"},
      {"let x: () => void;",
       "LexicalDeclaration{Kind: 'let', VariableDeclarators: [VariableDeclarator{Name: Identifier\"x\", Type: "
       "TypeAnnotation{Children: FunctionType{Parameters: FormalParameters{Token: ['(' ')']}, ReturnType: "
       "PredefinedType\"void\", Token: ['=>']}, Token: [':']}}], Token: [';']}"},
      {"let y: A | B;",
       "LexicalDeclaration{Kind: 'let', VariableDeclarators: [VariableDeclarator{Name: Identifier\"y\", Type: "
       "TypeAnnotation{Children: UnionType{Children: [TypeIdentifier\"A\" TypeIdentifier\"B\"], Token: ['|']}, Token: "
       "[':']}}], Token: [';']}"},
      {"type T<A, B = 1> = M<A, B>;",
       "TypeAliasDeclaration{Name: TypeIdentifier\"T\", TypeParameters: TypeParameters{TypeParameters_: "
       "[TypeParameter{Name: TypeIdentifier\"A\"} TypeParameter{Name: TypeIdentifier\"B\", Value: "
       "DefaultType{Children: LiteralType{Children: Number\"1\"}, Token: ['=']}}], Token: ['<' ',' '>']}, Value: "
       "GenericType{Name: TypeIdentifier\"M\", TypeArguments: TypeArguments{Children: [TypeIdentifier\"A\" "
       "TypeIdentifier\"B\"], Token: ['<' ',' '>']}}, Token: ['type' '=' ';']}"},
      {"@d @e abstract class C {}",
       "AbstractClassDeclaration{Body: ClassBody{Token: ['{' '}']}, Decorator: [Decorator{Children: "
       "Identifier\"d\", Token: ['@']} Decorator{Children: Identifier\"e\", Token: ['@']}], Name: "
       "TypeIdentifier\"C\", Token: ['abstract' 'class']}"},
      {"abstract class D {}",
       "AbstractClassDeclaration{Body: ClassBody{Token: ['{' '}']}, Name: TypeIdentifier\"D\", Token: ['abstract' "
       "'class']}"},
      {"function g(x: T): x is U {}",
       "FunctionDeclaration{Body: StatementBlock{Token: ['{' '}']}, Name: Identifier\"g\", Parameters: "
       "FormalParameters{Children: [RequiredParameter{Pattern: Identifier\"x\", Type: TypeAnnotation{Children: "
       "TypeIdentifier\"T\", Token: [':']}}], Token: ['(' ')']}, ReturnType: TypePredicateAnnotation{TypePredicate: "
       "TypePredicate{Name: Identifier\"x\", Type: TypeIdentifier\"U\", Token: ['is']}, Token: [':']}, Token: "
       "['function']}"},
      {"namespace a.b.c {}",
       "ExpressionStatement{Children: InternalModule{Body: StatementBlock{Token: ['{' '}']}, Name: "
       "NestedIdentifier{Children: [MemberExpression{Children: [Identifier\"a\" PropertyIdentifier\"b\"], Token: "
       "['.']} PropertyIdentifier\"c\"], Token: ['.']}, Token: ['namespace']}}"},
      {"x = 0x1F;",
       "ExpressionStatement{Children: AssignmentExpression{Left: Identifier\"x\", Right: Number\"0x1F\", Token: "
       "['=']}, Token: [';']}"},
      {"enum E { A = 1, B }",
       "EnumDeclaration{Body: EnumBody{Name: [PropertyIdentifier\"B\"], EnumAssignments: [EnumAssignment{Name: "
       "PropertyIdentifier\"A\", Value: Number\"1\", Token: ['=']}], Token: ['{' ',' '}']}, Name: Identifier\"E\", "
       "Token: ['enum']}"},
  };
  for (const Case& c : cases) {
    auto f = ParseSource(c.source);
    EXPECT_EQ(Errors(*f), "") << c.source;
    // Fatal, because the next check reads Nodes[0]; a failure here also skips the cases that
    // follow.
    ASSERT_FALSE(f->Nodes.empty()) << c.source;
    EXPECT_EQ(Shape(f->Nodes[0].get()), c.shape) << c.source;
    // The shape covers member names and tokens of the first node; this covers grammar field names
    // and source order for the whole file, against the parser's own output.
    EXPECT_EQ(SExpression(*f), ParserSExpression(c.source)) << c.source;
  }
}

TEST(TypeScriptGrammarRead, EmptySourceGivesAnEmptyFile) {
  auto f = ParseSource("");
  EXPECT_TRUE(f->Nodes.empty() && f->ExtraNodes.empty() && f->Errors.empty());
  EXPECT_EQ(f->Path, "");
}

TEST(TypeScriptGrammarRead, CommentsAreExtraNodesInTheOrderMet) {
  // The arguments' own comment comes before the one nested deeper, whatever their places.
  auto f = ParseSource("f(g(/* b */ 2), /* a */ 1);\n// c\n");
  EXPECT_EQ(Errors(*f), "");
  ASSERT_EQ(f->ExtraNodes.size(), 3u);
  std::vector<std::string> comments;
  for (const auto& n : f->ExtraNodes) comments.push_back(As<Comment>(n.get())->Value);
  EXPECT_EQ(comments, (std::vector<std::string>{"/* a */", "/* b */", "// c"}));
  // The comment is gone from the record's shape, yet the source text of the same node still
  // contains it, since that text is a slice of the source by position.
  EXPECT_EQ(Shape(f->Nodes[0].get()).find("/*"), std::string::npos);
  EXPECT_NE(f->SourceForNode(*f->Nodes[0]).find("/* b */ 2"), std::string_view::npos);
}

// Debian's runtime 0.20.7 aborted in freeing such a tree (munmap_chunk(): invalid pointer).
TEST(TypeScriptGrammarRead, SixtyFiveThousandCommentLinesInARow) {
  // Each "//" line is a comment of its own, so the root gets 65533 comment children followed by
  // one function. The comments must all reach ExtraNodes and leave a single entry in Nodes.
  std::string source;
  for (int i = 0; i < 65533; ++i) source += "//\n";
  auto f = ParseSource(source + "function f(): number { return 1; }\n");
  EXPECT_EQ(Errors(*f), "");
  EXPECT_EQ(f->ExtraNodes.size(), 65533u);
  ASSERT_EQ(f->Nodes.size(), 1u);
}

// For an unclosed class the parser supplies a "}" of zero width. It is reported with empty content
// and equal start and end, and does not appear among the tokens of the class body, which holds
// just '{'.
TEST(TypeScriptGrammarRead, AMissingNodeIsAnErrorAndItsParentIsStillRead) {
  auto f = ParseSource("class A {");
  ASSERT_EQ(f->Errors.size(), 1u) << Errors(*f);
  const Error& e = *f->Errors[0];
  EXPECT_EQ(e.Reason, ErrParseMissingNode);
  EXPECT_EQ(e.Type, "}");
  EXPECT_EQ(e.Content, "");
  EXPECT_EQ(e.Start, e.End);
  ASSERT_EQ(f->Nodes.size(), 1u);
  EXPECT_EQ(Shape(f->Nodes[0].get()), "ExpressionStatement{Children: Class{Body: ClassBody{Token: ['{']}, Name: "
                                      "TypeIdentifier\"A\", Token: ['class']}}");
}

// Checks that broken text leaves the readable records around it in place. In the second case the
// stray brackets lie between two functions, and Nodes holds those two with no null entry where the
// brackets were; in the third nothing readable remains, so Nodes is empty.
TEST(TypeScriptGrammarRead, ErrorNodesAreParseErrorsAndLeaveNoEntry) {
  struct Case {
    const char* source;
    size_t nodes;
  } cases[] = {
      {"function f() { let x = 1 +; }", 1},  // below a record
      {"function a() {}\n)))\nfunction b() {}", 2},  // right below the root
      {"}}}", 0},
  };
  for (const Case& c : cases) {
    auto f = ParseSource(c.source);
    ASSERT_FALSE(f->Errors.empty()) << c.source;
    // The first error's reason alone is checked, as the number of errors depends on how the parser
    // recovers.
    EXPECT_EQ(f->Errors[0]->Reason, ErrParse) << c.source;
    EXPECT_EQ(f->Nodes.size(), c.nodes) << c.source;
    for (const auto& n : f->Nodes) EXPECT_NE(n, nullptr) << c.source;
  }
}

TEST(TypeScriptGrammarRead, KindsOfTheNewerGrammarReadAsParseErrors) {
  // The typed tree holds the node types of the grammar's previous release: what only the
  // pinned one has is reported, and the record around it is still read.
  struct Case {
    const char* source;
    const char* errors;
  } cases[] = {
      {"function f(x: unknown): asserts x is string {}", "parse error asserts_annotation ': asserts x is string'"},
      {"let g = f<string>;", "parse error instantiation_expression 'f<string>'"},
  };
  // Each source gives exactly one error, which names the node type and quotes its text, and the
  // top-level statement around it still counts as one node.
  for (const Case& c : cases) {
    auto f = ParseSource(c.source);
    EXPECT_EQ(Errors(*f), c.errors);
    EXPECT_EQ(f->Nodes.size(), 1u);
  }
}

// Rows and columns start at zero and an end lies just past the last byte. In the second row "  b;"
// starts at column 2 and ends at 4.
TEST(TypeScriptGrammarRead, PositionsCountRowsFromZeroAndColumnsInBytes) {
  auto f = ParseSource("let é = 1;\n  b;");
  ASSERT_EQ(f->Nodes.size(), 2u);
  auto* decl = As<LexicalDeclaration>(f->Nodes[0].get());
  ASSERT_NE(decl, nullptr);
  // The bytes before the digit are "let " (4), "é" (2) and " = " (3), which makes column 9;
  // counted in characters it would be 8.
  const Node& value = *decl->VariableDeclarators.at(0)->Value;
  EXPECT_EQ(value.StartPoint(), (Point{0, 9}));  // "é" is two bytes
  EXPECT_EQ(value.EndByte() - value.StartByte(), As<Number>(&value)->Value.size());
  EXPECT_EQ(f->Nodes[1]->StartPoint(), (Point{1, 2}));
  EXPECT_EQ(f->Nodes[1]->EndPoint(), (Point{1, 4}));
}

// Families overlap: an identifier is an expression, a primary expression and a pattern at once,
// and an internal module is a declaration, a statement and an expression. A kind may therefore
// count in several totals below.
TEST(TypeScriptGrammarRead, FamiliesFollowTheGrammarsSupertypes) {
  EXPECT_TRUE(IsExpression(NodeKind::Identifier) && IsPrimaryExpression(NodeKind::Identifier) &&
              IsPattern(NodeKind::Identifier));
  EXPECT_TRUE(IsDeclaration(NodeKind::InternalModule) && IsStatement(NodeKind::InternalModule) &&
              IsExpression(NodeKind::InternalModule));
  EXPECT_TRUE(IsStatement(NodeKind::FunctionDeclaration) && !IsExpression(NodeKind::FunctionDeclaration));
  EXPECT_TRUE(IsExpression(NodeKind::NewExpression) && !IsPrimaryExpression(NodeKind::NewExpression));
  EXPECT_TRUE(IsPrimaryType(NodeKind::TypeIdentifier));
  using Test = bool (*)(NodeKind);
  // The explicit Test(...) casts give the list one element type, so the loop can call the six
  // predicates alike. A token must belong to none of them.
  for (Test is : {Test(IsDeclaration), Test(IsExpression), Test(IsPattern), Test(IsPrimaryExpression),
                  Test(IsPrimaryType), Test(IsStatement)}) {
    EXPECT_FALSE(is(NodeKind::Token));
  }
  int counts[6] = {};
  // Stops one short of kNodeKindCount, so with 183 kinds the values 0 to 181 are counted and the
  // last is left out.
  for (int k = 0; k + 1 < kNodeKindCount; ++k) {
    auto kind = static_cast<NodeKind>(k);
    counts[0] += IsDeclaration(kind), counts[1] += IsExpression(kind), counts[2] += IsPattern(kind);
    counts[3] += IsPrimaryExpression(kind), counts[4] += IsPrimaryType(kind), counts[5] += IsStatement(kind);
  }
  // Exact totals per family, in the order the loop fills them, so a kind that gains or loses a
  // family after the tree is generated anew shows here.
  EXPECT_EQ(std::vector<int>(counts, counts + 6), (std::vector<int>{14, 38, 8, 24, 19, 33}));
  EXPECT_EQ(kNodeKindCount, 183);
}

TEST(TypeScriptGrammarRead, HostileInputGivesErrorsNotCrashes) {
  std::string binary;
  // Gives the same bytes on each run. As 7919 is odd, every 256 steps yield each byte value once,
  // so the 4096 bytes hold all values 16 times, zero bytes included; i = 0 gives 13 and i = 1
  // gives 252.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919 + 13) & 0xff);
  auto b = ParseSource(binary);
  EXPECT_FALSE(b->Errors.empty());

  // Nesting deeper than the reader's limit is dropped with a parse error at the limit.
  std::string deep = "x = " + std::string(5000, '[') + std::string(5000, ']') + ";";
  // 5000 nested arrays must cost a single error, not one per level cut off, and the statement that
  // holds them is still kept as a node.
  auto d = ParseSource(deep);
  ASSERT_FALSE(d->Errors.empty());
  EXPECT_EQ(d->Errors[0]->Reason, ErrParse);
  EXPECT_EQ(d->Errors.size(), 1u);
  ASSERT_EQ(d->Nodes.size(), 1u);

  // The counterpart from below: 1000 levels must pass without an error, so a lower limit that cuts
  // off such input fails here.
  std::string shallow = "x = " + std::string(1000, '[') + std::string(1000, ']') + ";";
  EXPECT_EQ(Errors(*ParseSource(shallow)), "");
}

// A result holds either a file or an error. On success the path is kept as it was given and the
// source is the file's exact content.
TEST(TypeScriptGrammarParseFile, ReadsRegularFilesOnly) {
  osutils::testing::TemporaryDirectory dir;
  ASSERT_EQ(osutils::WriteFileAtomically(dir / "a.ts", "let a = 1;\n", 0644), nullptr);
  ParseFileResult ok = ParseFile(dir / "a.ts");
  ASSERT_EQ(ok.Err, nullptr);
  EXPECT_EQ(ok.File->Path, dir / "a.ts");
  EXPECT_EQ(ok.File->Nodes.size(), 1u);
  EXPECT_EQ(ok.File->Source, "let a = 1;\n");

  // A FIFO with no writer blocks a plain open for reading, so a reader that opened it that way
  // would hang this test instead of failing it.
  ASSERT_EQ(mkfifo((dir / "fifo.ts").c_str(), 0644), 0);
  struct Case {
    std::string path;
    std::string text;
  } cases[] = {
      {dir / "missing.ts", "open " + dir / "missing.ts" + ": No such file or directory"},
      {dir / "fifo.ts", "read " + dir / "fifo.ts" + ": not a regular file"},
      {dir.Path(), "read " + dir.Path() + ": not a regular file"},
  };
  // The missing file fails with an "open" message, the FIFO and the directory with a "read" one.
  for (const Case& c : cases) {
    ParseFileResult r = ParseFile(c.path);
    EXPECT_EQ(r.File, nullptr) << c.path;
    ASSERT_NE(r.Err, nullptr) << c.path;
    // Looks for the text anywhere in the message, so wording around it may change without breaking
    // the test.
    EXPECT_NE(r.Err->Text().find(c.text), std::string::npos) << r.Err->Text();
  }
}

}  // namespace
}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
