/*
 * Checks the generated Walk of the typed tree: the order in which nodes are visited, how a
 * visitor's flag and error steer the walk, and when the context's hooks run. For each node the
 * walk calls WalkEnter, then the visitor, then walks the children if the visitor allowed it, and
 * finally calls WalkExit. Errors are compared by identity with the ones the tests made, so a walk
 * that copied or wrapped one where it should not would fail. The Hooks and FailingExits contexts
 * record what was called and inject failures.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// Returns the kind of each visited node in visiting order, with tokens shown as "token". With
// descend_into_blocks false a block is still listed, but nothing below it is.
std::vector<std::string> Kinds(Node& root, bool descend_into_blocks = true) {
  std::vector<std::string> out;
  root.Walk(WalkContextDefault, [&](Node& n) {
    out.emplace_back(n.Kind() == NodeKind::Token ? "token" : KindName(n.Kind()));
    return VisitResult{descend_into_blocks || n.Kind() != NodeKind::Block, nullptr};
  });
  return out;
}

TEST(JavaGrammarWalk, VisitsFieldsInAlphabeticalOrderThenChildrenNeverTheTokenList) {
  auto f = ParseSource("class A { public int f(int x) { return x; } }");
  ASSERT_TRUE(f->Errors.empty());
  auto* m = As<MethodDeclaration>(As<ClassDeclaration>(f->Nodes[0].get())->Body->Children.at(0).get());
  ASSERT_NE(m, nullptr);
  // Body, Name, Parameters, Type, then the modifiers among the other children.
  EXPECT_EQ(Kinds(*m), (std::vector<std::string>{
                           "method_declaration", "block", "return_statement", "identifier", "identifier",
                           "formal_parameters", "formal_parameter", "identifier", "integral_type",
                           "integral_type", "modifiers"}));
  // The block is listed either way. With descent switched off, the entry after it is the method's
  // name and no longer the return statement.
  EXPECT_EQ(Kinds(*m, false)[1], "block");
  EXPECT_EQ(Kinds(*m, false)[2], "identifier");
}

// Logs each hook before returning its preset error, so a failing enter or exit appears in the log
// too. Both errors start out null, which lets the walk go on.
struct Hooks : WalkContext {
  std::vector<std::string> log;
  kelvatrix::Error enterErr, exitErr;
  kelvatrix::Error WalkEnter(Node& n) override {
    log.push_back("enter " + std::string(KindName(n.Kind())));
    return enterErr;
  }
  kelvatrix::Error WalkExit(Node& n) override {
    log.push_back("exit " + std::string(KindName(n.Kind())));
    return exitErr;
  }
};

TEST(JavaGrammarWalk, ContextHooksAndErrors) {
  auto f = ParseSource("class A { }");
  Node& c = *f->Nodes[0];
  auto visitErr = NewError("visit failed");
  {
    Hooks h;
    EXPECT_EQ(c.Walk(&h, [](Node&) { return VisitResult{true, nullptr}; }), nullptr);
    // The body precedes the identifier because fields go by name, Body before Name, although the
    // source has the name first.
    EXPECT_EQ(h.log, (std::vector<std::string>{"enter class_declaration", "enter class_body",
                                               "exit class_body", "enter identifier", "exit identifier",
                                               "exit class_declaration"}));
  }
  {
    Hooks h;  // an error of the enter ends the walk with no visit and no exit
    h.enterErr = NewError("enter failed");
    int visits = 0;
    // The result is the very error the hook returned, not a compound around it.
    EXPECT_EQ(c.Walk(&h, [&](Node&) { ++visits; return VisitResult{true, nullptr}; }), h.enterErr);
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(h.log.size(), 1u);
  }
  {
    Hooks h;  // the visit's error comes first, the exit's is chained behind it
    h.exitErr = NewError("exit failed");
    // The flag is true, yet the visitor's error keeps the walk from the children. The exit still
    // runs, because the enter had succeeded.
    kelvatrix::Error err = c.Walk(&h, [&](Node&) { return VisitResult{true, visitErr}; });
    ASSERT_NE(err, nullptr);
    auto* compound = dynamic_cast<const CompoundError*>(err.get());
    ASSERT_NE(compound, nullptr);
    EXPECT_TRUE(ContainsError(err, visitErr));
    EXPECT_TRUE(ContainsError(err, h.exitErr));
    EXPECT_EQ(h.log, (std::vector<std::string>{"enter class_declaration", "exit class_declaration"}));
  }
  {
    Hooks h;  // an exit error alone is the result
    h.exitErr = NewError("exit failed");
    // With no earlier error to chain to, the exit's error comes back as it is.
    EXPECT_EQ(c.Walk(&h, [](Node&) { return VisitResult{false, nullptr}; }), h.exitErr);
  }
}

TEST(JavaGrammarWalk, FirstChildErrorEndsTheWalkAndNullEntriesAreSkipped) {
  auto f = ParseSource("class A { int a; int b; }");
  auto* body = As<ClassDeclaration>(f->Nodes[0].get())->Body.get();
  ASSERT_EQ(body->Children.size(), 2u);
  // Puts a null entry ahead of the two fields, such as an unreadable child would leave. The walk
  // has to step over it to reach `int a`.
  body->Children.insert(body->Children.begin(), nullptr);
  auto stop = NewError("stop");
  int fields = 0;
  kelvatrix::Error err = f->Nodes[0]->Walk(WalkContextDefault, [&](Node& n) {
    // The count goes up only for field declarations. The first one returns the error, so a count
    // of 1 at the end proves that `int b` was never visited.
    if (n.Kind() == NodeKind::FieldDeclaration && ++fields == 1) return VisitResult{true, stop};
    return VisitResult{true, nullptr};
  });
  EXPECT_EQ(err, stop);
  EXPECT_EQ(fields, 1);
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// The first statement of the body of method f in `class A { void f() { ... } }`.
Node* FirstStatement(File& f) {
  auto* c = As<ClassDeclaration>(f.Nodes.at(0).get());
  auto* m = As<MethodDeclaration>(c->Body->Children.at(0).get());
  return m->Body->Statements.at(0).get();
}

// Shows a token as its quoted text, so an expected list can tell '=' from '+' where the kind alone
// could not.
std::string Label(Node& n) {
  if (auto* t = As<Token>(&n)) return "'" + t->Identifier + "'";
  return std::string(KindName(n.Kind()));
}

// Fields are walked by name and not by position. In `while (a) b();` Body comes before Condition,
// so the call is visited ahead of `a`; in a call the arguments come before the name. For `-b` the
// operand precedes the operator, hence "identifier" and then "'-'". Code that needs source order
// must sort by position itself.
TEST(JavaGrammarWalk, VisitsInRecordOrderNotSourceOrder) {
  struct Case {
    const char* Statement;
    std::vector<std::string> Want;
  };
  const std::vector<Case> cases = {
      // The else branch (Alternative) comes before the condition.
      {"if (a) b(); else c = 1;",
       {"if_statement", "expression_statement", "assignment_expression", "identifier", "'='",
        "decimal_integer_literal", "condition", "identifier", "expression_statement", "method_invocation",
        "argument_list", "identifier"}},
      {"if (a) b();",
       {"if_statement", "condition", "identifier", "expression_statement", "method_invocation", "argument_list",
        "identifier"}},
      // The operator is the one token reached; no token list is walked.
      {"x = a + -b;",
       {"expression_statement", "assignment_expression", "identifier", "'='", "binary_expression", "identifier",
        "'+'", "unary_expression", "identifier", "'-'"}},
      {"x++;", {"expression_statement", "update_expression", "identifier"}},
      {"for (;;) ;", {"for_statement", "';'"}},
      {"while (a) b();",
       {"while_statement", "expression_statement", "method_invocation", "argument_list", "identifier",
        "condition", "identifier"}},
  };
  for (const Case& c : cases) {
    // A statement cannot stand alone in a file, so each one is wrapped in a method. The walk then
    // starts at the statement, which keeps the wrapper out of the list.
    auto f = ParseSource(std::string("class A { void f() { ") + c.Statement + " } }");
    ASSERT_TRUE(f->Errors.empty()) << c.Statement;
    std::vector<std::string> seen;
    EXPECT_EQ(FirstStatement(*f)->Walk(WalkContextDefault,
                                       [&](Node& n) {
                                         seen.push_back(Label(n));
                                         return VisitResult{true, nullptr};
                                       }),
              nullptr);
    EXPECT_EQ(seen, c.Want) << c.Statement;
  }
}

// A name has no children, so true and false give the same result and only the error matters.
TEST(JavaGrammarWalk, KindsWithNothingToWalkReturnTheVisitorsError) {
  auto f = ParseSource("class A { }");
  Node* name = As<ClassDeclaration>(f->Nodes[0].get())->Name.get();
  auto err = NewError("visit failed");
  EXPECT_EQ(name->Walk(WalkContextDefault, [](Node&) { return VisitResult{true, nullptr}; }), nullptr);
  EXPECT_EQ(name->Walk(WalkContextDefault, [](Node&) { return VisitResult{false, nullptr}; }), nullptr);
  EXPECT_EQ(name->Walk(WalkContextDefault, [&](Node&) { return VisitResult{false, err}; }), err);
  // An error with the flag set still walks no child.
  int visits = 0;
  EXPECT_EQ(f->Nodes[0]->Walk(WalkContextDefault, [&](Node&) { ++visits; return VisitResult{true, err}; }), err);
  EXPECT_EQ(visits, 1);
}

TEST(JavaGrammarWalk, AListErrorStopsLaterEntriesAndFieldsWhileEveryEnclosingExitRuns) {
  auto f = ParseSource("class A { int a; int b; int c; }");
  Hooks h;
  auto stop = NewError("stop");
  kelvatrix::Error err = f->Nodes[0]->Walk(&h, [&](Node& n) {
    // Byte 17 is where `int b;` starts: "class A { " takes 10 bytes and "int a; " another 7. The
    // first field starts at 10 and the third at 24, so only the middle one fails.
    if (n.Kind() == NodeKind::FieldDeclaration && n.StartByte() == 17) return VisitResult{true, stop};
    // Fields answer false, which keeps their types and declarators out of the log and leaves just
    // their own enter and exit.
    return VisitResult{n.Kind() != NodeKind::FieldDeclaration, nullptr};
  });
  // The exits all return null here, so the error passes up through the body and the class without
  // being wrapped.
  EXPECT_EQ(err, stop);
  // The class's Name comes after its Body and is never reached.
  EXPECT_EQ(h.log, (std::vector<std::string>{"enter class_declaration", "enter class_body", "enter field_declaration",
                                             "exit field_declaration", "enter field_declaration",
                                             "exit field_declaration", "exit class_body", "exit class_declaration"}));
}

// The flag governs children only. Enter and exit stay paired, so a context that keeps a stack or a
// depth remains balanced when a visitor prunes.
TEST(JavaGrammarWalk, AFalseFlagStillEntersAndExitsTheNodeButNoChild) {
  auto f = ParseSource("class A { int a; }");
  Hooks h;
  EXPECT_EQ(f->Nodes[0]->Walk(&h, [](Node&) { return VisitResult{false, nullptr}; }), nullptr);
  EXPECT_EQ(h.log, (std::vector<std::string>{"enter class_declaration", "exit class_declaration"}));
}

// Fails the exit of every node, each with an error of its own.
struct FailingExits : WalkContext {
  // Filled in the order the exits run, so an inner node's error comes before that of the node
  // around it.
  std::vector<kelvatrix::Error> exits;
  kelvatrix::Error WalkEnter(Node&) override { return nullptr; }
  kelvatrix::Error WalkExit(Node& n) override {
    exits.push_back(NewError("exit " + std::string(KindName(n.Kind()))));
    return exits.back();
  }
};

// Each level whose exit fails wraps the error from below: Current holds the earlier error and
// Child the exit's own. Here the body pairs the visit's error with exits[0], and the class pairs
// that compound with exits[1]. Unwrapping along Current therefore leads back to the first cause.
TEST(JavaGrammarWalk, FailingExitsNestCompoundErrorsInnermostFirst) {
  auto f = ParseSource("class A { }");
  FailingExits ctx;
  auto first = NewError("visit failed");
  // class_declaration -> class_body: the body's visit fails.
  kelvatrix::Error err = f->Nodes[0]->Walk(&ctx, [&](Node& n) {
    return VisitResult{true, n.Kind() == NodeKind::ClassBody ? first : nullptr};
  });
  // Only the body and the class exit. The class's name is never entered, because the body failed
  // before it.
  ASSERT_EQ(ctx.exits.size(), 2u);
  auto* outer = dynamic_cast<const CompoundError*>(err.get());
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->Child, ctx.exits[1]);
  EXPECT_TRUE(outer->Data.IsNil());
  auto* inner = dynamic_cast<const CompoundError*>(outer->Current.get());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Current, first);
  EXPECT_EQ(inner->Child, ctx.exits[0]);
}

TEST(JavaGrammarWalk, ACrashBelowStillRunsTheExitOfEveryEnteredNode) {
  auto f = ParseSource("class A { int a; }");
  Hooks h;
  // The exception leaves Walk with its own type, and the exits run while the stack unwinds,
  // innermost first. A context can thus rely on its exit for cleanup even when a visitor throws.
  EXPECT_THROW(f->Nodes[0]->Walk(&h,
                                 [](Node& n) -> VisitResult {
                                   if (n.Kind() == NodeKind::FieldDeclaration) throw std::runtime_error("crash");
                                   return VisitResult{true, nullptr};
                                 }),
               std::runtime_error);
  EXPECT_EQ(h.log, (std::vector<std::string>{"enter class_declaration", "enter class_body", "enter field_declaration",
                                             "exit field_declaration", "exit class_body", "exit class_declaration"}));
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
