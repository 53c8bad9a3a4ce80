/*
 * Checks what Java names turn into when they are used as expressions: fields, inherited fields,
 * fields of an enclosing instance, statics, array and string lengths, and names that cannot be
 * resolved. The statements go through ExpectBodies as rows of Java source, the expected model text
 * and, where translation fails, the expected problem. Both tests use the Classes fixture, whose
 * constructor wires inheritance, the outer class and the scope before a statement is translated.
 * The static field check calls desugarFieldAccess directly, with receivers built by hand.
 */
#include <gtest/gtest.h>

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/body_test_support.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

Ref<mast::Variable> Field(const std::string& name, const Ref<mast::Type>& type, mast::Modifier m = mast::ModifierNone) {
  return BodyFixture::Var(name, type, m | mast::ModifierVisibilityPublic);
}

// p/T extends p/Base and is an inner class of p/O: each holds fields of its own.
struct Classes {
  BodyFixture f;
  Ref<mast::TypeStruct> base, outer;
  Classes() {
    base = f.AddClass("p/Base");
    base->Inherits = std::vector<Ref<mast::Type>>{BodyFixture::Pointer("java/lang/Object")};
    base->Declarations = std::vector<Ref<mast::Declaration>>{Field("g", mast::TypeInteger32)};
    outer = f.AddClass("p/O");
    outer->Inherits = std::vector<Ref<mast::Type>>{BodyFixture::Pointer("java/lang/Object")};
    outer->Declarations = std::vector<Ref<mast::Declaration>>{Field("o", mast::TypeInteger32)};
    f.current->Inherits = std::vector<Ref<mast::Type>>{BodyFixture::Pointer("p/Base")};
    f.current->Declarations = std::vector<Ref<mast::Declaration>>{
        Field(std::string(jast::OuterIdentifier), BodyFixture::Pointer("p/O")),
        Field("f", mast::TypeInteger32),
        Field("p/T//COUNT", mast::TypeInteger32, mast::ModifierStatic),
    };
    // Records p/O as the outer type of the current class; together with the "@@outer" field this
    // lets a bare `o` become select(select(this, @@outer), o).
    f.t->OuterTypeOfInnerClass[f.current] = MakeNode<mast::TypeReference>("p/O");
    // The global entry is the same node as the declaration at index 2, so that index must follow
    // the order of the list above.
    f.t->Scope().AddGlobal("p/T//COUNT", (*f.current->Declarations)[2]);
    f.t->Scope().Add("O", outer);
    f.t->Scope().Add("Base", base);
    f.AddLocal("x", mast::TypeInteger32);
    f.AddLocal("arr", MakeArrayType());
    f.AddLocal("s", mast::TypeString32WithUCS2);
  }
};

TEST(JavaNameExpressions, FieldsThisSuperAndOuterInstances) {
  Classes c;
  ExpectBodies(c.f, {
      {"x = this.f;", "=(x, select(this, f))"},
      {"x = f;", "=(x, select(this, f))"},
      {"x = g;", "=(x, select(select(this, @p/Base), g))"},
      {"x = super.g;", "=(x, select(select(this, @p/Base), g))"},
      {"x = o;", "=(x, select(select(this, @@outer), o))"},
      {"x = O.this.o;", "=(x, select(select(this, @@outer), o))"},
      {"x = T.this.f;", "=(x, select(this, f))"},
      {"x = T.COUNT;", "=(x, p/T//COUNT)"},
      {"x = arr.length;", "=(x, len(ensure_not_nil(arr)))"},
      {"x = s.length;", "=(x, len(s))"},
      {"x = arr.size;", "=(x, unsupported)", "unknown field"},
      {"x = nowhere;", "=(x, unsupported)", "unknown field"},
      {"x = _;", "=(x, unsupported)", "identifier is a reserved keyword"},
  });
}

TEST(JavaNameExpressions, StaticContextsAndSideEffects) {
  // Without the Classes wiring and with the flag set, `nowhere` is reported as an unknown
  // identifier, while in the test above it is an unknown field.
  BodyFixture f(true);
  f.AddLocal("x", mast::TypeInteger32);
  ExpectBodies(f, {{"x = nowhere;", "=(x, unsupported)", "unknown identifier"}});

  // A static field read through a receiver that computes something is refused: the
  // receiver would not run.
  Classes c;
  // The cast gives the receiver the type p/T, which has COUNT, while the call inside it is the
  // part that must not be lost.
  auto call = MakeNode<mast::Call>(MakeNode<mast::Identifier>("next"), std::nullopt, std::nullopt);
  auto typed = MakeNode<mast::ExpressionCast>(call, BodyFixture::Pointer("p/T"));
  EXPECT_NE(c.f.t->desugarFieldAccess(typed, "COUNT", mast::location::NoCompactFileRange).Err, nullptr);
  auto plain = c.f.t->desugarFieldAccess(jast::ThisIdentifier(), "COUNT", mast::location::NoCompactFileRange);
  ASSERT_EQ(plain.Err, nullptr);
  EXPECT_EQ(plain.Node->String(), "p/T//COUNT");
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
