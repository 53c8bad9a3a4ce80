/*
 * Runs the translator on whole Go packages and checks what comes back: packages, files, symbols,
 * source ranges, coverage structures and problems. Most tests build a context over a fixture tree
 * or a temporary GOPATH with a temporary cache, translate it and inspect the result. Large models
 * are compared with golden files through ExpectGolden. The later tests cover the ways a run can
 * fall short, from a missing context or folder and an unloaded dependency to broken or oversized
 * sources, and tell apart an error, a problem and an empty result.
 */
#include "language/golang/symbol/symbols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "language/golang/adapter.h"
#include "language/golang/symbol/translation_test_support.h"
#include "model/ast/json.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/config/layer_builder.h"
#include "model/config/registry.h"
#include "model/symbol.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using namespace testing;  // NOLINT
namespace fs = std::filesystem;

const std::string kFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/gotranslate/gopath";
// Besides the expected outputs this folder holds a gopath tree, which is the input of the shop
// test.
const std::string kGolden = std::string(KVX_SOURCE_DIR) + "/tests/golden/gotranslate";

// A file that cannot be opened reads as empty text, so a missing golden file shows up as a
// mismatch in ExpectGolden.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares with a golden file; KELVATRIX_UPDATE_GOLDEN=1 rewrites it instead.
void ExpectGolden(const std::string& name, const std::string& got) {
  std::string path = kGolden + "/" + name;
  // Only the presence of the variable counts, so a value of 0 rewrites the files too. The
  // temporary stream is closed at the end of its statement, so the comparison below already reads
  // the new content.
  if (std::getenv("KELVATRIX_UPDATE_GOLDEN")) {
    fs::create_directories(kGolden);
    std::ofstream(path, std::ios::binary) << got;
  }
  EXPECT_EQ(ReadFile(path), got) << "golden file " << path;
}

TEST(GoSymbols, AbsTranslatesToPackageFunctionBodyAndCoverage) {
  TemporaryDirectory cache;
  auto context = ContextFor(kFixtures, cache.Path());
  auto r = Translate(context);
  // The message after << is evaluated only when the assertion fails, so Err is not dereferenced
  // while it is null.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_NE(r.Result, nullptr);
  for (const auto& p : r.Result->Problems) ADD_FAILURE() << p->Text();

  ASSERT_EQ(r.Result->Packages.count("abs"), 1u);
  auto package = r.Result->Packages.at("abs");
  ASSERT_TRUE(package->Declarations);
  ASSERT_EQ(package->Declarations->size(), 1u);
  auto function = mast::As<mast::Function>(package->Declarations->front());
  ASSERT_TRUE(function);
  EXPECT_EQ(function->Name, "abs/Abs");
  // The unnamed result of Abs prints as a variable with an empty name, and the missing else of the
  // if as <nil>.
  EXPECT_EQ(function->String(),
            "function(<nil>, abs/Abs, [variable(x, reference(int))], [variable(, reference(int))], "
            "block([if(<(x, 0), block([return([-(x)])]), <nil>), return([x])]))");
  auto encoded = mast::MarshalNodeJSON(package.raw());
  ASSERT_EQ(encoded.err, nullptr);
  ExpectGolden("abs_package.json", encoded.bytes + "\n");

  // Every node made for a Go node has go/ast's range of it (end column minus one);
  // the types the translator adds on its own have none.
  std::vector<std::string> ranges;
  Error walked = function->Walk(nullptr, false, [&](mast::Scope*, mast::Node& n) -> mast::WalkAnswer {
    // Nodes without a valid range are skipped, which is why the types do not show up in the list
    // below although the walk meets them.
    if (n.CompactFileRange.IsValid()) {
      auto fr = n.CompactFileRange.FileRange(package->FileSet);
      ranges.push_back(std::string(mast::NodeKindName(n.KindOf())) + " " + fr.Start.File + " " +
                       std::to_string(fr.Start.Line) + ":" + std::to_string(fr.Start.Column) + "-" +
                       std::to_string(fr.End.Line) + ":" + std::to_string(fr.End.Column));
    }
    return {};
  });
  ASSERT_EQ(walked, nullptr);
  EXPECT_EQ(ranges, (std::vector<std::string>{
                        "Function src/abs/abs.go 4:1-9:1",           // *ast.FuncDecl
                        "Variable src/abs/abs.go 4:10-4:10",         // *ast.Ident x
                        "Variable src/abs/abs.go 4:17-4:19",         // *ast.Field of the result
                        "StatementBlock src/abs/abs.go 4:21-9:1",    // *ast.BlockStmt
                        "StatementIf src/abs/abs.go 5:2-7:2",        // *ast.IfStmt
                        "ExpressionBinary src/abs/abs.go 5:5-5:9",   // *ast.BinaryExpr
                        "Identifier src/abs/abs.go 5:5-5:5",         // *ast.Ident
                        "Literal src/abs/abs.go 5:9-5:9",            // *ast.BasicLit
                        "StatementBlock src/abs/abs.go 5:11-7:2",    // *ast.BlockStmt
                        "StatementReturn src/abs/abs.go 6:3-6:11",   // *ast.ReturnStmt
                        "ExpressionUnary src/abs/abs.go 6:10-6:11",  // *ast.UnaryExpr
                        "Identifier src/abs/abs.go 6:11-6:11",       // *ast.Ident
                        "StatementReturn src/abs/abs.go 8:2-8:9",    // *ast.ReturnStmt
                        "Identifier src/abs/abs.go 8:9-8:9",         // *ast.Ident
                    }));

  ASSERT_EQ(r.Result->Files.count("src/abs/abs.go"), 1u);
  const auto& file = r.Result->Files.at("src/abs/abs.go");
  EXPECT_EQ(file->File->File->Package, "abs");
  ASSERT_EQ(file->Symbols.size(), 1u);
  const auto& symbol = *file->Symbols[0]->Symbol;
  // Compares the pointers: the symbol must refer to the very node in the package, not to an equal
  // copy.
  EXPECT_EQ(symbol.Function.raw(), function.raw());
  ASSERT_TRUE(symbol.CoverageStructure);
  EXPECT_EQ(symbol.CoverageStructure->Location.String(), "4:1-9:1");
  ASSERT_TRUE(symbol.CoverageStructure->Block);
  const auto& block = *symbol.CoverageStructure->Block;
  EXPECT_EQ(block.Location.String(), "4:21-9:1");
  ASSERT_TRUE(block.Statements);
  ASSERT_EQ(block.Statements->size(), 2u);
  // The if holds a single nested block because Abs has no else; the return after it is the second
  // statement of the function's block.
  const auto& ifStatement = *(*block.Statements)[0];
  EXPECT_EQ(ifStatement.Location.String(), "5:2-7:2");
  ASSERT_TRUE(ifStatement.Statements);
  ASSERT_EQ(ifStatement.Statements->size(), 1u);
  EXPECT_EQ((*ifStatement.Statements)[0]->Location.String(), "5:11-7:2");
  EXPECT_EQ((*block.Statements)[1]->Location.String(), "8:2-8:9");

  auto internal = r.Result->Packages.at("kelvatrix/internal");
  std::vector<std::string> names;
  for (const auto& d : *internal->Declarations) names.push_back(d->DeclarationName());
  EXPECT_EQ(names, (std::vector<std::string>{"error", "int", "uint"}));
  // Covers the internal package as well: the golang entry must exist with an empty list even where
  // no dependency is configured.
  for (const auto& [path, p] : r.Result->Packages) {
    ASSERT_TRUE(p->Dependencies) << path;
    EXPECT_EQ(p->Dependencies->at("golang"), std::vector<std::string>{}) << path;
  }
}

// A package with loops over slices and maps, methods with pointer receivers, an
// embedded struct and variadic calls translates without problems into the golden
// model; every function is a symbol.
TEST(GoSymbols, ShopTranslatesToGoldenModel) {
  TemporaryDirectory cache;
  auto r = Translate(ContextFor(kGolden + "/gopath", cache.Path()));
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  for (const auto& p : r.Result->Problems) ADD_FAILURE() << p->Text().substr(0, 400);
  ASSERT_EQ(r.Result->Packages.count("shop"), 1u);
  auto package = r.Result->Packages.at("shop");
  std::string text;
  // The order of these names is the order of the golden text. Methods are written as package,
  // receiver, two slashes and method name. The seven entries match the seven symbols expected of
  // cart.go at the end.
  for (const auto& name : {"shop/Cart//Add", "shop/Cart//Total", "shop/CountAll", "shop/Sum", "shop/Prices",
                           "shop/Identify", "shop/Fill"}) {
    auto f = FindFunction(package, name);
    ASSERT_TRUE(f) << name;
    text += std::string(name) + "\n" + (f->Body ? f->Body->String() : "<nil>") + "\n\n";
  }
  ExpectGolden("shop_bodies.txt", text);
  auto encoded = mast::MarshalNodeJSON(package.raw());
  ASSERT_EQ(encoded.err, nullptr);
  ExpectGolden("shop_package.json", encoded.bytes + "\n");
  ASSERT_EQ(r.Result->Files.count("src/shop/cart.go"), 1u);
  EXPECT_EQ(r.Result->Files.at("src/shop/cart.go")->Symbols.size(), 7u);
}

// The Go adapter answers with this translator.
TEST(GoSymbols, AdapterForwardsToTheTranslator) {
  TemporaryDirectory cache;
  auto context = ContextFor(kFixtures, cache.Path());
  // Has to be set here because the adapter is called directly and not through the Translate helper
  // the other tests use.
  goast::SetDefaultGoHelper(std::make_shared<const goast::GoHelper>(KVX_GOHELPER_PATH, std::chrono::seconds(120)));
  auto r = golang::DefaultAdapter()->Symbols(TranspilationContextForSymbols(context), true);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Result->Files.count("src/abs/abs.go"), 1u);
  ASSERT_EQ(r.Result->Files.at("src/abs/abs.go")->Symbols.size(), 1u);
  EXPECT_EQ(r.Result->Files.at("src/abs/abs.go")->Symbols[0]->Symbol->Function->Name, "abs/Abs");
  auto deps = golang::DefaultAdapter()->Dependencies(*context->Workspace);
  EXPECT_EQ(deps.Err, nullptr);
  EXPECT_TRUE(deps.Dependencies.empty());
}

TEST(GoSymbols, ContextChecksComeFirst) {
  EXPECT_EQ(Symbols(nullptr, true).Result, nullptr);
  EXPECT_EQ(Symbols(nullptr, true).Err, nullptr);

  TemporaryDirectory cache;
  // The folder does not exist, so the mixed request below carries two faults at once; getting
  // ErrNotImplemented for it shows which check runs first.
  auto missing = ContextFor("/nonexistent/kvx-gotrans", cache.Path());
  // Bodies of some files only are refused before the data path is looked at.
  auto some = TranspilationContextForSymbols(missing);
  some.transpileBodiesForFiles = std::set<std::string>{"a.go"};
  auto mixed = Symbols(&some, true);
  ASSERT_NE(mixed.Err, nullptr);
  EXPECT_TRUE(ContainsError(mixed.Err, ErrNotImplemented));
  EXPECT_NE(mixed.Err->Text().find("mixed transpilation of signatures and symbols"), std::string::npos);

  auto r = Translate(missing);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrNoSuchFileOrDirectory)) << r.Err->Text();
  // The folder is checked before a translator is created, so there is no result to carry problems,
  // unlike in the dependency test below.
  EXPECT_EQ(r.Result, nullptr);

  // Context, workspace and project are copied level by level, since they are held by pointers and
  // clearing the data path would otherwise change the first context too.
  auto empty = std::make_shared<model::AnalyzeContext>(*missing);
  empty->Workspace = std::make_shared<model::Workspace>(*missing->Workspace);
  empty->Workspace->Project = std::make_shared<model::ProjectContext>(*missing->Workspace->Project);
  empty->Workspace->Project->DataPath = "";
  auto none = Translate(empty);
  // An empty data path is neither an error nor a result, the same answer as for a null context.
  EXPECT_EQ(none.Err, nullptr);
  EXPECT_EQ(none.Result, nullptr);
}

// The configured standard library is loaded from the cache; without one the
// translation ends with the cache's error and the problems so far.
TEST(GoSymbols, ConfiguredDependencyMissingFromTheCache) {
  TemporaryDirectory cache;
  auto context = ContextFor(kFixtures, cache.Path(), false);
  auto& store = *context->Workspace->Project->Configuration;
  store.Push();
  auto stdlib = std::make_shared<mast::DependencyReference>();
  stdlib->Name = "stdlib";
  stdlib->Version = "@dev";
  stdlib->Language = model::language::LanguageGolang;
  store.Set("Code.Dependencies", reflect::Any(model::config::DependencyReferences{stdlib}));
  auto r = Translate(context);
  ASSERT_NE(r.Err, nullptr);
  // The signatures phase fails after the result object exists, so the caller gets it for its
  // problems, but files and packages are filled in only at the end of a full run.
  ASSERT_NE(r.Result, nullptr);
  EXPECT_TRUE(r.Result->Files.empty());
  EXPECT_TRUE(r.Result->Packages.empty());
  auto deps = Dependencies(*context->Workspace);
  ASSERT_NE(deps.Err, nullptr);
  // Only the first lines are compared, because the translation and the direct call meet the
  // failure on different paths and the rest of their texts may differ.
  auto firstLine = [](const Error& e) { return e->Text().substr(0, e->Text().find('\n')); };
  EXPECT_EQ(firstLine(deps.Err), firstLine(r.Err));
  EXPECT_TRUE(deps.Loaded.empty());
}

// Syntax and type errors are problems of their files; the package keeps its model
// package but none of its functions.
TEST(GoSymbols, SourceErrorsGiveProblemsAndNoFunctions) {
  TemporaryDirectory gopath, cache;
  // The string returned for an int is a type error in F alone. G is correct, yet it must be
  // missing as well, since one error keeps the bodies of the whole package from being translated.
  gopath.Write("src/typed/typed.go", "package typed\n\nfunc F() int { return \"s\" }\nfunc G() {}\n");
  gopath.Write("src/syntax/syntax.go", "package syntax\n\nfunc H( {\n");
  auto context = ContextFor(gopath.Path(), cache.Path());
  auto r = Translate(context);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  std::map<std::string, int> problemsPerFile;
  for (const auto& p : r.Result->Problems) {
    // Problems of source files must arrive as AnalyzeProblem with their file attached, since the
    // count per file below relies on that origin.
    auto ap = std::dynamic_pointer_cast<const model::AnalyzeProblem>(p);
    ASSERT_NE(ap, nullptr) << p->Text();
    ASSERT_TRUE(ap->Origin.File) << p->Text();
    EXPECT_EQ(ap->File, ap->Origin.File->Path);
    problemsPerFile[ap->Origin.File->Path]++;
  }
  // At least one is asked for, because the Go front end may report several errors for a single
  // mistake.
  EXPECT_GE(problemsPerFile["src/typed/typed.go"], 1);
  EXPECT_GE(problemsPerFile["src/syntax/syntax.go"], 1);
  EXPECT_EQ(r.Result->Files.count("src/syntax/syntax.go"), 1u);
  EXPECT_EQ(r.Result->Files.count("src/typed/typed.go"), 1u);
  for (const auto& [path, file] : r.Result->Files) EXPECT_TRUE(file->Symbols.empty()) << path;
  ASSERT_EQ(r.Result->Packages.count("typed"), 1u);
  // The declarations must be null here, not an empty list.
  EXPECT_FALSE(r.Result->Packages.at("typed")->Declarations);
}

// The settings' size limit reaches the loading: a larger file is a problem of its
// own, in a typed translation and in one of signatures only, and the rest translates.
TEST(GoSymbols, FilesAboveTheConfiguredSizeAreProblems) {
  TemporaryDirectory gopath, cache;
  // The comment of 200 letters brings this file to 245 bytes, above the limit of 150, while ok.go
  // with 39 bytes stays below it.
  const std::string big = "package big\n\n// " + std::string(200, 'x') + "\nfunc Big() int { return 1 }\n";
  gopath.Write("src/big/big.go", big);
  gopath.Write("src/ok/ok.go", "package ok\n\nfunc Ok() int { return 2 }\n");
  // Both modes are needed because Symbols builds a separate loader for each, and the limit has to
  // be passed on in both.
  for (bool signaturesOnly : {false, true}) {
    SCOPED_TRACE(signaturesOnly ? "signatures" : "typed");
    // A new context in each round keeps the settings layer pushed below from carrying over to the
    // next mode.
    auto context = ContextFor(gopath.Path(), cache.Path());
    auto layer = model::config::FromJSON(model::config::AllSettings(), R"({"Code": {"MaxSourceFileSizeInBytes": 150}})");
    ASSERT_EQ(layer.err, nullptr) << layer.err->Text();
    context->Workspace->Project->Configuration->PushLayer(layer.layer);
    auto r = Translate(context, true, signaturesOnly);
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    ASSERT_NE(r.Result, nullptr);
    std::string texts;
    for (const auto& p : r.Result->Problems) texts += p->Text() + "\n";
    EXPECT_NE(texts.find("big.go: file of " + std::to_string(big.size()) + " bytes is larger than the limit of 150 bytes"),
              std::string::npos)
        << texts;
    ASSERT_EQ(r.Result->Packages.count("ok"), 1u) << texts;
    EXPECT_TRUE(r.Result->Packages.at("ok")->Declarations) << texts;
    // An oversized file is absent from the result's files, whereas a file with a syntax error is
    // listed without symbols.
    EXPECT_EQ(r.Result->Files.count("src/big/big.go"), 0u);
  }
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
