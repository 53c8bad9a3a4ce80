/*
 * Fixes the layout rules of the printer and the widths they rest on. A term's width is stored when
 * it is built, and the printer compares it with the limit of 80 to choose between one line and a
 * child per line. The tests therefore build terms of known width and compare whole strings, blanks
 * included.
 */
#include "model/smtlib/formatter.h"

#include <gtest/gtest.h>

#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"

namespace kelvatrix::model::smtlib {
namespace {

// A list (f a b ...) whose one-line width is exactly `width`.
Term listOfWidth(std::size_t width) {
  // "(f " + atom + ")" = width  =>  atom length = width - 4
  return List({Atom("f"), Atom(std::string(width - 4, 'a'))});
}

TEST(SmtlibTerm, WidthIsComputedAtConstruction) {
  EXPECT_EQ(Atom("abc").Width(), 3u);
  EXPECT_EQ(List({}).Width(), 2u);
  EXPECT_EQ(List({Atom("a")}).Width(), 3u);
  // The inner list is 2 + 2 + 1 + 1 = 6 wide, the outer one 2 + 1 + 6 + 1 = 10.
  EXPECT_EQ(List({Atom("a"), List({Atom("bb"), Atom("c")})}).Width(), 10u);  // (a (bb c))
  Term t = List({Atom("x"), Atom("y")});
  EXPECT_EQ(t.Width(), StringOneLine(t).size());
}

TEST(SmtlibTerm, AtomsAndLists) {
  EXPECT_TRUE(Atom("x").IsAtom());
  EXPECT_FALSE(List({Atom("x")}).IsAtom());
  EXPECT_FALSE(Atom("").IsAtom());  // an empty text is the empty list
  EXPECT_EQ(String(Atom("")), "()");
  EXPECT_EQ(String(Term()), "()");
  EXPECT_EQ(String(List({})), "()");
}

TEST(SmtlibFormatter, WidthLimitDecidesLineBreaks) {
  EXPECT_EQ(String(listOfWidth(79)), StringOneLine(listOfWidth(79)));
  // Width 80 is no longer below the limit; the atom then has 80 - 4 = 76 characters.
  EXPECT_EQ(String(listOfWidth(80)), "(f\n  " + std::string(76, 'a') + ")");
}

// Each pair is 44 wide and stays whole, but the outer list is 2 + 44 + 44 + 1 = 91 wide and
// breaks.
TEST(SmtlibFormatter, WideListWithListFirstStartsAlone) {
  Term pair1 = List({Atom("a"), Atom(std::string(40, 'x'))});
  Term pair2 = List({Atom("b"), Atom(std::string(40, 'y'))});
  Term t = List({pair1, pair2});
  EXPECT_EQ(String(t), "(\n  " + StringOneLine(pair1) + "\n  " + StringOneLine(pair2) + ")");
}

// The inner list is 85 wide and the outer 94, so both break; no newline is written before a
// closing parenthesis.
TEST(SmtlibFormatter, NestedWideListsIndentAndCollectParentheses) {
  Term inner = List({Atom("g"), Atom(std::string(40, 'p')), Atom(std::string(40, 'q'))});
  Term t = List({Atom("assert"), inner});
  EXPECT_EQ(String(t), "(assert\n  (g\n    " + std::string(40, 'p') + "\n    " + std::string(40, 'q') + "))");
}

TEST(SmtlibFormatter, DefineFunLayout) {
  Term params = List({List({Atom("x"), Atom("Int")}), List({Atom("y"), Atom("Int")})});
  Term body = List({Atom("+"), Atom("x"), Atom("y"), Atom(std::string(30, 'z'))});
  // The body is 38 wide and the whole command 90, so only the outer list breaks.
  std::string text = DefineFunction(Atom("add-some-numbers"), params, Atom("Int"), body);
  EXPECT_EQ(text,
            "(define-fun\n"
            "  add-some-numbers\n"
            "  ((x Int) (y Int))\n"
            "  Int\n"
            "  " + StringOneLine(body) + ")\n");
}

TEST(SmtlibFormatter, AtomsAreNeverBroken) {
  std::string longAtom(200, 'a');
  EXPECT_EQ(String(Atom(longAtom)), longAtom);
  EXPECT_EQ(Assert(Atom(longAtom)), "(assert\n  " + longAtom + ")\n");
}

// A store chain as a large array literal gives: below the limit the lines keep their
// indentation, so the text grows with the chain, and whitespace aside it is the term.
TEST(SmtlibFormatter, DeepNestingStopsIndentingAtTheLimit) {
  // Each store wraps the previous term as its array operand, so nesting depth grows with `stores`.
  auto chain = [](int stores) {
    Term t = Atom("base");
    for (int i = 0; i < stores; ++i) t = ArrayStore(t, Atom("#x" + std::to_string(100000 + i)), Atom("#x1234"));
    return t;
  };
  const std::string deep = String(chain(2000));
  EXPECT_EQ(deep.find(std::string(2 * indentLevelLimit + 1, ' ')), std::string::npos);
  EXPECT_NE(deep.find(std::string(2 * indentLevelLimit, ' ') + "(store"), std::string::npos);
  // Allows three lines per store of 64 blanks and 12 more characters, 456000 bytes; unlimited
  // indentation would need about 12 million blanks.
  EXPECT_LT(deep.size(), 2000u * 3 * (2 * indentLevelLimit + 12));
  std::string collapsed, oneLine = StringOneLine(chain(2000));
  for (char c : deep) {
    if (c == '\n') c = ' ';
    // Drops a blank at the start, after another blank or after an opening parenthesis, which
    // undoes the indentation. This works because the atoms here contain no blanks.
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ' || collapsed.back() == '(')) continue;
    if (c == ')' && !collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    collapsed += c;
  }
  EXPECT_EQ(collapsed, oneLine);
}

TEST(SmtlibFormatter, WriteStringAndFormatTermAppend) {
  Formatter f;
  f.WriteString("; c\n");
  f.FormatTerm(List({Atom("a"), Atom("b")}));
  EXPECT_EQ(f.String(), "; c\n(a b)");
}

}  // namespace
}  // namespace kelvatrix::model::smtlib
