/*
 * Checks the Java adapter's own decisions directly and its forwarded work through visible results.
 * Small hand-built syntax nodes with made-up positions serve the tests of problem locations and of
 * the throw that replaces a null dereference. The formatting tests use short source texts and
 * files in a temporary directory, and the partial test completion runs against a fixture project.
 * Each test makes its own adapter or uses the free functions.
 */
#include "language/java/adapter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "language/java/build/dependency_jars.h"
#include "language/java/partialtest/exception_messages.h"
#include "language/java/partialtest/partial_test_support.h"
#include "model/analyze_context.h"
#include "language/java/symbol/mangling.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java {
namespace {

namespace m = model::ast;
using m::location::CompactFileLocation;
using m::location::CompactFileRange;

CompactFileRange RangeAt(uint64_t line) {
  auto at = [](uint64_t l, uint64_t c) { return CompactFileLocation(((1ull << 48) | (l << 24) | c) + 1); };
  return {at(line, 1), at(line, 9)};
}

// Sets the range on the node it is given and returns that node, so a located node can be written
// inline as an argument of another one.
template <class T>
m::Ref<T> Located(m::Ref<T> node, uint64_t line) {
  node->SetCompactFileRange(RangeAt(line));
  return node;
}

// Gives a text for a null error too, so a search in it fails the expectation instead of
// dereferencing null.
std::string Text(const Error& err) { return err ? err->Text() : "<none>"; }

TEST(JavaAdapter, Identity) {
  Adapter a;
  EXPECT_EQ(a.ID(), "java");
  EXPECT_EQ(a.Name(), "Java");
  EXPECT_EQ(a.Language(), model::language::LanguageJava);
  EXPECT_EQ(a.DefaultFileExtension(), ".java");
  EXPECT_TRUE(a.HasPackages());
  // Slashes and the "//" before the method turn into dots, and everything from "!" on is dropped.
  EXPECT_EQ(a.ReadableSymbolName("com/acme/Calc//max!0123456789abcdef0123456789abcdef"), "com.acme.Calc.max");
}

TEST(JavaAdapter, ZeroValueIsNilForEveryType) {
  m::Scope scope = m::Scope::NewScope();
  // Two primitive types and one reference type, because the answer must not depend on the type.
  for (const m::Ref<m::Type>& type : {m::Ref<m::Type>(m::TypeInteger32), m::Ref<m::Type>(m::TypeBoolean),
                                      m::Ref<m::Type>(m::MakeNode<m::TypeReference>("java/lang/Object"))}) {
    auto zero = ZeroValueForType(scope, type);
    // Compares the raw pointers: the result has to be the shared nil node itself, not merely an
    // equal one.
    EXPECT_EQ(zero.Expression.raw(), m::DefaultNil().raw());
    EXPECT_EQ(zero.Type, nullptr);
    EXPECT_EQ(zero.Err, nullptr);
  }
}

TEST(JavaAdapter, NodeProblemLocation) {
  m::Scope scope = m::Scope::NewScope();
  auto id = [](uint64_t line) { return Located(m::MakeNode<m::Identifier>("p"), line); };
  auto unlocated = [] { return m::MakeNode<m::Identifier>("p"); };
  struct Case {
    std::string name;
    m::Ref<m::Node> node;
    CompactFileRange want;
  };
  const std::vector<Case> cases = {
      {"own range", Located(m::MakeNode<m::ExpressionSelect>(id(3), "f"), 7), RangeAt(7)},
      {"select: its element's", m::MakeNode<m::ExpressionSelect>(id(3), "f"), RangeAt(3)},
      {"select of an unlocated element", m::MakeNode<m::ExpressionSelect>(unlocated(), "f"), m::location::NoCompactFileRange},
      {"null check: its operand's", m::MakeNode<m::ExpressionUnary>("ensure_not_nil", id(4)), RangeAt(4)},
      {"other unary operator", m::MakeNode<m::ExpressionUnary>("*", id(4)), m::location::NoCompactFileRange},
      {"nowhere", unlocated(), m::location::NoCompactFileRange},
      {"no node", nullptr, m::location::NoCompactFileRange},
  };
  for (const auto& c : cases) {
    CompactFileRange got = nodeProblemLocation(scope, c.node);
    EXPECT_EQ(got.Start.value, c.want.Start.value) << c.name;
    EXPECT_EQ(got.End.value, c.want.End.value) << c.name;
  }
}

TEST(JavaAdapter, NilDereferenceThrowsANewNullPointerExceptionThere) {
  Adapter a;
  m::Scope scope = m::Scope::NewScope();
  auto origin = m::MakeNode<m::ExpressionSelect>(Located(m::MakeNode<m::Identifier>("p"), 5), "f");
  auto r = a.HandleRuntimeProblemSymbolically(scope, origin, RuntimeProblemNilDereference{});
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  auto thrown = m::As<m::Throw>(r.LanguageSpecificResponse);
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ(thrown->EmbeddedCompactFileRange().Start.value, RangeAt(5).Start.value);
  auto call = m::As<m::Call>(thrown->Expression);
  ASSERT_NE(call, nullptr);
  // Only the throw carries the position; the constructor call must not claim one.
  EXPECT_FALSE(call->EmbeddedCompactFileRange().IsValid());
  // The argument list has to be present and empty, not unset.
  EXPECT_TRUE(call->Arguments && call->Arguments->empty());
  auto function = m::As<m::Identifier>(call->Function);
  ASSERT_NE(function, nullptr);
  // The constructor without parameters, named as the translator names it.
  EXPECT_EQ(function->Name, symbol::MangledNameWithoutScope("java/lang/NullPointerException//NullPointerException",
                                                            m::List<m::Ref<m::Variable>>{}));
  // The "!" has to follow the name even though the parameter list is empty.
  EXPECT_TRUE(function->Name.starts_with("java/lang/NullPointerException//NullPointerException!")) << function->Name;

  // Without any position the throw has none either.
  auto nowhere = a.HandleRuntimeProblemSymbolically(scope, m::MakeNode<m::Identifier>("p"), RuntimeProblemNilDereference{});
  ASSERT_NE(nowhere.LanguageSpecificResponse, nullptr);
  EXPECT_FALSE(nowhere.LanguageSpecificResponse->EmbeddedCompactFileRange().IsValid());
}

TEST(JavaAdapter, OtherRuntimeProblemsGetNoNode) {
  // A problem kind the adapter can't know, since it is local to this test; its cast to a nil
  // dereference fails.
  class Other final : public RuntimeProblem {
   public:
    void IsRuntimeProblem() const override {}
  };
  Adapter a;
  m::Scope scope = m::Scope::NewScope();
  auto r = a.HandleRuntimeProblemSymbolically(scope, m::MakeNode<m::Identifier>("p"), Other{});
  EXPECT_EQ(r.LanguageSpecificResponse, nullptr);
  EXPECT_EQ(r.Err, nullptr);
}

TEST(JavaAdapter, ReadableProblemMessage) {
  Adapter a;
  const auto& rows = partialtest::JavaExceptionMessages();
  auto message = [&](const std::string& text) {
    Problem p;
    p.Message = text;
    return a.ReadableProblemMessage(p);
  };
  Problem withoutMessage;
  // The message stays empty and only the error is set, which leads to the fallback on the
  // problem's full text.
  withoutMessage.Err = NewInternalError(ErrParse);
  EXPECT_EQ(a.ReadableProblemMessage(withoutMessage).Message, withoutMessage.Text());
  // Java's "+", "-" and "*" wrap around: an overflow is no exception.
  EXPECT_EQ(message("overflow of addition").Message, "overflow of addition: Java wraps the result around");
  EXPECT_EQ(message("overflow of subtraction").Message, "overflow of subtraction: Java wraps the result around");
  EXPECT_EQ(message("overflow of multiplication").Message, "overflow of multiplication: Java wraps the result around");
  EXPECT_EQ(message("divide by zero").Message, "uncaught ArithmeticException: / by zero");
  // The row is picked by its index, so this line depends on the order of the table: a row inserted
  // before it changes which message is tested.
  EXPECT_EQ(message(rows.at(26).Message).Message, "uncaught java.lang.NullPointerException");
  EXPECT_EQ(message("assert condition violated").Message, "assert condition violated");
  // Malformed JSON has to give an error and an empty message, not the raw text.
  auto broken = message("{not json");
  EXPECT_NE(broken.Err, nullptr);
  EXPECT_EQ(broken.Message, "");
}

TEST(JavaAdapter, RepairIsNotImplemented) {
  Adapter a;
  auto r = a.Repair(model::AnalyzeContext{});
  // The sentinel lets callers recognise the case, and the text has to name the operation; both are
  // checked.
  EXPECT_TRUE(ContainsError(r.Err, ErrNotImplemented));
  EXPECT_NE(Text(r.Err).find("Java.Repair"), std::string::npos) << Text(r.Err);
  EXPECT_TRUE(r.RepairedFiles.empty());
  EXPECT_TRUE(r.Problems.empty());
}

// The partial test comes back completed by a run of its driver, or not at all with the
// completion's error.
TEST(JavaAdapter, CompletePartialTestGivesTheSameTestOrTheError) {
  namespace pt = partialtest::testing;
  Adapter a;
  // Set ahead of the completion below, which runs the driver.
  build::SetJavaJARPath(kvxJavaJarPath());
  osutils::testing::TemporaryDirectory builds;
  model::AnalyzeContext context;
  // Makes a new workspace for each data path. The build output goes to the temporary directory and
  // so disappears with it.
  auto workspaceFor = [&](const std::string& dataPath) {
    auto workspace = std::make_shared<model::Workspace>(
        model::NewWorkspaceForDataPath("/nonexistent-cache", dataPath).ForLanguage("java"));
    workspace->BuildPath = builds.Path();
    return workspace;
  };
  context.Workspace = workspaceFor(pt::PartialFixture());
  auto test = pt::ValuesTest("twice", {pt::Var("x", m::TypeInteger32)}, {pt::Int(4)}, m::TypeInteger32);
  auto r = a.CompletePartialTest(context, test);
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  // Compares pointers: the adapter has to return the same test object, completed in place.
  EXPECT_EQ(r.CompletedTest, test);
  // Stops the test here if the result is missing, because the next line dereferences it.
  ASSERT_TRUE(test->Test->Result && test->Test->Result->Data.ReturnArguments);
  auto literal = m::As<m::Literal>((*test->Test->Result->Data.ReturnArguments)[0]);
  ASSERT_NE(literal, nullptr);
  // The fixture's method doubles its argument: 4 goes in and the run fills in 8 as the return
  // value.
  EXPECT_EQ(literal->Value, "8");

  // Nothing creates this directory, so the completion fails before there is a result, and the
  // adapter must return no test.
  context.Workspace = workspaceFor(builds / "gone");
  r = a.CompletePartialTest(context, pt::ValuesTest("touch", {}, {}, nullptr));
  EXPECT_EQ(r.CompletedTest, nullptr);
  EXPECT_NE(Text(r.Err).find("repository cannot be found"), std::string::npos) << Text(r.Err);
}

// The imports stand in the order List, Helper, File, and the method is indented too far, so both
// sorting and layout have something to change.
constexpr const char* kUnsorted =
    "package com.acme;\n"
    "import java.util.List;\n"
    "import com.acme.util.Helper;\n"
    "import java.io.File;\n"
    "public class Calc {\n"
    "        int max(int a, int b) { return a > b ? a : b; }\n"
    "}\n";

TEST(JavaAdapter, FormatSortsImportsAndLaysOutAnew) {
  Adapter a;
  auto r = a.Format(kUnsorted);
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  // Gives the offset of a text in the output, so comparing two offsets checks the order of the
  // imports: com.acme, then java.io, then java.util.
  auto at = [&](const char* s) { return r.SourceFormatted.find(s); };
  EXPECT_LT(at("import com.acme.util.Helper;"), at("import java.io.File;"));
  EXPECT_LT(at("import java.io.File;"), at("import java.util.List;"));
  // Formatting its own output must change nothing.
  EXPECT_EQ(a.Format(r.SourceFormatted).SourceFormatted, r.SourceFormatted);
}

TEST(JavaAdapter, FormatRefusesSyntaxErrors) {
  Adapter a;
  // The class has no name and the initialiser no value. The output must be empty, not a partly
  // printed unit.
  auto r = a.Format("public class { int x = ; }");
  EXPECT_TRUE(ContainsError(r.Err, ErrSyntax)) << Text(r.Err);
  EXPECT_NE(Text(r.Err).find("syntax error encountered"), std::string::npos);
  EXPECT_EQ(r.SourceFormatted, "");
}

TEST(JavaAdapter, FormatFileReplacesOnlyWhatParses) {
  Adapter a;
  osutils::testing::TemporaryDirectory tmp;
  std::string good = tmp / "Calc.java", bad = tmp / "Broken.java";
  // The two files get different modes. 0640 is checked again after formatting, since replacing a
  // file could otherwise lose its mode.
  ASSERT_EQ(osutils::WriteFileAtomically(good, kUnsorted, 0640), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(bad, "class {", 0600), nullptr);
  ASSERT_EQ(a.FormatFile(good), nullptr);
  // Ties both ways of formatting together: the file must hold exactly what Format returns for the
  // same text.
  EXPECT_EQ(osutils::ReadFile(good).Bytes, a.Format(kUnsorted).SourceFormatted);
  struct stat st{};
  ASSERT_EQ(::stat(good.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(ContainsError(a.FormatFile(bad), ErrSyntax));
  // The refused file still has its old bytes, so the error came before the write.
  EXPECT_EQ(osutils::ReadFile(bad).Bytes, "class {");
}

}  // namespace
}  // namespace kelvatrix::language::java
