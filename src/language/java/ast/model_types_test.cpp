// Java's conventions over the model's types: boxed classes, enum companions,
// superclasses, sample values and zero values.

#include <string>

#include <gtest/gtest.h>

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/default_values.h"
#include "language/java/ast/model_classes.h"
#include "model/ast/class_test_support.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace model::ast::testing;
namespace mast = model::ast;

// Builds a one-parameter constructor. The extra modifier is combined with ModifierConstructor,
// which lets a test make a private one.
mast::Ref<mast::Function> Constructor(const std::string& name, const mast::Ref<mast::Type>& parameter,
                                      mast::Modifier extra = mast::ModifierNone) {
  auto f = Fn(name, {Var("v", parameter)});
  f->Modifier = mast::ModifierConstructor | extra;
  return f;
}

// Gives each test its own fresh scope, so a class declared in one test cannot be found in another.
class JavaModelTypes : public ::testing::Test {
 protected:
  mast::Scope scope = mast::Scope::NewScope();

  // Registers a class under its own name and returns the same node, which lets tests compare
  // lookup results by pointer. A missing declaration list becomes an empty one.
  mast::Ref<mast::TypeStruct> Declare(mast::Ref<mast::TypeStruct> c) {
    if (!c->Declarations) c->Declarations.emplace();
    scope.Add(c->Name, c);
    return c;
  }
};

TEST_F(JavaModelTypes, BoxedTables) {
  EXPECT_EQ(JavaBoxedTypeToPrimitiveType().size(), 9u);
  EXPECT_EQ(JavaBoxedTypeToPrimitiveType().at("java/lang/Character"), mast::TypeCharacterUnsigned16);
  const auto& boxed = JavaPrimitiveTypeToBoxedType();
  // The table is keyed by the value of the primitive type and not by its node, hence the
  // conversion before each lookup.
  EXPECT_EQ(boxed.at(ValueOfPrimitiveType(*mast::TypeInteger32)), "java/lang/Integer");
  EXPECT_EQ(boxed.at(ValueOfPrimitiveType(*mast::TypeString32WithUCS2)), "java/lang/String");
  // An equal type that carries a source position is not found.
  auto placed = mast::MakeNode<mast::TypePrimitive>("int", uint8_t{32}, false);
  placed->CompactFileRange.Start = mast::location::CompactFileLocation(281474993487874);
  EXPECT_EQ(boxed.count(ValueOfPrimitiveType(*placed)), 0u);
  EXPECT_EQ(JavaPrimitiveTypeToTypeKind().at("Character"), "char");
  EXPECT_EQ(ImplementationTypeForInterfaceType().at("java/util/List"), "java/util/ArrayList");
}

TEST_F(JavaModelTypes, DefaultConstructorForBoxedType) {
  // The constructor expected to win is declared last. Picking the first would give the private
  // one, and ignoring the parameter type could give the one that takes a string.
  auto integer = Declare(ClassOf("java/lang/Integer", {}, {
      Constructor("java/lang/Integer//<init>!a", mast::TypeInteger32, mast::ModifierVisibilityPrivate),
      Constructor("java/lang/Integer//<init>!b", mast::TypeString32WithUCS2),
      Constructor("java/lang/Integer//<init>!c", mast::TypeInteger32),
  }));
  auto chosen = DefaultConstructorForBoxedType(scope, *integer);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Name, "java/lang/Integer//<init>!c");
  // A single constructor over a primitive is not enough: java/util/Date is not a boxed type, so
  // nothing is chosen.
  auto date = Declare(ClassOf("java/util/Date", {}, {Constructor("java/util/Date//<init>", mast::TypeInteger64)}));
  EXPECT_FALSE(DefaultConstructorForBoxedType(scope, *date));

  EXPECT_TRUE(IsPrimitiveType(mast::TypeBoolean));
  // A string counts as primitive only behind a pointer here; the bare reference and a pointer to
  // Integer do not.
  EXPECT_TRUE(IsPrimitiveType(Ptr(TRef("java/lang/String"))));
  EXPECT_FALSE(IsPrimitiveType(TRef("java/lang/String")));
  EXPECT_FALSE(IsPrimitiveType(Ptr(TRef("java/lang/Integer"))));
  EXPECT_FALSE(IsPrimitiveType(nullptr));
}

TEST_F(JavaModelTypes, EnumCompanions) {
  EXPECT_EQ(EnumCompanionName("com/x/Color"), "com/x/@@Color");
  // The split is at the last slash, so with the double slash of a nested class the prefix still
  // lands directly before "Color".
  EXPECT_EQ(EnumCompanionName("com/x/Outer//Color"), "com/x/Outer//@@Color");
  EXPECT_EQ(EnumCompanionName("Color"), "@@Color");
  EXPECT_EQ(EnumName("com/x/@@Color"), "com/x/Color");
  // Without the prefix the name comes back as it was, so EnumName may be applied to an enum's own
  // name.
  EXPECT_EQ(EnumName("com/x/Color"), "com/x/Color");
  EXPECT_EQ(EnumName("@@Color"), "Color");

  // The usual shape: a pointer to an instance of the unresolved Enum reference. The pointer is
  // optional, as the cases without Ptr further down show.
  auto companion = ClassOf("com/x/@@Color", {Ptr(Instance(TRef("java/lang/Enum"), {TRef("com/x/Color")}))});
  EXPECT_TRUE(IsEnumCompanion(companion));
  // Here the instance is built over a class node instead of a reference, which is not recognised
  // despite the same name.
  EXPECT_FALSE(IsEnumCompanion(ClassOf("com/x/@@Color", {Instance(Class("java/lang/Enum"), {})})));
  // A second superclass rules the type out, although the first one matches.
  EXPECT_FALSE(IsEnumCompanion(ClassOf("com/x/@@Color", {Instance(TRef("java/lang/Enum"), {}), TRef("I")})));
  EXPECT_FALSE(IsEnumCompanion(Class("com/x/Plain")));

  auto plain = EnumForEnumCompanion(scope, Class("com/x/Plain"));
  // A plain class gives neither enum nor error, so callers must test enumType even when err is
  // null.
  EXPECT_FALSE(plain.enumType);
  EXPECT_EQ(plain.err, nullptr);
  auto color = mast::MakeNode<mast::TypeEnum>();
  color->Name = "com/x/Color";
  scope.Add(color->Name, color);
  EXPECT_EQ(EnumForEnumCompanion(scope, companion).enumType, color);
  auto other = ClassOf("com/x/@@Other", {Instance(TRef("java/lang/Enum"), {})});
  // Puts a class under the name that "com/x/@@Other" maps to, so the lookup succeeds but does not
  // yield an enum.
  Declare(Class("com/x/Other"));
  EXPECT_TRUE(ContainsError(EnumForEnumCompanion(scope, other).err, ErrUnsupportedType));
  // Nothing is declared as com/x/Missing, so the scope's own lookup error comes through.
  auto missing = ClassOf("com/x/@@Missing", {Instance(TRef("java/lang/Enum"), {})});
  EXPECT_TRUE(ContainsError(EnumForEnumCompanion(scope, missing).err, ErrUnknownType));
}

TEST_F(JavaModelTypes, ShadowConstructorsAndParents) {
  auto shadow = Fn("com/x/A//@@constructor");
  // The reserved name alone is not enough; the same function passes once it is marked implicit.
  EXPECT_FALSE(IsShadowConstructor(*shadow));
  shadow->Modifier = mast::ModifierImplicit;
  EXPECT_TRUE(IsShadowConstructor(*shadow));
  // The opposite half: implicit, but without the "@@" in its name.
  auto named = Fn("com/x/A//constructor");
  named->Modifier = mast::ModifierImplicit;
  EXPECT_FALSE(IsShadowConstructor(*named));

  // Must be in the scope, because the child below names its superclass by reference and the lookup
  // has to reach this very node.
  auto base = Declare(Class("com/x/Base"));
  auto none = GetParentOfClass(scope, Class("com/x/A"));
  EXPECT_FALSE(none.parent);
  EXPECT_EQ(none.err, nullptr);
  auto child = GetParentOfClass(scope, ClassOf("com/x/B", {TRef("com/x/Base")}));
  EXPECT_EQ(child.parent, base);
  // The superclass is not generic, so there is no instance to report.
  EXPECT_FALSE(child.parentInstance);
  auto interface = Class("com/x/I");
  interface->Modifier = mast::ModifierInterface;
  EXPECT_TRUE(ContainsError(GetParentOfClass(scope, interface).err, ErrUnexpectedInterface));
  // The same superclass listed twice still counts as two, since the size of the list is checked
  // and not its distinct entries.
  EXPECT_TRUE(ContainsError(GetParentOfClass(scope, ClassOf("com/x/C", {TRef("com/x/Base"), TRef("com/x/Base")})).err,
                            ErrUnsupportedMultipleInheritance));
}

// Looks at the outermost error object, which must itself be a Problem of error severity. A null
// error gives false, because the cast of a null pointer is null.
bool IsErrorProblem(const Error& err) {
  auto p = std::dynamic_pointer_cast<const Problem>(err);
  return p && p->Severity == ProblemSeverityError;
}

TEST_F(JavaModelTypes, DefaultModelValueOfType) {
  // List is an interface, so its sample value relies on the implementing class being in the scope.
  auto arrayList = Declare(Class("java/util/ArrayList"));
  auto list = DefaultModelValueOfType(scope, Instance(TRef("java/util/List"), {TRef("java/lang/String")}));
  EXPECT_EQ(list.err, nullptr);
  // Success without a value: the caller gets the class node in type and no expression.
  EXPECT_FALSE(list.value);
  EXPECT_EQ(list.type, arrayList);

  // No map class is declared in this scope, so the generic instance ends in an unknown type,
  // wrapped in a Problem.
  auto map = DefaultModelValueOfType(scope, Instance(TRef("java/util/Map"), {}));
  EXPECT_TRUE(IsErrorProblem(map.err));
  EXPECT_TRUE(ContainsError(map.err, ErrUnknownType));
  auto otherClass = DefaultModelValueOfType(scope, Class("java/util/Map"));
  EXPECT_TRUE(IsErrorProblem(otherClass.err));
  EXPECT_TRUE(ContainsError(otherClass.err, ErrUnknownType));
  // A primitive type and a null type are both refused with an error of their own.
  EXPECT_TRUE(ContainsError(DefaultModelValueOfType(scope, mast::TypeInteger32).err, ErrUnknownTypeKind));
  EXPECT_TRUE(ContainsError(DefaultModelValueOfType(scope, nullptr).err, ErrUnknownTypeKind));

  // String is not declared in the scope, yet it gets a value: a composite literal with the
  // embedded Object first and the text second.
  auto string = DefaultModelValueOfType(scope, Class("java/lang/String"));
  ASSERT_TRUE(string.value);
  auto composite = mast::As<mast::LiteralComposite>(string.value);
  ASSERT_TRUE(composite && composite->Values && composite->Values->size() == 2);
  EXPECT_FALSE(composite->Type);
  auto object = mast::As<mast::ExpressionFieldValue>((*composite->Values)[0]);
  auto value = mast::As<mast::ExpressionFieldValue>((*composite->Values)[1]);
  ASSERT_TRUE(object && value);
  EXPECT_EQ(object->Field, "@java/lang/Object");
  // The embedded Object is given by address, so its composite sits under a unary "&".
  auto address = mast::As<mast::ExpressionUnary>(object->Value);
  ASSERT_TRUE(address);
  EXPECT_EQ(address->Operator, "&");
  EXPECT_TRUE(mast::As<mast::LiteralComposite>(address->X));
  EXPECT_EQ(value->Field, "value");
  auto abc = mast::As<mast::Literal>(value->Value);
  ASSERT_TRUE(abc && abc->Type);
  EXPECT_EQ(abc->Value, "abc");
  EXPECT_EQ(abc->Type->Kind, "string");
  EXPECT_EQ(abc->Type->Size, 0);

  // Two overloads of "of" follow "now", which must be passed over; of the two, the one declared
  // first is expected.
  const std::string first = "java/time/LocalDate//of!" + std::string(32, 'a');
  const std::string second = "java/time/LocalDate//of!" + std::string(32, 'b');
  auto date = Declare(ClassOf("java/time/LocalDate", {}, {Fn("java/time/LocalDate//now"), Fn(first), Fn(second)}));
  auto of = DefaultModelValueOfType(scope, date);
  auto call = mast::As<mast::Call>(of.value);
  ASSERT_TRUE(call) << (of.err ? of.err->Text() : "");
  EXPECT_EQ(mast::As<mast::Identifier>(call->Function)->Name, first);
  ASSERT_TRUE(call->Arguments && call->Arguments->size() == 3);
  std::string arguments;
  // Joins the literals into one string, so that a single comparison checks both their values and
  // their order of year, month and day.
  for (const auto& a : *call->Arguments) {
    auto l = mast::As<mast::Literal>(a);
    EXPECT_EQ(l->Type, mast::TypeInteger32);
    arguments += l->Value + " ";
  }
  EXPECT_EQ(arguments, "2023 1 1 ");
  // This LocalDate offers no "of" to call, which is reported as malformed data.
  auto bare = DefaultModelValueOfType(scope, Class("java/time/LocalDate"));
  EXPECT_TRUE(ContainsError(bare.err, ErrMalformedData));
}

TEST_F(JavaModelTypes, ZeroValues) {
  // The character zero holds a real NUL between its quotes, so its string is built with an
  // explicit length of 3. Built from the bare literal it would end after the first quote.
  struct Case {
    mast::Ref<mast::TypePrimitive> type;
    std::string zero;
  } cases[] = {
      {mast::TypeInteger32, "0"},
      {mast::TypeBoolean, "false"},
      {mast::TypeCharacterUnsigned16, std::string("'\0'", 3)},
      {mast::TypeFloat64, "0.0"},
      {mast::TypeString32WithUCS2, "\"\""},
  };
  for (const Case& c : cases) {
    auto [zero, err] = ZeroValue(*c.type);
    EXPECT_EQ(err, nullptr);
    EXPECT_EQ(zero, c.zero) << c.type->Kind;
    // Checks the way back too: the text given for a type must be recognised as that type's zero.
    EXPECT_TRUE(IsZeroValue(*c.type, c.zero));
  }
  // Recognition goes by the exact text, so a numerically equal "00" fails, as does another type's
  // zero.
  EXPECT_FALSE(IsZeroValue(*mast::TypeInteger32, "00"));
  EXPECT_FALSE(IsZeroValue(*mast::TypeBoolean, "0"));
  auto odd = mast::MakeNode<mast::TypePrimitive>("complex", uint8_t{64}, false);
  EXPECT_TRUE(ContainsError(ZeroValue(*odd).second, ErrUnsupportedType));
  // A type without a zero value has no text that counts as one, not even the empty string.
  EXPECT_FALSE(IsZeroValue(*odd, ""));
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
