/*
 * Checks the two tables of predeclared names, mostly by comparing node pointers. Identity matters
 * more than equal content here: an equal copy of a type would fail these checks. The second test
 * also walks through the interface error down to its method's result.
 */
#include "language/golang/ast/predeclared.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"

namespace kelvatrix::language::golang::ast {
namespace {

using namespace model::ast;

TEST(Predeclared, IntAndUintStayNamedEverythingElseIsPrimitive) {
  const auto& table = GoPrimitiveTypeToSymbolicType();
  EXPECT_EQ(table.size(), 16u);
  // For int and uint the table must hold the named references, not the 64-bit primitives to which
  // DefaultImports resolves them.
  EXPECT_EQ(table.at("int").get(), TypeInt().get());
  EXPECT_EQ(table.at("uint").get(), TypeUInt().get());
  EXPECT_EQ(table.at("byte").get(), TypeCharacterUnsigned8.get());
  EXPECT_EQ(table.at("rune").get(), TypeCharacter32.get());
  EXPECT_EQ(table.at("uint32").get(), TypeIntegerUnsigned32.get());
  EXPECT_EQ(table.at("string").get(), TypeString64WithUTF8.get());
  EXPECT_EQ(IndexType().get(), TypeInteger64.get());
  EXPECT_EQ(TypeError()->Name, "error");
}

TEST(Predeclared, DefaultImportsKeepTheAliasesOfIntAndUint) {
  const auto& imports = DefaultImports();
  EXPECT_EQ(imports.size(), 17u);  // error and the 16 basic type names
  // The cast comes back empty for a node of another kind, so it is asserted before its fields are
  // read.
  auto intAlias = As<TypeAlias>(imports.at("int"));
  ASSERT_TRUE(intAlias);
  EXPECT_EQ(intAlias->Type.get(), TypeInteger64.get());
  auto uintAlias = As<TypeAlias>(imports.at("uint"));
  ASSERT_TRUE(uintAlias);
  EXPECT_EQ(uintAlias->Type.get(), TypeIntegerUnsigned64.get());
  EXPECT_EQ(imports.at("float64").get(), TypeFloat64.get());

  auto error = As<TypeStruct>(imports.at("error"));
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->IsInterface());
  EXPECT_TRUE(error->IsAbstract());
  // The list is optional, so its presence is tested before its size.
  ASSERT_TRUE(error->Declarations && error->Declarations->size() == 1);
  auto method = As<Function>((*error->Declarations)[0]);
  ASSERT_TRUE(method);
  EXPECT_EQ(method->Name, "error//Error");
  EXPECT_TRUE(method->IsAbstract());
  EXPECT_EQ(method->Receiver->Type.get(), TypeError().get());
  // The method has no parameter list at all, which differs from an empty one.
  EXPECT_FALSE(method->Parameters.has_value());
  ASSERT_TRUE(method->Returns && method->Returns->size() == 1);
  EXPECT_EQ((*method->Returns)[0]->Type.get(), TypeString64WithUTF8.get());
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
