// Verification of annotations, mocks and packages inside a real scope.

#include <gtest/gtest.h>

#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// Runs nodes against a small scope that holds interfaces, their methods, a plain function, a
// class, an enum and an annotation type. gtest builds a new fixture for each test, so a change
// made in one does not reach another.
class VerifyDeclarationsTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
  // p/I2 extends p/I1; p/I1 declares m(int32) int32, p/I2 declares n(), p/K declares k.
  Ref<TypeStruct> i1 = ClassWith("p/I1", {}, ModifierInterface);
  Ref<TypeStruct> i2 = ClassWith("p/I2", {}, ModifierInterface);
  Ref<TypeStruct> k = ClassWith("p/K", {}, ModifierInterface);
  // Two int32 parameters and one int32 result, so a valid entry for m needs two arguments and one
  // return value.
  Ref<Function> m = Method("p/I1", "m", {Var("a", TypeInteger32), Var("b", TypeInteger32)}, {Var("", TypeInteger32)});
  Ref<Function> n = Method("p/I2", "n", {}, {});
  Ref<Function> kk = Method("p/K", "k", {}, {});
  void SetUp() override {
    // The parent is given as a named reference and not as i1 itself, so p/I1 must also be added to
    // the scope below.
    i2->Inherits = std::vector<Ref<Type>>{TRef("p/I1")};
    i1->Declarations = std::vector<Ref<Declaration>>{m};
    i2->Declarations = std::vector<Ref<Declaration>>{n};
    k->Declarations = std::vector<Ref<Declaration>>{kk};
    for (auto& s : {i1, i2, k}) scope.Add(s->Name, s);
    for (auto& f : {m, n, kk}) scope.Add(f->Name, f);
    // Has no receiver, which MockEntries uses to show that an entry must name a method.
    auto plain = MakeNode<Function>();
    plain->Name = "p/plain";
    scope.Add("p/plain", plain);
    scope.Add("p/C", Class("p/C"));
    scope.Add("p/E", MakeNode<TypeEnum>("p/E", Modifier{}, std::nullopt));
    scope.Add("p/Marker", ClassWith("p/Marker", {}, ModifierAnnotation));
  }
  // Empty vectors leave the lists absent, because a list that is present but empty is an error of
  // its own. A test that wants one sets it by hand.
  Ref<MockEntry> Entry(const std::string& name, std::vector<Ref<Expression>> args, std::vector<Ref<Expression>> rets) {
    auto e = MakeNode<MockEntry>();
    e->MethodName = name;
    if (!args.empty()) e->Arguments = std::move(args);
    if (!rets.empty()) e->ReturnArguments = std::move(rets);
    return e;
  }
  Ref<Mock> MockOf(const std::string& type, std::vector<Ref<MockEntry>> calls) {
    return MakeNode<Mock>(TRef(type), calls.empty() ? List<Ref<MockEntry>>() : List<Ref<MockEntry>>(calls));
  }
  // Compares the scope level around each call, failing ones included, so a level opened during
  // verification must be closed on every return path taken here.
  Error Verify(Node& node) {
    auto before = scope.CurrentScopeLevel();
    Error err = node.Verify(scope);
    EXPECT_EQ(scope.CurrentScopeLevel(), before);
    return err;
  }
};

TEST_F(VerifyDeclarationsTest, Annotations) {
  auto a = [](const Ref<TypeNamed>& t) { return MakeNode<AnnotationExpression>(t, std::nullopt); };
  EXPECT_FALSE(Verify(*a(TRef("p/Marker"))));
  EXPECT_FALSE(Verify(*a(MakeNode<TypeUnsupported>("x"))));
  auto notAnnotation = a(TRef("p/C"));
  EXPECT_EQ(Root(Verify(*notAnnotation)), ErrNotAnAnnotationType);
  // The failure must point at the annotation expression, not at the class p/C it refers to.
  EXPECT_EQ(DataNode(Verify(*notAnnotation)), notAnnotation.raw());
  EXPECT_EQ(Root(Verify(*a(TRef("p/E")))), ErrNotATypeStruct);
  EXPECT_TRUE(ContainsError(Verify(*a(TRef("p/Missing"))), ErrUnknownType));
  EXPECT_EQ(Root(Verify(*a(nullptr))), ErrMissingType);
  EXPECT_EQ(Root(Verify(*a(Ptr(TRef("p/Marker"))))), ErrNotATypeReference);
}

// The entry for m leaves out its two arguments and still passes, since Mock::Verify checks only
// which methods are named.
TEST_F(VerifyDeclarationsTest, Mocks) {
  EXPECT_FALSE(Verify(*MockOf("p/I2", {})));
  EXPECT_FALSE(Verify(*MockOf("p/I2", {Entry("p/I2//n", {}, {})})));
  // A method of the interface it extends.
  EXPECT_FALSE(Verify(*MockOf("p/I2", {Entry("p/I1//m", {}, {})})));
  // k is in the scope, but p/I2 does not extend p/K, so a mock of p/I2 may not name it.
  EXPECT_EQ(Root(Verify(*MockOf("p/I2", {Entry("p/K//k", {}, {})}))), ErrUnknownFunction);
  EXPECT_EQ(Root(Verify(*MockOf("p/C", {}))), ErrNotAnInterface);
  EXPECT_EQ(Root(Verify(*MockOf("p/E", {}))), ErrNotAnInterface);
  // Built directly, because MockOf would turn the empty vector into an absent list.
  auto empty = MakeNode<Mock>(TRef("p/I2"), std::vector<Ref<MockEntry>>{});
  EXPECT_EQ(Root(Verify(*empty)), ErrCallsShouldBeNilIfEmpty);
}

TEST_F(VerifyDeclarationsTest, MockEntries) {
  auto i32 = [](const char* v) { return Lit(TypeInteger32, v); };
  EXPECT_FALSE(Verify(*Entry("p/I1//m", {i32("1"), i32("2")}, {i32("3")})));
  EXPECT_EQ(Root(Verify(*Entry("p/plain", {}, {}))), ErrNotAMethod);
  EXPECT_EQ(Root(Verify(*Entry("p/I1//zz", {}, {}))), ErrUnknownFunction);
  // One argument against two parameters, and on the next line no return value against one result.
  // Both go through the same count check and give the same error.
  EXPECT_EQ(Root(Verify(*Entry("p/I1//m", {i32("1")}, {i32("3")}))), ErrIncorrectAmountOfReturnArguments);
  EXPECT_EQ(Root(Verify(*Entry("p/I1//m", {i32("1"), i32("2")}, {}))), ErrIncorrectAmountOfReturnArguments);
  EXPECT_EQ(Root(Verify(*Entry("p/I1//m", {i32("1"), Lit(TypeInteger64, "2")}, {i32("3")}))), ErrNotTheSameType);
  auto emptyArgs = Entry("p/I2//n", {}, {});
  EXPECT_FALSE(Verify(*emptyArgs));
  // Makes the list present with no elements. The same entry passed just above while the list was
  // absent.
  emptyArgs->Arguments.emplace();
  EXPECT_EQ(Root(Verify(*emptyArgs)), ErrEmptyButNotNil);
}

// One package is changed step by step. Its declaration v stays valid during the dependency checks,
// because declarations are verified first and a failure there would hide the dependency errors.
TEST_F(VerifyDeclarationsTest, Packages) {
  auto pkg = MakeNode<Package>();
  pkg->Path = "p";
  pkg->Declarations = std::vector<Ref<Declaration>>{Var("v", TypeInteger32)};
  EXPECT_FALSE(Verify(*pkg));
  pkg->Dependencies.emplace();
  EXPECT_EQ(Root(Verify(*pkg)), ErrEmptyButNotNil);
  (*pkg->Dependencies)["golang"] = {"a@1", "a@1"};
  EXPECT_EQ(Root(Verify(*pkg)), ErrNameAlreadyDefined);
  pkg->Dependencies = std::nullopt;
  auto sub = MakeNode<Package>();
  sub->Path = "p/q";
  pkg->Declarations->push_back(sub);
  EXPECT_EQ(Root(Verify(*pkg)), ErrSubPackageCannotBeDeclaredInPackage);
  // A declaration's own failure comes back as it is.
  pkg->Declarations = std::vector<Ref<Declaration>>{Var("v", nullptr)};
  EXPECT_EQ(Root(Verify(*pkg)), ErrMissingType);
}

}  // namespace
}  // namespace kelvatrix::model::ast
