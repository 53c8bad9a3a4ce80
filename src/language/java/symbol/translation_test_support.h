#pragma once
// Translations of small Java projects for the tests: a project in a temporary
// directory with a minimal java/lang/Object, bodies handed in by the test (keyed by
// file and line of the Java block), and readable views of the result.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/java/symbol/body_translator.h"
#include "language/java/symbol/symbols.h"
#include "model/analyze_context.h"
#include "model/ast/naming.h"
#include "model/config/registry.h"
#include "model/errors/compound_error.h"
#include "model/workspace.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::symbol::testing {

using osutils::testing::TemporaryDirectory;

/// The smallest java/lang/Object a run needs when no standard library is loaded.
inline const std::string kObjectSource = "package java.lang;\n\npublic class Object {\n}\n";

/// A body builder: the model block for a Java block of the run.
using BodyBuilder = std::function<Handled<mast::Ref<mast::StatementBlock>>(Transpiler&, language::Context&)>;

/// Bodies by "file:line" of the Java block's opening brace; every other block becomes
/// an empty block (so that void methods translate), or the translator's own refusal
/// when `refuseOthers` is set.
class FixedBodies final : public BodyTranslator {
 public:
  std::map<std::string, BodyBuilder> Blocks;
  bool refuseOthers = false;

  Handled<mast::Ref<mast::StatementBlock>> Block(Transpiler& t, language::Context& ctx,
                                                 const jast::Ref<jast::BlockStmt>& block) override {
    std::string key = ctx.AnalyzeFile->File->Path + ":" + std::to_string(block->Range ? block->Range->BeginLine : 0);
    if (auto found = Blocks.find(key); found != Blocks.end()) return found->second(t, ctx);
    if (refuseOthers) return {nullptr, nodeError(ErrUnsupportedASTNode, block.get())};
    auto empty = mast::MakeNode<mast::StatementBlock>(std::nullopt);
    empty->SetCompactFileRange(t.location(ctx, block->Range));
    return {empty, nullptr};
  }
  Handled<mast::Ref<mast::Expression>> Expression(Transpiler&, language::Context&,
                                                  const jast::Ref<jast::Expression>& expression) override {
    return {nullptr, nodeError(ErrUnsupportedASTNode, expression.raw())};
  }
};

/// A workspace over the project with a cache of its own and no configured
/// dependencies.
inline std::shared_ptr<model::AnalyzeContext> ContextFor(const std::string& dataPath, const std::string& cache) {
  auto context = std::make_shared<model::AnalyzeContext>();
  context->Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(cache, dataPath).ForLanguage("java"));
  auto& store = *context->Workspace->Project->Configuration;
  store.Push();
  store.Set("Code.Dependencies", reflect::Any(model::config::DependencyReferences{}));
  return context;
}

/// A Java project below a temporary directory; java/lang/Object is added unless the
/// files hold one.
class Project {
 public:
  explicit Project(std::initializer_list<std::pair<std::string, std::string>> files, bool withObject = true) {
    bool hasObject = false;
    for (const auto& [path, content] : files) {
      Write(path, content);
      hasObject = hasObject || path == "java/lang/Object.java";
    }
    if (withObject && !hasObject) Write("java/lang/Object.java", kObjectSource);
  }
  void Write(const std::string& relative, const std::string& content) const {
    std::string path = dir_ / relative;
    (void)osutils::MakeDirectories(path.substr(0, path.rfind('/')), 0750);
    std::ofstream(path, std::ios::binary) << content;
  }
  const std::string& Path() const { return dir_.Path(); }
  std::shared_ptr<model::AnalyzeContext> Context() const { return ContextFor(dir_.Path() + "/", cache_.Path()); }

  /// The whole translation with the given bodies.
  SymbolsResult Translate(std::shared_ptr<BodyTranslator> bodies = std::make_shared<FixedBodies>(),
                          bool collect = false) const {
    auto context = TranspilationContextForSymbols(Context());
    return SymbolsWithBodyTranslator(&context, collect, std::move(bodies));
  }

 private:
  TemporaryDirectory dir_;
  TemporaryDirectory cache_;
};

/// The problem texts of a result without their stack traces.
inline std::vector<std::string> ProblemTexts(const std::vector<Error>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) {
    std::string text = p->Text();
    out.push_back(text.substr(0, text.find("\nStacktrace")));
  }
  return out;
}

/// Whether some problem text holds `part`.
inline bool HasProblem(const std::vector<Error>& problems, const std::string& part) {
  for (const auto& text : ProblemTexts(problems)) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

/// The class of a translated package by its full name.
inline mast::Ref<mast::TypeStruct> FindClass(const mast::SymbolTable& packages, const std::string& name) {
  auto found = packages.find(mast::SymbolPackage(name));
  if (found == packages.end() || !found->second->Declarations) return nullptr;
  std::function<mast::Ref<mast::TypeStruct>(const std::vector<mast::Ref<mast::Declaration>>&)> search =
      [&](const std::vector<mast::Ref<mast::Declaration>>& ds) -> mast::Ref<mast::TypeStruct> {
    for (const auto& d : ds) {
      auto ts = mast::As<mast::TypeStruct>(d);
      if (!ts) continue;
      if (ts->Name == name) return ts;
      if (ts->Declarations) {
        if (auto inner = search(*ts->Declarations)) return inner;
      }
    }
    return nullptr;
  };
  return search(*found->second->Declarations);
}

/// The function of a class whose name, without overload suffix, is `name`.
inline mast::Ref<mast::Function> FindFunction(const mast::Ref<mast::TypeStruct>& ts, const std::string& name) {
  if (!ts || !ts->Declarations) return nullptr;
  for (const auto& d : *ts->Declarations) {
    auto f = mast::As<mast::Function>(d);
    if (f && mast::SplitMangledName(f->Name).first == name) return f;
  }
  return nullptr;
}

/// Every package with its declarations, and every member of its classes with its
/// modifier bits, one per line.
inline std::string TextForm(const mast::SymbolTable& packages) {
  std::string out;
  std::function<void(const mast::Ref<mast::Declaration>&, const std::string&)> declaration =
      [&](const mast::Ref<mast::Declaration>& d, const std::string& indent) {
        auto ts = mast::As<mast::TypeStruct>(d);
        auto f = mast::As<mast::Function>(d);
        std::string modifier = ts ? std::to_string(ts->Modifier.value) : f ? std::to_string(f->Modifier.value) : "";
        out += indent + d->String() + (modifier.empty() ? "" : " modifier " + modifier) + "\n";
        if (ts && ts->Declarations) {
          for (const auto& member : *ts->Declarations) declaration(member, indent + "  ");
        }
      };
  for (const auto& [path, package] : packages) {
    out += "package " + path + "\n";
    for (const auto& d : package->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})) {
      declaration(d, "  ");
    }
  }
  return out;
}

}  // namespace kelvatrix::language::java::symbol::testing

namespace kelvatrix::language::java::symbol::testing {

/// Whether javac compiles every Java file of the project (java/lang classes of the
/// project patched into java.base), with javac's output.
inline std::pair<bool, std::string> JavacCompiles(const Project& project) {
  TemporaryDirectory out;
  auto files = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(project.Path()) +
                                          " && find . -name '*.java' | sort | tr '\\n' ' '");
  auto javac = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(project.Path()) + " && javac -d " +
                                          osutils::testing::ShellQuote(out.Path()) +
                                          " --patch-module java.base=. " + files.Output + " 2>&1");
  return {javac.Status == 0, javac.Output};
}

/// No handler left a scope level behind.
inline void ExpectNoScopeLeak(const std::vector<Error>& problems) {
  for (const auto& p : problems) EXPECT_FALSE(ContainsError(p, ErrScopeLeak)) << p->Text();
}

}  // namespace kelvatrix::language::java::symbol::testing
