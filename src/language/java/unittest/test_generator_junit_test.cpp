/*
 * Pins the Java text the JUnit writer produces for hand-built analysis results, and the way it
 * names test methods. Apart from the naming table, the cases take the Calc class of a Fixture,
 * describe one call with TestOf (arguments, receiver, state afterwards, problem) and pass it to
 * WrittenMethod, which runs the whole writer and cuts the one method out of the source. The
 * expectations include tabs and blank lines, so a change of layout breaks them just as a change of
 * meaning does. Input that cannot be written is checked by the kind of error instead.
 */
#include "language/java/unittest/test_generator_junit.h"

#include <gtest/gtest.h>

#include "language/java/ast/generator_test_support.h"
#include "language/java/unittest/golden_cases.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;
namespace jt = ast::testing;
using R = std::vector<m::Ref<m::Expression>>;

// The name joins the path's parts below the outermost class in camel case and appends the ID,
// which 0 leaves out; a taken name gets _2, _3 and so on until one is free. With add, add_2 and
// add_3 present, ID 0 gives add_4. toString with ID 0 becomes toString_2 even in an empty class,
// because a public void toString() cannot override the one of Object, while hashCode2 clashes with
// nothing. A run of capitals counts as one word, so HTTPInner and run give httpInnerRun1.
TEST(TestGeneratorJUnit, TestMethodNames) {
  struct Case {
    std::string function;
    uint64_t id;
    std::vector<std::string> existing;
    std::string name, path;
  } cases[] = {
      {"com/example/Calc//add", 3, {}, "add3", "com/example/Calc//add"},
      {"com/example/Calc//add", 3, {"add3"}, "add3_2", "com/example/Calc//add"},
      {"com/example/Calc//add", 3, {"add3", "add3_2"}, "add3_3", "com/example/Calc//add"},
      {"com/example/Calc//add", 0, {"add", "add_2", "add_3"}, "add_4", "com/example/Calc//add"},
      {"com/example/Calc//toString", 0, {}, "toString_2", "com/example/Calc//toString"},
      {"com/example/Calc//hashCode!", 2, {}, "hashCode2", "com/example/Calc//hashCode"},
      {"com/example/Calc//@@constructor", 3, {}, "constructor3", "com/example/Calc//constructor"},
      {"com/example/Outer//HTTPInner//run!0123456789abcdef0123456789abcdef", 1, {}, "httpInnerRun1",
       "com/example/Outer//HTTPInner//run"},
      {"com/example/Outer//@@Color//valueOf", 1, {}, "colorValueOf1", "com/example/Outer//Color//valueOf"},
  };
  for (const auto& c : cases) {
    // The methods already in the class decide the suffix, so each case starts with a class of its
    // own.
    jt::FakeFileHandler file;
    file.CurrentClass = jt::Class(jt::Modifiers({"public"}), "T", {});
    for (const auto& e : c.existing) {
      file.CurrentClass->Members->push_back(
          jt::Method(jt::Modifiers({"public"}), ast::MakeNode<ast::VoidType>(), e, jt::Block()));
    }
    model::ProjectTest test;
    test.ID = c.id;
    test.Symbol = SymbolOf(Method("com/example/Calc", "x", {}, {}), "C.java", "com.example", {});
    // The symbol is built from a method x and renamed afterwards, so that the raw path, with its
    // "@@" and "!" marks, reaches TestMethodName exactly as the table has it.
    test.Symbol->Function->Name = c.function;
    TestMethodNameResult got = TestMethodName(test, file);
    EXPECT_EQ(got.Name, c.name) << c.function;
    EXPECT_EQ(got.SymbolPath, c.path) << c.function;
  }
}

// The one method written for the test, printed.
std::string WrittenMethod(const std::shared_ptr<model::AnalyzeTest>& test, Error* err = nullptr,
                          const std::string& framework = "JUnit5") {
  Written got = Write(JavaWorkspace(), NewUnit("com.example"), "/nonexistent/CalcTest.java", framework, {test});
  if (err != nullptr) *err = got.Err;
  // Without err a failure becomes the returned text, so a failed comparison prints the reason;
  // with err the caller inspects the error and gets an empty string.
  if (got.Err) return err != nullptr ? "" : "<error " + got.Err->Text().substr(0, 300) + ">";
  // The last closing brace belongs to the class, so the cut keeps the method's own brace and the
  // newline after it. If the source has no indented @Test, substr throws std::out_of_range.
  std::size_t begin = got.Source.find("\t@Test");
  return got.Source.substr(begin, got.Source.rfind("}") - begin);
}

// A test marked nondeterministic keeps its inputs and the call but asserts nothing about the
// outcome, since a second run may end differently.
TEST(TestGeneratorJUnit, NondeterministicTestOnlyCalls) {
  Fixture f;
  // The field is public and static, so its visibility is not what keeps it out of the written
  // method.
  auto random = Class("java/util/Random", {gs::Field("java/util/Random//seed", m::TypeInteger64,
                                                     m::ModifierVisibilityPublic | m::ModifierStatic)});
  auto symbol = SymbolOf(f.functions.at("add"), "src/main/java/com/example/Calc.java", "com.example", {f.calc, random});
  // The test carries one of each thing that could show up around the call: a global set before, a
  // return value, a global afterwards and a problem. None of them may appear in the text below.
  auto test = TestOf(symbol, 1,
                     {.Arguments = {Int("1"), Int("2")},
                      .Returns = R{Int("3")},
                      .Receiver = Object(Fixture::kCalc),
                      .Globals = {{"java/util/Random//seed", Long("1")}},
                      .GlobalsAfter = {{std::string(Fixture::kCalc) + "//counter", Int("1")}},
                      .Problem = "nil dereference",
                      .Metrics = {{"projectTestIsNondeterministic", "true"}}});
  EXPECT_EQ(WrittenMethod(test), "\t@Test\n\tpublic void add1() {\n\t\tCalc c = new Calc();\n\t\tint a = 1;\n\t\tint b = 2;\n"
                                 "\t\tint actual = c.add(a, b);\n\t}\n");
  // The removal works on a copy: the caller's test keeps its flag, its globals and its problem,
  // while the copy is marked "false".
  auto copy = removeNondeterminism(test->Test);
  EXPECT_EQ(test->Test->Metrics->at("projectTestIsNondeterministic"), "true");
  EXPECT_EQ(copy->Metrics->at("projectTestIsNondeterministic"), "false");
  EXPECT_FALSE(copy->Data.Globals.has_value());
  EXPECT_TRUE(copy->Result->Problems.empty());

  // An exception the inputs alone lead to stays expected; the values are still left out.
  auto decided = TestOf(symbol, 1,
                        {.Arguments = {Int("1"), Int("2")},
                         .Receiver = Object(Fixture::kCalc),
                         .Problem = "nil dereference",
                         .Metrics = {{"projectTestIsNondeterministic", "true"}, {"projectTestEndIsDeterministic", "true"}}});
  const std::string written = WrittenMethod(decided);
  // The searched text begins with the comment signs and goes on with an uncommented call: the
  // expected exception is written as a hint, and c.add(a, b) runs outside any lambda.
  EXPECT_NE(written.find("// assertThrows(NullPointerException.class, () -> {\n\t\tc.add(a, b);"),
            std::string::npos)
      << written;
  EXPECT_EQ(removeNondeterminism(decided->Test)->Result->Problems.size(), 1u);
}

TEST(TestGeneratorJUnit, ThrowsClauseAndExpectedExceptions) {
  Fixture f;
  auto check = f.Symbol("check");
  // The clause set here also shows up in the later cases, which ask the fixture for "check" again,
  // so the symbols of one fixture share the function. Setting it after those cases would change
  // their expected text.
  check->Function->Throws = std::vector<m::Ref<m::TypeNamed>>{Ref("java/io/IOException"), Ref("com/example/BadInput")};
  auto thrown = TestOf(check, 1, {.Arguments = {Int("-1")}, .Receiver = Object(Fixture::kCalc),
                                  .Problem = ThrownProblem("java/lang/IllegalStateException")});
  // An undeclared exception is added, and the clause is sorted.
  std::string got = WrittenMethod(thrown, nullptr, "JUnit4");
  // Declared as IOException, BadInput and joined by the thrown type, the clause comes out as
  // BadInput, IOException, IllegalStateException. IOException precedes IllegalStateException
  // because a capital O sorts before a small l.
  EXPECT_NE(got.find("public void check1() throws BadInput, IOException, IllegalStateException {"), std::string::npos) << got;
  EXPECT_NE(got.find("@Test // (expected = java.lang.IllegalStateException.class)"), std::string::npos) << got;

  auto npe = TestOf(f.Symbol("check"), 1, {.Arguments = {Int("-1")}, .Receiver = Object(Fixture::kCalc),
                                           .Problem = ThrownProblem("java/lang/NullPointerException")});
  // NullPointerException is never declared.
  EXPECT_NE(WrittenMethod(npe, nullptr, "JUnit4").find("public void check1() throws BadInput, IOException {"), std::string::npos)
      << WrittenMethod(npe, nullptr, "JUnit4");

  struct Case {
    std::string message;
    std::string want;
  } mapped[] = {
      {"divide by zero", "ArithmeticException"},
      {"index out of range", "ArrayIndexOutOfBoundsException"},
      {"length out of range", "NegativeArraySizeException"},
      {"assert condition violated", "AssertionError"},
      {"assume condition violated", "AssertionError"},
  };
  // These messages come from the analysis and not from a Java throw, so the writer has to map them
  // to an exception class. The searched text puts the simple name right after "expected = ", so a
  // qualified name would fail.
  for (const auto& c : mapped) {
    auto t = TestOf(f.Symbol("check"), 1, {.Arguments = {Int("1")}, .Receiver = Object(Fixture::kCalc), .Problem = c.message});
    EXPECT_NE(WrittenMethod(t, nullptr, "JUnit4").find("(expected = " + c.want + ".class)"), std::string::npos) << c.message;
  }
  // A message with no Java counterpart must end in an error, not in a test that expects some
  // arbitrary exception.
  Error err;
  WrittenMethod(TestOf(f.Symbol("check"), 1, {.Arguments = {Int("1")}, .Receiver = Object(Fixture::kCalc),
                                             .Problem = "use after free"}),
                &err);
  EXPECT_TRUE(ContainsError(err, ErrUnsupportedExceptionType));
}

TEST(TestGeneratorJUnit, StaticFieldsAndReceiver) {
  Fixture f;
  const std::string cls = Fixture::kCalc;
  // A test class cannot read the private field, and the final one cannot change through the call.
  // Both get a value in GlobalsAfter below, yet only counter may be asserted.
  auto hidden = gs::Field(cls + "//hidden", m::TypeInteger32, m::ModifierVisibilityPrivate | m::ModifierStatic);
  auto fixed = gs::Field(cls + "//FIXED", m::TypeInteger32, m::ModifierVisibilityPublic | m::ModifierStatic | m::ModifierFinal);
  f.calc->Declarations->push_back(hidden);
  f.calc->Declarations->push_back(fixed);
  auto bump = TestOf(f.Symbol("bump"), 1,
                     {.Receiver = Object(Fixture::kCalc),
                      .ReceiverAfter = Object(Fixture::kCalc),
                      .GlobalsAfter = {{cls + "//counter", Int("2")}, {cls + "//hidden", Int("1")}, {cls + "//FIXED", Int("1")}}});
  // The local for a static field is named after its whole path, so com/example/Calc//counter gives
  // comExampleCalcCounter. Static fields are asserted before the receiver, which is compared by
  // reflection with a freshly built cExpected.
  EXPECT_EQ(WrittenMethod(bump), "\t@Test\n\tpublic void bump1() {\n\t\tCalc c = new Calc();\n\t\tc.bump();\n\n"
                                 "\t\tint comExampleCalcCounter = 2;\n\t\tassertEquals(comExampleCalcCounter, Calc.counter);\n\n"
                                 "\t\tCalc cExpected = new Calc();\n\n"
                                 "\t\tassertTrue(EqualsBuilder.reflectionEquals(cExpected, c, false, null, true));\n\t}\n");

  Error err;
  // The state of a receiver afterwards has to be an object; a plain integer is malformed data.
  auto notAddress = TestOf(f.Symbol("bump"), 1, {.Receiver = Object(Fixture::kCalc), .ReceiverAfter = Int("1")});
  WrittenMethod(notAddress, &err);
  EXPECT_TRUE(ContainsError(err, ErrMalformedData));
  // bump is an instance method, so a test without a receiver has nothing to call it on.
  // WrittenMethod overwrites err, so the error of the previous case cannot satisfy this check.
  auto noReceiver = TestOf(f.Symbol("bump"), 1, {});
  WrittenMethod(noReceiver, &err);
  EXPECT_TRUE(ContainsError(err, ErrMalformedData));
}

// What the call left in an object or array passed is asserted as an expected receiver
// is; an argument it left alone gets no assertion, nor does a test expecting an exception.
TEST(TestGeneratorJUnit, ArgumentsTheCallChanged) {
  Fixture f;
  auto shift = Method(Fixture::kCalc, "shift", {Param("p", PointerTo(Ref(Fixture::kPoint))), Param("xs", ArrayOf(m::TypeInteger32)),
                                                Param("n", m::TypeInteger32)},
                      {});
  f.calc->Declarations->push_back(shift);
  f.functions["shift"] = shift;
  auto array = [](std::vector<m::Ref<m::Expression>> values) {
    return m::MakeNode<m::LiteralComposite>(ArrayOf(m::TypeInteger32), m::List<m::Ref<m::Expression>>(std::move(values)));
  };
  const std::vector<m::Ref<m::Expression>> before = {Object(Fixture::kPoint, {Field("x", Int("1"))}), array({Int("0")}), Int("2")};
  // ArgumentsAfter runs parallel to the parameters, and a null entry means the call left that
  // argument alone. Here p.x goes from 1 to 3 and xs from {0} to {7}, while n has no entry to
  // assert.
  auto both = TestOf(f.Symbol("shift"), 1,
                     {.Arguments = before,
                      .Receiver = Object(Fixture::kCalc),
                      .ArgumentsAfter = R{Object(Fixture::kPoint, {Field("x", Int("3"))}), array({Int("7")}), nullptr}});
  const std::string written = WrittenMethod(both);
  // Objects are compared by reflection and arrays with assertArrayEquals; both checks follow the
  // call in parameter order.
  EXPECT_NE(written.find("\t\tc.shift(p, xs, n);\n\n\t\tPoint pExpected = new Point();\n\t\tpExpected.x = 3;\n\n"
                         "\t\tassertTrue(EqualsBuilder.reflectionEquals(pExpected, p, false, null, true));\n\n"
                         "\t\tint[] xsExpected = { 7 };\n\n\t\tassertArrayEquals(xsExpected, xs);\n\t}\n"),
            std::string::npos)
      << written;

  auto unchanged = TestOf(f.Symbol("shift"), 2,
                          {.Arguments = before, .Receiver = Object(Fixture::kCalc), .ArgumentsAfter = R{nullptr, nullptr, nullptr}});
  EXPECT_EQ(WrittenMethod(unchanged).find("Expected"), std::string::npos) << WrittenMethod(unchanged);
  // The changed p would be asserted if the call returned, but it ends in an exception.
  auto thrown = TestOf(f.Symbol("shift"), 3,
                       {.Arguments = before,
                        .Receiver = Object(Fixture::kCalc),
                        .ArgumentsAfter = R{Object(Fixture::kPoint, {Field("x", Int("3"))}), nullptr, nullptr},
                        .Problem = "nil dereference"});
  EXPECT_EQ(WrittenMethod(thrown).find("pExpected"), std::string::npos) << WrittenMethod(thrown);

  Error err;
  // One entry for three parameters cannot be matched up, so it is an error and not read as "the
  // rest is unchanged".
  auto short_ = TestOf(f.Symbol("shift"), 4,
                       {.Arguments = before, .Receiver = Object(Fixture::kCalc), .ArgumentsAfter = R{nullptr}});
  WrittenMethod(short_, &err);
  EXPECT_TRUE(ContainsError(err, ErrMalformedData)) << ErrText(err);
}

TEST(TestGeneratorJUnit, NullResultAndPackageRoots) {
  Fixture f;
  // A null result has no value to build, so assertNull replaces a comparison with an expected
  // object.
  auto origin = TestOf(f.Symbol("origin"), 1, {.Returns = R{m::DefaultNil()}, .Receiver = Object(Fixture::kCalc)});
  EXPECT_NE(WrittenMethod(origin).find("\t\tPoint actual = c.origin();\n\n\t\tassertNull(actual);\n"), std::string::npos);
  // A parameter named like the root of a package gets another name.
  auto scale = f.Symbol("scale");
  (*scale->Function->Parameters)[1]->Name = "com";
  auto t = TestOf(scale, 1, {.Arguments = {Int("1"), Int("2")}, .Returns = R{Int("2")}, .Receiver = Object(Fixture::kCalc)});
  EXPECT_NE(WrittenMethod(t).find("int org2 = 1;\n\t\tint com2 = 2;"), std::string::npos) << WrittenMethod(t);
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
