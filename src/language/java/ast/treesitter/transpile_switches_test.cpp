// Switch statements and expressions, their entries and case-label patterns, and module
// declarations.

#include <gtest/gtest.h>

#include "language/java/ast/treesitter/transpile_test_support.h"
#include "language/java/ast/treesitter/transpiler.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

using namespace transpiletest;

// Checks the conversion of switches and of module declarations by comparing text dumps of the
// tree. Snippets of switches go through the Statements or Expression helper, which wraps them in
// other source, while modules are converted as whole files by the Module helper below. Refused
// patterns are checked by the problem text that takes the place of the dump. The last test skips
// parsing and hands directive nodes built by hand straight to a Transpiler.
TEST(JavaTranspileSwitches, Statements) {
  // Labels that follow each other with colons stay separate: "case 1: case 2: a(); b();" gives two
  // entries, the first without statements. A comma list such as "case 1, 2 ->" gives one entry
  // with two labels. "default" shows up as empty Labels, and Type records the form of the body.
  // The last two cases make sure that a switch nested in another statement also becomes a
  // SwitchStmt.
  const Case cases[] = {
      {"switch (x) {}", "SwitchStmt(Selector=NameExpr(Name=x) Entries=[])"},
      {"switch (x) { case 1: case 2: a(); b(); }",
       "SwitchStmt(Selector=NameExpr(Name=x) Entries=[SwitchEntry(Labels=[IntegerLiteralExpr(Value=\"1\")] T"
       "ype=statement_group Statements=[]), SwitchEntry(Labels=[IntegerLiteralExpr(Value=\"2\")] Type=statem"
       "ent_group Statements=[ExpressionStmt(Expression=MethodCallExpr(Name=a Arguments=[])), ExpressionStmt"
       "(Expression=MethodCallExpr(Name=b Arguments=[]))])])"},
      {"switch (x) { default: }",
       "SwitchStmt(Selector=NameExpr(Name=x) Entries=[SwitchEntry(Labels=[] Type=statement_group Statements="
       "[])])"},
      {"switch (x) { case 1: default: ; }",
       "SwitchStmt(Selector=NameExpr(Name=x) Entries=[SwitchEntry(Labels=[IntegerLiteralExpr(Value=\"1\")] T"
       "ype=statement_group Statements=[]), SwitchEntry(Labels=[] Type=statement_group Statements=[EmptyStmt"
       "])])"},
      {"switch (x) { case 1, 2 -> a(); default -> { } }",
       "SwitchStmt(Selector=NameExpr(Name=x) Entries=[SwitchEntry(Labels=[IntegerLiteralExpr(Value=\"1\"), I"
       "ntegerLiteralExpr(Value=\"2\")] Type=expression Statements=[ExpressionStmt(Expression=MethodCallExpr"
       "(Name=a Arguments=[]))]), SwitchEntry(Labels=[] Type=block Statements=[BlockStmt(Statements=[])])])"},
      {"switch (x) { case A -> throw e; }",
       "SwitchStmt(Selector=NameExpr(Name=x) Entries=[SwitchEntry(Labels=[NameExpr(Name=A)] Type=throws_stat"
       "ement Statements=[ThrowStmt(Expression=NameExpr(Name=e))])])"},
      {"switch (o) { case String s -> a(); }",
       "SwitchStmt(Selector=NameExpr(Name=o) Entries=[SwitchEntry(Labels=[PatternExpr(Type=ClassOrInterfaceT"
       "ype(Name=String) Name=s)] Type=expression Statements=[ExpressionStmt(Expression=MethodCallExpr(Name="
       "a Arguments=[]))])])"},
      {"switch (x) { case 1: switch (y) { } }",
       "SwitchStmt(Selector=NameExpr(Name=x) Entries=[SwitchEntry(Labels=[IntegerLiteralExpr(Value=\"1\")] T"
       "ype=statement_group Statements=[SwitchStmt(Selector=NameExpr(Name=y) Entries=[])])])"},
      {"if (c) switch (x) { }",
       "IfStmt(Condition=NameExpr(Name=c) ThenStmt=SwitchStmt(Selector=NameExpr(Name=x) Entries=[]))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Statements(c.Source), c.Want) << c.Source;
}

TEST(JavaTranspileSwitches, StatementAndExpressionCarryTheSameParts) {
  // Ranges are turned on in both dumps because the checks on the kind below cut the text at its
  // first "@".
  std::string stmt = Statements("switch (x) { case 1 -> a(); }", true);
  std::string expr = Expression("switch (x) { case 1 -> a(); }", true);
  // Same parts; only the kind and the place in the wrapping source differ.
  auto strip = [](std::string d) {
    // Cuts off the outer kind and its range, which are expected to differ, and starts at the first
    // parenthesis.
    d = d.substr(d.find('('));
    std::string out;
    for (size_t i = 0; i < d.size(); ++i) {
      // Skips a range from "@" up to the next parenthesis or space, so "NameExpr@3:9-3:9(Name"
      // becomes "NameExpr(Name".
      if (d[i] == '@') {
        while (i < d.size() && d[i] != '(' && d[i] != ' ' && d[i] != ')') ++i;
        // The inner loop stops on the delimiter, and the outer loop is about to step forward.
        // Without this step back the delimiter would be lost from the output.
        --i;
      } else {
        out += d[i];
      }
    }
    return out;
  };
  EXPECT_EQ(strip(stmt), strip(expr));
  EXPECT_EQ(stmt.substr(0, stmt.find('@')), "SwitchStmt");
  EXPECT_EQ(expr.substr(0, expr.find('@')), "SwitchExpr");
}

TEST(JavaTranspileSwitches, Ranges) {
  // In the first case the rule ends at its ";" in column 27, but the statement inside it ends at
  // 26, because HandleSwitchRule takes one column off. The second case checks that a pattern spans
  // its type and name: "String s" is 3:19-3:26.
  const Case cases[] = {
      {"switch (x) { case 1 -> a(); }",
       "SwitchStmt@3:1-3:29(Selector=NameExpr@3:9-3:9(Name=SimpleName@3:9-3:9(Identifier=\"x\")) Entries=[Sw"
       "itchEntry@3:14-3:27(Labels=[IntegerLiteralExpr@3:19-3:19(Value=\"1\")] Type=expression Statements=[E"
       "xpressionStmt@3:24-3:26(Expression=MethodCallExpr@3:24-3:26(Name=SimpleName@3:24-3:24(Identifier=\"a"
       "\") Arguments=[]))])])"},
      {"switch (o) { case String s -> a(); }",
       "SwitchStmt@3:1-3:36(Selector=NameExpr@3:9-3:9(Name=SimpleName@3:9-3:9(Identifier=\"o\")) Entries=[Sw"
       "itchEntry@3:14-3:34(Labels=[PatternExpr@3:19-3:26(Type=ClassOrInterfaceType@3:19-3:24(Name=SimpleNam"
       "e@3:19-3:24(Identifier=\"String\")) Name=SimpleName@3:26-3:26(Identifier=\"s\"))] Type=expression St"
       "atements=[ExpressionStmt@3:31-3:33(Expression=MethodCallExpr@3:31-3:33(Name=SimpleName@3:31-3:31(Ide"
       "ntifier=\"a\") Arguments=[]))])])"},
  };
  for (const Case& c : cases) EXPECT_EQ(Statements(c.Source, true), c.Want) << c.Source;
}

TEST(JavaTranspileSwitches, RefusedPatterns) {
  // The two refusals come from different steps. For "int i" HandleTypePattern converts the type,
  // finds it is not a reference type and reports just "int", columns 19 to 21. For "Point(int a)"
  // HandlePattern refuses the whole record pattern, columns 19 to 30, and its error is marked
  // internal.
  const Case cases[] = {
      {"switch (o) { case int i -> a(); }", "problems: unsupported node type at 3:19-3:21"},
      {"switch (o) { case Point(int a) -> a(); }", "problems: internal unsupported node type at 3:19-3:30"},
  };
  for (const Case& c : cases) EXPECT_EQ(Statements(c.Source), c.Want) << c.Source;
}

std::string Module(const std::string& source, bool ranges = false) {
  Converted c = Convert(source);
  if (!c.Unit) return "problems: " + c.ProblemsText;
  return DumpJavaTree(c.Unit->Module, ranges);
}

TEST(JavaTranspileModules, Declarations) {
  // Modifiers, ModuleNames and Directives appear as [] when nothing was written, whereas IsOpen
  // appears just for an open module. The name "open.x" checks that "open" can also be part of a
  // module's name.
  const Case cases[] = {
      {"module m {}", "ModuleDeclaration(Annotations=[] Name=m Directives=[])"},
      {"open module a.b {}", "ModuleDeclaration(Annotations=[] Name=a.b IsOpen=true Directives=[])"},
      {"@Deprecated @SuppressWarnings(\"x\") module open.x {}",
       "ModuleDeclaration(Annotations=[MarkerAnnotationExpr(Name=Deprecated), SingleMemberAnnotationExpr(Nam"
       "e=SuppressWarnings MemberValue=StringLiteralExpr(Value=\"x\"))] Name=open.x Directives=[])"},
      {"module m { requires transitive static a.b; requires c; }",
       "ModuleDeclaration(Annotations=[] Name=m Directives=[ModuleRequiresDirective(Modifiers=[Modifier(Keyw"
       "ord=transitive), Modifier(Keyword=static)] Name=a.b), ModuleRequiresDirective(Modifiers=[] Name=c)])"},
      {"module m { exports p.q to a, b.c; opens p; }",
       "ModuleDeclaration(Annotations=[] Name=m Directives=[ModuleExportsDirective(Name=p.q ModuleNames=[a, "
       "b.c]), ModuleOpensDirective(Name=p ModuleNames=[])])"},
      {"module m { opens p to a, b; uses a.b.S; }",
       "ModuleDeclaration(Annotations=[] Name=m Directives=[ModuleOpensDirective(Name=p ModuleNames=[a, b]),"
       " ModuleUsesDirective(Name=a.b.S)])"},
      {"module m { provides S with A, b.B, C; provides T with D; }",
       "ModuleDeclaration(Annotations=[] Name=m Directives=[ModuleProvidesDirective(Name=S With=[A, b.B, C])"
       ", ModuleProvidesDirective(Name=T With=[D])])"},
  };
  for (const Case& c : cases) EXPECT_EQ(Module(c.Source), c.Want) << c.Source;
  // Without wrapping, columns can be counted from the source itself: the directive runs from
  // "requires" at column 12 to its ";" at 40, and the closing brace of the module is at 42.
  EXPECT_EQ(Module("module m { requires transitive static a; }", true),
            "ModuleDeclaration@1:1-1:42(Annotations=[] Name=Name@1:8-1:8(Identifier=\"m\") Directives=[ModuleRequ"
            "iresDirective@1:12-1:40(Modifiers=[Modifier@1:21-1:30(Keyword=transitive), Modifier@1:32-1:37(Keywor"
            "d=static)] Name=Name@1:39-1:39(Identifier=\"a\"))])");
}

// Directives missing their parts, as a faulty reader could give: only the provides
// directive's first implementation is required, and its absence has no location.
TEST(JavaTranspileModules, DirectivesWithoutTheirParts) {
  File file;
  // One Transpiler serves the three calls, so its errors pile up and are compared together at the
  // end. The calls must keep their order for the list to match.
  Transpiler t(file);
  // Left without a name or implementations. Just one problem comes from this, and With is still a
  // created, empty list.
  ProvidesModuleDirective provides;
  EXPECT_EQ(DumpJavaTree(t.HandleProvidesModuleDirective(&provides)), "ModuleProvidesDirective(With=[])");
  ExportsModuleDirective exports;
  // A null module name is reported without a location and keeps its place in the list, shown as
  // "_" in the dump.
  exports.Modules.push_back(nullptr);
  EXPECT_EQ(DumpJavaTree(t.HandleExportsModuleDirective(&exports)), "ModuleExportsDirective(ModuleNames=[_])");
  UsesModuleDirective uses;
  // A number literal is not a type, so it is reported and the directive's name stays unset. Unlike
  // the null above, this node exists and has a position, so the problem shows 1:1-1:0 and not "-".
  uses.Type = std::make_unique<DecimalIntegerLiteral>();
  EXPECT_EQ(DumpJavaTree(t.HandleUsesModuleDirective(&uses)), "ModuleUsesDirective");
  EXPECT_EQ(ProblemTexts(t.Errors()),
            (std::vector<std::string>{"internal unknown node type at -", "internal unknown node type at -",
                                      "internal unknown node type at 1:1-1:0"}));
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
