/*
 * Checks that text added to a parsed Go file lands in the right place. Each test parses a small
 * source into a `DecoratedFile`, adds imports, statements or functions, and reads `Text()`. That
 * text is not formatted yet, so most expectations send it through the formatter and parser again,
 * which also shows that the spliced text is valid Go.
 */
#include "language/golang/unittest/decorated_file.h"

#include <gtest/gtest.h>

#include "language/golang/unittest/styles_test_support.h"

namespace kelvatrix::language::golang::unittest {
namespace {

using namespace testing;

DecoratedFile Parsed(const std::string& source) {
  auto [file, err] = FormatAndParse(*Helper(), source);
  EXPECT_EQ(err, nullptr) << (err ? err->Text() : "");
  return DecoratedFile(file);
}

// Expectations compare the formatter's layout. A failure also prints the text that was refused,
// and a missing file gives an empty string instead of a null access.
std::string Formatted(const std::string& text) {
  auto [file, err] = FormatAndParse(*Helper(), text);
  EXPECT_EQ(err, nullptr) << (err ? err->Text() : "") << text;
  return file ? file->Source() : "";
}

TEST(DecoratedFile, ImportsGoIntoTheLastImportDeclaration) {
  struct Case {
    const char* name;
    std::string source;
    std::string want;
  };
  std::vector<Case> cases = {
      {"no import declaration", "package p // the package\n\nvar x = 1\n",
       "package p // the package\n\nimport (\n\t\"a/b\"\n\t\"testing\"\n)\n\nvar x = 1\n"},
      {"single import without parentheses", "package p\n\nimport \"fmt\"\n\nvar _ = fmt.Sprint\n",
       "package p\n\nimport (\n\t\"a/b\"\n\t\"fmt\"\n\t\"testing\"\n)\n\nvar _ = fmt.Sprint\n"},
      {"several declarations", "package p\n\nimport (\n\t\"fmt\"\n)\n\nimport \"os\"\n\nvar _, _ = fmt.Sprint, os.Exit\n",
       "package p\n\nimport (\n\t\"fmt\"\n)\n\nimport (\n\t\"a/b\"\n\t\"os\"\n\t\"testing\"\n)\n\nvar _, _ = fmt.Sprint, os.Exit\n"},
      {"already imported in double quotes", "package p\n\nimport (\n\t\"testing\"\n)\n",
       "package p\n\nimport (\n\t\"a/b\"\n\t\"testing\"\n)\n"},
      // gofmt writes the starting file's backquoted path in double quotes, so it is found.
      {"backquoted import", "package p\n\nimport (\n\t`testing`\n)\n",
       "package p\n\nimport (\n\t\"a/b\"\n\t\"testing\"\n)\n"},
  };
  for (const auto& c : cases) {
    DecoratedFile f = Parsed(c.source);
    // Asking for "testing" on both sides of "a/b" checks that an import added earlier is found
    // too. The wanted texts hold "a/b" first although it is added second.
    f.AddImportIfNecessary("testing");
    f.AddImportIfNecessary("a/b");
    f.AddImportIfNecessary("testing");
    EXPECT_EQ(Formatted(f.Text()), c.want) << c.name;
  }
}

TEST(DecoratedFile, ImportPathsCannotBreakOutOfTheirLiteral) {
  DecoratedFile f = Parsed("package p\n");
  // The path holds a quote and a line break: unescaped, it would end its literal and declare
  // `init`.
  f.AddImportIfNecessary("x\"\nfunc init() { panic(1) }\nvar _ = \"");
  // One literal; the parser refuses it as an import path instead of reading code.
  EXPECT_EQ(f.Text(), "package p\n\nimport (\n\"x\\\"\\nfunc init() { panic(1) }\\nvar _ = \\\"\"\n)\n");
  // Go's parser accepts any import path since Go 1.22 (the type checker refuses it):
  // what counts is that the file still declares nothing but that one import.
  auto [file, err] = FormatAndParse(*Helper(), f.Text());
  ASSERT_EQ(err, nullptr) << err->Text();
  DecoratedFile parsed = Parsed(f.Text());
  EXPECT_FALSE(parsed.DeclaresName("init"));
}

TEST(DecoratedFile, AppendsStatementsToExistingFunctionsAndNewFunctions) {
  DecoratedFile f = Parsed("package p\n\nfunc TestA(t *testing.T) {\n\tt.Log(1) // one\n}\n\nfunc TestB(t *testing.T) {}\n");
  EXPECT_TRUE(f.DeclaresName("TestA"));
  EXPECT_FALSE(f.DeclaresName("TestC"));
  // TestA ends in a line comment, so the statement has to start on a line of its own; TestB covers
  // a body written as `{}`.
  f.AppendStatement(*f.FindLastFunction("TestA"), {"t.Log(2)", Space::EmptyLine});
  f.AppendStatement(*f.FindLastFunction("TestB"), {"t.Log(3)"});
  auto c = f.AddFunction("TestC", "func TestC(t *testing.T) {");
  // The empty line asked for here is dropped, because the statement opens the block.
  f.AppendStatement(c, {"t.Log(4)", Space::EmptyLine});
  EXPECT_EQ(*f.FindLastFunction("TestC"), c);
  EXPECT_EQ(Formatted(f.Text()),
            "package p\n\nfunc TestA(t *testing.T) {\n\tt.Log(1) // one\n\n\tt.Log(2)\n}\n\n"
            "func TestB(t *testing.T) {\n\tt.Log(3)\n}\n\nfunc TestC(t *testing.T) {\n\tt.Log(4)\n}\n");
}

}  // namespace
}  // namespace kelvatrix::language::golang::unittest
