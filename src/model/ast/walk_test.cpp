/*
 * Checks the order in which Walk visits nodes and runs scope hooks, and that the scope's level
 * count is restored after success, failure or a panic. The table test builds a sample of each node
 * kind with labelled leaves, records visits and hooks as words in one list, and compares them with
 * a pre-order table from which the post-order sequence is derived. The other tests use small trees
 * for declined nodes, name visibility, errors, leaked levels and the depth limit.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/ast/sample_scope.h"
#include "model/ast/test_leaves.h"
#include "model/ast/traverse.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {
namespace {

// The pre-order walk of every node type's sample: "*" is the sample itself, the other
// words the labels of its leaves, V(x) and X(x) the scope hooks of x. Written from the
// tree's rules, not from nodes.def, so that the definitions are checked.
const std::map<std::string, std::string> kPreOrder{
    {"Nil", "*"},
    {"Identifier", "*"},
    {"Variable", "* Annotations0 Annotations1 Type DefaultValue"},
    {"Literal", "* Type"},
    {"LiteralComposite", "V(*) * Type Values0 Values1 X(*)"},
    {"ExpressionUnary", "* X"},
    {"ExpressionBinary", "* X Y"},
    {"ExpressionIndex", "* Element Index"},
    {"ExpressionIndexOf", "* Element Search Offset"},
    {"ExpressionReplace", "* Element Old New Count"},
    {"ExpressionSlice", "* Element Begin End"},
    {"ExpressionSelect", "* Element"},
    {"ExpressionCast", "* X Type"},
    {"ExpressionConvert", "* X Type"},
    {"ExpressionConditional", "* Condition Then Else"},
    {"ExpressionFieldValue", "* Value"},
    {"ExpressionKeyValue", "* Key Value"},
    {"Unsupported", "*"},
    {"ExpressionInstanceOf", "* X Type"},
    {"ExpressionIsType", "* X Type"},
    {"ExpressionPartialPath", "*"},
    {"New", "* Type"},
    {"Make", "* Type Length"},
    {"Append", "* Collection Elements0 Elements1"},
    {"TypePrimitive", "*"},
    {"TypePointer", "* Type"},
    {"TypeArray", "* Type IndexType"},
    {"TypeMap", "* KeyType ValueType"},
    {"TypeReference", "*"},
    {"TypeAlias", "* Type Functions0 V(Functions0) X(Functions0) Functions1 V(Functions1) X(Functions1)"},
    {"TypeStruct",
     "* V(*) TypeParameters0 TypeParameters1 Declarations0 Declarations1 Annotations0 Annotations1 "
     "Inherits0 Inherits1 Implements0 Implements1 X(*)"},
    {"TypeUnion", "* Fields0 Fields1"},
    {"TypeUnsupported", "*"},
    {"TypeEnum", "* Enumerators0"},
    {"TypeGenericParameter", "* Extends"},
    {"TypeGenericInstance", "* V(*) Type X(*) TypeArguments0 TypeArguments1"},
    {"TypeWildcard", "* AncestorOf DescendantOf"},
    {"Package", "* V(*) Declarations0 Declarations1 X(*)"},
    {"Function",
     "* Annotations0 Annotations1 V(*) Receiver TypeParameters0 TypeParameters1 Parameters0 Parameters1 "
     "Returns0 Returns1 Throws0 Throws1 Body X(*)"},
    {"Call", "* V(*) Function X(*) TypeArguments0 TypeArguments1 Arguments0 Arguments1"},
    {"Mock", "* Type Calls0 Calls1"},
    {"MockEntry", "* Arguments0 Arguments1 ReturnArguments0 ReturnArguments1"},
    {"StatementBlock", "* V(*) List0 List1 X(*)"},
    {"StatementAssignmentMultiple", "* X0 X1 Y0 Y1"},
    {"StatementDeclaration", "* Type0 Type1 Value0 Value1 X(*)"},
    {"StatementIf", "* Condition Body Else"},
    {"ClauseCase", "* List0 List1 Body"},
    {"StatementReturn", "* Returns0 Returns1"},
    {"StatementSwitch", "* X Cases0 Cases1"},
    {"StatementBranch", "*"},
    {"StatementLoop", "* V(*) PreCondition Body Post PostCondition X(*)"},
    {"Try", "* Body Catch0 Catch1 Finally"},
    {"Catch", "* Exception Types0 Types1 V(*) Body X(*)"},
    {"Throw", "* Expression"},
    {"StatementAssume", "* Condition"},
    {"StatementAssert", "* Condition"},
    {"AnnotationExpression", "* Type MemberValues0"},
    {"AnnotationRequestHandler", "*"},
    {"TypeVariadicParameter", "* Type"},
};

// Post-order differs where leaves have hooks of their own.
const std::map<std::string, std::string> kPostOrderOverrides{
    {"TypeAlias", "Type V(Functions0) X(Functions0) Functions0 V(Functions1) X(Functions1) Functions1 *"},
};

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::string Join(const std::vector<std::string>& w) {
  std::string s;
  for (const auto& x : w) s += (s.empty() ? "" : " ") + x;
  return s;
}

// The post-order sequence: the node after its children, before a node-level exit.
std::string PostOrder(const std::string& kind, const std::string& pre) {
  // The functions of a TypeAlias run their hooks after their own visit in pre-order but before it
  // in post-order, so moving the star alone would not give the right sequence.
  if (auto it = kPostOrderOverrides.find(kind); it != kPostOrderOverrides.end()) return it->second;
  auto w = Words(pre);
  // Finds the node's own visit, since V(*) and X(*) are different words. The table must hold such
  // a star for each kind, because erasing at end() is undefined.
  w.erase(std::find(w.begin(), w.end(), "*"));
  // For these two kinds the exit hook comes after the node's own visit, so the star goes before
  // the last word: V(*) * Type Values0 Values1 X(*) becomes V(*) Type Values0 Values1 * X(*). For
  // other kinds it goes last: * Type becomes Type *.
  bool nodeLevelExit = kind == "LiteralComposite" || kind == "StatementDeclaration";
  w.insert(nodeLevelExit ? w.end() - 1 : w.end(), "*");
  return Join(w);
}

// Records the visits of a walk and the hooks that it runs on the scope.
struct Recorder {
  testing::Leaves& leaves;
  std::vector<std::string> events;

  // Hooks and visits go into the same events list, which keeps their order relative to each other.
  // The hook captures this, so the recorder must stay alive and in place while the scope can still
  // call it.
  void Attach(Scope& scope) {
    scope.OnHook = [this](ScopeHook h, Node& n) {
      events.push_back(std::string(h == ScopeHook::Visit ? "V(" : "X(") + leaves.Label(n) + ")");
    };
  }
  WalkVisitor Visitor() {
    return [this](Scope*, Node& n) {
      events.push_back(leaves.Label(n));
      return WalkAnswer{};
    };
  }
};

TEST(WalkTest, EveryNodeTypeWithScopeHooks) {
  // Equal sizes, together with the lookup of each kind's name below, rule out both a kind without
  // an entry and an entry left over from a removed kind.
  ASSERT_EQ(kPreOrder.size(), static_cast<std::size_t>(kNodeKindCount));
  for (int k = 0; k < kNodeKindCount; ++k) {
    auto kind = static_cast<NodeKind>(k);
    std::string name(NodeKindName(kind));
    ASSERT_TRUE(kPreOrder.contains(name)) << name;
    testing::Leaves leaves;
    Ref<Node> sample = NewSample(kind, leaves.Maker());
    for (bool post : {false, true}) {
      Scope scope = testing::SampleScope();
      Recorder rec{leaves, {}};
      rec.Attach(scope);
      ASSERT_EQ(sample->Walk(&scope, post, rec.Visitor()), nullptr) << name;
      std::string want = post ? PostOrder(name, kPreOrder.at(name)) : kPreOrder.at(name);
      EXPECT_EQ(Join(rec.events), want) << name << (post ? " post-order" : " pre-order");
      EXPECT_EQ(scope.CurrentScopeLevel(), 1) << name;
      EXPECT_TRUE(scope.Violations.empty()) << name;
    }
    // Without a scope no hook runs.
    Recorder rec{leaves, {}};
    ASSERT_EQ(sample->Walk(nullptr, false, rec.Visitor()), nullptr);
    auto want = Words(kPreOrder.at(name));
    // Dropping the hook words leaves the visits in their order, so the same table serves: V(*) *
    // Type Values0 Values1 X(*) becomes * Type Values0 Values1.
    std::erase_if(want, [](const std::string& w) { return w.starts_with("V(") || w.starts_with("X("); });
    EXPECT_EQ(Join(rec.events), Join(want)) << name;
  }
}

Ref<ExpressionBinary> Binary(Ref<Expression> x, Ref<Expression> y) {
  return MakeNode<ExpressionBinary>("+", std::move(x), std::move(y));
}

TEST(WalkTest, DeclinedChildrenAndLeaves) {
  auto tree = Binary(nullptr, MakeNode<Identifier>("b"));
  std::vector<std::string> seen;
  auto decline = [&](Scope*, Node& n) {
    seen.push_back(n.String());
    // Declining matters in pre-order only: the binary node is seen first and b is then skipped. In
    // post-order b has been visited before the binary node answers. The null left operand is not
    // visited in either order, though it is printed as <nil>.
    return WalkAnswer{false, nullptr};
  };
  ASSERT_EQ(tree->Walk(nullptr, false, decline), nullptr);
  EXPECT_EQ(seen, std::vector<std::string>{"+(<nil>, b)"});
  seen.clear();
  ASSERT_EQ(tree->Walk(nullptr, true, decline), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "+(<nil>, b)"}));
}

TEST(WalkTest, DeclinedInlineClassLiteralLeavesNoLevel) {
  auto cls = MakeNode<TypeStruct>();
  cls->Name = "@@anon";
  auto lit = MakeNode<LiteralComposite>(cls, std::nullopt);
  Scope scope = Scope::NewScope();
  std::vector<std::string> names;
  auto f = [&](Scope* s, Node&) {
    // The visit hook of a composite literal runs before the visitor, so the class is already in
    // the scope when the literal itself is visited. A single entry in names also shows that
    // declining kept the walk from the class node.
    names.push_back(s->Get("@@anon") ? "declared" : "missing");
    return WalkAnswer{false, nullptr};
  };
  ASSERT_EQ(lit->Walk(&scope, false, f), nullptr);
  EXPECT_EQ(names, std::vector<std::string>{"declared"});
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  EXPECT_TRUE(scope.Violations.empty());
}

// A block declaring x, then using it.
Ref<StatementBlock> BlockDeclaringX() {
  auto decl = MakeNode<StatementDeclaration>();
  decl->Name = std::vector<std::string>{"x"};
  decl->Type = std::vector<Ref<Type>>{TypeInteger32};
  // The initial value also names x, so the walk meets one use before the declaration's exit hook
  // enters the name and one after it: first hidden, then visible.
  decl->Value = std::vector<Ref<Expression>>{MakeNode<Identifier>("x")};
  return MakeNode<StatementBlock>(std::vector<Ref<Statement>>{decl, MakeNode<Identifier>("x")});
}

TEST(WalkTest, DeclarationNamesVisibleAfterTheStatement) {
  Scope scope = Scope::NewScope();
  std::vector<std::string> seen;
  ASSERT_EQ(BlockDeclaringX()->Walk(&scope, false,
                                    [&](Scope* s, Node& n) {
                                      if (IsA<Identifier>(n)) seen.push_back(s->Get("x") ? "visible" : "hidden");
                                      return WalkAnswer{};
                                    }),
            nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "visible"}));
  EXPECT_EQ(scope.Get("x"), nullptr);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
}

TEST(WalkTest, ErrorsComeBackUnchangedAndRestoreTheScope) {
  auto deep = MakeNode<Identifier>("deep");
  auto tree = MakeNode<StatementBlock>(std::vector<Ref<Statement>>{
      MakeNode<StatementBlock>(std::vector<Ref<Statement>>{deep, MakeNode<Identifier>("after")})});
  // One error object is used throughout, so that the comparison below can show that the walk
  // returns it without wrapping it.
  Error boom = NewError("boom");
  for (bool post : {false, true}) {
    Scope scope = Scope::NewScope();
    std::vector<std::string> seen;
    Error err = tree->Walk(&scope, post, [&](Scope*, Node& n) {
      seen.push_back(NodeKindName(n.KindOf()).data());
      return WalkAnswer{true, &n == deep.get() ? boom : nullptr};
    });
    EXPECT_EQ(err, boom);
    // In post-order the enclosing blocks would come after the identifiers, so a last entry of
    // Identifier shows that the failure kept them from being visited.
    EXPECT_EQ(seen.back(), "Identifier");
    EXPECT_EQ(scope.CurrentScopeLevel(), 1);
    EXPECT_TRUE(scope.Violations.empty());
  }
}

TEST(WalkTest, LeakedLevelIsRecordedAndRemoved) {
  auto id = MakeNode<Identifier>("x");
  Scope scope = Scope::NewScope();
  ASSERT_EQ(id->Walk(&scope, false,
                     [](Scope* s, Node&) {
                       // Opens a level and does not close it. The walk still succeeds: it takes
                       // the extra level off again and records the leak in the scope's Violations,
                       // so callers that care about leaks must look there.
                       s->Push();
                       return WalkAnswer{};
                     }),
            nullptr);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  ASSERT_EQ(scope.Violations.size(), 1u);
  EXPECT_TRUE(ContainsError(scope.Violations[0], ErrScopeLeak));
  auto* ie = dynamic_cast<const InternalError*>(scope.Violations[0].get());
  ASSERT_NE(ie, nullptr);
  // As gives null when the stored type is another one, so the pointer is checked before the map is
  // read. The levels 1 and 2 are the counts before and after the visitor's extra Push.
  auto* data = ie->Data.As<std::map<std::string, reflect::Any>>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*data->at("scopeLevelAtEntry").As<Int>(), 1);
  EXPECT_EQ(*data->at("scopeLevelAtExit").As<Int>(), 2);
  EXPECT_EQ(data->at("handledNode").As<Ref<Node>>()->raw(), id.get());
}

TEST(WalkTest, CrashUnwindingRestoresTheLevelCount) {
  Scope scope = Scope::NewScope();
  auto tree = BlockDeclaringX();
  EXPECT_THROW(tree->Walk(&scope, false,
                          [](Scope*, Node& n) -> WalkAnswer {
                            // The first identifier is the declaration's value, so the panic starts
                            // inside the block's own level. Walk lets it through as an exception,
                            // and the level has to be closed during unwinding, as no normal return
                            // happens.
                            if (IsA<Identifier>(n)) PanicWith("crash");
                            return {};
                          }),
               Panic);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
}

TEST(WalkTest, DeepTreesHitTheDepthGuard) {
  Ref<Expression> e = MakeNode<Identifier>("x");
  // Each new node takes the previous one as its operand, which gives a chain of 200001 nodes with
  // the identifier at the bottom. The chain must stay longer than kMaxTraversalDepth, or the guard
  // is not reached.
  for (int i = 0; i < 200000; ++i) e = MakeNode<ExpressionUnary>("-", e);
  int visits = 0;
  Scope scope = Scope::NewScope();
  Error err = e->Walk(&scope, false, [&](Scope*, Node&) {
    ++visits;
    return WalkAnswer{};
  });
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(ContainsError(err, NewError("syntax tree is nested too deeply")));
  // A chain has one node per depth, so the visits count the depth reached: nodes up to the limit
  // are visited, and the next one gives the error before the visitor sees it.
  EXPECT_EQ(visits, kMaxTraversalDepth);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  EXPECT_NE(e->Swap(nullptr, true, [](Scope*, Node&) { return SwapAnswer{}; }), nullptr);
  e = nullptr;  // freeing the chain must not overflow the stack either
}

}  // namespace
}  // namespace kelvatrix::model::ast
