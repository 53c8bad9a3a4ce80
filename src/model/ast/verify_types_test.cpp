// Verification of type nodes inside a real scope.

#include <gtest/gtest.h>

#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// The scope holds one class and one alias of int32. Cases that need an unknown name use p/Missing.
class VerifyTypesTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
  void SetUp() override {
    scope.Add("p/C", Class("p/C"));
    scope.Add("p/IntAlias", Alias("p/IntAlias", TypeInteger32));
  }
};

// Each row pairs a type node with the error its Verify must give, where null means the node is
// valid.
TEST_F(VerifyTypesTest, Table) {
  // Gives each name an int32 field. With no names the field list is left absent, and element need
  // not be among the names, which the failing rows rely on.
  auto unionOf = [](std::vector<std::string> names, const char* element) {
    std::vector<Ref<Variable>> fields;
    for (auto& n : names) fields.push_back(Var(n, TypeInteger32));
    return MakeNode<TypeUnion>("p/U", fields.empty() ? List<Ref<Variable>>() : List<Ref<Variable>>(fields),
                               element);
  };
  struct Case {
    const char* name;
    Ref<Type> t;
    Error err;
  };
  // The first wildcard passes although a/B is not in the scope, because a bound that is a plain
  // reference is not looked up. The wildcard constructor takes the optional bound first and the
  // required one second, so the row without an upper bound has null in second place.
  const Case cases[] = {
      {"unsized int", TypeInteger, nullptr},
      {"unsized char", TypeCharacter, nullptr},
      {"unsized float", TypeFloat, ErrUnsupportedTypeSize},
      {"int128", Prim("int", 128), nullptr},
      {"char64", Prim("char", 64), ErrUnsupportedTypeSize},
      {"string 22", TypeString64WithUTF8, nullptr},
      {"string 37", TypeString32WithUCS2, nullptr},
      {"string 0", Prim("string", 0), ErrUnsupportedTypeSize},
      {"unsigned string", Prim("string", 22, true), ErrUnsupportedTypeUnsigned},
      {"sized bool", Prim("bool", 8), ErrUnsupportedTypeSize},
      {"unsigned bool", Prim("bool", 0, true), ErrUnsupportedTypeUnsigned},
      {"unknown kind", Prim("decimal", 0), ErrUnknownTypeKind},
      {"pointer without type", MakeNode<TypePointer>(), ErrMissingType},
      {"array by int8", MakeNode<TypeArray>(TypeInteger32, TypeInteger8, uint64_t{0}), nullptr},
      {"array by int16", MakeNode<TypeArray>(TypeInteger32, TypeInteger16, uint64_t{0}), ErrUnsupportedTypeArray},
      {"array by uint64", MakeNode<TypeArray>(TypeInteger32, TypeIntegerUnsigned64, uint64_t{0}),
       ErrUnsupportedTypeArray},
      {"array without index", MakeNode<TypeArray>(TypeInteger32, nullptr, uint64_t{0}), ErrMissingIndexType},
      {"map to class", MakeNode<TypeMap>(TypeInteger32, TRef("p/C")), ErrUnsupportedTypeMap},
      {"map from alias", MakeNode<TypeMap>(TRef("p/IntAlias"), TypeFloat64), nullptr},
      {"map without key", MakeNode<TypeMap>(nullptr, TypeFloat64), ErrMissingIndexType},
      {"reference", TRef("p/C"), nullptr},
      {"unknown reference", TRef("p/Missing"), ErrUnknownType},
      {"empty reference", TRef(""), ErrMissingName},
      {"alias without type", Alias("p/A", nullptr), ErrMissingType},
      {"union", unionOf({"a", "b"}, "b"), nullptr},
      {"union without element", unionOf({"a"}, "z"), ErrElementIsNotDefined},
      {"union without fields", unionOf({}, "a"), ErrElementIsNotDefined},
      {"union with a name twice", unionOf({"a", "a"}, "a"), ErrNameAlreadyDefined},
      {"generic parameter", MakeNode<TypeGenericParameter>("T", TRef("p/C")), nullptr},
      {"generic parameter to primitive", MakeNode<TypeGenericParameter>("T", TypeInteger32), ErrNotATypeNamed},
      {"generic parameter to pointer of primitive", MakeNode<TypeGenericParameter>("T", Ptr(TypeInteger32)),
       ErrNotATypeReference},
      {"variadic", MakeNode<TypeVariadicParameter>(DynArray(TypeInteger32)), nullptr},
      {"variadic of primitive", MakeNode<TypeVariadicParameter>(TypeInteger32), ErrUnsupportedType},
      {"wildcard", MakeNode<TypeWildcard>(nullptr, TRef("a/B")), nullptr},
      {"wildcard to class", MakeNode<TypeWildcard>(nullptr, Ptr(TRef("p/C"))), nullptr},
      {"wildcard to primitive", MakeNode<TypeWildcard>(TypeInteger32, TRef("p/C")), ErrUnsupportedType},
      {"wildcard without upper bound", MakeNode<TypeWildcard>(TRef("p/C"), nullptr), ErrMissingType},
      {"unsupported", MakeNode<TypeUnsupported>("x"), nullptr},
      {"unsupported without name", MakeNode<TypeUnsupported>(""), ErrMissingName},
  };
  for (const auto& c : cases) {
    // The rows share the same assertions, so the case name is what tells them apart in the failure
    // output.
    SCOPED_TRACE(c.name);
    auto before = scope.CurrentScopeLevel();
    Error err = c.t->Verify(scope);
    // Placed before the error is examined, so the scope level is checked for valid and failing
    // rows alike.
    EXPECT_EQ(scope.CurrentScopeLevel(), before);
    if (!c.err) {
      // The streamed text is evaluated only when the expectation fails, which means err is not
      // null at that point.
      EXPECT_FALSE(err) << err->Text();
      continue;
    }
    // Searches inside the error, because some failures are wrapped. For p/Missing the error comes
    // from the scope lookup, and TypeReference::Verify wraps it with the node.
    EXPECT_TRUE(ContainsError(err, c.err)) << (err ? err->Text() : "no error");
  }
}

// Complements the table, which checks which error comes back but not which node it points at.
TEST_F(VerifyTypesTest, FailuresCarryTheNode) {
  // Each failure names the node it is about, held by its own class's reference.
  struct Case {
    const char* name;
    Ref<Type> t;
    // A raw pointer compared by address. The local references keep the nodes alive until the loop
    // is done.
    const Node* data;
  };
  auto u = MakeNode<TypeUnion>("p/U", std::nullopt, "a");
  auto r = TRef("p/Missing");
  // The expected node is the inner int32 type and not the wrapper, since this check reports the
  // type it refused. The other rows expect the verified node itself.
  auto v = MakeNode<TypeVariadicParameter>(TypeInteger32);
  auto w = MakeNode<TypeWildcard>(TRef("p/C"), nullptr);
  const Case cases[] = {
      {"union", u, u.raw()},
      {"reference", r, r.raw()},
      {"variadic", v, TypeInteger32.raw()},
      {"wildcard", w, w.raw()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataNode(c.t->Verify(scope)), c.data);
  }
}

}  // namespace
}  // namespace kelvatrix::model::ast
