#include "language/existing_file_insertion.h"

#include <gtest/gtest.h>

namespace kelvatrix::language {
namespace {

// The printer gives the text block back with its escape lost; the new method goes in
// before the class's closing brace, and the file's own text block stays as written.
TEST(InsertAddedLines, KeepsLinesThatThePrinterChangesAndAddsTheNewOnes) {
  const std::string original = "class T {\n\tString s = \"\"\"\n\t\ta\\s\n\t\t\"\"\";\n\n\tvoid a() {\n\t}\n}\n";
  const std::string printedOriginal = "class T {\n\tString s = \"\"\"\n\t\ta \n\t\t\"\"\";\n\n\tvoid a() {\n\t}\n}\n";
  const std::string printedWithAdditions =
      "class T {\n\tString s = \"\"\"\n\t\ta \n\t\t\"\"\";\n\n\tvoid a() {\n\t}\n\n\t@Test\n\tvoid b() {\n\t}\n}\n";
  InsertedLines r = InsertAddedLines(original, printedOriginal, printedWithAdditions);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Text, "class T {\n\tString s = \"\"\"\n\t\ta\\s\n\t\t\"\"\";\n\n\tvoid a() {\n\t}\n\n\t@Test\n\tvoid b() {\n\t}\n}\n");
  ASSERT_EQ(r.LineOf.size(), 12u);
  EXPECT_EQ(r.LineOf[9], 10u);  // "void b() {"
  EXPECT_EQ(r.LineOf[11], 12u);
}

TEST(InsertAddedLines, TakesTheFilesLineEndingAndKeepsAMissingLastOne) {
  InsertedLines r = InsertAddedLines("import a.A;\r\nclass T {\r\n}", "import a.A;\nclass T {\n}\n",
                                     "import a.A;\nimport b.B;\nclass T {\n\tint x;\n}\n");
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Text, "import a.A;\r\nimport b.B;\r\nclass T {\r\n\tint x;\r\n}");
}

TEST(InsertAddedLines, RefusesWhatItCannotPlaceWithoutChangingTheFile) {
  struct Case {
    const char* name;
    std::string original, printedOriginal, printedWithAdditions;
  };
  const Case cases[] = {
      // The new line falls between two lines that the printer changed.
      {"inside a changed region", "class T {\n\ta\\s\n\tb\\s\n}\n", "class T {\n\ta \n\tb \n}\n",
       "class T {\n\ta \n\tint x;\n\tb \n}\n"},
      // The additions change a line of the original as printed.
      {"changed existing line", "class T {\n\tString a = \"\"\"\n\t\ta\\s\n\t\t\"\"\";\n}\n",
       "class T {\n\tString a = \"\"\"\n\t\ta \n\t\t\"\"\";\n}\n", "@Ann class T {\n\tString a = \"\"\"\n\t\ta \n\t\t\"\"\";\n}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InsertedLines r = InsertAddedLines(c.original, c.printedOriginal, c.printedWithAdditions);
    EXPECT_NE(r.Err, nullptr) << r.Text;
    EXPECT_EQ(r.Text, "");
  }
}

// Behind a line that the printer changed, the new line still has one place: ahead of
// the next line it kept.
TEST(InsertAddedLines, PlacesNewLinesNextToChangedOnes) {
  InsertedLines r = InsertAddedLines("class T {\n\tint a = 1 +\n\t\t2;\n}\n", "class T {\n\tint a = 1 + 2;\n}\n",
                                     "class T {\n\tint a = 1 + 2;\n\tint x;\n}\n");
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Text, "class T {\n\tint a = 1 +\n\t\t2;\n\tint x;\n}\n");
  EXPECT_EQ(r.LineOf, (std::vector<std::size_t>{1, 0, 4, 5}));
}

// A file that prints back as it is may have its lines broken open by the new nodes.
TEST(InsertAddedLines, AFileThatPrintsBackWholeTakesThePrintedFile) {
  InsertedLines r = InsertAddedLines("class T {}\n", "class T {}\n", "class T {\n\tint x;\n}\n");
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Text, "class T {\n\tint x;\n}\n");
  EXPECT_EQ(r.LineOf, (std::vector<std::size_t>{1, 2, 3}));
}

TEST(InsertAddedLines, AFileThatPrintsBackUnchangedGetsThePrintedText) {
  const std::string original = "package p;\n\nclass T {\n\tvoid a() {\n\t}\n}\n";
  const std::string printed = "package p;\n\nimport org.junit.Test;\n\nclass T {\n\tvoid a() {\n\t}\n\n\t@Test\n\tvoid b() {\n\t}\n}\n";
  InsertedLines r = InsertAddedLines(original, original, printed);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Text, printed);
  for (std::size_t i = 0; i < r.LineOf.size(); ++i) EXPECT_EQ(r.LineOf[i], i + 1);
}

}  // namespace
}  // namespace kelvatrix::language
