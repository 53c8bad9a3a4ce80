#pragma once
// Test support for the Go test styles: symbols and tests built by hand, a generator
// over Go's predeclared names, and the real Go toolchain run over written files
// (gofmt -l, go vet, go test in GOPATH mode with testify from the build's testing GOPATH).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/golang/ast/build_context.h"
#include "language/golang/ast/generator.h"
#include "language/golang/ast/gohelper.h"
#include "language/golang/ast/predeclared.h"
#include "language/golang/unittest/test_styler.h"
#include "model/analysis.h"
#include "model/ast/predefined.h"
#include "model/ast/values_test_support.h"
#include "model/errors/problem.h"
#include "model/test_record.h"

namespace kelvatrix::language::golang::unittest::testing {

namespace m = model::ast;

inline std::shared_ptr<const ast::GoHelper> Helper() {
  static auto helper = [] {
    auto h = std::make_shared<const ast::GoHelper>(KVX_GOHELPER_PATH);
    ast::SetDefaultGoHelper(h);
    return h;
  }();
  return helper;
}

inline m::Ref<m::Variable> Param(const std::string& name, const m::Ref<m::Type>& type) {
  return m::testing::Var(name, type);
}

inline m::Ref<m::Expression> Int(const std::string& value) { return m::testing::Lit(m::TypeInteger64, value); }

/// A function of the package (named "pkg/Name", or "pkg/Type//Name" for a method).
inline std::shared_ptr<model::Symbol> FunctionSymbol(const std::string& pkg, const std::string& name,
                                                     std::vector<m::Ref<m::Variable>> params,
                                                     std::vector<m::Ref<m::Variable>> results,
                                                     m::Ref<m::Variable> receiver = nullptr,
                                                     const std::string& file = "p/p.go") {
  auto f = m::MakeNode<m::Function>();
  f->Name = pkg + "/" + name;
  f->Receiver = receiver;
  if (!params.empty()) f->Parameters = std::move(params);
  if (!results.empty()) f->Returns = std::move(results);
  f->Body = m::MakeNode<m::StatementBlock>();
  auto s = std::make_shared<model::Symbol>();
  s->Function = f;
  s->File = std::make_shared<model::ProjectFile>();
  s->File->Path = file;
  s->File->Language = "golang";
  s->File->Package = pkg;
  return s;
}

/// func Add(a, b int) int of package p.
inline std::shared_ptr<model::Symbol> AddSymbol() {
  return FunctionSymbol("p", "Add", {Param("a", ast::TypeInt()), Param("b", ast::TypeInt())},
                        {Param("", ast::TypeInt())});
}

inline m::Ref<m::Expression> AddressOf(const m::Ref<m::Expression>& x) {
  auto u = m::MakeNode<m::ExpressionUnary>();
  u->Operator = "&";
  u->X = x;
  return u;
}

struct TestValues {
  std::vector<m::Ref<m::Expression>> Arguments;
  std::optional<std::vector<m::Ref<m::Expression>>> Returns;  // absent: the call panicked
  m::Ref<m::Expression> Receiver = nullptr;
  m::Ref<m::Expression> ReceiverAfter = nullptr;
  std::map<std::string, m::Ref<m::Expression>> Globals = {};
  std::map<std::string, m::Ref<m::Expression>> GlobalsAfter = {};
  std::string Problem = {};
};

inline std::shared_ptr<model::AnalyzeTest> TestOf(const std::shared_ptr<model::Symbol>& symbol, uint64_t id,
                                                   const TestValues& v) {
  auto test = std::make_shared<model::ProjectTest>();
  test->ID = id;
  test->Symbol = symbol;
  test->Data.Arguments = v.Arguments;
  test->Data.Receiver = v.Receiver;
  if (!v.Globals.empty()) test->Data.Globals = v.Globals;
  auto result = std::make_shared<model::ProjectTestResult>();
  result->Test = test;
  if (v.Returns) result->Data.ReturnArguments = *v.Returns;
  result->Data.Receiver = v.ReceiverAfter;
  if (!v.GlobalsAfter.empty()) result->Data.Globals = v.GlobalsAfter;
  if (!v.Problem.empty()) {
    auto p = std::make_shared<model::AnalyzeProblem>();
    p->Message = v.Problem;
    p->Severity = ProblemSeverityCritical;
    result->Problems.push_back(p);
  }
  test->Result = result;
  auto a = std::make_shared<model::AnalyzeTest>();
  a->Symbol = symbol;
  a->File = symbol->File;
  a->Test = test;
  return a;
}

inline std::shared_ptr<model::AnalyzeTest> SkeletonOf(const std::shared_ptr<model::Symbol>& symbol) {
  auto a = std::make_shared<model::AnalyzeTest>();
  a->Symbol = symbol;
  a->File = symbol->File;
  return a;
}

/// A generator of the package that knows Go's predeclared names.
inline std::shared_ptr<ast::Generator> NewGenerator(const std::string& pkg) {
  ast::InitializePredeclared();
  auto scope = m::Scope::NewScope();
  for (const auto& [name, type] : ast::DefaultImports()) scope.AddIfNotExists(name, type);
  return std::make_shared<ast::Generator>(std::move(scope), pkg);
}

/// Output of a shell command and whether it exited with 0.
inline std::pair<std::string, bool> Run(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return {"popen failed", false};
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = ::pclose(p);
  return {out, status == 0};
}

/// A GOPATH tree in a fresh temporary directory, removed at the end.
class GoPath {
 public:
  GoPath() {
    char tmpl[] = "/tmp/kvx-gotest-XXXXXX";
    root_ = ::mkdtemp(tmpl);
  }
  ~GoPath() { std::filesystem::remove_all(root_); }
  const std::string& Root() const { return root_; }

  /// Writes src/<rel>.
  void Write(const std::string& rel, const std::string& content) const {
    auto path = std::filesystem::path(root_) / "src" / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  /// "GO111MODULE=off GOPATH=... go <args>" in src/<dir>.
  std::pair<std::string, bool> Go(const std::string& dir, const std::string& args) const {
    return Run("cd " + root_ + "/src/" + dir + " && GO111MODULE=off GOFLAGS= GOPATH=" + root_ +
               ":" + KVX_GO_TESTING_GOPATH + " GOCACHE=" + CacheDir() + " go " + args);
  }

  /// What gofmt -l lists below src (empty when every file is formatted).
  std::string Unformatted() const { return Run("gofmt -l " + root_ + "/src").first; }

  /// The build cache the tests share, kept between runs.
  static std::string CacheDir() { return kvxGoBuildCache(); }

 private:
  std::string root_;
};

/// A written test file and the package it tests.
struct Written {
  std::string text;
  std::vector<Positions> positions;
  std::shared_ptr<const ast::File> file;
};

inline Written Write(const std::string& start, bool own, const std::shared_ptr<ast::Generator>& g,
              const std::vector<std::shared_ptr<model::AnalyzeTest>>& tests, const std::string& style = "basic") {
  auto made = NewTestStyler(start, own, g, style, Helper());
  EXPECT_EQ(made.Err, nullptr) << (made.Err ? made.Err->Text() : "");
  if (made.Err) return {};
  for (const auto& t : tests) {
    Error err = made.Styler->AddTest(t);
    EXPECT_EQ(err, nullptr) << (err ? err->Text() : "");
  }
  auto done = made.Styler->TestFile();
  EXPECT_EQ(done.Err, nullptr) << (done.Err ? done.Err->Text() : "");
  if (done.Err) return {};
  return {done.File->Source(), done.Tests, done.File};
}

inline std::string Cut(const std::string& text, Pos begin, Pos end) {
  return text.substr(static_cast<std::size_t>(begin - 1), static_cast<std::size_t>(end - begin));
}

}  // namespace kelvatrix::language::golang::unittest::testing
