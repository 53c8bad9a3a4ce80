// Path counts against an independent enumeration: random bodies of ifs, switches,
// returns and additions are run by a small interpreter that follows every path one
// by one, and each statement's number of arrivals must be its node's count.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "model/ast/flow/control_flow_graph.h"
#include "model/ast/flow/flow_test_support.h"

namespace kelvatrix::model::ast::flow {
namespace {

using namespace testing;

// Generates the trees from a seed. The standard leaves open both how the distribution maps numbers
// and in which order call arguments draw them, so a seed is sure to give the same tree again only
// within the same build.
class RandomBody {
 public:
  explicit RandomBody(uint32_t seed) : rng_(seed) {}

  Ref<StatementBlock> Block(int depth) {
    std::vector<Ref<ast::Statement>> list;
    int n = Pick(0, 3);
    for (int i = 0; i < n; ++i) list.push_back(Random(depth));
    return Blk(std::move(list));
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // One operand in three is an addition, which splits the path inside a condition or a return
  // value.
  Ref<Expression> Operand() { return Pick(0, 2) == 0 ? Ref<Expression>(Bin("+", Id("a"), Id("b"))) : Id("c"); }

  Ref<ast::Statement> Random(int depth) {
    // At depth 0 only the kinds without nested blocks remain, which ends the recursion: a block
    // started with depth 3 holds ifs and switches nested at most three deep.
    int kind = Pick(0, depth > 0 ? 5 : 2);
    switch (kind) {
      case 0:
        return Id("s");
      case 1:
        return Bin("-", Id("a"), Lit("1"));
      case 2:
        return Pick(0, 3) == 0 ? Ret({Operand()}) : Ret();
      case 3:
      case 4:
        return If(Operand(), Block(depth - 1), Pick(0, 1) ? Ref<ast::Statement>(Block(depth - 1)) : nullptr);
      default: {
        std::vector<Ref<ClauseCase>> cases;
        int n = Pick(0, 3);
        for (int i = 0; i < n; ++i) {
          std::vector<Ref<Expression>> values;
          int v = Pick(1, 2);
          // Clause i gets the values 10i and 10i + 1, so clause 1 has 10 and perhaps 11, and no
          // value occurs twice in a switch.
          for (int j = 0; j < v; ++j) values.push_back(Lit(std::to_string(i * 10 + j)));
          cases.push_back(Case(std::move(values), Block(depth - 1)));
        }
        // A clause without values is the default; it comes last and is added about half the time.
        if (Pick(0, 1)) cases.push_back(Case({}, Block(depth - 1)));
        return Switch(Id("x"), std::move(cases));
      }
    }
  }

  std::mt19937 rng_;
};

// Follows every path through the tree, one at a time, counting arrivals per node. An
// if statement is counted after its condition, like the node that holds it; a case
// clause where its switch is reached.
class Enumerator {
 public:
  // Keyed by node address. A statement that no path reaches has no entry, which the test reads as
  // 0.
  std::map<const Node*, int64_t> arrivals;

  void Run(const Ref<StatementBlock>& body) {
    Stmt(body, [] {});
  }

 private:
  using K = std::function<void()>;

  // Gives 2 for an addition or subtraction and 1 for anything else, including a null expression.
  // Looking at the outermost operator is enough, as the generated operands are plain names and
  // literals.
  static int Splits(const Ref<Expression>& e) {
    auto b = As<ExpressionBinary>(e);
    return b && (b->Operator == "+" || b->Operator == "-") ? 2 : 1;
  }

  // Runs the statements from index i on. The rest of the list is the continuation of the current
  // one, so it is run again for each path that leaves that statement.
  void Seq(const ast::List<Ref<Statement>>& list, std::size_t i, const K& k) {
    if (!list || i == list->size()) return k();
    Stmt((*list)[i], [&, i] { Seq(list, i + 1, k); });
  }

  // Calls `k` once for every path that leaves `s`, so the number of calls is the number of paths
  // that go on to whatever follows.
  void Stmt(const Ref<Statement>& s, const K& k) {
    if (auto b = As<StatementBlock>(s)) {
      ++arrivals[s.raw()];
      return Seq(b->List, 0, k);
    }
    if (auto r = As<StatementReturn>(s)) {
      ++arrivals[s.raw()];
      // Not calling `k` ends the path, so the statements after a return get no arrivals from it.
      return;
    }
    if (auto i = As<StatementIf>(s)) {
      // The condition splits before the branch is taken. With a + b as condition, an empty body
      // and no else, the if and its body get 2 arrivals each and `k` is called 4 times.
      for (int n = Splits(i->Condition); n > 0; --n) {
        ++arrivals[s.raw()];
        Stmt(i->Body, k);
        if (i->Else) {
          Stmt(i->Else, k);
        } else {
          k();
        }
      }
      return;
    }
    if (auto w = As<StatementSwitch>(s)) {
      ++arrivals[s.raw()];
      bool hasDefault = false;
      if (w->Cases) {
        for (const auto& c : *w->Cases) {
          ++arrivals[c.raw()];
          if (c->List) {
            // One path per value: a clause with two values is counted once itself, but its body
            // twice.
            for (std::size_t v = 0; v < c->List->size(); ++v) Stmt(c->Body, k);
          } else {
            hasDefault = true;
            Stmt(c->Body, k);
          }
        }
      }
      // Without a default there is one more path, on which no clause matches.
      if (!hasDefault) k();
      return;
    }
    ++arrivals[s.raw()];
    // The statement is counted once before its own split; what follows a - 1 is then run twice.
    for (int n = Splits(As<Expression>(s)); n > 0; --n) k();
  }
};

// Counts the paths from the start node to every node of the graph by walking each.
void EnumerateGraphPaths(ControlNode* n, std::map<const ControlNode*, int64_t>& count) {
  // Has no record of visited nodes, since a node must be counted once per path. It ends only on a
  // graph without cycles, which the loop-free random bodies give.
  ++count[n];
  for (ControlNode* s : n->Out) EnumerateGraphPaths(s, count);
}

// The body, the statements of every block and the clauses of every switch.
std::vector<const Node*> StatementPositions(const Ref<StatementBlock>& body) {
  // Operands and conditions are left out, because the enumerator counts arrivals for statements
  // and clauses only.
  std::vector<const Node*> out{body.raw()};
  (void)body->Walk(nullptr, false, [&](Scope*, Node& n) {
    if (auto b = As<StatementBlock>(n); b && b->List) {
      for (const auto& s : *b->List) out.push_back(s.raw());
    }
    if (auto w = As<StatementSwitch>(n); w && w->Cases) {
      for (const auto& c : *w->Cases) {
        out.push_back(c.raw());
        out.push_back(c->Body.raw());
      }
    }
    if (auto i = As<StatementIf>(n)) {
      out.push_back(i->Body.raw());
      if (i->Else) out.push_back(i->Else.raw());
    }
    return WalkAnswer{};
  });
  return out;
}

TEST(PathCounts, EqualAnEnumerationOfPathsOnRandomBodies) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    auto body = RandomBody(seed).Block(3);
    auto scope = Scope::NewScope();
    auto r = ConstructControlFlowGraph(scope, body, Fn("random", body), DynamicAnalysisMode);
    ASSERT_EQ(r.err, nullptr) << body->String();
    ControlFlowGraph& g = *r.graph;

    Enumerator e;
    e.Run(body);
    std::map<const ControlNode*, int64_t> graphPaths;
    EnumerateGraphPaths(g.StartNode(), graphPaths);
    for (ControlNode* c : g.AllNodes()) {
      // A node that the walk from the start does not reach has no enumerated count to compare
      // with.
      if (graphPaths.count(c)) {
        EXPECT_EQ(c->DistinctPaths, graphPaths[c]) << "seed " << seed;
      }
      // Nothing has been lowered yet, so both counts must still agree.
      EXPECT_EQ(c->ReachablePaths, c->DistinctPaths) << "seed " << seed;
    }

    std::set<const Node*> unreachable;
    for (const auto& n : r.unreachable) unreachable.insert(n.raw());
    for (const Node* n : StatementPositions(body)) {
      int64_t want = e.arrivals.count(n) ? e.arrivals[n] : 0;
      ControlNode* c = g.ControlNodeOfNode(n);
      // No arrivals, as for a statement behind a return: it must have no control node and be
      // listed as unreachable. Any other statement must have a node with the exact count and must
      // not be listed.
      if (want == 0) {
        EXPECT_EQ(c, nullptr) << "seed " << seed << ": " << n->String();
        EXPECT_TRUE(unreachable.count(n)) << "seed " << seed << ": " << n->String();
      } else {
        ASSERT_NE(c, nullptr) << "seed " << seed << ": " << n->String();
        EXPECT_EQ(c->DistinctPaths, want) << "seed " << seed << ": " << n->String() << " in " << body->String();
        EXPECT_FALSE(unreachable.count(n)) << "seed " << seed;
      }
    }
  }
}

TEST(PathCounts, SaturateInsteadOfOverflowing) {
  // 70 additions in a row give 2^70 paths after the last one.
  std::vector<Ref<Statement>> list;
  // Each addition doubles the count, so a signed 64-bit count would overflow long before the 70th.
  for (int i = 0; i < 70; ++i) list.push_back(Bin("+", Id("a"), Id("b")));
  auto last = Id("last");
  list.push_back(If(Id("c"), Blk({last})));
  auto body = Blk(std::move(list));
  auto scope = Scope::NewScope();
  auto r = ConstructControlFlowGraph(scope, body, Fn("long", body), DynamicAnalysisMode);
  ASSERT_EQ(r.err, nullptr);
  ControlNode* c = r.graph->ControlNodeOfNode(last.raw());
  EXPECT_EQ(c->DistinctPaths, kSaturatedPathCount);

  // A saturated count is never lowered to "unreachable".
  auto dec = r.graph->DecrementReachability(As<StatementIf>(body->List->back())->Body, body->List->back());
  ASSERT_EQ(dec.err, nullptr);
  EXPECT_FALSE(dec.isUnreachable);
  EXPECT_TRUE(dec.unreachable.empty());
  EXPECT_EQ(c->ReachablePaths, kSaturatedPathCount);

  // The first sum reaches the limit exactly, the second would pass it by one and is cut back, and
  // small sums are unaffected.
  EXPECT_EQ(AddPathCounts(kSaturatedPathCount - 1, 1), kSaturatedPathCount);
  EXPECT_EQ(AddPathCounts(kSaturatedPathCount - 1, 2), kSaturatedPathCount);
  EXPECT_EQ(AddPathCounts(3, 4), 7);
}

}  // namespace
}  // namespace kelvatrix::model::ast::flow
