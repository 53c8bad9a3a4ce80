// Parsed sources printed back: located nodes and comments land where they were read.

#include <gtest/gtest.h>

#include <sstream>

#include "language/java/ast/format.h"
#include "language/java/ast/printer_test_support.h"
#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/transpile.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// Syntax errors and transpiling problems fail the running test without stopping it, and the unit
// is returned all the same. Callers therefore check it for null before printing.
Ref<CompilationUnit> Parse(const std::string& source) {
  auto file = treesitter::ParseSource(source);
  EXPECT_TRUE(file->Errors.empty());
  treesitter::TranspileResult r = treesitter::TranspileFile(*file);
  for (const auto& p : r.Problems) ADD_FAILURE() << p->Text();
  return r.CompilationUnit;
}

// The sources are indented by four spaces, a tab, two spaces and four spaces in turn, so the
// detected indentation has to differ between them. The first one is also used by index in the test
// that lays code out anew, so a new source belongs at the end.
const char* const kSources[] = {
    "package a.b;\n"
    "\n"
    "import java.util.List;\n"
    "import static org.junit.Assert.assertEquals;\n"
    "\n"
    "/** The class. */\n"
    "public class Foo {\n"
    "    // a field\n"
    "    private int x = 1, y[];\n"
    "\n"
    "    @Override\n"
    "    public String toString() {\n"
    "        return \"é\" + x; // trailing\n"
    "    }\n"
    "\n"
    "    /*\n"
    "     * block\n"
    "     */\n"
    "    static <T> T id(T t, Exception e) throws Exception {\n"
    "        if (t == null) {\n"
    "            throw e;\n"
    "        } else {\n"
    "            return t;\n"
    "        }\n"
    "    }\n"
    "}\n",
    "class Loops {\n"
    "\tvoid m(int[] a, int n) {\n"
    "\t\tfor (int i = 0; i < n; i++) {\n"
    "\t\t\ta[i] += 2;\n"
    "\t\t}\n"
    "\t\twhile (n > 3) {\n"
    "\t\t\tbreak;\n"
    "\t\t}\n"
    "\t\ttry {\n"
    "\t\t\ta = null;\n"
    "\t\t} catch (RuntimeException e) {\n"
    "\t\t\tthrow e;\n"
    "\t\t} finally {\n"
    "\t\t}\n"
    "\t}\n"
    "}\n",
    "enum Color {\n"
    "  RED,\n"
    "  GREEN;\n"
    "\n"
    "  int code() {\n"
    "    return 7;\n"
    "  }\n"
    "}\n",
    // A type's range leaves out the annotations before it; a comment may close on a
    // line of its own.
    "/**\n"
    " * Doc.\n"
    "*/\n"
    "class Annotated {\n"
    "    boolean m(Object o) {\n"
    "        java.util.List<@A String> l = null;\n"
    "        return o instanceof @A @B(1) String s && s.isEmpty();\n"
    "    }\n"
    "\n"
    "    void n(@A final int x, @A java.lang.String s, java.lang.String t) {\n"
    "        try {\n"
    "            Object o = new StringBuilder() // first\n"
    "                    .append(x)             // second\n"
    "                    .toString();\n"
    "        } catch (java.lang.RuntimeException e) {\n"
    "        }\n"
    "    }\n"
    "}\n",
};

// Byte-for-byte equality is the check here: an empty line, trailing comment or annotation that
// moves by one column shows up as a difference from the source itself.
TEST(FormatRoundTrip, ParsedSourcesPrintBackUnchanged) {
  for (const char* source : kSources) {
    Ref<CompilationUnit> unit = Parse(source);
    ASSERT_NE(unit, nullptr) << source;
    // As the test writer prints an existing file: indented the way it is.
    std::istringstream existing(source);
    // The indentation comes from the same text the unit was parsed from, which matters for lines
    // that have to be indented rather than placed at a recorded column.
    FormatResult r = Format(unit, {FormatOptionDetectIndentation(existing)});
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    EXPECT_EQ(r.Text, source);
  }
}

// Where the printer writes a token longer than the source had it ("catch (" for
// "catch("), the tokens behind it keep their separators instead of joining, and a
// second printing gives the first again.
TEST(FormatRoundTrip, LongerTextNeverJoinsTheNextTokens) {
  // Several tokens here touch the one before them, as in "catch(", "}else" and the annotation
  // directly followed by A. The printer adds a space in such places, so the text behind them
  // starts further right than its recorded column.
  const std::string source =
      "class A {\n"
      "    @Deprecated private int x;\n"
      "    void f() {\n"
      "        try {\n"
      "        } catch(RuntimeException e) {\n"
      "        }\n"
      "        outer: while(true) {\n"
      "            break outer;\n"
      "        }\n"
      "        if (x > 0) {\n"
      "        }else if (x < 0) {\n"
      "        }\n"
      "        boolean b = this instanceof @SuppressWarnings(\"x\")A a && a.x > 0;\n"
      "        String[] s = {\n"
      "            \"y\",\n"
      "        };\n"
      "    }\n"
      "}\n";
  std::string printed;
  // Round 0 prints the handwritten source and round 1 prints the result of round 0. Only round 1
  // compares whole texts, because the first printing is allowed to normalise spacing.
  for (int round = 0; round < 2; ++round) {
    // In round 1 this refers to the very string that is overwritten at the end of the loop, so
    // parsing, indentation detection and the comparison all have to come before that assignment.
    const std::string& in = round == 0 ? source : printed;
    Ref<CompilationUnit> unit = Parse(in);
    ASSERT_NE(unit, nullptr) << in;
    std::istringstream existing(in);
    FormatResult r = Format(unit, {FormatOptionDetectIndentation(existing)});
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    if (round == 1) EXPECT_EQ(r.Text, printed);
    printed = r.Text;
  }
  // These pieces must survive both printings. The last one also shows what the printer does to the
  // array: the comma after the only element goes, and a space stays behind the opening brace.
  for (const char* kept : {"@Deprecated private int x;", "(RuntimeException e)", "outer: while", "else if",
                           "this instanceof @SuppressWarnings(\"x\") A a && a.x > 0;",
                           "String[] s = { \n            \"y\"\n        };"}) {
    EXPECT_NE(printed.find(kept), std::string::npos) << kept << " in\n" << printed;
  }
}

// Parameters moved behind "(" make the printed file look indented by five: printed
// again, the located code stays in its columns instead of moving behind that guess.
TEST(FormatRoundTrip, ReprintingKeepsColumnsWhenTheIndentationGuessChanges) {
  // Both methods have their parameter list on a line of its own, with "(" at column 9 and the
  // parameter at column 10.
  const std::string source =
      "interface S<T> {\n"
      "    /**\n"
      "     * Doc.\n"
      "     */\n"
      "    <U> S<U> a\n"
      "        (java.util.function.Function<? super T, ? extends U> fn);\n"
      "\n"
      "    <U> S<U> b\n"
      "        (java.util.function.Function<? super T, ? extends U> fn);\n"
      "}\n";
  // The printer writes "(" directly behind the method name, while the parameter stays at its
  // recorded column 10. That leaves nine spaces before it, one more than the source had in front
  // of "(".
  const std::string want =
      "interface S<T> {\n"
      "    /**\n"
      "     * Doc.\n"
      "     */\n"
      "    <U> S<U> a(\n"
      "         java.util.function.Function<? super T, ? extends U> fn);\n"
      "\n"
      "    <U> S<U> b(\n"
      "         java.util.function.Function<? super T, ? extends U> fn);\n"
      "}\n";
  std::string in = source;
  // The first round must already reach the wanted text and the second must leave it alone, so the
  // same string is expected both times although the detected indentation differs.
  for (int round = 0; round < 2; ++round) {
    Ref<CompilationUnit> unit = Parse(in);
    ASSERT_NE(unit, nullptr) << in;
    std::istringstream existing(in);
    FormatResult r = Format(unit, {FormatOptionDetectIndentation(existing)});
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    EXPECT_EQ(r.Text, want) << "round " << round;
    in = r.Text;
  }
}

// No indentation is detected here, so the four-space source comes out with tabs. Recorded
// positions are ignored as well, which means that the layout depends only on the printer's rules
// and the order of nodes and comments.
TEST(FormatRoundTrip, SourceFormattingLaysOutAnewAndSortsImports) {
  Ref<CompilationUnit> unit = Parse(kSources[0]);
  ASSERT_NE(unit, nullptr);
  FormatResult r = Format(unit, {FormatOptionIgnoreExistingLocations(), FormatOptionSortImports()});
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // The empty lines between members are gone, and the comment that trailed the return statement
  // gets a line of its own. The block comment keeps the five spaces its inner lines had in the
  // source, because those belong to its text. The static import moves ahead of the other one, with
  // an empty line between the groups.
  EXPECT_EQ(r.Text,
            "package a.b;\n"
            "\n"
            "import static org.junit.Assert.assertEquals;\n"
            "\n"
            "import java.util.List;\n"
            "\n"
            "/** The class. */\n"
            "public class Foo {\n"
            "\t// a field\n"
            "\tprivate int x = 1, y[];\n"
            "\t@Override\n"
            "\tpublic String toString() {\n"
            "\t\treturn \"\xc3\xa9\" + x;\n"
            "\t\t// trailing\n"
            "\t}\n"
            "\t/*\n"
            "     * block\n"
            "     */\n"
            "\tstatic <T> T id(T t, Exception e) throws Exception {\n"
            "\t\tif (t == null) {\n"
            "\t\t\tthrow e;\n"
            "\t\t} else {\n"
            "\t\t\treturn t;\n"
            "\t\t}\n"
            "\t}\n"
            "}\n");
}

// A parsed class gets a method without any recorded position, which mixes both ways of printing in
// one body: the old member is placed, the new one is laid out behind it.
TEST(FormatRoundTrip, ANewMethodGoesInWithTheFilesIndentation) {
  const std::string source =
      "class T {\n"
      "    int a() {\n"
      "        return 1; // keep\n"
      "    }\n"
      "}\n";
  Ref<CompilationUnit> unit = Parse(source);
  ASSERT_NE(unit, nullptr);
  auto* cls = static_cast<ClassOrInterfaceDeclaration*>((*unit->Types)[0].get());
  cls->Members->push_back(Method(Modifiers({"public"}), MakeNode<VoidType>(), "b", Block({Stmt(Call(nullptr, "a"))})));
  std::istringstream existing(source);
  FormatResult r = Format(unit, {FormatOptionDetectIndentation(existing)});
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Text,
            "class T {\n"
            "    int a() {\n"
            "        return 1; // keep\n"
            "    }\n"
            "    public void b() {\n"
            "        a();\n"
            "    }\n"
            "}\n");
  auto* added = static_cast<MethodDeclaration*>((*cls->Members)[1].get());
  EXPECT_EQ(*added->Range, (Range{5, 5, 7, 5}));
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
