/*
 * Builds graphs from small hand-made trees and checks which control node a statement lands on, how
 * many paths reach it, which tree nodes come out as unreachable and which trees are refused. A
 * test keeps handles to the tree nodes it asks about, because lookups and comparisons go by node
 * identity. `Build` fills a scope and runs the construction. The error has to be checked before
 * the graph is used, as a construction error leaves the graph null.
 */
#include "model/ast/flow/control_flow_graph.h"

#include <gtest/gtest.h>

#include "model/ast/flow/flow_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast::flow {
namespace {

using namespace testing;

// Keeps the scope together with the result built in it. `g()` and `of()` dereference the graph
// unchecked, so they may be called only once `r.err` is known to be null; `of()` gives null for a
// tree node that has no control node.
struct Built {
  Scope scope = Scope::NewScope();
  ControlFlowGraphResult r;
  ControlFlowGraph& g() { return *r.graph; }
  ControlNode* of(const Ref<Node>& n) { return r.graph->ControlNodeOfNode(n.raw()); }
};

// Builds a body as the root function's in the dynamic mode, or alone in the static mode.
std::unique_ptr<Built> Build(const Ref<StatementBlock>& body, ControlFlowAnalysisMode mode,
                             const std::vector<Ref<Function>>& declared = {}) {
  auto b = std::make_unique<Built>();
  for (const auto& f : declared) b->scope.Add(f->Name, f);
  // The root function wraps the very `body` that is passed as the construction root, since the
  // dynamic mode tells the root body's nodes from those of called functions by identity. The
  // static mode takes a null function.
  Ref<Function> root = mode == DynamicAnalysisMode ? Fn("pkg/root", body) : nullptr;
  if (root) b->scope.Add(root->Name, root);
  b->r = ConstructControlFlowGraph(b->scope, body, root, mode);
  return b;
}

TEST(ControlFlowGraph, EmptyBodyIsOneNodeWithTheBlock) {
  auto body = Blk();
  for (auto mode : {StaticAnalysisMode, DynamicAnalysisMode}) {
    auto b = Build(body, mode);
    ASSERT_EQ(b->r.err, nullptr);
    ASSERT_NE(b->r.graph, nullptr);
    ControlNode* start = b->g().StartNode();
    EXPECT_EQ(b->of(body), start);
    EXPECT_TRUE(start->In.empty());
    EXPECT_TRUE(start->Out.empty());
    // The start node counts as one path to itself in the dynamic mode. The static mode computes no
    // path counts, so the field keeps its initial 0.
    EXPECT_EQ(start->DistinctPaths, mode == DynamicAnalysisMode ? 1 : 0);
    EXPECT_TRUE(b->r.unreachable.empty());
  }
}

TEST(ControlFlowGraph, StatementsAfterAReturnAreUnreachable) {
  // Gives five nodes that are not types: the assignment, `a`, the addition, `b` and the literal.
  auto after = Bin("=", Id("a"), Bin("+", Id("b"), Lit("1")));
  auto body = Blk({Ret(), after});
  auto b = Build(body, StaticAnalysisMode);
  ASSERT_EQ(b->r.err, nullptr);
  EXPECT_EQ(b->of(after), nullptr);
  // The statement and every descendant that is not a type; the literal's type is not listed.
  ASSERT_EQ(b->r.unreachable.size(), 5u);
  // The dead statement itself comes first, ahead of its descendants.
  EXPECT_EQ(b->r.unreachable[0].raw(), after.raw());
  for (const auto& n : b->r.unreachable) EXPECT_FALSE(n->IsFamily(Family::Type)) << n->String();

  // The dynamic mode lists only nodes of the root function's body: a called function's
  // dead code is not the caller's.
  auto deadInCallee = Id("dead");
  auto callee = Fn("callee", Blk({Ret(), deadInCallee}));
  auto rootBody = Blk({CallOf(Id("callee")), Ret(), Id("rootDead")});
  auto d = Build(rootBody, DynamicAnalysisMode, {callee});
  ASSERT_EQ(d->r.err, nullptr);
  ASSERT_EQ(d->r.unreachable.size(), 1u);
  EXPECT_EQ(As<Identifier>(d->r.unreachable[0])->Name, "rootDead");
}

TEST(ControlFlowGraph, IfWithoutElseWhoseBodyReturns) {
  auto ifs = If(Id("c"), Blk({Ret()}));
  auto next = Id("next");
  auto body = Blk({ifs, next});
  auto b = Build(body, DynamicAnalysisMode);
  ASSERT_EQ(b->r.err, nullptr);
  ControlNode* i = b->of(ifs);
  ASSERT_NE(i, nullptr);
  // One edge enters the body and the second stands for the missing else, which leads straight on
  // to `next`. Two paths leave the if, but the one through the body ends at the return, so `next`
  // counts 1.
  ASSERT_EQ(i->Out.size(), 2u);
  EXPECT_EQ(i->Out[1], b->of(next));
  EXPECT_EQ(b->of(next)->DistinctPaths, 1);
  EXPECT_TRUE(b->r.unreachable.empty());
}

TEST(ControlFlowGraph, IfWhoseBranchesBothReturnEndsTheBlock) {
  auto next = Id("next");
  auto body = Blk({If(Id("c"), Blk({Ret()}), Blk({Ret()})), next});
  auto b = Build(body, DynamicAnalysisMode);
  ASSERT_EQ(b->r.err, nullptr);
  EXPECT_EQ(b->of(next), nullptr);
  // `next` is an identifier without children, so it is the whole list.
  ASSERT_EQ(b->r.unreachable.size(), 1u);
  EXPECT_EQ(b->r.unreachable[0].raw(), next.raw());
}

TEST(ControlFlowGraph, Switches) {
  // Every case returns and there is a default: control never leaves the switch.
  auto after = Id("after");
  // A case with an empty expression list is the default clause.
  auto b = Build(Blk({Switch(Id("x"), {Case({Lit("1")}, Blk({Ret()})), Case({}, Blk({Ret()}))}), after}),
                 DynamicAnalysisMode);
  ASSERT_EQ(b->r.err, nullptr);
  EXPECT_EQ(b->of(after), nullptr);

  // Without a default the path on which no case matches goes on.
  auto after2 = Id("after");
  auto c = Build(Blk({Switch(Id("x"), {Case({Lit("1"), Lit("2")}, Blk({Ret()}))}), after2}), DynamicAnalysisMode);
  ASSERT_EQ(c->r.err, nullptr);
  ASSERT_NE(c->of(after2), nullptr);
  // Both `1` and `2` lead into the body that returns, so of the paths through the switch just the
  // one without a match arrives here.
  EXPECT_EQ(c->of(after2)->DistinctPaths, 1);
}

TEST(ControlFlowGraph, Failures) {
  // The branch statement sits inside an if within the case, yet the error has to carry the case
  // clause, not the branch.
  auto branchCase = Case({Lit("1")}, Blk({If(Id("c"), Blk({MakeNode<StatementBranch>("break")}))}));
  auto lateCase = Case({Lit("2")}, Blk());
  // The default stands first and another case follows it. The error carries the whole switch
  // rather than the late case.
  auto switchWithLateCase = Switch(Id("x"), {Case({}, Blk()), lateCase});
  auto loop = MakeNode<StatementLoop>();
  auto shift = Bin("<<", Id("a"), Id("b"));
  auto lenOf = Un("len", Id("s"));
  auto index = MakeNode<ExpressionIndex>(Id("a"), Lit("0"));
  auto select = MakeNode<ExpressionSelect>(Id("a"), "f");
  auto decl = MakeNode<StatementDeclaration>();
  decl->Name = std::vector<std::string>{"m"};
  // Has its own handle because the error names the map type and not the declaration around it.
  auto mapType = MakeNode<TypeMap>(TypeInteger, TypeInteger);
  decl->Type = std::vector<Ref<Type>>{mapType};
  auto call = CallOf(Id("f"));
  auto branchSwitch = Switch(Id("x"), {branchCase});

  struct Row {
    const char* name;
    Ref<StatementBlock> body;
    ControlFlowAnalysisMode mode;
    Error want;
    // The tree node the error must carry, compared by identity; a row therefore uses the same
    // handle that its body was built from.
    Ref<Node> data;
  } rows[] = {
      {"branch in a case", Blk({branchSwitch}), DynamicAnalysisMode, ErrUnsupportedASTNode, branchCase},
      {"case after default", Blk({switchWithLateCase}), DynamicAnalysisMode, ErrInvalidAST, switchWithLateCase},
      {"loop", Blk({loop}), StaticAnalysisMode, ErrUnsupportedASTNode, loop},
      {"shift", Blk({shift}), DynamicAnalysisMode, ErrUnsupportedASTNode, shift},
      {"len in dynamic mode", Blk({lenOf}), DynamicAnalysisMode, ErrUnsupportedASTNode, lenOf},
      {"index in dynamic mode", Blk({index}), DynamicAnalysisMode, ErrUnsupportedASTNode, index},
      {"select in dynamic mode", Blk({select}), DynamicAnalysisMode, ErrUnsupportedASTNode, select},
      {"map declaration", Blk({decl}), StaticAnalysisMode, ErrUnsupportedASTNode, mapType},
      {"call in static mode", Blk({call}), StaticAnalysisMode, ErrUnsupportedASTNode, call},
  };
  for (const auto& c : rows) {
    auto b = Build(c.body, c.mode);
    // A refused tree must leave neither a partly built graph nor a list of unreachable nodes
    // behind.
    EXPECT_EQ(b->r.graph, nullptr) << c.name;
    EXPECT_TRUE(b->r.unreachable.empty()) << c.name;
    // The catalogue error comes wrapped in an `InternalError`, which holds it in `Err` and the
    // offending node in `Data`, so it is unwrapped before the two are compared.
    auto ie = std::dynamic_pointer_cast<const InternalError>(b->r.err);
    ASSERT_NE(ie, nullptr) << c.name;
    EXPECT_EQ(ie->Err, c.want) << c.name;
    auto* data = ie->Data.As<Ref<Node>>();
    ASSERT_NE(data, nullptr) << c.name;
    EXPECT_EQ(data->raw(), c.data.raw()) << c.name;
  }

  // Static-mode checks of the same expressions pass.
  EXPECT_EQ(Build(Blk({lenOf, index, select}), StaticAnalysisMode)->r.err, nullptr);
}

TEST(ControlFlowGraph, AdditionDoublesThePathsOnlyInTheDynamicMode) {
  auto next = Id("next");
  auto body = Blk({Bin("+", Id("a"), Id("b")), next});
  auto d = Build(body, DynamicAnalysisMode);
  ASSERT_EQ(d->r.err, nullptr);
  // The addition can fail, so it splits the single path in two, and both go on to `next`: 1 + 1 =
  // 2.
  EXPECT_EQ(d->of(next)->DistinctPaths, 2);
  auto s = Build(body, StaticAnalysisMode);
  ASSERT_EQ(s->r.err, nullptr);
  EXPECT_EQ(s->g().StartNode(), s->of(next));  // straight code contracts into one node
}

TEST(ControlFlowGraph, Calls) {
  // A second call of one function, and a call of the root function, are refused.
  auto f = Fn("f", Blk({Id("inF")}));
  // Has a handle of its own so that the check on `Data` can tell the refused second call from the
  // accepted first one.
  auto second = CallOf(Id("f"));
  auto b = Build(Blk({CallOf(Id("f")), second}), DynamicAnalysisMode, {f});
  auto ie = std::dynamic_pointer_cast<const InternalError>(b->r.err);
  ASSERT_NE(ie, nullptr);
  EXPECT_EQ(ie->Err, ErrUnsupportedASTNode);
  EXPECT_EQ(ie->Data.As<Ref<Node>>()->raw(), second.raw());
  // `Build` adds the root function to the scope under this name, so the call resolves to the
  // function whose body contains it.
  auto recursion = Build(Blk({CallOf(Id("pkg/root"))}), DynamicAnalysisMode);
  EXPECT_NE(recursion->r.err, nullptr);

  // A called body with two returns and a fall-through end: all three join after the call.
  auto g = Fn("g", Blk({If(Id("c"), Blk({Ret()})), If(Id("d"), Blk({Ret()})), Id("end")}));
  auto afterCall = Id("afterCall");
  auto c = Build(Blk({CallOf(Id("g"), {Id("arg")}), afterCall}), DynamicAnalysisMode, {g});
  ASSERT_EQ(c->r.err, nullptr);
  // The paths are `c` true, `c` false with `d` true, and both false, which makes 3. They leave `g`
  // at three different nodes, the two returns and the end, so there are three incoming edges as
  // well.
  EXPECT_EQ(c->of(afterCall)->DistinctPaths, 3);
  EXPECT_EQ(c->of(afterCall)->In.size(), 3u);

  // Functions without a body add only their callee and arguments; straight code of
  // declarations and such calls contracts into one node.
  auto h = MakeNode<Function>();
  h->Name = "h";
  auto k = MakeNode<Function>();
  k->Name = "k";
  auto decl = MakeNode<StatementDeclaration>();
  decl->Name = std::vector<std::string>{"v"};
  decl->Value = std::vector<Ref<Expression>>{Lit("1")};
  auto body = Blk({decl, CallOf(Id("h"), {Id("x")}), CallOf(Id("k"))});
  auto s = Build(body, DynamicAnalysisMode, {h, k});
  ASSERT_EQ(s->r.err, nullptr);
  ControlNode* start = s->g().StartNode();
  // Nothing in this body splits the path, so no edge is left after contraction and the start node
  // holds everything.
  EXPECT_TRUE(start->Out.empty());
  // The identifiers are `h`, `x` and `k`; `v` is a plain string inside the declaration and not a
  // tree node.
  EXPECT_EQ(s->g().NodesOfControlNode(start).size(), 8u);  // block, declaration, literal, 2 calls, 3 identifiers
  EXPECT_TRUE(s->r.unreachable.empty());
}

}  // namespace
}  // namespace kelvatrix::model::ast::flow
