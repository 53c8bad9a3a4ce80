/*
 * Exercises the transpiler's bookkeeping on small hand-built nodes, files and problems, without
 * running a front end. Most tests build a transpiler over "/tmp", feed its maps directly and read
 * back marks, lists or problems. The expected values depend on node and file identity, so a test
 * reuses the same objects between its steps. The last test also creates a real directory, because
 * it works with filters on files.
 */
#include "language/transpiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/panic.h"

namespace kelvatrix::language {
namespace {

using model::ast::MakeNode;
using model::ast::Ref;

// No filter is set here, so FilteredPaths gives the data path alone until a test assigns one.
std::shared_ptr<model::AnalyzeContext> ContextFor(const std::string& dataPath) {
  auto c = std::make_shared<model::AnalyzeContext>();
  c->Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath("", dataPath));
  return c;
}

std::shared_ptr<Transpiler> NewTestTranspiler(TranspilerMode mode = TranspilerModeDefault) {
  auto r = NewTranspiler(TranspilationContextForSymbols(ContextFor("/tmp")), mode, false);
  // ASSERT macros return void and cannot be used in a function that returns a value, hence EXPECT.
  EXPECT_FALSE(r.Err);
  return r.Transpiler;
}

// Each call makes a new object, and the transpiler keys files by pointer: two calls with the same
// path count as two files.
std::shared_ptr<model::AnalyzeFile> FileOf(const std::string& path) {
  auto f = std::make_shared<model::AnalyzeFile>();
  f->Project = std::make_shared<model::Project>();
  f->File = std::make_shared<model::ProjectFile>();
  f->File->Path = path;
  return f;
}

// The category keeps its default, which AddProblem stores among the source-code problems; the test
// of repeated problems relies on this.
std::shared_ptr<Problem> ProblemOf(ProblemSeverity severity, std::string message) {
  auto p = std::make_shared<Problem>();
  p->Severity = severity;
  p->Message = std::move(message);
  return p;
}

// A name is enough, since marks and maps go by the node's identity.
Ref<model::ast::Function> FunctionNamed(std::string name) {
  auto f = MakeNode<model::ast::Function>();
  f->Name = std::move(name);
  return f;
}

TEST(Transpiler, StartsWithADependencyAndAGlobalLevel) {
  auto t = NewTestTranspiler();
  EXPECT_EQ(t->Scope.DependencyIndex(), 0);
  EXPECT_EQ(t->Scope.GlobalIndex(), 1);
  EXPECT_EQ(t->DataOffsetPath, "/tmp/");
  // With no filter the result is the data path itself, closing slash included.
  EXPECT_EQ(t->FilteredPaths(), (std::vector<std::string>{"/tmp/"}));
}

TEST(Transpiler, TaintsDeclarationsAndFiles) {
  auto t = NewTestTranspiler();
  auto a = FileOf("a.go");
  auto method = FunctionNamed("p/C//M");
  auto other = FunctionNamed("p/F");
  auto inner = MakeNode<model::ast::TypeStruct>();
  inner->Name = "p/C//Inner";
  auto innerMethod = FunctionNamed("p/C//Inner//N");
  inner->Declarations = std::vector<Ref<model::ast::Declaration>>{innerMethod};
  auto cls = MakeNode<model::ast::TypeStruct>();
  cls->Name = "p/C";
  cls->Declarations = std::vector<Ref<model::ast::Declaration>>{method, inner};
  // Only these two functions get a file. The classes have none, so tainting them can mark nodes
  // but no file.
  for (Ref<model::ast::Node> d : {Ref<model::ast::Node>(method), Ref<model::ast::Node>(other)}) {
    t->FileOfDeclaration[d] = a;
  }

  // A warning stays with the node: the other function in the same file is unaffected.
  t->Taint(method, ProblemOf(ProblemSeverityWarning, "unsupported construct"));
  EXPECT_TRUE(t->IsTaintedNode(method));
  EXPECT_FALSE(t->IsTaintedNode(other));
  EXPECT_FALSE(t->IsTaintedFile(a));

  // The mark travels two levels, from the class to its inner class and on to that class's method.
  t->Taint(cls, ProblemOf(ProblemSeverityWarning, "unsupported class"));
  EXPECT_TRUE(t->IsTaintedNode(inner));
  EXPECT_TRUE(t->IsTaintedNode(innerMethod));

  // The method is already marked, yet the error now taints its file, and through it the other
  // function, which was never tainted itself.
  t->Taint(method, ProblemOf(ProblemSeverityError, "unknown type"));
  EXPECT_TRUE(t->IsTaintedFile(a));
  EXPECT_TRUE(t->IsTaintedNode(other));

  // This transpiler has its own state. The mark is stored there, but stubbing mode makes the query
  // answer false.
  auto stubbing = NewTestTranspiler(TranspilerModeStubbing);
  stubbing->Taint(method, ProblemOf(ProblemSeverityError, "x"));
  EXPECT_FALSE(stubbing->IsTaintedNode(method));
}

TEST(Transpiler, RemovesTaintedDeclarations) {
  auto t = NewTestTranspiler();
  auto kept = FunctionNamed("p/F");
  auto dropped = FunctionNamed("p/G");
  auto method = FunctionNamed("p/C//M");
  auto keptMethod = FunctionNamed("p/C//K");
  auto cls = MakeNode<model::ast::TypeStruct>();
  cls->Name = "p/C";
  cls->Declarations = std::vector<Ref<model::ast::Declaration>>{method, keptMethod};
  auto pkg = MakeNode<model::ast::Package>();
  pkg->Path = "p";
  // One tainted function sits directly in the package and one inside the class, so both removal
  // passes are needed: three declarations become two, and two members become one.
  pkg->Declarations = std::vector<Ref<model::ast::Declaration>>{kept, dropped, cls};
  model::ast::SymbolTable packages{{"p", pkg}};
  t->Taint(dropped, ProblemOf(ProblemSeverityWarning, "x"));
  t->Taint(method, ProblemOf(ProblemSeverityWarning, "y"));
  ASSERT_FALSE(t->RemoveTaintedDeclarations(packages));
  ASSERT_EQ(pkg->Declarations->size(), 2u);
  EXPECT_EQ((*pkg->Declarations)[0], kept);
  EXPECT_EQ((*pkg->Declarations)[1], cls);
  ASSERT_EQ(cls->Declarations->size(), 1u);
  EXPECT_EQ((*cls->Declarations)[0], keptMethod);
}

TEST(Transpiler, CollectsProblemsPerFile) {
  auto t = NewTestTranspiler();
  auto a = FileOf("a.go");
  auto b = FileOf("b.go");
  // The store of b.go is opened first, so the order checked below cannot come from the order of
  // creation.
  auto cb = t->ContextOfFile(b);
  auto ca = t->ContextOfFile(a);
  ca->AddProblem(ProblemOf(ProblemSeverityWarning, "twice"));
  // The same fingerprint overwrites the first entry, so four added problems give three in the
  // result.
  ca->AddProblem(ProblemOf(ProblemSeverityWarning, "twice"));
  auto dynamic = ProblemOf(ProblemSeverityInfo, "dynamic");
  // This category goes to the ordered list, which Problems puts after the file's source-code
  // problems.
  dynamic->Category = ProblemCategoryAnalysisResultDynamic;
  ca->AddProblem(dynamic);
  Error reason = cb->AddProblem(NewError("plain failure"));
  // A plain error comes back wrapped as an analysis problem that carries the file of its store.
  const auto* ap = dynamic_cast<const model::AnalyzeProblem*>(reason.get());
  ASSERT_NE(ap, nullptr);
  EXPECT_EQ(ap->Origin.File, b->File);

  auto problems = t->Problems();
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0]->Text().find("twice"), std::string::npos);
  EXPECT_NE(problems[1]->Text().find("dynamic"), std::string::npos);
  EXPECT_NE(problems[2]->Text().find("plain failure"), std::string::npos);
}

TEST(Transpiler, FiltersProblemsOfFilesOutsideTheFilter) {
  auto t = NewTestTranspiler();
  auto outside = FileOf("outside.go");
  auto c = t->ContextOfFile(outside);
  Error error = c->AddProblem(ProblemOf(ProblemSeverityError, "kept"));
  Error warning = c->AddProblem(ProblemOf(ProblemSeverityWarning, "dropped"));
  Error plain = NewError("plain");
  // The filter names another file, so severity alone decides: the error passes, the warning is
  // dropped, and the plain error passes because it is no analysis problem.
  model::Filter filter({model::FilterArgument{nullptr, "inside.go", ""}});
  auto [kept, err] = t->FilterProblems(&filter, {error, warning, plain});
  ASSERT_FALSE(err);
  EXPECT_EQ(kept, (std::vector<Error>{error, plain}));
}

TEST(Transpiler, AddsEachDependencyOnce) {
  auto t = NewTestTranspiler();
  // The name is cleaned for the key, so "lib/./a" and "lib/a" at version 1.0 are one dependency,
  // and the first object given is the one kept.
  auto a = model::ast::NewDependency("lib/./a", "1.0", model::language::LanguageGolang);
  auto a2 = model::ast::NewDependency("lib/a", "1.0", model::language::LanguageGolang);
  auto b = model::ast::NewDependency("lib/b", "2.0", model::language::LanguageGolang);
  auto first = t->AddDependencies({a, a2});
  ASSERT_FALSE(first.Err);
  EXPECT_EQ(first.Added, (std::vector<model::ast::DependencyPtr>{a}));
  // Keys are remembered between calls, so only the new dependency is reported as added.
  auto second = t->AddDependencies({a2, b});
  EXPECT_EQ(second.Added, (std::vector<model::ast::DependencyPtr>{b}));
  EXPECT_EQ(t->Dependencies.size(), 2u);
  EXPECT_TRUE(t->AddDependencies({}).Added.empty());
}

TEST(Transpiler, TypeParameterStack) {
  auto t = NewTestTranspiler();
  EXPECT_FALSE(t->HasTypeParameters());
  t->PushTypeParameters({MakeNode<model::ast::TypeGenericParameter>()});
  EXPECT_TRUE(t->HasTypeParameters());
  t->PopTypeParameters();
  try {
    // The one pushed entry is already gone, so this pop must throw; reaching the next line is a
    // failure.
    t->PopTypeParameters();
    ADD_FAILURE() << "no crash";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "cannot pop from empty stack");
  }
}

TEST(Transpiler, FilteredPathsBelowTheDataPath) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name over the X characters, so this must be a writable array.
  char tmpl[] = "/tmp/kvx-filtered-XXXXXX";
  std::string root = mkdtemp(tmpl);
  fs::create_directories(fs::path(root) / "a");
  // The temporary stream closes at the end of the statement, leaving an empty file on disk.
  std::ofstream(fs::path(root) / "a" / "x.go") << "";
  auto context = ContextFor(root);
  context->Filter = std::make_shared<model::Filter>(std::vector<model::FilterArgument>{{nullptr, "a/x.go", ""}});
  ASSERT_FALSE(context->Filter->matchDirectory(root + "/"));
  auto t = NewTranspiler(TranspilationContextForSymbols(context), TranspilerModeDefault, true).Transpiler;
  EXPECT_EQ(t->FilteredPaths(), (std::vector<std::string>{root + "/a/x.go"}));

  // The transpiler shares this context and reads the filter on each call, so the swap takes effect
  // without building a new one. This pattern yields no paths here, which leads to the fallback.
  context->Filter = std::make_shared<model::Filter>(std::vector<model::FilterArgument>{{nullptr, "none/*.go", ""}});
  ASSERT_FALSE(context->Filter->matchDirectory(root + "/"));
  EXPECT_EQ(t->FilteredPaths(), (std::vector<std::string>{root + "/"}));
  fs::remove_all(root);
}

}  // namespace
}  // namespace kelvatrix::language
