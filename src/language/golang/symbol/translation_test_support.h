#pragma once
// Translations of small Go fixtures for the tests: a phase-1 loader that drives the
// Go helper directly, and a workspace over a GOPATH with its own cache directory.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/golang/ast/build_context.h"
#include "language/golang/ast/gohelper.h"
#include "language/golang/symbol/symbols.h"
#include "model/analyze_context.h"
#include "model/config/registry.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/problem.h"
#include "model/workspace.h"

namespace kelvatrix::language::golang::symbol::testing {

inline goast::GoHelper Helper() { return goast::GoHelper(KVX_GOHELPER_PATH, std::chrono::seconds(120)); }

/// A workspace over a project directory with a cache below `cache`; no dependency is
/// configured unless `dependencies` says otherwise.
inline std::shared_ptr<model::AnalyzeContext> ContextFor(const std::string& dataPath, const std::string& cache,
                                                         bool noDependencies = true) {
  auto context = std::make_shared<model::AnalyzeContext>();
  context->Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(cache, dataPath));
  if (noDependencies) {
    auto& store = *context->Workspace->Project->Configuration;
    store.Push();
    store.Set("Code.Dependencies", reflect::Any(model::config::DependencyReferences{}));
  }
  return context;
}

/// A translation of the project with the build tree's Go helper.
inline SymbolsResult Translate(const std::shared_ptr<model::AnalyzeContext>& context, bool collect = true,
                               bool signaturesOnly = false) {
  goast::SetDefaultGoHelper(std::make_shared<const goast::GoHelper>(KVX_GOHELPER_PATH, std::chrono::seconds(120)));
  auto tc = signaturesOnly ? TranspilationContextForSignatures(context) : TranspilationContextForSymbols(context);
  return Symbols(&tc, collect);
}

/// A temporary directory removed at the end of the test.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    char tmpl[] = "/tmp/kvx-gotrans-XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }
  /// Writes a file below the directory, making its parents.
  std::string Write(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << content;
    return p.string();
  }

 private:
  std::string path_;
};

/// One function of a table of translations: its Go source and the translated body's
/// text, or a text of the problem that left the function out.
struct BodyCase {
  std::string function;       // Go source of one function (or method)
  std::string body;           // "block(...)" or a part of the function's problem
  std::string literals = "";  // when given: each literal with its type, in walk order
  std::string name = "";      // the model name when it is not package "/" Go name
};

/// The start of a problem text whose data is the dump of a Go node of `kind`.
inline std::string WithDump(const std::string& message, const std::string& kind) {
  return message + ":\n\"     0  *ast." + kind + " {";
}

/// Each literal of the body with its type, which the body's text leaves out.
inline std::string LiteralTypes(const model::ast::Ref<model::ast::StatementBlock>& body) {
  std::string out;
  (void)body->Walk(nullptr, false, [&](model::ast::Scope*, model::ast::Node& n) -> model::ast::WalkAnswer {
    if (auto l = model::ast::As<model::ast::Literal>(n)) {
      out += (out.empty() ? "" : " ") + l->Value + ":" + (l->Type ? l->Type->String() : "<nil>");
    }
    return {};
  });
  return out;
}

/// The function or method of a translated package by its model name.
inline model::ast::Ref<model::ast::Function> FindFunction(const model::ast::Ref<model::ast::Package>& package,
                                                         const std::string& name) {
  model::ast::Ref<model::ast::Function> found;
  if (!package || !package->Declarations) return found;
  for (const auto& d : *package->Declarations) {
    if (auto f = model::ast::As<model::ast::Function>(d); f && f->Name == name) found = f;
    if (!d->IsFamily(model::ast::Family::DeclarationComposed)) continue;
    d->IterateDeclarations([&](const model::ast::Ref<model::ast::Declaration>& m) {
      if (auto f = model::ast::As<model::ast::Function>(m); f && f->Name == name) found = f;
    });
  }
  return found;
}

/// Translates the functions of `cases` (each in a file of its own, beside a file of
/// `prelude`) as one package `package` and checks each body, or that a refused function is reported and left out. The
/// package is first checked by `go vet` (with `vetFlags`), so every snippet is valid Go.
/// `otherFiles` (paths below the GOPATH's src) hold packages that the cases import.
inline void ExpectBodies(const std::string& package, const std::string& prelude, const std::vector<BodyCase>& cases,
                         const std::string& vetFlags = "",
                         const std::map<std::string, std::string>& otherFiles = {}) {
  TemporaryDirectory gopath, cache;
  for (const auto& [path, content] : otherFiles) gopath.Write("src/" + path, content);
  // One file per function: an error-severity problem of a function taints its file.
  gopath.Write("src/" + package + "/" + package + ".go", "package " + package + "\n\n" + prelude + "\n");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    gopath.Write("src/" + package + "/f" + std::to_string(i) + ".go", "package " + package + "\n\n" + cases[i].function + "\n");
  }
  std::string vet = "cd " + gopath.Path() + "/src/" + package + " && GOPATH=" + gopath.Path() +
                    " GO111MODULE=off GOFLAGS= GOCACHE=" + kvxGoBuildCache() + " go vet " + vetFlags + " . 2>&1";
  std::string vetOutput;
  if (FILE* p = ::popen(vet.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) vetOutput.append(buffer, n);
    EXPECT_EQ(::pclose(p), 0) << vetOutput;
  }
  auto r = Translate(ContextFor(gopath.Path(), cache.Path()), false);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Result->Packages.count(package), 1u);
  const auto& translated = r.Result->Packages.at(package);
  // Refused code is reported with its error, never through a crash.
  for (const auto& p : r.Result->Problems) {
    EXPECT_FALSE(ContainsError(p, ErrRecoverPanic)) << p->Text().substr(0, 600);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const BodyCase& c = cases[i];
    std::string name = c.name;
    if (name.empty()) {
      name = c.function.substr(c.function.find("func ") + 5);
      name = package + "/" + name.substr(0, name.find_first_of("([ "));
    }
    SCOPED_TRACE(name);
    // The problems of the function's file, without their stack traces.
    std::string file = "/f" + std::to_string(i) + ".go";
    std::vector<std::string> own;
    for (const auto& p : r.Result->Problems) {
      auto ap = std::dynamic_pointer_cast<const model::AnalyzeProblem>(p);
      if (!ap || !ap->Origin.File || !ap->Origin.File->Path.ends_with(file)) continue;
      std::string text = p->Text();
      own.push_back(text.substr(0, text.find("Stacktrace")));
    }
    auto function = FindFunction(translated, name);
    if (c.body.empty() || c.body.rfind("block(", 0) == 0) {
      if (!function || !function->Body) {
        ADD_FAILURE() << "not translated: " << ::testing::PrintToString(own);
        continue;
      }
      EXPECT_EQ(function->Body->String(), c.body);
      if (!c.literals.empty()) EXPECT_EQ(LiteralTypes(function->Body), c.literals);
      continue;
    }
    // A function that cannot be translated is reported for its file and left out.
    EXPECT_FALSE(function) << function->Body->String();
    bool reported = false;
    for (const auto& t : own) reported = reported || t.find(c.body) != std::string::npos;
    EXPECT_TRUE(reported) << c.body << "\n" << ::testing::PrintToString(own);
  }
}

}  // namespace kelvatrix::language::golang::symbol::testing
