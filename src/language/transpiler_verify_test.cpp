#include "language/transpiler_verify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/analyze_context.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language {
namespace {

namespace fs = std::filesystem;
using model::ast::MakeNode;
using model::ast::Ref;
using model::ast::location::Range;

Range Lines(int64_t first, int64_t last) { return Range{{first, 1}, {last, 2}}; }

TEST(CoverableLines, KeepsTheLinesOfFunctions) {
  std::vector<Range> lines(15, Range{{1, 1}, {1, 5}});
  auto symbolAt = [](int64_t first, int64_t last, bool implicit) {
    auto s = std::make_shared<model::AnalyzeSymbol>();
    s->Symbol = std::make_shared<model::Symbol>();
    s->Symbol->Function = MakeNode<model::ast::Function>();
    if (implicit) s->Symbol->Function->Modifier = model::ast::ModifierImplicit;
    s->Symbol->CoverageStructure = std::make_shared<model::ast::location::Function>();
    s->Symbol->CoverageStructure->Location = Lines(first, last);
    return s;
  };
  auto result = CoverableLines(lines, {symbolAt(8, 12, false), symbolAt(3, 5, false), symbolAt(14, 15, true)});
  std::vector<int> kept;
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (result[i].Start.Line != 0) kept.push_back(static_cast<int>(i) + 1);
  }
  EXPECT_EQ(kept, (std::vector<int>{3, 4, 5, 8, 9, 10, 11, 12}));
  EXPECT_EQ(CoverableLines(lines, {}), std::vector<Range>(15));
}

// A hand-made translation of two files of package "p".
class HandMadeTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kvx-translation-XXXXXX";
    root_ = mkdtemp(tmpl);
    std::string a, b;
    for (int i = 1; i <= 12; ++i) a += "line " + std::to_string(i) + "\n";
    for (int i = 1; i <= 8; ++i) b += "line " + std::to_string(i) + "\n";
    std::ofstream(fs::path(root_) / "a.go") << a;
    std::ofstream(fs::path(root_) / "b.go") << b;
    context_ = std::make_shared<model::AnalyzeContext>();
    context_->Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(root_ + "/cache", root_));
  }
  void TearDown() override { fs::remove_all(root_); }

  std::shared_ptr<model::AnalyzeFile> File(const std::string& path) {
    auto f = std::make_shared<model::AnalyzeFile>();
    f->File = std::make_shared<model::ProjectFile>();
    f->File->Path = path;
    f->File->Package = "p";
    f->File->Language = "golang";
    return f;
  }

  Ref<model::ast::Function> Function(Transpiler& t, const std::shared_ptr<model::AnalyzeFile>& file,
                                     const std::string& name, Range range, model::ast::Modifier modifier = {}) {
    auto f = MakeNode<model::ast::Function>();
    f->Name = name;
    f->Modifier = modifier;
    f->Body = MakeNode<model::ast::StatementBlock>();
    f->Body->List = std::vector<Ref<model::ast::Statement>>{MakeNode<model::ast::StatementReturn>()};
    t.AddDeclaration(f);
    t.FileOfDeclaration[f] = file;
    auto s = std::make_shared<model::AnalyzeSymbol>();
    static_cast<model::AnalyzeFile&>(*s) = *file;
    s->Symbol = std::make_shared<model::Symbol>();
    s->Symbol->File = file->File;
    s->Symbol->Function = f;
    s->Symbol->CoverageStructure = std::make_shared<model::ast::location::Function>();
    s->Symbol->CoverageStructure->Location = range;
    t.Symbols.push_back({f, s});
    return f;
  }

  std::string root_;
  std::shared_ptr<model::AnalyzeContext> context_;
};

TEST_F(HandMadeTranslation, CollectsTheSymbolsAndCoverableLines) {
  auto t = NewTranspiler(TranspilationContextForSymbols(context_), TranspilerModeDefault, false).Transpiler;
  auto a = File("a.go");
  auto b = File("b.go");
  auto warning = std::make_shared<Problem>();
  warning->Severity = ProblemSeverityWarning;
  warning->Message = "cannot translate";

  // a.go: a public function, a private one and a tainted method of an untainted class.
  auto f = Function(*t, a, "p/F", Lines(2, 4));
  auto g = Function(*t, a, "p/g", Lines(6, 7), model::ast::ModifierVisibilityPrivate);
  auto m = Function(*t, a, "p/C//M", Lines(9, 10));
  auto keep = Function(*t, a, "p/C//K", Lines(11, 12));
  auto c = MakeNode<model::ast::TypeStruct>();
  c->Name = "p/C";
  c->Declarations = std::vector<Ref<model::ast::Declaration>>{m, keep};
  t->FileOfDeclaration[c] = a;
  t->Parents[m] = c;
  t->Parents[keep] = c;
  t->Taint(m, t->ContextOfFile(a)->AddProblem(warning));
  // b.go: a tainted class with a method, an implicit constructor and a public function.
  auto n = Function(*t, b, "p/D//N", Lines(1, 2));
  auto d = MakeNode<model::ast::TypeStruct>();
  d->Name = "p/D";
  d->Declarations = std::vector<Ref<model::ast::Declaration>>{n};
  t->FileOfDeclaration[d] = b;
  t->Parents[n] = d;
  t->Taint(d, t->ContextOfFile(b)->AddProblem(warning));
  auto ctor = Function(*t, b, "p/E//E", Lines(3, 3), model::ast::ModifierImplicit | model::ast::ModifierConstructor);
  auto h = Function(*t, b, "p/H", Lines(5, 7));
  // Class K's parent C is not tainted, but lookups of "p/C" need it in the scope.
  t->Scope.AddGlobal("p/C", c);

  auto pkg = MakeNode<model::ast::Package>();
  pkg->Path = "p";
  pkg->Declarations = std::vector<Ref<model::ast::Declaration>>{f, g, c, d, ctor, h};
  model::ast::SymbolTable packages{{"p", pkg}};
  FileMap files;
  files["a.go"] = std::make_shared<model::AnalyzeFileWithSymbols>(model::AnalyzeFileWithSymbols{a, {}, {}});
  files["b.go"] = std::make_shared<model::AnalyzeFileWithSymbols>(model::AnalyzeFileWithSymbols{b, {}, {}});

  auto r = VerifyAndCollectSymbols(*t, files, "example.com/p", model::language::LanguageGolang, packages, nullptr, true);
  ASSERT_FALSE(r.Err) << r.Err->Text();

  std::vector<std::string> names;
  for (const auto& [path, file] : r.Files) {
    for (const auto& s : file->Symbols) names.push_back(path + " " + s->Symbol->Function->Name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a.go p/F", "a.go p/C//K", "b.go p/H"}));
  // The tainted class and method are gone from the packages.
  EXPECT_EQ(pkg->Declarations->size(), 5u);
  EXPECT_EQ(c->Declarations->size(), 1u);

  auto coverage = r.Files["a.go"]->File->File->Coverage;
  ASSERT_TRUE(coverage);
  EXPECT_EQ(coverage->Coverable, 5);  // lines 2-4 and 11-12
  EXPECT_EQ(r.Files["b.go"]->File->File->Coverage->Coverable, 3);  // lines 5-7
  // One range per line of the text, the empty one after the final line break too.
  ASSERT_EQ(coverage->CoverableLines.size(), 13u);
  EXPECT_EQ(coverage->CoverableLines[0], Range{});
  EXPECT_EQ(coverage->CoverableLines[1].Start.Line, 2);

  const auto& symbol = *r.Files["a.go"]->Symbols.front()->Symbol;
  ASSERT_EQ(symbol.Packages.count("p"), 1u);
  const auto& dependencies = *symbol.Packages.at("p")->Dependencies;
  EXPECT_EQ(dependencies.at("golang"), (std::vector<std::string>{"example.com/p@@dev"}));  // name, "@", version "@dev"
  ASSERT_NE(symbol.CoverageStructure->Lines, nullptr);
  EXPECT_EQ(symbol.CoverageStructure->Lines->size(), 14u);  // 0, then 12 lines and the empty last one
  EXPECT_TRUE(fs::exists(root_ + "/cache"));
}

TEST_F(HandMadeTranslation, ReportsUnreachableCode) {
  auto scope = model::ast::Scope::NewScope();
  auto f = MakeNode<model::ast::Function>();
  f->Name = "p/F";
  f->Body = MakeNode<model::ast::StatementBlock>();
  f->Body->List = std::vector<Ref<model::ast::Statement>>{MakeNode<model::ast::StatementReturn>(),
                                                          MakeNode<model::ast::StatementReturn>()};
  auto r = OptimizeAndVerify(scope, f);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  EXPECT_FALSE(r.Function);
  ASSERT_EQ(r.Problems.size(), 1u);
  const auto* p = dynamic_cast<const Problem*>(r.Problems[0].get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Message, "unreachable code");
  EXPECT_EQ(p->Severity, ProblemSeverityCritical);
  EXPECT_EQ(p->Category, ProblemCategoryAnalysisResultStatic);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);

  f->Body->List->pop_back();
  EXPECT_TRUE(OptimizeAndVerify(scope, f).Problems.empty());
}

// A walk that fails inside a function (a generic call of an unknown function) is a
// problem of the function's file: the function loses its body, the others keep theirs,
// and the run goes on.
TEST_F(HandMadeTranslation, WalkFailureIsAProblemOfTheFile) {
  auto t = NewTranspiler(TranspilationContextForSymbols(context_), TranspilerModeDefault, false).Transpiler;
  auto a = File("a.go");
  auto broken = Function(*t, a, "p/F", Lines(2, 4));
  auto call = MakeNode<model::ast::Call>();
  call->Function = MakeNode<model::ast::Identifier>("p/nowhere");
  call->TypeArguments = std::vector<Ref<model::ast::Type>>{model::ast::TypeBoolean};
  broken->Body->List = std::vector<Ref<model::ast::Statement>>{call, MakeNode<model::ast::StatementReturn>()};
  auto kept = Function(*t, a, "p/G", Lines(6, 7));
  auto pkg = MakeNode<model::ast::Package>();
  pkg->Path = "p";
  pkg->Declarations = std::vector<Ref<model::ast::Declaration>>{broken, kept};
  model::ast::SymbolTable packages{{"p", pkg}};
  FileMap files;
  files["a.go"] = std::make_shared<model::AnalyzeFileWithSymbols>(model::AnalyzeFileWithSymbols{a, {}, {}});
  int64_t level = t->Scope.CurrentScopeLevel();

  auto r = VerifyAndCollectSymbols(*t, files, "example.com/p", model::language::LanguageGolang, packages, nullptr, true);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  EXPECT_EQ(t->Scope.CurrentScopeLevel(), level);
  ASSERT_TRUE(broken->Body && broken->Body->List && broken->Body->List->size() == 1);
  EXPECT_TRUE(model::ast::As<model::ast::Unsupported>((*broken->Body->List)[0]));
  EXPECT_TRUE(model::ast::As<model::ast::StatementReturn>((*kept->Body->List)[0]));
  auto problems = t->Problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(ContainsError(problems[0], ErrUnknownFunction));
  auto analysis = std::dynamic_pointer_cast<const model::AnalyzeProblem>(problems[0]);
  ASSERT_TRUE(analysis && analysis->Origin.File);
  EXPECT_EQ(analysis->Origin.File->Path, "a.go");
}

// Declarations checked side by side give what one thread gives: the same problems in
// the same order, the same bodies refused, the scope as it was. 300
// functions over two files, some with a walk that fails (a call of an unknown
// function, named after the function), some with a check that fails (a branch
// without condition), and structs that the language's check refuses.
TEST_F(HandMadeTranslation, DeclarationsCheckedSideBySideGiveWhatOneThreadGives) {
  struct Outcome {
    std::vector<std::string> problems;
    std::vector<bool> refused;
    bool levelKept = false;
  };
  auto run = [&](std::size_t workers) {
    auto t = NewTranspiler(TranspilationContextForSymbols(context_), TranspilerModeDefault, false).Transpiler;
    auto a = File("a.go");
    auto b = File("b.go");
    auto pkg = MakeNode<model::ast::Package>();
    pkg->Path = "p";
    pkg->Declarations = std::vector<Ref<model::ast::Declaration>>{};
    std::vector<Ref<model::ast::Function>> functions;
    for (int i = 0; i < 300; ++i) {
      auto f = Function(*t, i % 2 == 0 ? a : b, "p/F" + std::to_string(i), Lines(1, 2));
      if (i % 5 == 0) {
        auto call = MakeNode<model::ast::Call>();
        call->Function = MakeNode<model::ast::Identifier>("p/nowhere" + std::to_string(i));
        call->TypeArguments = std::vector<Ref<model::ast::Type>>{model::ast::TypeBoolean};
        f->Body->List->insert(f->Body->List->begin(), call);
      } else if (i % 7 == 0) {
        f->Body->List->insert(f->Body->List->begin(), MakeNode<model::ast::StatementIf>());
      }
      pkg->Declarations->push_back(f);
      functions.push_back(f);
      if (i % 11 == 0) {
        auto c = MakeNode<model::ast::TypeStruct>();
        c->Name = "p/S" + std::to_string(i);
        t->FileOfDeclaration[c] = i % 2 == 0 ? a : b;
        pkg->Declarations->push_back(c);
      }
    }
    model::ast::SymbolTable packages{{"p", pkg}};
    int64_t level = t->Scope.CurrentScopeLevel();
    // The language's check refuses each struct with a problem of the analysis, which
    // its file keeps in the order met.
    auto refuseStructs = [](model::ast::Scope&, const Ref<model::ast::Declaration>& d) -> Error {
      auto problem = std::make_shared<Problem>();
      problem->Message = "refused " + model::ast::As<model::ast::TypeStruct>(d)->Name;
      problem->Severity = ProblemSeverityWarning;
      problem->Category = ProblemCategoryAnalysisResultStatic;
      return problem;
    };
    Error err = verifyDeclarations(*t, packages, refuseStructs, workers);
    EXPECT_FALSE(err) << err->Text();
    Outcome out;
    out.levelKept = t->Scope.CurrentScopeLevel() == level;
    // A problem's stack trace is that of the thread it was met on.
    for (const Error& problem : t->Problems()) {
      std::string text = problem->Text();
      out.problems.push_back(text.substr(0, text.find("\nStacktrace:")));
    }
    for (const auto& f : functions) {
      out.refused.push_back(f->Body && f->Body->List && !f->Body->List->empty() &&
                            model::ast::As<model::ast::Unsupported>((*f->Body->List)[0]));
    }
    return out;
  };
  Outcome one = run(1);
  Outcome four = run(4);
  // Every fifth function's own problem, one per file for the branches (equal
  // problems of a file are one) and one per struct.
  ASSERT_EQ(one.problems.size(), 60u + 2u + 28u);
  EXPECT_EQ(std::count(one.refused.begin(), one.refused.end(), true), 60 + 34);
  EXPECT_EQ(four.problems, one.problems);
  EXPECT_EQ(four.refused, one.refused);
  EXPECT_TRUE(one.levelKept);
  EXPECT_TRUE(four.levelKept);
}

TEST(MarkDeclarationAsUnsupported, ReplacesExecutableParts) {
  auto f = MakeNode<model::ast::Function>();
  markDeclarationAsUnsupported(f);
  ASSERT_TRUE(f->Body && f->Body->List && f->Body->List->size() == 1);
  EXPECT_TRUE(model::ast::As<model::ast::Unsupported>((*f->Body->List)[0]));
  auto v = MakeNode<model::ast::Variable>();
  markDeclarationAsUnsupported(v);
  EXPECT_TRUE(model::ast::As<model::ast::Unsupported>(v->DefaultValue));
}

}  // namespace
}  // namespace kelvatrix::language
