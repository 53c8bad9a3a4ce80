#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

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
  EXPECT_EQ(Kinds(*m, false)[1], "block");
  EXPECT_EQ(Kinds(*m, false)[2], "identifier");
}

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
    EXPECT_EQ(h.log, (std::vector<std::string>{"enter class_declaration", "enter class_body",
                                               "exit class_body", "enter identifier", "exit identifier",
                                               "exit class_declaration"}));
  }
  {
    Hooks h;  // an error of the enter ends the walk with no visit and no exit
    h.enterErr = NewError("enter failed");
    int visits = 0;
    EXPECT_EQ(c.Walk(&h, [&](Node&) { ++visits; return VisitResult{true, nullptr}; }), h.enterErr);
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(h.log.size(), 1u);
  }
  {
    Hooks h;  // the visit's error comes first, the exit's is chained behind it
    h.exitErr = NewError("exit failed");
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
    EXPECT_EQ(c.Walk(&h, [](Node&) { return VisitResult{false, nullptr}; }), h.exitErr);
  }
}

TEST(JavaGrammarWalk, FirstChildErrorEndsTheWalkAndNullEntriesAreSkipped) {
  auto f = ParseSource("class A { int a; int b; }");
  auto* body = As<ClassDeclaration>(f->Nodes[0].get())->Body.get();
  ASSERT_EQ(body->Children.size(), 2u);
  body->Children.insert(body->Children.begin(), nullptr);
  auto stop = NewError("stop");
  int fields = 0;
  kelvatrix::Error err = f->Nodes[0]->Walk(WalkContextDefault, [&](Node& n) {
    if (n.Kind() == NodeKind::FieldDeclaration && ++fields == 1) return VisitResult{true, stop};
    return VisitResult{true, nullptr};
  });
  EXPECT_EQ(err, stop);
  EXPECT_EQ(fields, 1);
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
