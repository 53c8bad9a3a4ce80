// Verification and type inference of blocks, declarations, assignments, control
// statements and exceptions, on hand-built trees inside a real scope.

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/resolve_test_support.h"
#include "model/ast/type_relations.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

Ref<Literal> Lit(const Ref<TypePrimitive>& t, const std::string& v) { return MakeNode<Literal>(t, v); }
Ref<Identifier> Id(const std::string& name) { return MakeNode<Identifier>(name); }
// Leaves `List` unset when there are no statements, so an empty block carries no list at all
// rather than a present list of length zero. `Return` below does the same with its values, which
// is what makes a bare return recognisable to type inference.
Ref<StatementBlock> Block(std::vector<Ref<Statement>> list) {
  auto b = MakeNode<StatementBlock>();
  if (!list.empty()) b->List = std::move(list);
  return b;
}
Ref<StatementReturn> Return(std::vector<Ref<Expression>> values) {
  auto r = MakeNode<StatementReturn>();
  if (!values.empty()) r->Returns = std::move(values);
  return r;
}

// Reduces an error to one comparable text. A null error gives "ok", a problem gets a prefix so
// that it cannot be mistaken for an internal error, and an internal error is unwrapped by one
// level to the catalogue entry inside it. The problem test comes first, and an error that is
// neither falls back to its own text.
std::string Outcome(const Error& err) {
  if (!err) return "ok";
  if (const Problem* p = AsProblem(err)) return "problem: " + p->MessageText();
  auto ie = std::dynamic_pointer_cast<const InternalError>(err);
  return ie && ie->Err ? ie->Err->Text() : err->Text();
}

class StatementSemanticsTest : public ::testing::Test {
 protected:
  // The framework builds a new fixture object for each test, so names and calls that one test adds
  // to the scope do not reach the next.
  Scope scope = Scope::NewScope();
  void SetUp() override {
    scope.Add("i", Var("i", TypeInteger32));
    scope.Add("b", Var("b", TypeBoolean));
    scope.Add("p", Var("p", Ptr(TypeInteger32)));
  }
};

TEST_F(StatementSemanticsTest, Blocks) {
  // A block does not verify its return here: no function has been called, and a return verified by
  // itself then fails with "calling stack is empty", as the `Returns` test shows.
  EXPECT_EQ(Outcome(Block({Return({})})->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(Block({})->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(Block({Return({}), Return({})})->Verify(scope)), "return statement must be the last statement");
  // The sum is computed and dropped. An expression is a valid statement by type, so the block
  // itself has to refuse one without an effect.
  EXPECT_EQ(Outcome(Block({MakeNode<ExpressionBinary>("+", Id("i"), Id("i"))})->Verify(scope)), "unused expression");

  auto inner = MakeNode<StatementBranch>("break");
  auto block = Block({MakeNode<StatementIf>(Id("b"), Block({inner}), nullptr)});
  // The search goes through the `if` and its body to reach `inner`, and a block also counts as
  // containing itself. A second "break" with equal content is not found.
  EXPECT_TRUE(block->ContainsNode(inner));
  EXPECT_TRUE(block->ContainsNode(block));
  EXPECT_FALSE(block->ContainsNode(MakeNode<StatementBranch>("break"))) << "identity, not structure";
}

TEST_F(StatementSemanticsTest, MultipleAssignment) {
  auto assign = [](std::vector<Ref<Expression>> x, std::vector<Ref<Expression>> y) {
    return MakeNode<StatementAssignmentMultiple>(std::move(x), std::move(y));
  };
  // One target with one value belongs to the "=" binary expression, so the multiple form refuses
  // it even though the types agree.
  EXPECT_EQ(Outcome(assign({Id("i")}, {Lit(TypeInteger32, "1")})->Verify(scope)),
            "use an expression assignment instead of statement assignment when assigning a single value");
  // A literal cannot be assigned to. Counts match at two each, so the target is what gets
  // reported.
  EXPECT_EQ(Outcome(assign({Lit(TypeInteger32, "1"), Id("i")}, {Id("i"), Id("i")})->Verify(scope)),
            "unsupported access");
  EXPECT_EQ(Outcome(assign({Id("i"), Id("b")}, {Lit(TypeInteger32, "1"), Lit(TypeBoolean, "true")})->Verify(scope)),
            "ok");
  EXPECT_EQ(Outcome(assign({Id("i"), Id("b")}, {Lit(TypeInteger32, "1")})->Verify(scope)),
            "names and values have different length");
  // With one target and no values the lengths differ too, 1 against 0, but the missing expression
  // is the error reported. `InferType` lets the same incomplete node pass, so callers must rely on
  // `Verify` to find it.
  EXPECT_EQ(Outcome(assign({Id("i")}, {})->Verify(scope)), "missing expression");
  EXPECT_FALSE(assign({Id("i")}, {})->InferType(scope, InferZeroSizeType));
}

TEST_F(StatementSemanticsTest, Declarations) {
  // Names and types are stored as given, even when empty or unset, while an empty value list
  // leaves `Value` unset. The error cases below depend on that difference.
  auto decl = [](std::vector<std::string> names, List<Ref<Type>> types, std::vector<Ref<Expression>> values) {
    auto d = MakeNode<StatementDeclaration>();
    d->Name = std::move(names);
    d->Type = std::move(types);
    if (!values.empty()) d->Value = std::move(values);
    return d;
  };
  auto inferred = decl({"x"}, std::nullopt, {Lit(TypeInteger64, "1")});
  // Inference fills the unset type list from the value, here a 64-bit integer. Verification passes
  // only afterwards: the same shape without inference is refused below with "missing type".
  ASSERT_FALSE(inferred->InferType(scope, InferZeroSizeType));
  ASSERT_TRUE(inferred->Type);
  EXPECT_EQ((*inferred->Type)[0], TypeInteger64);
  EXPECT_EQ(Outcome(inferred->Verify(scope)), "ok");

  auto withNil = decl({"q"}, std::vector<Ref<Type>>{Ptr(TypeInteger32)}, {DefaultNil()});
  // Keeps the declared pointer type for comparison, because inference must not overwrite a type
  // that is already there with whatever nil would yield.
  auto declared = (*withNil->Type)[0];
  ASSERT_FALSE(withNil->InferType(scope, InferZeroSizeType));
  EXPECT_EQ((*withNil->Type)[0], declared);
  EXPECT_EQ(Outcome(withNil->Verify(scope)), "ok");

  EXPECT_EQ(Outcome(decl({}, std::nullopt, {})->Verify(scope)), "missing name");
  EXPECT_EQ(Outcome(decl({"x"}, std::nullopt, {Id("i")})->Verify(scope)), "missing type");
  EXPECT_EQ(Outcome(decl({"x"}, std::vector<Ref<Type>>{TypeInteger32}, {})->Verify(scope)), "missing value");
  // Two names stand against one type and one value. The lists must run in parallel, one type and
  // one value per name.
  EXPECT_EQ(Outcome(decl({"x", "y"}, std::vector<Ref<Type>>{TypeInteger32}, {Id("i")})->Verify(scope)),
            "not the same size");
  EXPECT_EQ(Outcome(decl({"x"}, std::vector<Ref<Type>>{TypeInteger32}, {Id("b")})->Verify(scope)),
            "not all elements have the same type");
  // An integer type of size zero, which must not reach a declaration. The size error is reported
  // even though a value is present.
  auto unsized = MakeNode<TypePrimitive>("int", uint8_t{0}, false);
  EXPECT_EQ(Outcome(decl({"x"}, std::vector<Ref<Type>>{unsized}, {Id("i")})->Verify(scope)),
            "type contains a primitive type with a size of zero that cannot have a size of zero, i.e. types such as "
            "characters, floats, and integers");

  // A type list may hold a null entry, as the temporaries without type do. Printing must cope with
  // it and writes "nil" in its place.
  auto untyped = decl({"x"}, std::vector<Ref<Type>>{nullptr}, {Id("i")});
  EXPECT_EQ(untyped->String(), "declaration([x], [nil], [i], ModifierNone)");
  auto a = decl({"a", "b"}, std::nullopt, {});
  auto b = decl({"a", "c"}, std::nullopt, {});
  auto longer = decl({"a", "b", "c"}, std::nullopt, {});
  // Neither side has types or values, so the names decide. They are compared one by one, "b"
  // before "c", and a list that is a prefix of a longer one sorts first.
  EXPECT_LT(a->Compare(b.raw()), 0);
  EXPECT_LT(a->Compare(longer.raw()), 0);
}

TEST_F(StatementSemanticsTest, DeclaredNamesAreVisibleAfterTheDeclarationOnly) {
  auto d = MakeNode<StatementDeclaration>();
  d->Name = std::vector<std::string>{"x"};
  d->Type = std::vector<Ref<Type>>{TypeInteger32};
  auto ownValue = Id("x");
  // `ownValue` and `after` are two nodes with the same name, so the visitor has to tell them apart
  // by address. One sits in the value of the declaration, the other in the following statement.
  d->Value = std::vector<Ref<Expression>>{ownValue};
  auto after = Id("x");
  auto block = Block({d, MakeNode<ExpressionBinary>("=", after, Lit(TypeInteger32, "1"))});
  int64_t levels = scope.CurrentScopeLevel();
  std::map<const Node*, bool> seen;
  ASSERT_FALSE(block->Walk(&scope, false, [&](Scope* s, Node& n) -> WalkAnswer {
    // Asks the scope at the moment of the visit. The value is walked before "x" is entered, so the
    // lookup fails there, and it succeeds in the next statement.
    if (&n == ownValue.raw() || &n == after.raw()) seen[&n] = s->Get("x") != nullptr;
    return {};
  }));
  EXPECT_FALSE(seen[ownValue.raw()]);
  EXPECT_TRUE(seen[after.raw()]);
  // The walk closes the levels it opened, and "x" goes with them, so the caller's scope is left as
  // it was.
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
  EXPECT_FALSE(scope.Get("x"));
}

TEST_F(StatementSemanticsTest, ControlStatements) {
  auto cmp = MakeNode<ExpressionBinary>("<", Id("i"), Lit(TypeInteger32, "1"));
  EXPECT_EQ(Outcome(MakeNode<StatementIf>(cmp, Block({}), nullptr)->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(MakeNode<StatementIf>(Id("i"), Block({}), nullptr)->Verify(scope)), "not a boolean type");
  // An unsupported node is accepted as the condition of an `if`, but the same node is refused by
  // an assertion on the next line.
  EXPECT_EQ(Outcome(MakeNode<StatementIf>(MakeNode<Unsupported>(), Block({}), nullptr)->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(MakeNode<StatementAssert>(MakeNode<Unsupported>())->Verify(scope)), "not a boolean type");
  EXPECT_EQ(Outcome(MakeNode<StatementAssume>(nullptr)->Verify(scope)), "missing condition");
  // A null body is an error, whereas the empty block used above is a valid body.
  EXPECT_EQ(Outcome(MakeNode<StatementIf>(cmp, nullptr, nullptr)->Verify(scope)), "missing body");

  auto clause = [](List<Ref<Expression>> list) { return MakeNode<ClauseCase>(std::move(list), nullptr); };
  // Here `{}` makes an unset list, which marks a default clause. The present but empty vector
  // further down is a different value and is refused.
  auto twoDefaults = MakeNode<StatementSwitch>(Id("i"), std::vector<Ref<ClauseCase>>{clause({}), clause({})});
  EXPECT_EQ(Outcome(twoDefaults->Verify(scope)), "only one default clause allowed");
  auto intCondition =
      MakeNode<StatementSwitch>(Id("i"), std::vector<Ref<ClauseCase>>{clause(std::vector<Ref<Expression>>{Id("i")})});
  // Case expressions must be boolean by themselves. Having the same type as the switch expression,
  // a 32-bit integer in both places, is not enough.
  EXPECT_EQ(Outcome(intCondition->Verify(scope)), "not a boolean value");
  EXPECT_EQ(Outcome(clause(std::vector<Ref<Expression>>{})->Verify(scope)),
            "default clause must have a nil expressions list");
  EXPECT_EQ(Outcome(MakeNode<ClauseCase>(std::nullopt, Block({}))->Verify(scope)), "empty slice/map is not nil");
}

TEST_F(StatementSemanticsTest, Returns) {
  auto named = MakeNode<Function>();
  named->Name = "p/f";
  named->Returns = std::vector<Ref<Variable>>{Var("a", TypeInteger32), Var("b", TypeBoolean)};
  // A return is checked against the function on top of the call stack, so each part of this test
  // calls a function first and returns from it before the next part begins.
  scope.Call(named, {});
  scope.Add("a", Var("a", TypeInteger32));
  scope.Add("b", Var("b", TypeBoolean));
  auto bare = Return({});
  ASSERT_FALSE(bare->InferType(scope, InferZeroSizeType));
  // A bare return in a function with named results is completed by inference with identifiers of
  // those names, in declaration order.
  EXPECT_EQ(bare->String(), "return([a, b])");
  EXPECT_EQ(Outcome(bare->Verify(scope)), "ok");
  auto three = Return({Id("a"), Id("b"), Id("a")});
  // Three values for two results fail in inference as well as in verification, so the mistake is
  // found whichever runs first.
  EXPECT_EQ(Outcome(three->InferType(scope, InferZeroSizeType)), "incorrect amount of return arguments");
  EXPECT_EQ(Outcome(three->Verify(scope)), "incorrect amount of return arguments");
  // The count of two is right but the order is swapped: a boolean stands where the 32-bit integer
  // is declared, and the reverse.
  EXPECT_EQ(Outcome(Return({Id("b"), Id("a")})->Verify(scope)), "not all elements have the same type");
  scope.Return();

  auto unnamed = MakeNode<Function>();
  unnamed->Returns = std::vector<Ref<Variable>>{Var("", TypeInteger32)};
  scope.Call(unnamed, {});
  // The function has a result without a name, so inference has no identifier to put into the bare
  // return and reports an error.
  EXPECT_EQ(Outcome(Return({})->InferType(scope, InferZeroSizeType)), "mixed named and unnamed return arguments");
  scope.Return();

  auto none = MakeNode<Function>();
  scope.Call(none, {});
  auto stays = Return({});
  ASSERT_FALSE(stays->InferType(scope, InferZeroSizeType));
  // Without results there is nothing to fill in, and the list stays unset rather than becoming an
  // empty one.
  EXPECT_FALSE(stays->Returns);
  scope.Return();

  EXPECT_EQ(Outcome(Return({})->Verify(scope)), "calling stack is empty");
}

TEST_F(StatementSemanticsTest, Exceptions) {
  auto c = [](const std::string& name, List<Ref<Type>> types) {
    return MakeNode<Catch>(Var(name, Class("p/E")), std::move(types), Block({}));
  };
  auto oneCatch = std::vector<Ref<Catch>>{c("e", std::vector<Ref<Type>>{TRef("p/E")})};
  // A `finally` block is enough without a catch. The case after the next shows that a present but
  // empty catch list is refused even when `finally` is there.
  EXPECT_EQ(Outcome(MakeNode<Try>(Block({}), std::nullopt, Block({}))->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(MakeNode<Try>(Block({}), std::nullopt, nullptr)->Verify(scope)),
            "either catch or finally must be defined");
  EXPECT_EQ(Outcome(MakeNode<Try>(Block({}), std::vector<Ref<Catch>>{}, Block({}))->Verify(scope)),
            "catch should be nil if there is no catch block");
  EXPECT_EQ(Outcome(MakeNode<Try>(Block({}), oneCatch, nullptr)->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(c("", std::vector<Ref<Type>>{TRef("p/E")})->Verify(scope)), "missing name");
  EXPECT_EQ(Outcome(c("e", std::nullopt)->Verify(scope)), "missing type");
  auto param = MakeNode<TypeGenericParameter>("T", nullptr);
  EXPECT_EQ(Outcome(c("e", std::vector<Ref<Type>>{param})->Verify(scope)),
            "generic parameter types are not concrete types");
  EXPECT_EQ(Outcome(MakeNode<Throw>(nullptr)->Verify(scope)), "missing expression");
  EXPECT_EQ(c("e", std::vector<Ref<Type>>{TRef("p/E")})->String(), "catch([reference(p/E)], e , block([]))");
}

TEST_F(StatementSemanticsTest, CatchVariableIsVisibleInTheBodyOnly) {
  // Enters the class so that the references to "p/E" have a declaration to resolve to while the
  // clause is walked.
  scope.Add("p/E", Class("p/E"));
  auto use = Id("e");
  auto clause = MakeNode<Catch>(Var("e", TRef("p/E")), std::vector<Ref<Type>>{TRef("p/E")}, Block({use}));
  int64_t levels = scope.CurrentScopeLevel();
  Ref<Node> seen;
  ASSERT_FALSE(clause->Walk(&scope, false, [&](Scope* s, Node& n) -> WalkAnswer {
    // The lookup happens while the body's identifier is visited, the point where the catch
    // variable has to be in scope. The result is kept in `seen` because the variable is gone from
    // the scope once the walk ends.
    if (&n == use.raw()) seen = s->Get("e");
    return {};
  }));
  auto v = As<Variable>(seen);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Type->String(), "reference(p/E)");
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
  EXPECT_FALSE(scope.Get("e"));
}

}  // namespace
}  // namespace kelvatrix::model::ast
