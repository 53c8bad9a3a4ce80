/*
 * Checks the TypeScript adapter from two sides: how it is found and protected in a registry, and
 * what it answers to operations called with empty or null input. The second test sorts the
 * operations into those that return a not-implemented error and those that return an empty answer
 * with no error. A helper takes the operation's name out of the error, so that an answer from the
 * wrong operation fails too.
 */
#include "language/typescript/adapter.h"

#include <gtest/gtest.h>

#include "language/registry.h"
#include "model/analysis.h"
#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/unit_test_file.h"
#include "model/workspace.h"

namespace kelvatrix::language::typescript {
namespace {

// The data text of a not-implemented answer; empty when the error is something else.
std::string NotImplementedData(const Error& err) {
  // The cast of a null pointer is null, so an absent error also gives the empty text. Only the
  // outermost error is looked at: a not-implemented error wrapped in another one does not count.
  const auto* internal = dynamic_cast<const InternalError*>(err.get());
  if (internal == nullptr || internal->Err != ErrNotImplemented) return "";
  const auto* text = internal->Data.As<std::string>();
  return text ? *text : "";
}

TEST(TypeScriptAdapter, IsRegisteredUnderItsLanguage) {
  // A registry local to the test keeps the duplicate registration below away from the process-wide
  // one.
  AdapterRegistry registry;
  registry.RegisterAdapter(DefaultAdapter());
  AdapterRef a = registry.AdapterWithLanguage(model::language::LanguageTypeScript);
  EXPECT_EQ(a->ID(), "typescript");
  EXPECT_EQ(a->Language(), model::language::LanguageTypeScript);
  EXPECT_EQ(a->Name(), "TypeScript");
  EXPECT_EQ(a->DefaultFileExtension(), ".ts");
  try {
    // This is a different object from the one registered above, so the refusal must come from its
    // language and not from its address.
    registry.RegisterAdapter(std::make_shared<Adapter>());
    ADD_FAILURE() << "a second TypeScript adapter was registered";
  } catch (const Panic& p) {
    EXPECT_NE(std::string(p.what()).find("Language adapter \"typescript\" already registered"), std::string::npos)
        << p.what();
  }
}

TEST(TypeScriptAdapter, AnswersLikeTheDefaultAdapterBesidesItsListing) {
  auto a = DefaultAdapter();
  model::AnalyzeContext context;
  model::Workspace workspace;
  auto scope = model::ast::Scope::NewScope();
  model::ast::Ref<model::ast::Type> type = model::ast::MakeNode<model::ast::TypeReference>();

  EXPECT_FALSE(a->HasPackages());
  EXPECT_EQ(a->ReadableSymbolName("pkg/F"), "pkg/F");
  // The operations run while this array is initialised, so each row already holds a finished
  // error. The expected texts are spelled out in full because the two format operations have no
  // dot after the adapter's name.
  struct NotImplementedCase {
    std::string data;
    Error err;
  } notImplemented[] = {
      {"TypeScript.CompileTestFile", a->CompileTestFile(context, nullptr, nullptr).Err},
      {"TypeScript.CompletePartialTest", a->CompletePartialTest(context, nullptr).Err},
      {"TypeScript.Dependencies", a->Dependencies(workspace).Err},
      {"TypeScript.ExecuteUnitTest", a->ExecuteUnitTest(context, {}).Err},
      {"TypeScriptFormat", a->Format("x").Err},
      {"TypeScriptFormatFile", a->FormatFile("x.ts")},
      {"TypeScript.GenerateUnitTest", a->GenerateUnitTest(context, {}).Err},
      {"TypeScript.PackageOfFile", a->PackageOfFile(workspace, "x.ts").Err},
      {"TypeScript.Repair", a->Repair(context).Err},
  };
  for (const auto& c : notImplemented) {
    // This comparison copes with a null error; the assertion after it must come before the error
    // is dereferenced.
    EXPECT_EQ(NotImplementedData(c.err), c.data);
    ASSERT_TRUE(c.err) << c.data;
    EXPECT_NE(c.err->Text().find("functionality not yet been implemented"), std::string::npos) << c.data;
  }
  EXPECT_TRUE(a->GenerateUnitTest(context, {}).UnitTestFiles.empty());

  auto configuration = a->ConfigurationForPath(workspace, "/tmp");
  // Joining the fields in one condition makes the check fail as soon as one of them is set.
  EXPECT_FALSE(configuration.Layer || !configuration.Problems.empty() || configuration.Err);
  auto defaultValue = a->DefaultValueForType(scope, type);
  EXPECT_FALSE(defaultValue.Expression || defaultValue.Type || defaultValue.Err);
  auto zeroValue = a->ZeroValueForType(scope, type);
  EXPECT_FALSE(zeroValue.Expression || zeroValue.Type || zeroValue.Err);
  auto testFiles = a->FindTestFiles(context, TestFileNamePattern::TestFileNamePatternManual);
  EXPECT_TRUE(testFiles.TestFilePathsAbsolute.empty());
  EXPECT_FALSE(testFiles.Err);
  auto runtime = a->HandleRuntimeProblemSymbolically(scope, nullptr, RuntimeProblemNilDereference{});
  EXPECT_FALSE(runtime.LanguageSpecificResponse || runtime.Err);
  auto library = a->StandardLibrary("/cache", "/root");
  EXPECT_TRUE(library.Packages.empty() && library.Problems.empty() && !library.Err);
  EXPECT_FALSE(a->SuitableConstructor(scope, model::ast::MakeNode<model::ast::TypeStruct>(), {}));

  Problem problem;
  problem.Err = NewInternalError(ErrUnsupportedType);
  // With no message of its own, the problem is shown by its error text; once a message is set,
  // that message wins.
  EXPECT_EQ(a->ReadableProblemMessage(problem).Message, problem.Text());
  problem.Message = "x is unused";
  EXPECT_EQ(a->ReadableProblemMessage(problem).Message, "x is unused");

  // Without a workspace the listing has nothing to read and is no error.
  auto symbols = a->Symbols(TranspilationContextForSymbols(std::make_shared<model::AnalyzeContext>()), true);
  EXPECT_FALSE(symbols.Result || symbols.Err);
}

}  // namespace
}  // namespace kelvatrix::language::typescript
