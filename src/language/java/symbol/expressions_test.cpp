/*
 * Checks the translation of Java expressions from two sides. Most rows give a short Java body and
 * compare the printed model with an expected text, optionally with the text of a problem that must
 * be reported. Malformed literals and a very deep tree are built by hand and passed straight to
 * the transpiler. Each test makes its own BodyFixture, whose transpiler, scope and context are
 * shared by the steps within that test, so locals must be added before the bodies that name them.
 * The last test looks at the data that errors keep about a node.
 */
#include <gtest/gtest.h>

#include "language/java/symbol/body_test_support.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "pretty/pretty.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

// Public visibility is added to whatever modifiers are passed, so a caller gives only the others,
// such as ModifierStatic.
Ref<mast::Variable> Field(const std::string& name, const Ref<mast::Type>& type, mast::Modifier m = mast::ModifierNone) {
  return BodyFixture::Var(name, type, m | mast::ModifierVisibilityPublic);
}

// Hexadecimal and octal int literals are read as 32-bit patterns: 0x8000_0000 sets only the sign
// bit and gives -2147483648, while 037777777777 is 2 + 10 * 3 = 32 one bits and gives -1. The same
// kind of pattern with an L fits in 64 bits and stays 4294967295. 017 is 8 + 7 = 15, and 0x1p3 is
// 1 * 2^3 = 8.
TEST(JavaExpressions, LiteralsUnaryOperatorsAndArrays) {
  BodyFixture f;
  f.AddLocal("x", mast::TypeInteger32);
  f.AddLocal("l", mast::TypeInteger64);
  f.AddLocal("c", mast::TypeCharacterUnsigned16);
  f.AddLocal("d", mast::TypeFloat64);
  f.AddLocal("flag", mast::TypeBoolean);
  f.AddLocal("a", MakeArrayType());
  ExpectBodies(f, {
      {"x = -5;", "=(x, -5)"},
      {"x = -(-5);", "=(x, -(-5))"},
      {"x = +5;", "=(x, +(5))"},
      {"c = -'a';", "=(c, -(cast('a', primitive(int, 32, false))))"},
      {"x = ~x;", "=(x, ~(x))"},
      {"flag = !flag;", "=(flag, !(flag))"},
      {"x = x++;", "=(x, x++(x))"},
      {"x = 0x8000_0000;", "=(x, -2147483648)"},
      {"x = 0x0_FFFF_FFFF;", "=(x, -1)"},
      {"x = 037777777777;", "=(x, -1)"},
      {"x = 017;", "=(x, 15)"},
      {"l = 0xFFFF_FFFFL;", "=(l, 4294967295)"},
      {"d = 1e10;", "=(d, 10000000000.0)"},
      {"d = 0x1p3;", "=(d, 8.0)"},
      {"c = '\\n';", "=(c, '\\n')"},
      {"c = '\\u00e9';", "=(c, '\xc3\xa9')"},
      {"c = '\\uD800';", "=(c, 55296)"},
      {"x = x << l;", "=(x, <<(x, cast(&(l, 31), primitive(int, 32, false))))"},
      {"l = l >> x;", "=(l, >>(l, cast(&(x, 63), primitive(int, 64, false))))"},
      {"x = x % 3;", "=(x, rem(x, 3))"},
      {"flag = x < 3 && flag || !flag;", "=(flag, ||(&&(<(x, 3), flag), !(flag)))"},
      {"x = (x + 1);", "=(x, +(x, 1))"},
      {"x = a[1];", "=(x, index(a, 1))"},
      {"a = new int[3];", "=(a, make(array(primitive(int, 32, false), primitive(int, 32, false), 0), 3))"},
      {"a = new int[] {1, 2};", "=(a, composite(array(primitive(int, 32, false), primitive(int, 32, false), 0), [1, 2]))"},
      {"x = 4294967296; x = 1;", "=(x, unsupported); =(x, 1)", "value out of range"},
  });
  // Two dimensions give a call instead of the make of one dimension. Only the first 12 characters
  // are compared, so the rest of the call is left open here.
  EXPECT_EQ(f.Translate("a = new int[2][3];").substr(0, 12), "=(a, call(fu");
}

// In "int a = 1, b = a + 1;" the second declarator must already see the local a and print it as a;
// where no local a exists, the same name must print as the field p/T//a.
TEST(JavaExpressions, LocalVariablesEnterTheScopeAfterTheirDeclarator) {
  BodyFixture f;
  // A static field a of the class: the local a hides it from its declarator on.
  auto field = Field("p/T//a", mast::TypeInteger32, mast::ModifierStatic);
  // The field is entered three ways: as a member of the class, under its simple name for lookup
  // from the body, and globally under its full name.
  f.current->Declarations = std::vector<Ref<mast::Declaration>>{field};
  f.t->Scope().Add("a", field);
  f.t->Scope().AddGlobal(field->Name, field);
  // The first group gets its own scope level, so that the local a can be taken away again without
  // touching the field below it.
  f.t->Scope().Push();
  ExpectBodies(f, {
      {"int a = 1, b = a + 1;",
       "declaration([a, b], [primitive(int, 32, false), primitive(int, 32, false)], [1, +(a, 1)], ModifierVisibilityPublic)"},
  });
  f.t->Scope().Pop();
  // On a fresh level a must mean the field again; a local left from the first group would print as
  // a instead of p/T//a.
  f.t->Scope().Push();
  // A local without initializer gets the default of its type: 0, the empty string or nil. The last
  // rows contrast two failures: a refused modifier also leaves the following statement
  // unsupported, while an unknown type spoils only its own declaration and k is still translated.
  ExpectBodies(f, {
      {"int b = a + 1;", "declaration([b], [primitive(int, 32, false)], [+(p/T//a, 1)], ModifierVisibilityPublic)"},
      {"int x = 1, y;", "declaration([x, y], [primitive(int, 32, false), primitive(int, 32, false)], [1, 0], ModifierVisibilityPublic)"},
      {"string s;", "declaration([s], [primitive(string, 37, false)], [\"\"], ModifierVisibilityPublic)"},
      {"final Object o;", "declaration([o], [pointer(reference(java/lang/Object))], [nil], Modifier(1048584))"},
      {"int[][] m = {{1}, {2, 3}};",
       "declaration([m], [array(array(primitive(int, 32, false), primitive(int, 32, false), 0), primitive(int, 32, false), 0)], "
       "[composite(array(array(primitive(int, 32, false), primitive(int, 32, false), 0), primitive(int, 32, false), 0), "
       "[composite(array(primitive(int, 32, false), primitive(int, 32, false), 0), [1]), "
       "composite(array(primitive(int, 32, false), primitive(int, 32, false), 0), [2, 3])])], ModifierVisibilityPublic)"},
      // No path gets past a refused declaration: what follows it stands untranslated.
      {"static int z = 1; int w = 2;", "unsupported; unsupported", "illegal modifier"},
      {"var v = 1;", "unsupported", "unsupported type"},
      {"Foo g = 1; int k = 2;",
       "declaration([g], [unsupported(Foo)], [unsupported], ModifierVisibilityPublic); "
       "declaration([k], [primitive(int, 32, false)], [2], ModifierVisibilityPublic)",
       "unknown type"},
  });
  // The model string of a local without initializer holds the empty string.
  f.Translate("string s2;");
  auto declaration = mast::As<mast::StatementDeclaration>(f.last->List->front());
  ASSERT_TRUE(declaration);
  auto empty = mast::As<mast::Literal>(declaration->Value->front());
  ASSERT_TRUE(empty);
  // The stored value is compared because the printed form shows quotes, which would not tell an
  // empty string from one that holds two quote characters.
  EXPECT_EQ(empty->Value, "");
}

// Literals that the reader refuses to give reach the handlers only from other trees.
TEST(JavaExpressions, MalformedLiteralsAreProblems) {
  BodyFixture f;
  // Calls the handler directly and keeps its error, which translateExpression would have turned
  // into an Unsupported node.
  auto integer = [&](const std::string& text) {
    return f.t->handleExpressionIntegerLiteral(*f.ctx, jast::MakeNode<jast::IntegerLiteralExpr>(text)).Err;
  };
  auto character = [&](const std::string& text) {
    return f.t->handleExpressionCharLiteral(*f.ctx, jast::MakeNode<jast::CharLiteralExpr>(text)).Err;
  };
  // A leading 0 makes the literal octal, and 8 is not an octal digit.
  EXPECT_NE(integer("08"), nullptr);
  // This is 2^32, one more than 32 bits can hold.
  EXPECT_NE(integer("4294967296"), nullptr);
  // One above the largest int, 2147483647, yet accepted: Java allows this literal as the operand
  // of a unary minus, and the handler sees it without its operator.
  EXPECT_EQ(integer("2147483648"), nullptr);
  EXPECT_TRUE(ContainsError(
      f.t->handleExpressionLongLiteral(*f.ctx, jast::MakeNode<jast::LongLiteralExpr>(std::string("5"))).Err,
      ErrLiteralLongWithoutMarker));
  // A char literal must hold exactly one character, so both none and two are refused.
  EXPECT_TRUE(ContainsError(character(""), ErrInvalidEncodingForData));
  EXPECT_TRUE(ContainsError(character("ab"), ErrInvalidEncodingForData));
  // Java has no escape \q.
  EXPECT_NE(character("\\q"), nullptr);
  auto creation = jast::MakeNode<jast::ArrayCreationExpr>();
  creation->ElementType = jast::MakeNode<jast::PrimitiveType>(jast::PrimitiveTypePrimitive("Integer"), std::nullopt);
  auto level = jast::MakeNode<jast::ArrayCreationLevel>();
  level->Dimension = jast::MakeNode<jast::IntegerLiteralExpr>(std::string("3"));
  creation->Levels = std::vector<jast::Ref<jast::ArrayCreationLevel>>{level};
  // A dimension of 3 together with an initializer is a combination that Java does not allow, as in
  // new int[3] {}.
  creation->Initializer = jast::MakeNode<jast::ArrayInitializerExpr>(std::nullopt);
  EXPECT_TRUE(ContainsError(f.t->handleExpressionArrayCreation(*f.ctx, creation).Err, ErrInvalidArrayCreationExpression));
}

// The depth failure must come back as a recorded problem with a usable node, not as an error and
// not as a crash.
TEST(JavaExpressions, ADeepExpressionIsAProblemNotAnOverflow) {
  BodyFixture f;
  f.AddLocal("x", mast::TypeInteger32);
  jast::Ref<jast::Expression> e = jast::MakeNode<jast::NameExpr>(jast::MakeNode<jast::SimpleName>("x"));
  for (int i = 0; i < 100000; ++i) {
    // The tree so far becomes the left operand, so each round adds one level and the result is
    // 100000 additions deep.
    e = jast::MakeNode<jast::BinaryExpr>(e, jast::MakeNode<jast::IntegerLiteralExpr>(std::string("1")),
                                         jast::BinaryExprOperator("+"));
  }
  // Taken before the call to prove that giving up deep inside the tree leaves no scope level open.
  int64_t levels = f.t->Scope().CurrentScopeLevel();
  auto r = f.t->translateExpression(*f.ctx, e);
  EXPECT_EQ(r.Err, nullptr);
  ASSERT_TRUE(r.Node);
  EXPECT_EQ(f.t->Scope().CurrentScopeLevel(), levels);
  EXPECT_FALSE(f.ctx->ProblemsSourceCode.empty());
}

// Problems print their data for every problem again: a class names itself, a large
// node says only what and where it is, a small one stays as it is.
TEST(JavaExpressions, ErrorDataOfLargeNodesIsSmall) {
  auto cls = MakeNode<mast::TypeStruct>();
  cls->Name = "p/Big";
  std::vector<Ref<mast::Declaration>> members;
  // Two hundred members make the class large; the expected data holds its name and none of them.
  for (int i = 0; i < 200; ++i) members.push_back(Field("p/Big//f" + std::to_string(i), mast::TypeInteger32));
  cls->Declarations = members;
  EXPECT_EQ(pretty::GoSource(nodeData(cls), true, true), "&modelast.TypeReference{\n    Name: \"p/Big\",\n}");

  auto block = MakeNode<mast::StatementBlock>();
  // The list repeats one return statement 100 times, since only the size of the block matters.
  block->List = std::vector<Ref<mast::Statement>>(100, MakeNode<mast::StatementReturn>());
  block->SetCompactFileRange(mast::location::CompactFileRange{mast::location::NewCompactFileLocationRaw(1, 12, 5),
                                                              mast::location::NewCompactFileLocationRaw(1, 40, 1)});
  auto blockData = nodeData(block);
  const std::string* described = blockData.As<std::string>();
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(*described, "StatementBlock at 12:5");

  Ref<mast::Node> id = MakeNode<mast::Identifier>("x");
  auto idData = nodeData(id);
  const auto* kept = idData.As<Ref<mast::Node>>();
  ASSERT_NE(kept, nullptr);
  // Comparing addresses shows that the small node itself is kept, not a copy or a description.
  EXPECT_EQ(kept->get(), id.get());
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
