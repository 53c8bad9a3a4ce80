/*
 * Runs the Java translation from its entry calls and checks the pair of result and error that
 * comes back. Tests build a small project from path and source pairs, translate it, then look up
 * classes, functions, files and problems in the result. A source file with a syntax error is
 * expected as a problem inside the result, while an unusable project directory is expected as Err.
 * PackageOfFile is tested directly against a workspace, without a translation. The log test
 * replaces logger settings shared by the whole process, so it has to reset them before it can
 * return.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "language/java/symbol/translation_test_support.h"
#include "log/formatter.h"
#include "log/log.h"
#include "log/writer.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

TEST(JavaEntry, NothingToDoOrNoProjectDirectory) {
  // A null context is accepted: neither a result nor an error comes back, so callers must test
  // Result before using it.
  EXPECT_EQ(Symbols(nullptr, true).Result, nullptr);
  EXPECT_EQ(Symbols(nullptr, true).Err, nullptr);
  TemporaryDirectory cache;
  auto empty = TranspilationContextForSymbols(ContextFor("", cache.Path()));
  // With an empty data path there is no directory to translate, which counts as nothing to do
  // rather than as a failure.
  empty.AnalyzeContext->Workspace->Project->DataPath.clear();
  auto none = Symbols(&empty, true);
  EXPECT_EQ(none.Result, nullptr);
  EXPECT_EQ(none.Err, nullptr);

  TemporaryDirectory dir;
  std::string file = dir / "A.java";
  { std::ofstream(file) << "class A {}\n"; }
  auto context = TranspilationContextForSymbols(ContextFor(file, cache.Path()));
  // The data path names an existing regular file here. It must be refused like a missing
  // directory, and the error text has to contain the path.
  context.AnalyzeContext->Workspace->Project->DataPath = file;
  auto r = Symbols(&context, true);
  EXPECT_EQ(r.Result, nullptr);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrNoSuchFileOrDirectory));
  EXPECT_NE(r.Err->Text().find(file), std::string::npos);
}

TEST(JavaEntry, SyntaxErrorsAreParseProblemsAndTheRestTranslates) {
  Project project({
      {"p/Broken.java", "package p;\n\npublic class Broken {\n  void ( {\n}\n"},
      {"p/Fine.java", "package p;\n\npublic class Fine {\n  void m() {\n  }\n}\n"},
  });
  auto r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_TRUE(FindFunction(FindClass(r.Result->Packages, "p/Fine"), "p/Fine//m"));
  // The class with the syntax error leaves no class in the model; the problem texts are printed if
  // one turns up.
  EXPECT_FALSE(FindClass(r.Result->Packages, "p/Broken")) << ::testing::PrintToString(ProblemTexts(r.Result->Problems));
  bool parseProblem = false;
  for (const auto& p : r.Result->Problems) {
    // Problems can be of other types or have no file as origin, so both are checked before the
    // path is compared.
    auto ap = std::dynamic_pointer_cast<const model::AnalyzeProblem>(p);
    if (ap && ap->Origin.File && ap->Origin.File->Path == "p/Broken.java") {
      parseProblem = true;
      EXPECT_EQ(ap->Origin.File->Package, "p");
    }
  }
  EXPECT_TRUE(parseProblem);
  // The broken file is one of the files, with its package read from its text.
  ASSERT_EQ(r.Result->Files.count("p/Broken.java"), 1u);
}

TEST(JavaEntry, ExistingTestsOfTheTestFilesAreDetected) {
  Project project({
      {"src/main/java/p/A.java", "package p;\n\npublic class A {\n}\n"},
      {"src/test/java/p/ATest.java",
       "package p;\n\nimport org.junit.Test;\n\npublic class ATest {\n  @Test\n  public void works() {\n  }\n}\n"},
  });
  auto context = TranspilationContextForSymbols(project.Context());
  auto& store = *context.AnalyzeContext->Workspace->Project->Configuration;
  // The two paths are set before the run because they decide that ATest.java is listed under
  // TestFiles.
  store.Set("Code.SourcePath", reflect::Any(std::string("src/main/java")));
  store.Set("TestGeneration.TestsPath", reflect::Any(std::string("src/test/java")));
  auto r = SymbolsWithBodyTranslator(&context, false, std::make_shared<FixedBodies>());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Result->TestFiles.count("src/test/java/p/ATest.java"), 1u);
  const auto& tests = r.Result->TestFiles.at("src/test/java/p/ATest.java")->Tests;
  ASSERT_EQ(tests.size(), 1u);
  EXPECT_EQ(tests[0]->RangeOfTestName().Range.Start.Line, 7);
}

TEST(JavaEntry, PackageOfFileReadsThePackageLine) {
  Project project({
      {"a.java", "package a.b.c;\n\nclass A {}\n"},
      {"b.java", "// x\n  package a.b;\nclass B {}\n"},
      {"c.java", "class C {}\n"},
      {"d.java", "package a.b /* x */;\nclass D {}\n"},
      {"e.java", "package first;\npackage second;\n"},
  }, false);
  auto context = project.Context();
  const auto& workspace = *context->Workspace;
  struct Case {
    std::string file, want;
  };
  // Dots become slashes, so "a.b.c" gives "a/b/c". The text up to the semicolon is kept as it
  // stands, comment included (d.java), and the first of two package lines wins (e.java). A file
  // that opens with a comment and indents its package line (b.java) gives an empty package without
  // an error, just like a file that has none (c.java).
  for (const auto& c : std::vector<Case>{{"a.java", "a/b/c"}, {"b.java", ""}, {"c.java", ""}, {"d.java", "a/b /* x */"},
                                         {"e.java", "first"}}) {
    auto r = PackageOfFile(workspace, c.file);
    ASSERT_EQ(r.Err, nullptr) << c.file;
    EXPECT_EQ(r.Package, c.want) << c.file;
  }
  // A missing file is an error, and so is a path outside the project. The third form starts
  // inside, but "x/../.." ends one level above the project directory.
  EXPECT_NE(PackageOfFile(workspace, "missing.java").Err, nullptr);
  EXPECT_NE(PackageOfFile(workspace, "../outside.java").Err, nullptr);
  EXPECT_NE(PackageOfFile(workspace, "x/../../outside.java").Err, nullptr);
  EXPECT_NE(PackageOfFile(workspace, "/etc/passwd").Err, nullptr);
  // A FIFO errs at once instead of blocking the run.
  ASSERT_EQ(::mkfifo((project.Path() + "/fifo.java").c_str(), 0600), 0);
  EXPECT_NE(PackageOfFile(workspace, "fifo.java").Err, nullptr);
}

TEST(JavaEntry, PhasesAreLoggedInOrder) {
  class Capture final : public log::Writer {
   public:
    ::kelvatrix::Error Write(std::string_view t) override {
      out.append(t);
      return nullptr;
    }
    std::string out;
  };
  auto out = std::make_shared<Capture>();
  log::SetOutput(out);
  log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
  log::LevelDebug();
  Project project({{"p/A.java", "package p;\n\npublic class A {\n  void m() {\n  }\n}\n"}});
  auto r = project.Translate();
  // The reset stands before the first ASSERT, because a failing ASSERT returns from the test and
  // would skip it, leaving the capture in place for later tests.
  log::Init([](std::string_view) { return std::nullopt; });
  ASSERT_EQ(r.Err, nullptr);
  std::vector<std::string> phases;
  for (const std::string line : {"Parse files of ", "Handle declarations", "Load default imports of the standard library",
                                 "Resolve type declarations", "Resolve types", "Resolve expressions and statements"}) {
    EXPECT_NE(out->out.find(line), std::string::npos) << line;
    phases.push_back(line);
  }
  std::size_t at = 0;
  for (const auto& line : phases) {
    // Each search starts where the previous phase was found, so a phase logged too early is not
    // matched. Starting at the same offset is enough, as no phase text is a prefix of another.
    std::size_t found = out->out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " after " << at;
    at = found;
  }
  // These lines are checked for presence, not for order. Class A declares no constructor, so the
  // last one also shows that a generated constructor gets its body handled.
  for (const std::string line : {"Handle file \"p/A.java\"", "Handle signature for class \"A\"",
                                 "Handle signature method \"m\"", "Handle declarations for class \"p/A\"",
                                 "Handle types for class \"p/A\"", "Handle bodies for class \"p/A\"",
                                 "Handle body for constructor \"p/A//A!d41d8cd98f00b204e9800998ecf8427e\""}) {
    EXPECT_NE(out->out.find(line), std::string::npos) << line;
  }
}

TEST(JavaEntry, ALongSuperclassChainEndsWithoutOverflow) {
  // C0 extends C1 extends ... C9999; the chain is refused where the model stops
  // resolving, and the run ends normally.
  std::string source = "package p;\n\n";
  constexpr int kClasses = 10000;
  for (int i = 0; i < kClasses; ++i) {
    // For i = 0 this writes "class C0 extends C1 {"; for i = 9999 the condition fails and C9999
    // has no superclass, which ends the chain.
    source += "class C" + std::to_string(i) + (i + 1 < kClasses ? " extends C" + std::to_string(i + 1) : "") + " {\n}\n";
  }
  Project project({{"p/Chain.java", source}});
  SymbolsResult r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // C9999 depends on no other class in the chain, so it must be in the model even though the chain
  // is refused further down.
  EXPECT_TRUE(FindClass(r.Result->Packages, "p/C9999"));
  EXPECT_FALSE(HasProblem(r.Result->Problems, "recovered panic"));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
