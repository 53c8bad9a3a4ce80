/*
 * Checks the identifiers type by type, and then the registration of types on a path, which is
 * keyed by them. The first test runs a table of types against expected texts and ends with two
 * inputs that panic. The second builds a class and its interface in a scope, hands the scope to a
 * path and watches what adding the class by reference registers.
 */
#include "symbolicexecution/smtlibv2_type_id.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/panic.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

ast::Ref<ast::TypeReference> reference(const std::string& name) {
  auto r = ast::MakeNode<ast::TypeReference>();
  r->Name = name;
  return r;
}

ast::Ref<ast::TypeArray> array(ast::Ref<ast::Type> element, uint64_t size) {
  auto a = ast::MakeNode<ast::TypeArray>();
  a->Type = std::move(element);
  a->IndexType = ast::TypeInteger64;
  a->Size = size;
  return a;
}

TEST(TypeIdentifiers, ByKindOfType) {
  auto c = ast::MakeNode<ast::TypeStruct>();
  c->Name = "C";
  auto alias = ast::MakeNode<ast::TypeAlias>();
  alias->Name = "A";
  alias->Type = ast::TypeInteger32;
  struct Case {
    ast::Ref<ast::Type> type;
    std::string id;
  };
  // Signed and unsigned 32-bit integers share int32, and the alias leaves no trace of its own name
  // A.
  std::vector<Case> cases = {
      {array(ast::TypeInteger64, 0), "@Slice_int64_int64"},
      {array(ast::TypeInteger64, 4), "@Array_int64_int64"},
      {ast::TypeInteger32, "int32"},
      {ast::TypeIntegerUnsigned32, "int32"},
      {c, "@TC"},
      {ast::MakeNode<ast::TypePointer>(c), "@TC"},
      {reference("C"), "@TC"},
      {alias, "int32"},
      {ast::MakeNode<ast::TypeMap>(ast::TypeString64WithUTF8, array(ast::TypeInteger64, 0)),
       "@Map_" + smtLibv2TypeIDString(ast::TypeString64WithUTF8) + "_@Slice_int64_int64"},
  };
  for (const auto& k : cases) EXPECT_EQ(smtLibv2TypeIDString(k.type), k.id) << ast::NodeText(k.type.raw());
  EXPECT_EQ(model::smtlib::String(smtLibv2TypeID(c)), "@TC");
  EXPECT_THROW(smtLibv2TypeIDString(ast::MakeNode<ast::TypeWildcard>()), Panic);
  EXPECT_THROW(smtLibv2TypeIDString(nullptr), Panic);
}

TEST(TypeIdentifiers, AddingAClassAddsTheInterfaceItImplements) {
  auto scope = testing::EngineScope();
  auto iface = ast::MakeNode<ast::TypeStruct>();
  iface->Name = "I";
  iface->Modifier = ast::ModifierInterface;
  auto c = ast::MakeNode<ast::TypeStruct>();
  c->Name = "C";
  c->Implements = std::vector<ast::Ref<ast::Type>>{reference("I")};
  scope.AddGlobal("I", iface);
  scope.AddGlobal("C", c);
  auto p = Path::NewPath(std::move(scope));
  // Taken before the first AddType, so that the empty set expected of it below shows that
  // registration on one path does not reach the other.
  auto clone = p->Clone();
  ASSERT_FALSE(p->AddType(reference("C")));
  EXPECT_EQ(p->Types(), (std::set<std::string>{"@TC", "@TI"}));
  ASSERT_TRUE(p->TypesDirectInheritances().contains("@TI"));
  EXPECT_EQ(p->TypesDirectInheritances().at("@TI").at("@TC").raw(), c.raw());
  // A pointer to C has the identifier @TC, which is registered already, so the count must stay the
  // same.
  std::size_t added = p->TypesSorted().size();
  ASSERT_FALSE(p->AddType(ast::MakeNode<ast::TypePointer>(reference("C"))));
  EXPECT_EQ(p->TypesSorted().size(), added);
  EXPECT_TRUE(clone->Types().empty());
  EXPECT_TRUE(p->AddType(reference("Missing")));
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
