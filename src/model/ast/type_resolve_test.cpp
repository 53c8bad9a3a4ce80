/*
 * Runs the type resolvers against a small scope in which p/C is a class and p/A an alias of a
 * pointer to it. The tests build types by hand, hand them to a resolver and check which layers
 * were taken off, which names stayed references and which catalogue error came back. The fixture
 * fills the scope afresh for each test, so names added by one test do not reach another. Limits
 * are covered too: null input, unknown names, and aliases that name themselves or each other.
 */
#include "model/ast/type_resolve.h"

#include <gtest/gtest.h>

#include "model/ast/node_data_test_support.h"
#include "model/ast/resolve_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

class ResolveTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
  // Kept as a member so that tests can compare a resolver's answer with the class that SetUp
  // registers.
  Ref<TypeStruct> c = Class("p/C");
  void SetUp() override {
    scope.Add("p/C", c);
    // Resolving p/A in full takes three steps: the name to the alias, the alias to the pointer,
    // and the pointee's name to c.
    scope.Add("p/A", Alias("p/A", Ptr(TRef("p/C"))));
  }
};

TEST_F(ResolveTest, NullTypes) {
  EXPECT_FALSE(Resolve(scope, nullptr).first);
  EXPECT_FALSE(Resolve(scope, nullptr).second);
  EXPECT_FALSE(ResolveReferences(scope, nullptr).second);
  // The lookups that must deliver a certain kind of type fail on null, each with its own error,
  // while the plain resolvers above report none.
  EXPECT_EQ(Named(ResolveStruct(scope, nullptr).second), ErrUnsupportedType);
  EXPECT_EQ(Named(ResolveGenericInstanceAndTypeNamed(scope, nullptr).err), ErrNotATypeNamed);
  EXPECT_EQ(Named(ResolveGenericInstanceAndStruct(scope, nullptr).err), ErrNotATypeStruct);
}

TEST_F(ResolveTest, ClassesByReference) {
  // A name that stands for a class comes back as a reference, not as the class; a class node
  // passed directly comes back as it is.
  auto [t, err] = Resolve(scope, TRef("p/C"));
  ASSERT_FALSE(err);
  auto r = As<TypeReference>(t);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Name, "p/C");
  EXPECT_FALSE(r->CompactFileRange.IsValid());
  EXPECT_EQ(Resolve(scope, c).first, c);
}

TEST_F(ResolveTest, AliasOfPointerUnwrapped) {
  // The alias is gone from the answer and the name inside the pointer has been replaced by the
  // class.
  auto [t, err] = ResolveAllReferences(scope, TRef("p/A"));
  ASSERT_FALSE(err);
  auto p = As<TypePointer>(t);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Type, c);
}

TEST_F(ResolveTest, ReferenceMetTwiceIsShared) {
  auto [t, err] = ResolveAllReferences(scope, FnType("f", {Var("a", TRef("p/A")), Var("b", TRef("p/A"))}));
  ASSERT_FALSE(err);
  auto f = As<Function>(t);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Parameters->size(), 2u);
  // The second p/A must end with the same type as the first, though the name had already been seen
  // by then.
  EXPECT_EQ((*f->Parameters)[0]->Type, (*f->Parameters)[1]->Type);
}

TEST_F(ResolveTest, SelfReferenceEnds) {
  // The function type takes a parameter of its own alias, so expanding each name in full would
  // never end.
  auto self = Alias("p/F", FnType("", {Var("x", TRef("p/F"))}));
  scope.Add("p/F", self);
  auto [t, err] = ResolveAllReferencesButAliases(scope, TRef("p/F"));
  ASSERT_FALSE(err);
  auto a = As<TypeAlias>(t);
  ASSERT_TRUE(a);
  auto f = As<Function>(a->Type);
  // The inner name leads back to the alias itself, which closes the loop instead of unrolling
  // another level.
  EXPECT_EQ((*f->Parameters)[0]->Type, self);
}

TEST_F(ResolveTest, AllPossibleReferencesKeepsUnknownNames) {
  auto [t, err] = std::pair{ResolveAllPossibleReferences(scope, FnType("f", {Var("a", TRef("q/Missing")),
                                                                            Var("b", TRef("p/A"))})),
                            Error()};
  auto f = As<Function>(t);
  ASSERT_TRUE(f);
  EXPECT_EQ(As<TypeReference>((*f->Parameters)[0]->Type)->Name, "q/Missing");
  // p/A is known to the scope and still stays a reference here.
  EXPECT_EQ(As<TypeReference>((*f->Parameters)[1]->Type)->Name, "p/A");
}

TEST_F(ResolveTest, Unions) {
  auto u = MakeNode<TypeUnion>();
  EXPECT_EQ(Resolve(scope, u).first, u);
  // The same union that passes on its own is refused once it is nested in a function type, and the
  // error's data is the union, not the function.
  auto [t, err] = Resolve(scope, FnType("f", {Var("u", u)}));
  EXPECT_EQ(Named(err), ErrUnknownTypeKind);
  EXPECT_EQ(DataNode(err), u.raw());
}

TEST_F(ResolveTest, OnePointer) {
  auto inner = Ptr(TRef("p/C"));
  // Just the outer of the two pointers is taken off.
  EXPECT_EQ(ResolveReferencesAndOnePointer(scope, Ptr(inner)).first, inner);
}

TEST_F(ResolveTest, StructOfWildcard) {
  auto w = MakeNode<TypeWildcard>();
  // The class of a wildcard comes from its DescendantOf type; the open one below has none, so no
  // class can be named.
  w->DescendantOf = TRef("p/C");
  EXPECT_EQ(ResolveStruct(scope, w).first, c);
  auto open = MakeNode<TypeWildcard>();
  EXPECT_EQ(Named(ResolveStruct(scope, open).second), ErrUnsupportedType);
  auto u = MakeNode<TypeUnsupported>();
  auto [s, err] = ResolveStruct(scope, u);
  EXPECT_EQ(Named(err), ErrEncounteredTypeUnsupportedNode);
  EXPECT_EQ(DataNode(err), u.raw());
}

TEST_F(ResolveTest, ListsKeepTheirForm) {
  auto g = MakeNode<TypeGenericInstance>();
  g->Type = TRef("p/C");
  auto [t, err] = ResolveAllReferences(scope, g);
  ASSERT_FALSE(err);
  // No type arguments were set on g, yet the resolved instance holds a list; absent function
  // parameters stay absent, as checked below.
  EXPECT_TRUE(As<TypeGenericInstance>(t)->TypeArguments.has_value());
  auto [f, ferr] = ResolveAllReferences(scope, FnType("f", {}));
  ASSERT_FALSE(ferr);
  EXPECT_FALSE(As<Function>(f)->Parameters.has_value());
}

TEST_F(ResolveTest, UnknownNames) {
  auto ref = TRef("q/Missing");
  // Recorded first because a failed resolution must leave the scope at the level it found.
  int64_t levels = scope.CurrentScopeLevel();
  auto [t, err] = ResolveReferences(scope, ref);
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
  auto ce = std::dynamic_pointer_cast<const CompoundError>(err);
  ASSERT_TRUE(ce);
  EXPECT_EQ(ce->Current, ErrUnresolvedType);
  EXPECT_TRUE(ContainsError(ce->Child, ErrUnknownType));
  // Nested resolution passes the lookup's error on unwrapped.
  auto [n, nerr] = Resolve(scope, ref);
  EXPECT_FALSE(std::dynamic_pointer_cast<const CompoundError>(nerr));
  EXPECT_TRUE(ContainsError(nerr, ErrUnknownType));
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
}

TEST_F(ResolveTest, CyclicChainsEnd) {
  // Two aliases naming each other: outer resolution gives up after a bound.
  scope.Add("p/X", Alias("p/X", TRef("p/Y")));
  scope.Add("p/Y", Alias("p/Y", TRef("p/X")));
  auto [t, err] = ResolveReferencesAndAliases(scope, TRef("p/X"));
  EXPECT_EQ(Named(err), ErrUnsupportedCyclicTypeDependency);
  auto [s, serr] = ResolveStruct(scope, TRef("p/X"));
  EXPECT_EQ(Named(serr), ErrUnsupportedCyclicTypeDependency);
  // Nested resolution ends on the names it has seen.
  auto [n, nerr] = ResolveAllReferences(scope, TRef("p/X"));
  EXPECT_FALSE(nerr);
}

TEST_F(ResolveTest, ExpressionsInPlace) {
  // v and lit start with the same type, so the different outcomes below come from the kind of node
  // that carries it.
  auto v = Var("v", TRef("p/A"));
  auto lit = MakeNode<LiteralComposite>();
  lit->Type = TRef("p/A");
  auto b = MakeNode<ExpressionBinary>();
  b->X = v;
  b->Y = lit;
  auto [e, err] = ResolveAllReferencesInExpression(scope, b);
  ASSERT_FALSE(err);
  EXPECT_EQ(e, b);
  EXPECT_TRUE(As<TypeAlias>(v->Type));       // aliases kept
  EXPECT_TRUE(As<TypePointer>(lit->Type));   // aliases unwrapped
}

}  // namespace
}  // namespace kelvatrix::model::ast
