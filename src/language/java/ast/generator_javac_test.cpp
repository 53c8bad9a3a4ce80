// Every kind of literal the generator writes, compiled by javac in one class: as a
// declaration's initializer, assigned to a variable, and as a method and a
// constructor argument of its parameter type.

#include <gtest/gtest.h>

#include <fstream>

#include "language/java/ast/generator.h"
#include "language/java/ast/generator_test_support.h"
#include "model/ast/class_test_support.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// The position of a case in the list that Cases() returns becomes the number in its generated
// names (`v3`, `take3`, `H3`), and failed assertions print the same number.
struct Case {
  m::Ref<m::Type> type;
  m::Ref<m::Expression> value;
};

// The payload has to be the second entry and be named "value", because literalForReferenceType
// reads a box from index 1 and checks that name. The "hash" entry only fills the slot before it.
m::Ref<m::LiteralComposite> Boxed(const std::string& cls, const m::Ref<m::Expression>& v) {
  return Composite(TypeRef(cls), {FieldValue("hash", Lit(m::TypeInteger32, "0")), FieldValue("value", v)});
}

// Builds a call without type arguments. The name must be one that AddModel registers, since
// explicitCallObjectCreation looks the callee up in the generator's scope.
m::Ref<m::Call> CallOf(const std::string& fn, std::vector<m::Ref<m::Expression>> args) {
  return m::MakeNode<m::Call>(m::MakeNode<m::Identifier>(fn), std::nullopt, m::List<m::Ref<m::Expression>>(std::move(args)));
}

// A new row must yield a plain expression in argument position, because the test rejects any setup
// or follow-up there. A class or function it names also needs an entry in AddModel, and a Java
// declaration in the test's source if the JDK does not supply it.
std::vector<Case> Cases() {
  auto ints = ArrayOf(m::TypeInteger32);
  auto bytes = ArrayOf(m::TypeInteger8);
  auto chars = ArrayOf(m::TypeCharacterUnsigned16);
  auto nested = ArrayOf(ints);
  auto strings = ArrayOf(m::TypeString32WithUCS2);
  // Accepts both spellings that primitiveLiteral tells apart: a quoted character, or a decimal
  // number such as "65", which is written as 0x41.
  auto ch = [](std::string v) { return Lit(m::TypeCharacterUnsigned16, std::move(v)); };
  auto box = PointerTo(TypeRef("Lits//Box"));
  // The integer rows sit at the ends of their ranges, where a lost sign or suffix stops the
  // compile. A char of "-1" wraps to 0xFFFF. The java/lang/Class row needs exactly four entries
  // with the name in third place, since that is the only shape the generator takes a class literal
  // from.
  std::vector<Case> cases = {
      {m::TypeString32WithUCS2, m::DefaultNil()},
      {m::TypeInteger64, Lit(m::TypeInteger64, "42")},
      {m::TypeInteger64, Lit(m::TypeInteger64, "-9223372036854775808")},
      {m::TypeInteger32, Lit(m::TypeInteger32, "42")},
      {m::TypeInteger32, Lit(m::TypeInteger32, "-2147483648")},
      {m::TypeInteger16, Lit(m::TypeInteger16, "-32768")},
      {m::TypeInteger16, Lit(m::TypeInteger16, "32767")},
      {m::TypeInteger8, Lit(m::TypeInteger8, "-128")},
      {m::TypeInteger8, Lit(m::TypeInteger8, "127")},
      {m::TypeBoolean, Lit(m::TypeBoolean, "T")},
      {m::TypeBoolean, Lit(m::TypeBoolean, "0")},
      {m::TypeCharacterUnsigned16, ch("'a'")},
      {m::TypeCharacterUnsigned16, ch("'\\n'")},
      {m::TypeCharacterUnsigned16, ch("'\\''")},
      {m::TypeCharacterUnsigned16, ch("'\xc3\xa9'")},
      {m::TypeCharacterUnsigned16, ch("'\xef\xbf\xbf'")},
      {m::TypeCharacterUnsigned16, ch("65")},
      {m::TypeCharacterUnsigned16, ch("-1")},
      {m::TypeCharacterUnsigned16, ch("0")},
      {m::TypeFloat32, Lit(m::TypeFloat32, "NaN")},
      {m::TypeFloat32, Lit(m::TypeFloat32, "-Inf")},
      {m::TypeFloat32, Lit(m::TypeFloat32, "0.5")},
      {m::TypeFloat32, Lit(m::TypeFloat32, "1e10")},
      {m::TypeFloat64, Lit(m::TypeFloat64, "+Inf")},
      {m::TypeFloat64, Lit(m::TypeFloat64, "NaN")},
      {m::TypeFloat64, Lit(m::TypeFloat64, "1.5")},
      {m::TypeFloat64, Lit(m::TypeFloat64, "-0.0")},
      {m::TypeString32WithUCS2, Str("a\tb\"c'\\d\r\n\b\f")},
      {m::TypeString32WithUCS2, Str("\xc3\xa9\xf0\x9f\x98\x80\x7f")},
      {m::TypeString32WithUCS2, Str("")},
      {ints, Composite(ints, {Lit(m::TypeInteger32, "1"), Lit(m::TypeInteger32, "2"), Lit(m::TypeInteger32, "3")})},
      {ints, Composite(ints, {})},
      {bytes, Composite(bytes, {Lit(m::TypeInteger8, "-1"), Lit(m::TypeInteger8, "5")})},
      {chars, Composite(chars, {ch("66"), ch("'x'")})},
      {nested, Composite(nested, {Composite(ints, {Lit(m::TypeInteger32, "1")}), m::DefaultNil(), Composite(ints, {})})},
      {strings, Composite(strings, {Str("x"), m::DefaultNil()})},
      {ints, m::DefaultNil()},
      {TypeRef("Lits//Color"), Composite(nullptr, {Str("RED")})},
      {PointerTo(TypeRef("java/lang/Class")),
       AddressOf(Composite(TypeRef("java/lang/Class"), {FieldValue("a", m::DefaultNil()), FieldValue("b", m::DefaultNil()),
                                                        FieldValue("name", Str("java.lang.String")), FieldValue("d", m::DefaultNil())}))},
      {PointerTo(TypeRef("java/lang/Integer")), AddressOf(Boxed("java/lang/Integer", Lit(m::TypeInteger32, "7")))},
      {PointerTo(TypeRef("java/lang/Byte")), AddressOf(Boxed("java/lang/Byte", Lit(m::TypeInteger8, "7")))},
      {PointerTo(TypeRef("java/lang/Short")), AddressOf(Boxed("java/lang/Short", Lit(m::TypeInteger16, "-7")))},
      {PointerTo(TypeRef("java/lang/Character")), AddressOf(Boxed("java/lang/Character", ch("97")))},
      {PointerTo(TypeRef("java/lang/Long")), AddressOf(Boxed("java/lang/Long", Lit(m::TypeInteger64, "7")))},
      {PointerTo(TypeRef("java/lang/Double")), AddressOf(Boxed("java/lang/Double", Lit(m::TypeFloat64, "NaN")))},
      {PointerTo(TypeRef("java/lang/String")), AddressOf(Boxed("java/lang/String", Str("boxed")))},
      {box, CallOf("Lits//Box//of", {Lit(m::TypeInteger8, "5"), ch("65")})},
      {box, CallOf("Lits//Box//@@constructor", {Lit(m::TypeInteger16, "-5")})},
      {box, m::DefaultNil()},
  };
  return cases;
}

// Gives the generator's scope the names that Cases() refers to, so it must run before the first
// conversion. The Lits entries describe the same types that the test declares in Java text, and
// the two have to be changed together.
void AddModel(Generator& g) {
  auto color = m::MakeNode<m::TypeEnum>();
  color->Name = "Lits//Color";
  g.Scope->Add(color->Name, color);
  for (const char* boxed : {"java/lang/Integer", "java/lang/Byte", "java/lang/Short", "java/lang/Character",
                            "java/lang/Long", "java/lang/Double", "java/lang/String", "java/lang/Class"}) {
    g.Scope->Add(boxed, ModelClass(boxed));
  }
  auto box = PointerTo(TypeRef("Lits//Box"));
  g.Scope->Add("Lits//Box", ModelClass("Lits//Box"));
  // The byte and char parameters make the generator cast its int constants, since Java does not
  // narrow them in a call. The result type is the same pointer to Box that the case expects, which
  // explicitCallObjectCreation compares.
  auto of = m::testing::Fn("Lits//Box//of", {ModelVar("b", m::TypeInteger8), ModelVar("c", m::TypeCharacterUnsigned16)},
                           {ModelVar("", box)});
  // The static modifier selects the `Box.of(...)` form; the constructor below lacks it and is
  // written with `new`.
  of->Modifier = m::ModifierStatic | m::ModifierVisibilityPublic;
  g.Scope->Add(of->Name, of);
  auto make = m::testing::Fn("Lits//Box//@@constructor", {ModelVar("s", m::TypeInteger16)}, {ModelVar("", box)});
  make->Modifier = m::ModifierConstructor | m::ModifierVisibilityPublic;
  g.Scope->Add(make->Name, make);
}

std::string Indented(const std::vector<Ref<Statement>>& statements) {
  std::string out;
  for (const auto& s : statements) out += "    " + Print(s);
  return out;
}

// Each case adds its own members and statements to two growing strings, and a single javac run at
// the end judges them all. Generator errors stop the test earlier, with the index of the case.
TEST(GeneratorJavac, EveryLiteralCompilesInEveryPosition) {
  FakeFileHandler file;
  auto g = NewGenerator(nullptr, &file, nullptr, nullptr);
  AddModel(*g);
  // Java side of the model in AddModel. The narrow parameter types matter: with int parameters
  // javac would accept arguments that lack their cast.
  std::string members = "  enum Color { RED }\n"
                        "  static class Box {\n    Box(short s) {}\n    static Box of(byte b, char c) { return null; }\n  }\n";
  std::string body;
  std::vector<Case> cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string n = std::to_string(i);
    auto [javaType, typeErr] = g->ConvertTypeToJavaType(c.type);
    ASSERT_EQ(typeErr, nullptr) << i;
    std::string type = Print(javaType);
    // Cuts the type down to the raw class name, so the parameter is declared without type
    // arguments.
    if (type == "java.lang.Class<>" || type.starts_with("java.lang.Class")) type = "java.lang.Class";
    // The number in the name keeps cases of equal type apart; two methods `take(int v)` in one
    // class would not compile.
    members += "  static void take" + n + "(" + type + " v) {}\n";
    members += "  static class H" + n + " {\n    H" + n + "(" + type + " v) {}\n  }\n";

    // Has to come before the assignment below, which writes to the same variable `v` plus the
    // index.
    StatementsResult declared = g->VariableDeclarationWithAssignment(c.type, "v" + n, c.value, "");
    // The message after `<<` is evaluated only when the assertion fails, so Err is not null when
    // its text is read.
    ASSERT_EQ(declared.Err, nullptr) << i << ": " << declared.Err->Text();
    body += Indented(declared.Statements);
    GeneratedValue assigned = g->VariableAssignment(nullptr, nullptr, ModelVar("v" + n, c.type), c.value);
    ASSERT_EQ(assigned.Err, nullptr) << i << ": " << assigned.Err->Text();
    body += Indented(assigned.Setup) + "    " + Print(MakeNode<ExpressionStmt>(assigned.Expr)) + Indented(assigned.FollowUp);
    GeneratedValue argument = g->LiteralAsArgument(c.type, c.value);
    ASSERT_EQ(argument.Err, nullptr) << i << ": " << argument.Err->Text();
    // An argument is a single expression inside a call, with no place for statements before or
    // after it.
    ASSERT_TRUE(argument.Setup.empty() && argument.FollowUp.empty()) << i;
    body += "    take" + n + "(" + Print(argument.Expr) + ");\n";
    body += "    new H" + n + "(" + Print(argument.Expr) + ");\n";
  }
  const std::string source = "public class Lits {\n" + members + "  static void run() {\n" + body + "  }\n}\n";
  osutils::testing::TemporaryDirectory dir;
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before javac reads it.
  std::ofstream(dir / "Lits.java") << source;
  // Fixing the encoding keeps the result independent of the machine's default charset, and `2>&1`
  // brings the compiler's messages into the output printed on failure.
  auto out = osutils::testing::RunShell("cd '" + dir.Path() + "' && javac -encoding UTF-8 -Xlint:none Lits.java 2>&1");
  EXPECT_EQ(out.Status, 0) << source << out.Output;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
