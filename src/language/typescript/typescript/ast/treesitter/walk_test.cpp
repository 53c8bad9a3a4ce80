// The generated walk: member order, hooks, visitor answers and errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/typescript/typescript/ast/treesitter/parse.h"
#include "language/typescript/typescript/ast/treesitter/typed_tree_gen.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {
namespace {

// Tokens come back as their source text in single quotes and other records as their kind name, so
// the operator of `c + 1` reads '+' with its quotes and cannot be mistaken for a kind.
std::string Name(const Node& n) {
  return n.Kind() == NodeKind::Token ? "'" + static_cast<const Token&>(n).Identifier + "'"
                                     : std::string(KindName(n.Kind()));
}

// The visitor notes the name before it answers, so a record of kind `stopAt` is still listed and
// only the records below it are missing. With the default, the false answer goes to tokens, which
// have nothing below them to skip.
std::vector<std::string> Visited(Node& root, NodeKind stopAt = NodeKind::Token) {
  std::vector<std::string> out;
  kelvatrix::Error err = root.Walk(WalkContextDefault, [&](Node& n) {
    out.push_back(Name(n));
    return VisitResult{n.Kind() != stopAt, nullptr};
  });
  // An ASSERT macro returns without a value and so cannot be used in a function that returns a
  // vector; the names gathered so far are returned even when this check fails.
  EXPECT_EQ(err, nullptr);
  return out;
}

// Only what a record holds as a member is visited: '+' appears because it is the operator member
// of the binary expression, while `if`, the parentheses, `=` and the semicolons do not appear.
TEST(TypeScriptGrammarWalk, VisitsMembersInDeclarationOrderAndTokenFieldsButNotTheTokenList) {
  auto f = ParseSource("if (a) b = c + 1; else d;");
  // Stops the test before `Nodes[0]` is read from a tree with parse errors.
  ASSERT_TRUE(f->Errors.empty());
  // Alternative, Condition, Consequence: the else clause before the condition.
  EXPECT_EQ(Visited(*f->Nodes[0]),
            (std::vector<std::string>{"if_statement", "else_clause", "expression_statement", "identifier",
                                      "parenthesized_expression", "identifier", "expression_statement",
                                      "assignment_expression", "identifier", "binary_expression", "identifier",
                                      "'+'", "number"}));
}

TEST(TypeScriptGrammarWalk, AFalseAnswerSkipsTheRecordsBelow) {
  auto f = ParseSource("function f() { function g() {} } class C {}");
  ASSERT_EQ(f->Nodes.size(), 2u);
  // The false answer at the outer function hides its own name `f` as well as the nested `g`, so a
  // single entry is left.
  EXPECT_EQ(Visited(*f->Nodes[0], NodeKind::FunctionDeclaration), std::vector<std::string>{"function_declaration"});
  // The body is listed before the name although `C` comes first in the source: members follow the
  // record's declaration, not the text.
  EXPECT_EQ(Visited(*f->Nodes[1]), (std::vector<std::string>{"class_declaration", "class_body", "type_identifier"}));
}

// Each hook logs before it decides whether to fail, so a failing call is in the log too. The log
// grows over all walks made with the same object, so a test that compares it takes a fresh one.
struct Hooks : WalkContext {
  std::vector<std::string> log;
  std::string failEnterAt, failExitAt;
  kelvatrix::Error WalkEnter(Node& n) override {
    log.push_back("enter " + Name(n));
    return Name(n) == failEnterAt ? NewError("enter failed") : nullptr;
  }
  kelvatrix::Error WalkExit(Node& n) override {
    log.push_back("exit " + Name(n));
    return Name(n) == failExitAt ? NewError("exit failed") : nullptr;
  }
};

TEST(TypeScriptGrammarWalk, HooksComeInPairsAroundEveryRecord) {
  auto f = ParseSource("x;");
  Hooks h;
  EXPECT_EQ(f->Nodes[0]->Walk(&h, [](Node&) { return VisitResult{true, nullptr}; }), nullptr);
  EXPECT_EQ(h.log, (std::vector<std::string>{"enter expression_statement", "enter identifier", "exit identifier",
                                             "exit expression_statement"}));
  // A false answer does not cancel the exit of the record itself; only the identifier's pair is
  // gone.
  Hooks skipped;
  EXPECT_EQ(f->Nodes[0]->Walk(&skipped, [](Node&) { return VisitResult{false, nullptr}; }), nullptr);
  EXPECT_EQ(skipped.log, (std::vector<std::string>{"enter expression_statement", "exit expression_statement"}));
}

TEST(TypeScriptGrammarWalk, ErrorsStopTheWalkAndJoinExitErrors) {
  auto f = ParseSource("a + b;");
  Node& root = *f->Nodes[0];
  // One error object is shared by the visitor and the checks, so comparing with it shows that the
  // walk hands back this very error and not a copy or a wrapper.
  kelvatrix::Error visitErr = NewError("visit failed");
  auto failOnB = [&](Node& n) {
    // The pointer is null for records that are not identifiers, so it is tested before `Value` is
    // read; the operand `a` passes the first test and fails the second.
    auto* id = As<Identifier>(&n);
    return VisitResult{true, id != nullptr && id->Value == "b" ? visitErr : nullptr};
  };
  {
    // The visitor fails on the second operand: nothing after it, every exit still made.
    Hooks h;
    EXPECT_EQ(root.Walk(&h, failOnB), visitErr);
    EXPECT_EQ(h.log, (std::vector<std::string>{"enter expression_statement", "enter binary_expression",
                                               "enter identifier", "exit identifier", "enter '+'", "exit '+'",
                                               "enter identifier", "exit identifier", "exit binary_expression",
                                               "exit expression_statement"}));
  }
  {
    // An exit error alone is the walk's error; after a member's error it is chained on.
    Hooks h;
    // The failing exit belongs to the outermost record, so it comes after everything below has
    // been entered and left.
    h.failExitAt = "expression_statement";
    kelvatrix::Error alone = root.Walk(&h, [](Node&) { return VisitResult{true, nullptr}; });
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->Text(), "exit failed");
    // The same hooks are used again: `b` fails first, then the exit of the statement, which gives
    // two errors to join.
    kelvatrix::Error joined = root.Walk(&h, failOnB);
    auto* compound = dynamic_cast<const CompoundError*>(joined.get());
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->Current, visitErr);
    EXPECT_EQ(compound->Child->Text(), "exit failed");
  }
  {
    // A failed enter skips the visit and the exit of that record.
    Hooks h;
    // The failure sits in the middle, so the enclosing statement, already entered, must still get
    // its exit, while neither operand is reached.
    h.failEnterAt = "binary_expression";
    kelvatrix::Error err = root.Walk(&h, [](Node&) { return VisitResult{true, nullptr}; });
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->Text(), "enter failed");
    EXPECT_EQ(h.log, (std::vector<std::string>{"enter expression_statement", "enter binary_expression",
                                               "exit expression_statement"}));
  }
}

TEST(TypeScriptGrammarWalk, LeavesAndTokensAreVisitedOnceWhateverTheAnswer) {
  auto f = ParseSource("a + b;");
  auto* binary = As<BinaryExpression>(As<ExpressionStatement>(f->Nodes[0].get())->Children.get());
  ASSERT_NE(binary, nullptr);
  // The operator is walked directly as the root of its own walk, once for each answer, to show
  // that the answer changes nothing for a leaf.
  for (bool descend : {true, false}) {
    int calls = 0;
    EXPECT_EQ(binary->Operator->Walk(WalkContextDefault, [&](Node&) { return ++calls, VisitResult{descend, nullptr}; }),
              nullptr);
    EXPECT_EQ(calls, 1);
  }
}

}  // namespace
}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
