/*
 * Checks body dropping end to end: Java source is parsed, the tree is cut down in place, and the
 * printed text is searched for what must be gone and what must remain. One class holds the various
 * kinds of body, so a single count covers them all.
 */
#include "language/java/ast/declarations_only.h"

#include <gtest/gtest.h>

#include "language/java/ast/format.h"
#include "language/java/ast/treesitter/compilation_unit.h"

namespace kelvatrix::language::java::ast {
namespace {

// The nodes still carry positions from the source they were parsed from, so the printer is told to
// ignore them. A formatting error is reported without stopping the test.
std::string printed(const Ref<CompilationUnit>& unit) {
  FormatResult text = Format(unit, {FormatOptionIgnoreExistingLocations()});
  EXPECT_EQ(text.Err, nullptr);
  return text.Text;
}

TEST(DropBodies, EmptiesEveryBodyAndKeepsWhatSignaturesRead) {
  auto parsed = treesitter::ParseSourceAsCompilationUnit(R"(package p;
import java.util.List;
public class Outer {
  static final int LIMIT = 3;
  private List<String> names = new java.util.ArrayList<>();
  static { System.out.println(LIMIT); }
  { names.add("x"); }
  public Outer(int a) { this.names.add("" + a); }
  public abstract static class Inner { abstract int size(); int twice() { return size() * 2; } }
  interface Shape { double area(); default String name() { return "shape"; } }
  enum Color { RED { int code() { return 1; } }, GREEN(2); Color() {} Color(int c) { int x = c; } int code() { return 0; } }
  record Pair(int a, int b) { Pair { if (a > b) throw new IllegalArgumentException(); } int sum() { return a + b; } }
  void empty() {}
}
)");
  ASSERT_EQ(parsed.Err, nullptr);
  ASSERT_TRUE(parsed.File && parsed.File->Content);
  const Ref<CompilationUnit>& unit = parsed.File->Content;
  // The two initializers, Outer's constructor, twice, name, RED's code, Color(int),
  // Color.code, the compact constructor and sum; the empty bodies stay as they are.
  EXPECT_EQ(DropBodies(*unit), 10u);
  const std::string text = printed(unit);
  // Each fragment occurs only inside a body; names.add stands in both an initializer block and the
  // constructor, so one search covers the two.
  for (const char* gone : {"println", "names.add", "size() * 2", "\"shape\"", "return 1", "int x", "return 0",
                           "IllegalArgumentException", "a + b"}) {
    EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in\n" << text;
  }
  // The opening braces show that emptied bodies are still blocks, the semicolons that abstract
  // methods gained none, and the ArrayList expression that field initializers survive.
  for (const char* kept : {"import java.util.List;", "static final int LIMIT = 3;", "new java.util.ArrayList<>()",
                           "public Outer(int a) {", "abstract int size();", "double area();",
                           "default String name() {", "RED {", "GREEN(2)", "record Pair(int a, int b)",
                           "void empty() {"}) {
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " not in\n" << text;
  }
  EXPECT_EQ(DropBodies(*unit), 0u) << "a second pass finds nothing left";
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
