/*
 * Pins down what the default adapter answers when nothing is overridden. One test calls the
 * operations on a Ruby adapter and separates those that must fail with a not-implemented error
 * from those that must return an empty result without one; the other checks how a problem becomes
 * a readable message. NotImplementedData unpacks the error, so the tests can compare the exact
 * name it carries.
 */
#include "language/common/adapter.h"

#include <gtest/gtest.h>

#include "model/analysis.h"
#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/unit_test_file.h"
#include "model/workspace.h"

namespace kelvatrix::language::common {
namespace {

// The data text of a not-implemented answer; empty when the error is something else.
std::string NotImplementedData(const Error& err) {
  // The cast also gives null for an empty error, so a call that wrongly succeeds shows up as an
  // empty text and does not crash here.
  const auto* internal = dynamic_cast<const InternalError*>(err.get());
  if (internal == nullptr || internal->Err != ErrNotImplemented) return "";
  // The data can hold any type, so a null pointer here means that it is not a string.
  const auto* text = internal->Data.As<std::string>();
  return text ? *text : "";
}

TEST(DefaultAdapter, AnswersEveryOperation) {
  auto a = NewAdapter("Ruby", model::language::LanguageRuby, ".rb");
  model::AnalyzeContext context;
  model::Workspace workspace;
  auto scope = model::ast::Scope::NewScope();
  model::ast::Ref<model::ast::Type> type = model::ast::MakeNode<model::ast::TypeReference>();

  // The ID is the language's lower-case form, while Name returns the constructor's text untouched.
  EXPECT_EQ(a->ID(), "ruby");
  EXPECT_EQ(a->Language(), model::language::LanguageRuby);
  EXPECT_EQ(a->Name(), "Ruby");
  EXPECT_EQ(a->DefaultFileExtension(), ".rb");
  EXPECT_FALSE(a->HasPackages());
  EXPECT_EQ(a->ReadableSymbolName("pkg/F"), "pkg/F");

  // The calls run while the table is being filled, and only their errors are kept. Null symbols,
  // tests and files can be passed because the default operations do not look at their arguments.
  struct NotImplementedCase {
    std::string data;
    Error err;
  } notImplemented[] = {
      {"Ruby.CompileTestFile", a->CompileTestFile(context, nullptr, nullptr).Err},
      {"Ruby.CompletePartialTest", a->CompletePartialTest(context, nullptr).Err},
      {"Ruby.Dependencies", a->Dependencies(workspace).Err},
      {"Ruby.ExecuteUnitTest", a->ExecuteUnitTest(context, {}).Err},
      {"RubyFormat", a->Format("x").Err},
      {"RubyFormatFile", a->FormatFile("x.rb")},
      {"Ruby.GenerateUnitTest", a->GenerateUnitTest(context, {}).Err},
      {"Ruby.PackageOfFile", a->PackageOfFile(workspace, "x.rb").Err},
      {"Ruby.Repair", a->Repair(context).Err},
      {"Ruby.Symbols", a->Symbols(TranspilationContextForSymbols(nullptr), true).Err},
  };
  for (const auto& c : notImplemented) {
    EXPECT_EQ(NotImplementedData(c.err), c.data);
    // Stops the test before the next line would dereference an empty error; the comparison above
    // has by then reported which text was wrong.
    ASSERT_TRUE(c.err) << c.data;
    EXPECT_NE(c.err->Text().find("functionality not yet been implemented"), std::string::npos) << c.data;
  }

  // No layer and no error together are what lets a search through directories continue past this
  // adapter.
  auto configuration = a->ConfigurationForPath(workspace, "/tmp");
  EXPECT_FALSE(configuration.Layer);
  EXPECT_TRUE(configuration.Problems.empty());
  EXPECT_FALSE(configuration.Err);
  auto defaultValue = a->DefaultValueForType(scope, type);
  // The three fields are joined so that a single one being set fails the check.
  EXPECT_FALSE(defaultValue.Expression || defaultValue.Type || defaultValue.Err);
  auto zeroValue = a->ZeroValueForType(scope, type);
  EXPECT_FALSE(zeroValue.Expression || zeroValue.Type || zeroValue.Err);
  auto testFiles = a->FindTestFiles(context, TestFileNamePattern::TestFileNamePatternKelvatrix);
  EXPECT_TRUE(testFiles.TestFilePathsAbsolute.empty());
  EXPECT_FALSE(testFiles.Err);
  auto runtime = a->HandleRuntimeProblemSymbolically(scope, nullptr, RuntimeProblemNilDereference{});
  EXPECT_FALSE(runtime.LanguageSpecificResponse || runtime.Err);
  auto library = a->StandardLibrary("/cache", "/root");
  EXPECT_TRUE(library.Packages.empty() && library.Problems.empty() && !library.Err);
  // The struct type is a real node, so the null answer does not stem from a missing argument.
  EXPECT_FALSE(a->SuitableConstructor(scope, model::ast::MakeNode<model::ast::TypeStruct>(), {}));
}

TEST(DefaultAdapter, ReadsProblemMessages) {
  auto a = NewAdapter("TypeScript", model::language::LanguageTypeScript, ".ts");
  Problem withMessage;
  withMessage.Message = "x is unused";
  // An error is set beside the message to show that the message takes precedence and the error's
  // text is not mixed in.
  withMessage.Err = ErrNotImplemented;
  EXPECT_EQ(a->ReadableProblemMessage(withMessage).Message, "x is unused");

  // The message is left empty here, which forces the fallback to the problem's full text.
  Problem wrapping;
  wrapping.Err = NewInternalError(ErrUnsupportedType);
  wrapping.Severity = ProblemSeverityWarning;
  auto m = a->ReadableProblemMessage(wrapping);
  EXPECT_FALSE(m.Err);
  EXPECT_EQ(m.Message, wrapping.Text());
  // Shows that the fallback carries the severity, which the bare text of the wrapped error would
  // not show.
  EXPECT_NE(m.Message.find("(warning)"), std::string::npos);
}

}  // namespace
}  // namespace kelvatrix::language::common
