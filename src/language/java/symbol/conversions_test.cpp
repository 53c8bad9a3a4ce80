/*
 * Feeds Java statements through the test fixture and compares the printed body, so the conversions
 * are seen together with the translation around them. Locals of the fixture supply the operand
 * types, and a row pairs source text with the expected text and, where one is expected, a problem.
 * Returns depend on the method's declared result and are checked by changing it between runs.
 * Calls are built by hand and passed straight to the insertion frame, which also lets the test
 * look at the scope afterwards.
 */
#include <gtest/gtest.h>

#include "language/java/symbol/body_test_support.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

// These strings serve both as expected text and as input to the hash in constructor names, so they
// must match the model's spelling exactly.
const std::string kInt = "primitive(int, 32, false)";
const std::string kLong = "primitive(int, 64, false)";

// The wrapper's name appears twice, as class and as constructor, and the hash of the parameter
// type picks the overload. The value is pasted in as text, so calls can be nested, as the row for
// `boxed--` does.
std::string Box(const std::string& wrapper, const std::string& primitiveText, const std::string& value) {
  return "call(java/lang/" + wrapper + "//" + wrapper + "!" + mast::ManglingHash(primitiveText) + ", [" + value + "])";
}

TEST(JavaConversions, TheFrameConvertsEachNodeKind) {
  LibraryFixture f;
  // Two byte locals show that equal narrow types are still promoted: both operands of `b + b2` are
  // cast to int.
  f.AddLocal("b", mast::TypeInteger8);
  f.AddLocal("b2", mast::TypeInteger8);
  // Serves as an array length, which must arrive as an int.
  f.AddLocal("sh", mast::TypeInteger16);
  // As an index or a shift distance a char is cast to int first. The distance is then masked with
  // 31, so that a shift by 33 moves an int by 1.
  f.AddLocal("c", mast::TypeCharacterUnsigned16);
  f.AddLocal("i", mast::TypeInteger32);
  // In `boxed <<= l` the mask is applied while the distance is still a long, and the cast to int
  // follows.
  f.AddLocal("l", mast::TypeInteger64);
  f.AddLocal("fl", mast::TypeFloat32);
  // Into a Number slot the double is boxed as a Double first, and the reference is then widened by
  // a cast.
  f.AddLocal("d", mast::TypeFloat64);
  // `flag & (i++ > 0)` must evaluate its right side even when flag is false, so it becomes (flag
  // == right) && flag. With flag false and right true the comparison gives false; with both false
  // it gives true, and the final flag makes it false. As flag is read twice, a left operand with
  // side effects is refused.
  f.AddLocal("flag", mast::TypeBoolean);
  // In `i = boxed--` with 7 in boxed, the inner assignment stores a box of 6, 1 is added back, and
  // i receives 7.
  f.AddLocal("boxed", BodyFixture::Pointer("java/lang/Integer"));
  // Has the same wrapper type as boxed, for the comparison of two boxes. They are equal as the
  // same object, or as two non-null boxes of one value from -128 to 127: two boxes of 100 compare
  // equal, two separate boxes of 200 do not.
  f.AddLocal("alias", BodyFixture::Pointer("java/lang/Integer"));
  // Added to byteObject, each side takes two steps: its value is read, and that value is then cast
  // to int.
  f.AddLocal("shortObject", BodyFixture::Pointer("java/lang/Short"));
  f.AddLocal("byteObject", BodyFixture::Pointer("java/lang/Byte"));
  // Unboxed wherever a condition or an operand needs a primitive. When it is itself the target of
  // `|=`, the result is boxed again.
  f.AddLocal("booleanObject", BodyFixture::Pointer("java/lang/Boolean"));
  // Against animal, the Dog side gets the cast whichever side it stands on. The other way round,
  // `Dog dg = animal` stays without a cast, and the statement after it is still translated.
  f.AddLocal("dog", BodyFixture::Pointer("p/Dog"));
  f.AddLocal("animal", BodyFixture::Pointer("p/Animal"));
  f.AddLocal("a", MakeArrayType());
  // Expected for an int constant in an Integer slot. The constants of the other rows are checked
  // against their slot: 'a' fits a short as 97, while 300 does not fit a byte.
  const std::string box5 = Box("Integer", kInt, "5");
  // A final local with a literal counts as a constant but keeps its name, so `byte kb = k` shows a
  // cast of k and not a bare 10. Without final there is no narrowing, and k2 appears as it is.
  ExpectBodies(f, {
      {"i = b + b2;", "=(i, +(cast(b, " + kInt + "), cast(b2, " + kInt + ")))"},
      {"l = i + l;", "=(l, +(cast(i, " + kLong + "), l))"},
      {"flag = dog == animal;", "=(flag, ==(cast(dog, pointer(reference(p/Animal))), animal))"},
      {"flag = animal == dog;", "=(flag, ==(animal, cast(dog, pointer(reference(p/Animal)))))"},
      {"i = boxed + i;", "=(i, +(select(boxed, value), i))"},
      {"i = -boxed;", "=(i, -(select(boxed, value)))"},
      {"i = -b;", "=(i, -(cast(b, " + kInt + ")))"},
      {"i++;", "x++(i)"},
      // A wrapper gets a new box; whatever else holds the old one keeps it.
      {"boxed++;", "=(boxed, " + Box("Integer", kInt, "+(select(boxed, value), 1)") + ")"},
      {"++boxed;", "=(boxed, " + Box("Integer", kInt, "+(select(boxed, value), 1)") + ")"},
      {"i = boxed--;",
       "=(i, select(" + Box("Integer", kInt, "+(select(=(boxed, " + Box("Integer", kInt, "-(select(boxed, value), 1)") +
                                                  "), value), 1)") + ", value))"},
      {"dog++;", "unsupported", "illegal operator"},
      {"a = new int[sh];", "=(a, make(array(" + kInt + ", " + kInt + ", 0), cast(sh, " + kInt + ")))"},
      {"i = a[c];", "=(i, index(a, cast(c, " + kInt + ")))"},
      {"i = a[boxed];", "=(i, index(a, select(boxed, value)))"},
      {"int x = boxed;", "declaration([x], [" + kInt + "], [select(boxed, value)], ModifierVisibilityPublic)"},
      {"byte y = 10;", "declaration([y], [primitive(int, 8, false)], [10], ModifierVisibilityPublic)"},
      // No path gets past a refused declaration: what follows it stands untranslated.
      {"byte z = 300; i = 1;", "unsupported; unsupported", "value out of range"},
      {"Integer w = 5;", "declaration([w], [pointer(reference(java/lang/Integer))], [" + box5 + "], ModifierVisibilityPublic)"},
      {"long v = i;", "declaration([v], [" + kLong + "], [cast(i, " + kLong + ")], ModifierVisibilityPublic)"},
      {"short s2 = 'a';", "declaration([s2], [primitive(int, 16, false)], [97], ModifierVisibilityPublic)"},
      {"char c2 = 65;", "declaration([c2], [primitive(char, 16, true)], [65], ModifierVisibilityPublic)"},
      {"Integer[] arr = {1, 2};",
       "declaration([arr], [array(pointer(reference(java/lang/Integer)), " + kInt + ", 0)], "
       "[composite(array(pointer(reference(java/lang/Integer)), " + kInt + ", 0), [" + Box("Integer", kInt, "1") + ", " +
           Box("Integer", kInt, "2") + "])], ModifierVisibilityPublic)"},
      {"Object o = i;", "declaration([o], [pointer(reference(java/lang/Object))], [cast(" + Box("Integer", kInt, "i") +
                            ", pointer(reference(java/lang/Object)))], ModifierVisibilityPublic)"},
      {"Number n = d;", "declaration([n], [pointer(reference(java/lang/Number))], [cast(" +
                            Box("Double", "primitive(float, 64, false)", "d") +
                            ", pointer(reference(java/lang/Number)))], ModifierVisibilityPublic)"},
      {"Animal an = dog;", "declaration([an], [pointer(reference(p/Animal))], [cast(dog, pointer(reference(p/Animal)))], "
                           "ModifierVisibilityPublic)"},
      {"Dog dg = animal; i = 2;", "declaration([dg], [pointer(reference(p/Dog))], [animal], ModifierVisibilityPublic); =(i, 2)"},
      {"boxed += 1;", "=(boxed, " + Box("Integer", kInt, "+(select(boxed, value), 1)") + ")"},
      // Two boxes are one object, or two boxes of one value of the boxing cache.
      {"flag = boxed == alias;",
       "=(flag, ||(==(cast(boxed, pointer(reference(java/lang/Object))), cast(alias, pointer(reference(java/lang/Object)))), "
       "&&(&&(&&(&&(!=(boxed, nil), !=(alias, nil)), ==(select(boxed, value), select(alias, value))), "
       "<=(-128, select(boxed, value))), <=(select(boxed, value), 127))))"},
      {"flag = boxed == null;", "=(flag, ==(boxed, nil))"},
      // Boolean "&" and "|" evaluate both operands; the model's "&&" and "||" do so
      // when the right one has no effects, else the left one is read twice.
      {"flag = flag & i > 0;", "=(flag, &&(flag, >(i, 0)))"},
      {"flag = flag | booleanObject;", "=(flag, ||(flag, select(booleanObject, value)))"},
      {"flag &= booleanObject;", "=(flag, &&(flag, select(booleanObject, value)))"},
      {"booleanObject |= flag;", "=(booleanObject, " + Box("Boolean", "primitive(bool, 0, false)",
                                                         "||(select(booleanObject, value), flag)") + ")"},
      {"flag = flag & (i++ > 0);", "=(flag, &&(==(flag, >(x++(i), 0)), flag))"},
      {"flag = (i++ > 0) & (i-- > 0);", "=(flag, unsupported)", "unsupported AST node"},
      {"if (booleanObject) i = 1;", "if(select(booleanObject, value), =(i, 1), <nil>)"},
      {"while (booleanObject) {}", "loop(select(booleanObject, value), block([]), <nil>, <nil>)"},
      // A boxed or narrow shift distance is unboxed or widened before its mask.
      {"i = i << boxed;", "=(i, <<(i, &(select(boxed, value), 31)))"},
      {"i = i << c;", "=(i, <<(i, &(cast(c, " + kInt + "), 31)))"},
      {"boxed <<= l;", "=(boxed, " + Box("Integer", kInt, "<<(select(boxed, value), cast(&(l, 31), " + kInt + "))") + ")"},
      // Unboxing followed by widening; a char constant into a Short; a final local
      // with a literal narrows as a constant.
      {"double dd = boxed;", "declaration([dd], [primitive(float, 64, false)], [cast(select(boxed, value), "
                             "primitive(float, 64, false))], ModifierVisibilityPublic)"},
      {"Short so = 'a';", "declaration([so], [pointer(reference(java/lang/Short))], [" +
                          Box("Short", "primitive(int, 16, false)", "97") + "], ModifierVisibilityPublic)"},
      {"final int k = 10; byte kb = k;", "declaration([k], [" + kInt + "], [10], Modifier(1048584)); "
                                         "declaration([kb], [primitive(int, 8, false)], [cast(k, primitive(int, 8, false))], "
                                         "ModifierVisibilityPublic)"},
      // Not a constant: left for the model's check to refuse.
      {"int k2 = 10; byte kb2 = k2;", "declaration([k2], [" + kInt + "], [10], ModifierVisibilityPublic); "
                                      "declaration([kb2], [primitive(int, 8, false)], [k2], ModifierVisibilityPublic)"},
      {"i = shortObject + byteObject;", "=(i, +(cast(select(shortObject, value), " + kInt + "), cast(select(byteObject, value), " +
                                            kInt + ")))"},
  });
}

TEST(JavaConversions, ReturnsAndCalls) {
  LibraryFixture f;
  // The conversion of `return 5;` depends on the method's declared result, so the fixture's method
  // is changed before each run: Integer asks for a box, long for a cast.
  f.method->Returns = std::vector<Ref<mast::Variable>>{BodyFixture::Var("", BodyFixture::Pointer("java/lang/Integer"))};
  ExpectBodies(f, {{"return 5;", "return([" + Box("Integer", kInt, "5") + "])"}});
  f.method->Returns = std::vector<Ref<mast::Variable>>{BodyFixture::Var("", mast::TypeInteger64)};
  ExpectBodies(f, {{"return 5;", "return([cast(5, " + kLong + ")])"}});
  // Without a declared result there is no slot, and the bare return passes through unchanged.
  f.method->Returns = std::nullopt;
  ExpectBodies(f, {{"return;", "return([])"}});

  // Calls: arguments are widened, never narrowed; a count that differs is a problem.
  auto callee = MakeNode<mast::Function>();
  callee->Name = "p/T//take!x";
  callee->Modifier = mast::ModifierStatic;
  callee->Parameters = std::vector<Ref<mast::Variable>>{BodyFixture::Var("v", mast::TypeInteger64)};
  // The call names its function by an identifier, so the function has to be in the scope before
  // the frame can look it up.
  f.t->Scope().AddGlobal(callee->Name, callee);
  f.AddLocal("b", mast::TypeInteger8);
  auto call = [&](std::vector<Ref<mast::Expression>> arguments) {
    return MakeNode<mast::Call>(MakeNode<mast::Identifier>(callee->Name), std::nullopt, arguments);
  };
  // Recorded before the calls and compared after the last one, which fails. The check therefore
  // covers the scope being restored on an error return as well.
  int64_t levels = f.t->Scope().CurrentScopeLevel();
  auto one = call({MakeNode<mast::Identifier>("b")});
  // The argument is replaced inside the call, so the text is read from the node passed in and not
  // from the result.
  auto r = f.t->insertImplicitJavaCodeNode(*f.ctx, one);
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(one->String(), "call(p/T//take!x, [cast(b, " + kLong + ")])");
  // A second pass changes nothing.
  ASSERT_EQ(f.t->insertImplicitJavaCodeNode(*f.ctx, one).Err, nullptr);
  EXPECT_EQ(one->String(), "call(p/T//take!x, [cast(b, " + kLong + ")])");
  // Two arguments for one parameter: the count is checked before an argument is converted.
  auto two = call({MakeNode<mast::Identifier>("b"), MakeNode<mast::Identifier>("b")});
  EXPECT_TRUE(ContainsError(f.t->insertImplicitJavaCodeNode(*f.ctx, two).Err, ErrCallHasIncorrectAmountOfParameters));
  EXPECT_EQ(f.t->Scope().CurrentScopeLevel(), levels);
}

TEST(JavaConversions, AParenthesizedExpressionIsConvertedOnce) {
  LibraryFixture f;
  f.AddLocal("b", mast::TypeInteger8);
  f.AddLocal("i", mast::TypeInteger32);
  f.AddLocal("boxed", BodyFixture::Pointer("java/lang/Integer"));
  // Were the conversion applied again for each pair of parentheses, a second cast or a second read
  // of the value would show up in these texts. The doubled parentheses of the second row test this
  // for unboxing.
  ExpectBodies(f, {
      {"i = (b + b);", "=(i, +(cast(b, " + kInt + "), cast(b, " + kInt + ")))"},
      {"i = ((-boxed));", "=(i, -(select(boxed, value)))"},
  });
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
