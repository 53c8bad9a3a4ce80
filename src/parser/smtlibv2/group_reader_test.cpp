/*
 * Checks that answer text becomes the expected item tree, or the expected error, without a crash.
 * Most cases go through `ReadGroup` from position 0 and compare either the tree printed back on
 * one line or the text of single items. The limits on nesting and on let expansion are probed with
 * generated input, and the last test sends randomly damaged answers through the whole of
 * `ParseSMTLibv2Output`.
 */
#include "parser/smtlibv2/group_reader.h"

#include <random>

#include <gtest/gtest.h>

#include "model/errors/compound_error.h"
#include "parser/smtlibv2/errors.h"
#include "parser/smtlibv2/output.h"

namespace kelvatrix::parser::detail {
namespace {

// Folds result and failure into one string, so an unexpected error shows its text in the failed
// comparison.
std::string read(std::string_view text) {
  GroupResult r = ReadGroup(text, 0);
  return r.err ? "error: " + r.err->Text() : ItemString(r.group);
}

TEST(SMTLibv2GroupReader, Tokens) {
  EXPECT_EQ(read("junk (a  (b\t\"x y\")\n#x0a)"), "(a (b \"x y\") #x0a)");
  GroupResult r = ReadGroup("(\"a\"\"b\")", 0);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(r.group[0].Text(), "\"a\"\"b\"");  // doubled quotes kept undecoded
  // The literal takes six characters and the parentheses two, so the end is 8, one past the last
  // index.
  EXPECT_EQ(r.end, 8u);
  // The literal is split because a hex escape takes in all the hex digits that follow: "\x85b"
  // would be one escape.
  EXPECT_EQ(read("(a\x85" "b\xA0" "c)"), "(a b c)");
  EXPECT_EQ(read("()"), "()");
}

TEST(SMTLibv2GroupReader, QuotedSymbolsAreOneTokenWithoutBars) {
  GroupResult r = ReadGroup("((|caf\xC3\xA9_0| (|@TBox<int32,string22>| #x01)) (|a b)(c| ||))", 0);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(r.group[0][0].Text(), "caf\xC3\xA9_0");
  EXPECT_EQ(r.group[0][1][0].Text(), "@TBox<int32,string22>");
  EXPECT_EQ(r.group[1][0].Text(), "a b)(c");
  EXPECT_EQ(r.group[1][1].Text(), "");
  // A quoted name is never the let keyword.
  EXPECT_EQ(read("((|let| 0))"), "((let 0))");
  // An unclosed bar swallows the closing parenthesis, so the group never ends.
  EXPECT_TRUE(ContainsError(ReadGroup("(a |b c)", 0).err, ErrExpectedGroup));
}

TEST(SMTLibv2GroupReader, LetResolution) {
  EXPECT_EQ(read("(let ((a!1 #x01) (a!2 #x02)) (f a!1 a!2))"), "(f #x01 #x02)");
  // Nested lets resolve innermost first; an outer binding reaches into inner values.
  EXPECT_EQ(read("(let ((a!1 (g 1))) (let ((a!2 (f a!1 a!1))) (h a!2)))"), "(h (f (g 1) (g 1)))");
  // A later binding of a name replaces an earlier one; replaced items are not walked.
  EXPECT_EQ(read("(let ((a 1) (a 2) (b a)) (f a b))"), "(f 2 a)");
}

TEST(SMTLibv2GroupReader, MalformedLets) {
  struct Case {
    const char* text;
    Error err;
  };
  // In order: a body that is no list, no body, a binding that is no list, a binding of three
  // elements, a bound name that is a list.
  const Case cases[] = {
      {"(let ((x 1)) x)", ErrExpectedGroup},
      {"(let ((x 1)))", ErrUnexpectedItemCount},
      {"(let (x) (f x))", ErrExpectedGroup},
      {"(let ((x 1 2)) (f x))", ErrUnexpectedItemCount},
      {"(let (((x) 1)) (f x))", ErrExpectedString},
  };
  for (const auto& c : cases) {
    GroupResult r = ReadGroup(c.text, 0);
    EXPECT_TRUE(ContainsError(r.err, c.err)) << c.text << ": " << (r.err ? r.err->Text() : "no error");
  }
}

TEST(SMTLibv2GroupReader, DeepNestingIsAnError) {
  std::string deep(100000, '(');
  deep += std::string(100000, ')');
  EXPECT_TRUE(ContainsError(ReadGroup(deep, 0).err, ErrAnswerTooDeep));
  // The limit is inclusive: 4096 nested parentheses still read.
  std::string ok(maxAnswerDepth, '(');
  ok += std::string(maxAnswerDepth, ')');
  EXPECT_EQ(ReadGroup(ok, 0).err, nullptr);
}

TEST(SMTLibv2GroupReader, LetsThatExpandExponentiallyAreCut) {
  // Each binding doubles the tree: 64 levels would be 2^64 items.
  std::string text;
  // With a0 a single item, a(n) has 3 * 2^n - 2 items: 4, 10, 22 and so on, passing 2^24 at a23.
  // The nesting stays far below 4096, so the size limit is what stops this input.
  for (int i = 0; i < 64; ++i) text += "(let ((a" + std::to_string(i + 1) + " (f a" + std::to_string(i) + " a" + std::to_string(i) + "))) ";
  text += "(g a64)";
  text += std::string(64, ')');
  GroupResult r = ReadGroup(text, 0);
  EXPECT_TRUE(ContainsError(r.err, ErrAnswerTooDeep)) << (r.err ? r.err->Text() : "no error");
}

// Random mutations of captured-style answers must give a result or an error, never a
// crash or a read past the end (run under the sanitizers to see the latter).
TEST(SMTLibv2GroupReader, MutationFuzz) {
  const std::string seeds[] = {
      "sat\n((x #x0000000a)\n (s \"a\"\"b\\u{e9}\"))\n(\n  (define-fun x () (_ BitVec 32)\n    #x0000000a)\n)\n",
      "sat\n((p (let ((a!1 (mkPointer true #x00000007 invalidAny))) (mkPointer true #x00000001 (@TPair a!1 a!1)))))\n",
      "sat\n((a (store ((as const (Array (_ BitVec 64) (_ BitVec 8))) #x00) #x0000000000000001 #x05)))\n",
      "unsat\n(error \"line 6 column 14: model is not available\")\n",
  };
  const char alphabet[] = "()\" \n\\letsa!#x0";
  // The fixed seed repeats the same mutations on every run, so a failure can be reproduced.
  std::mt19937 rng(15);
  for (int round = 0; round < 20000; ++round) {
    std::string s = seeds[round % 4];
    int edits = 1 + static_cast<int>(rng() % 6);
    // An edit may empty the string, and `rng() % s.size()` must not divide by zero.
    for (int e = 0; e < edits && !s.empty(); ++e) {
      std::size_t at = rng() % s.size();
      switch (rng() % 4) {
        case 0: s.erase(at, 1 + rng() % 8); break;
        // The subtraction keeps the terminating NUL out of the choice.
        case 1: s.insert(at, 1, alphabet[rng() % (sizeof(alphabet) - 1)]); break;
        case 2: s[at] = static_cast<char>(rng() % 256); break;
        case 3: s.resize(at); break;
      }
    }
    SMTLibv2Output out = ParseSMTLibv2Output(s);
    if (out.err) {
      EXPECT_FALSE(out.sat);
      EXPECT_TRUE(out.values.empty());
    }
  }
}

}  // namespace
}  // namespace kelvatrix::parser::detail
