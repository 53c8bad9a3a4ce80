/*
 * Checks the comment rules on small Go sources written as string literals. Except in the last
 * test, ParsedSources holds the file, Lint runs one rule by name, for the link rules also with the
 * kTracker settings, and the findings are compared as pairs of line and message, so a missing,
 * extra or reordered finding fails. The numbers beside the source strings are the lines that the
 * expected findings refer to. The last test builds a program by hand and calls lint itself, to
 * hand a rule a node it must refuse.
 */
#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

#include "model/errors/panic.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using testing::Finding;
using testing::ParsedSources;

// The messages are spelled out here and not taken from the rules, so a change of wording has to be
// made in both places.
const std::string kEmpty = "Comment should not be empty";
const std::string kNoSpace = "Comment should have a space at the beginning";
const std::string kStartRight = "The comment text should start right after the beginning space";
const std::string kSpacing = "Comments should not have multiple spacings or invalid space characters";
const std::string kUpper = "Comments which do not describe an API item must start with an upper-case letter";
// The link in this text has to equal the one that CodeTagFormatting appends from its own constant.
const std::string kFormat =
    "Code tags need to fit the following format: '// <code tag><space><explaining text><space><issue link>', e.g. "
    "'// TODO Some requirement that is not implemented for the referenced quote. "
    "https://gitlab.kelvatrix.example/kelvatrix/kelvatrix/-/issues/1234'";
const std::string kCapitals = "Code tags, i.e. FIXME, HACK, TODO and WORKAROUND, need to be capitalized";
const std::string kNotAtEnd = "Issue tracker URLs must be at the end of the comment";
const std::string kWithoutTag = "Comments with issue URLs must have a code tag (FIXME/TODO/...)";

// The raw string hands the backslashes to the pattern unchanged: the dot is literal and the link
// ends in at least one digit.
const Settings kTracker{"", R"(https://tracker\.example/-/issues/\d+)"};

// Suits rules with a single message. The lines must be given in the order of the findings, since
// vectors are compared element by element.
std::vector<Finding> At(std::initializer_list<Int> lines, const std::string& message) {
  std::vector<Finding> out;
  for (Int l : lines) out.push_back({l, message});
  return out;
}

TEST(CommentRules, BeginningOfComment) {
  ParsedSources src({{"a.go",
                      "package p\n"                // 1
                      "\n"                         // 2
                      "//\n"                       // 3 empty
                      "//x\n"                      // 4 empty
                      "//xy\n"                     // 5 no space
                      "// (paren)\n"               // 6
                      "// \"quote\"\n"             // 7
                      "//  two spaces\n"           // 8
                      "// -dash\n"                 // 9
                      "// 1 digit\n"               // 10
                      "// letter\n"                // 11
                      "// +build linux\n"          // 12
                      "//go:generate x\n"          // 13
                      "// Example: x\n"            // 14
                      "/*block*/\n"                // 15
                      "// \xc3\xa9 two bytes\n"    // 16 Ã: a letter
                      "// \xd7\x90 hebrew\n"       // 17 ×: neither letter nor number
                      "// \xe4\xb8\xad cjk\n"      // 18 ä: a letter
                      "//lint:ignore X y\n"        // 19
                      "func f() {\n"               // 20
                      "\t//inside\n"               // 21
                      "}\n"}});
  // `//x` has 3 characters and still counts as empty; `//xy` has 4 and reaches the check for the
  // space. The directives, the build tag and the example are exempt, and the block comment is
  // passed over because it does not start with two slashes. The Hebrew and the Chinese text fare
  // differently only because their first bytes, 0xD7 and 0xE4, are read as Latin-1.
  std::vector<Finding> want{{3, kEmpty},      {4, kEmpty},      {5, kNoSpace},    {6, kStartRight},
                            {7, kStartRight}, {8, kStartRight}, {17, kStartRight}, {21, kNoSpace}};
  EXPECT_EQ(src.Lint("a.go", "BeginningOfComment"), want);
}

TEST(CommentRules, SpacesOfComment) {
  ParsedSources src({{"a.go",
                      "package p\n"                      // 1
                      "\n"                               // 2
                      "// Two  spaces\n"                 // 3
                      "// Tab\there\n"                   // 4
                      "// Fine text\n"                   // 5
                      "// TODO  tag  spacing\n"          // 6 a code tag: left to its rule
                      "//go:generate  a  b\n"            // 7 whitelisted
                      "/* block  two */\n"               // 8
                      "//  Leading two\n"                // 9 the slashes are left out
                      "// Trailing  \n"                  // 10
                      "var x = 1 //  Trailing comment\n"  // 11
                      "// Example:  spaced\n"}});        // 12
  // The doubled spaces directly after the slashes go unreported here; BeginningOfComment reports
  // those. The pair at the end of a comment is reported, as is the single tab.
  std::vector<Finding> want{{3, kSpacing}, {4, kSpacing}, {10, kSpacing}};
  EXPECT_EQ(src.Lint("a.go", "SpacesOfComment"), want);
}

TEST(CommentRules, CommentsMustStartWithUpperCaseLetter) {
  ParsedSources src({{"a.go",
                      "package p\n"                      // 1
                      "\n"                               // 2
                      "// lower and loose\n"             // 3
                      "\n"                               // 4
                      "// foo is documented in lower case.\n"  // 5 first line of documentation
                      "// second line\n"                 // 6
                      "func foo() {\n"                   // 7
                      "\t// inside\n"                    // 8
                      "}\n"                              // 9
                      "\n"                               // 10
                      "// Upper is fine.\n"              // 11
                      "func Upper() {}\n"                // 12
                      "\n"                               // 13
                      "// \xe4\xb8\xad three bytes\n"    // 14 ä
                      "// \xdf\x80 two bytes\n"          // 15 ß
                      "// \xc3\xa9 two bytes\n"          // 16 Ã
                      "/* lower block */\n"              // 17
                      "//x\n"                            // 18
                      "\n"                               // 19
                      "type T struct {\n"                // 20
                      "\t// f is a field\n"              // 21 documentation
                      "\tf int // trailing lower\n"      // 22
                      "}\n"}});
  // Blank lines matter in this source: the one before the documentation of foo keeps the loose
  // comment out of that group, and the one before type T keeps the non-ASCII comments from
  // becoming its documentation, which would exempt the first of them. The trailing comment of the
  // field is not documentation and is reported. `Ã` is an upper-case letter and passes, while `ä`
  // and `ß` are lower-case.
  EXPECT_EQ(src.Lint("a.go", "CommentsMustStartWithUpperCaseLetter"), At({3, 6, 8, 14, 15, 22}, kUpper));
}

TEST(CommentRules, CodeTagFormattingWithoutIssuePattern) {
  ParsedSources src({{"a.go",
                      "package p\n"                 // 1
                      "\n"                          // 2
                      "// TODO Some text\n"         // 3 no link can match
                      "// REMARK Some text\n"       // 4
                      "//  REMARK two spaces\n"     // 5
                      "// REMARK\n"                 // 6 no text
                      "// REMARKtext\n"             // 7
                      "// REMARK text \n"           // 8 trailing space
                      "// todo lower\n"             // 9
                      "// Todo mixed\n"             // 10
                      "// TODOS plural\n"           // 11 malformed, no word boundary for the capitals
                      "// Nothing here\n"}});       // 12
  std::vector<Finding> want{{3, kFormat}, {5, kFormat},   {6, kFormat},  {7, kFormat},
                            {8, kFormat}, {9, kCapitals}, {10, kCapitals}, {11, kFormat}};
  EXPECT_EQ(src.Lint("a.go", "CodeTagFormatting"), want);
}

TEST(CommentRules, CodeTagFormattingWithIssuePattern) {
  ParsedSources src({{"a.go",
                      "package p\n"                                                   // 1
                      "\n"                                                            // 2
                      "// TODO Fix this https://tracker.example/-/issues/7\n"         // 3
                      "// TODO Fix this  https://tracker.example/-/issues/7\n"        // 4
                      "// TODO Fix this https://tracker.example/-/issues/7 \n"        // 5
                      "// FIXME Fix thishttps://tracker.example/-/issues/7\n"         // 6
                      "// REMARK Just a remark\n"                                     // 7
                      "// WORKAROUND No link\n"}});                                   // 8
  // The refused comments have two spaces before the link, a space after it, no space before it,
  // and no link at all. The REMARK passes without a link.
  EXPECT_EQ(src.Lint("a.go", "CodeTagFormatting", kTracker), At({4, 5, 6, 8}, kFormat));
}

TEST(CommentRules, IssueURLNotAtTheEnd) {
  ParsedSources src({{"a.go",
                      "package p\n"                                               // 1
                      "\n"                                                        // 2
                      "// TODO Fix https://tracker.example/-/issues/7 later\n"    // 3
                      "// TODO Fix https://tracker.example/-/issues/7\n"          // 4
                      "// Plain\n"                                                // 5
                      "/* https://tracker.example/-/issues/8 */\n"}});            // 6
  EXPECT_EQ(src.Lint("a.go", "IssueURLNotAtTheEnd", kTracker), At({3, 6}, kNotAtEnd));
  // An empty pattern matches everywhere: every comment has text after it.
  EXPECT_EQ(src.Lint("a.go", "IssueURLNotAtTheEnd"), At({3, 4, 5, 6}, kNotAtEnd));
}

TEST(CommentRules, IssueURLWithoutCodeTags) {
  ParsedSources src({{"a.go",
                      "package p\n"                                          // 1
                      "\n"                                                   // 2
                      "// See https://tracker.example/-/issues/7\n"          // 3
                      "// TODO See https://tracker.example/-/issues/7\n"     // 4
                      "// Plain\n"                                           // 5
                      "// See https://tracker.example/-/issues/7 there\n"}});  // 6
  // The link followed by `there` is not at the end, so this rule leaves it alone.
  EXPECT_EQ(src.Lint("a.go", "IssueURLWithoutCodeTags", kTracker), At({3}, kWithoutTag));
  EXPECT_EQ(src.Lint("a.go", "IssueURLWithoutCodeTags"), At({3, 5, 6}, kWithoutTag));
}

TEST(CommentRules, FileLevelRulesCrashBelowTheRoot) {
  ParsedSources src({{"a.go", "package p\n\nfunc f() {}\n"}});
  // The wrapper takes the same parameters as a rule, so lint runs it like one; the node it passes
  // on is the declaration of f.
  const RuleEntry entry{"BeginningOfComment", [](const Pass& pass, const ast::Node& node) {
                          // Hand the rule a node below the root, as the driver never does.
                          const ast::Node* decl = node.Children(ast::Field::File_Decls)[0];
                          return BeginningOfComment(pass, *decl);
                        }};
  Program program;
  auto parsed = language::golang::ast::testing::BuildTreeHelper()->Parse({src.Dir() + "/a.go"});
  // Stops here after a failed parse, before parsed.Files is used.
  ASSERT_EQ(parsed.Err, nullptr);
  program.Packages.push_back(language::golang::ast::LoadedPackage{"p", "p", true, true, {}, parsed.Files, {}});
  program.Linted = 1;
  try {
    lint(program, std::span<const RuleEntry>(&entry, 1), {});
    // Reached only when lint returns normally; without it the test would pass if the panic were
    // lost.
    ADD_FAILURE() << "no crash";
  } catch (const Panic& p) {
    // Searches for a part of the message, so text that surrounds it does not matter.
    EXPECT_NE(std::string(p.what()).find("node is not an AST file"), std::string::npos) << p.what();
  }
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
