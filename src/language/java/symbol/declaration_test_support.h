#pragma once
// Bodies and views for the tests of declarations: blocks and expressions handed in by
// "file:line" of the Java node, integer and string literals translated as the
// statement translator does, and the class files javac makes of a project.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/symbol/translation_test_support.h"
#include "model/ast/predefined.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol::testing {

/// An expression builder: the model expression of a Java expression of the run.
using ExpressionBuilder = std::function<Handled<mast::Ref<mast::Expression>>(Transpiler&, language::Context&)>;

/// Blocks and expressions by "file:line" of their Java node (a block's opening brace);
/// other blocks become empty blocks, integer and string literals their model
/// literals, and other expressions are refused.
class DeclarationBodies final : public BodyTranslator {
 public:
  std::map<std::string, BodyBuilder> Blocks;
  std::map<std::string, ExpressionBuilder> Expressions;
  /// Every block the run asked for, by "file:line", in order.
  std::vector<std::string> BlocksAsked;

  Handled<mast::Ref<mast::StatementBlock>> Block(Transpiler& t, language::Context& ctx,
                                                 const jast::Ref<jast::BlockStmt>& block) override {
    std::string key = KeyOf(ctx, block.raw());
    BlocksAsked.push_back(key);
    if (auto found = Blocks.find(key); found != Blocks.end()) return found->second(t, ctx);
    auto empty = mast::MakeNode<mast::StatementBlock>(std::nullopt);
    empty->SetCompactFileRange(t.location(ctx, block->Range));
    return {empty, nullptr};
  }
  Handled<mast::Ref<mast::Expression>> Expression(Transpiler& t, language::Context& ctx,
                                                  const jast::Ref<jast::Expression>& expression) override {
    if (auto found = Expressions.find(KeyOf(ctx, expression.raw())); found != Expressions.end()) {
      return found->second(t, ctx);
    }
    if (auto integer = jast::As<jast::IntegerLiteralExpr>(expression)) {
      return {mast::NewLiteralInteger(mast::TypeInteger32, integer->Value), nullptr};
    }
    if (auto text = jast::As<jast::StringLiteralExpr>(expression)) {
      return {mast::MakeNode<mast::Literal>(mast::TypeString32WithUCS2, text->Value), nullptr};
    }
    return {nullptr, nodeError(ErrUnsupportedASTNode, expression.raw())};
  }

  static std::string KeyOf(language::Context& ctx, const jast::Node* node) {
    const auto& range = node ? node->NodeRange() : nullptr;
    return ctx.AnalyzeFile->File->Path + ":" + std::to_string(range ? range->BeginLine : 0);
  }
};

/// The parts of the standard library the enum companions use, in the form the
/// translated library declares them ("string" is the model's string type).
inline const std::map<std::string, std::string>& EnumLibrarySources() {
  static const std::map<std::string, std::string> sources{
      {"java/lang/Enum.java",
       "package java.lang;\n\npublic abstract class Enum<E extends Enum<E>> {\n  private final string name;\n"
       "  private final int ordinal;\n\n  protected Enum(string name, int ordinal) {\n    this.name = name;\n"
       "    this.ordinal = ordinal;\n  }\n}\n"},
      {"java/lang/String.java",
       "package java.lang;\n\npublic final class String {\n  private final string value;\n\n"
       "  public String(string value) {\n    this.value = value;\n  }\n}\n"},
      {"java/lang/IllegalArgumentException.java",
       "package java.lang;\n\npublic class IllegalArgumentException {\n  public IllegalArgumentException() {\n  }\n}\n"},
  };
  return sources;
}

/// Compares with the golden file below tests/golden/javadecls; KELVATRIX_UPDATE_GOLDEN=1
/// rewrites it instead.
inline void ExpectDeclarationsGolden(const std::string& name, const std::string& got) {
  const std::string dir = std::string(KVX_SOURCE_DIR) + "/tests/golden/javadecls";
  const std::string path = dir + "/" + name;
  if (std::getenv("KELVATRIX_UPDATE_GOLDEN")) {
    (void)osutils::MakeDirectories(dir, 0750);
    std::ofstream(path, std::ios::binary) << got;
  }
  std::ifstream in(path, std::ios::binary);
  std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(want, got) << "golden file " << path;
}

/// The texts of the problems by the path of their file in the project ("" for
/// problems without file).
inline std::map<std::string, std::vector<std::string>> ProblemsByFile(const std::vector<Error>& problems) {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& p : problems) {
    auto analysis = std::dynamic_pointer_cast<const model::AnalyzeProblem>(p);
    std::string path = analysis && analysis->Origin.File ? analysis->Origin.File->Path : "";
    out[path].push_back(ProblemTexts({p}).front());
  }
  return out;
}

/// Whether a problem of the file holds `part`.
inline bool FileHasProblem(const std::map<std::string, std::vector<std::string>>& byFile, const std::string& path,
                           const std::string& part) {
  auto found = byFile.find(path);
  if (found == byFile.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(),
                     [&](const std::string& text) { return text.find(part) != std::string::npos; });
}

/// A whole run that keeps the translator record.
inline SymbolsWithDependenciesResult TranslateKeepingRecord(
    const Project& project, std::shared_ptr<BodyTranslator> bodies = std::make_shared<DeclarationBodies>(),
    TranspilerMode mode = TranspilerModeDefault) {
  auto context = TranspilationContextForSymbols(project.Context());
  return symbolsWithDependencies(context, {}, false, mode, std::move(bodies));
}

/// The phase "Handle declarations" alone, over Java trees the test may have changed:
/// each unit is declared as the file at its path, java/lang/Object first.
struct DeclaredUnits {
  std::shared_ptr<Transpiler> t;
  std::map<std::string, std::shared_ptr<language::Context>> contexts;

  /// "Resolve type declarations" of one declared type, in a scope of its own.
  std::pair<bool, Error> ResolveTypeDeclarations(const std::string& path, const mast::Ref<mast::Declaration>& d) {
    if (!t->resolveTypeDeclarationsScope) t->resolveTypeDeclarationsScope = std::make_unique<mast::Scope>(t->Scope().Clone());
    return t->handleResolveTypeDeclarations(*contexts.at(path), d, true);
  }
};
inline DeclaredUnits DeclareUnits(const Project& project,
                                  const std::vector<std::pair<std::string, jast::Ref<jast::CompilationUnit>>>& units) {
  DeclaredUnits out;
  auto context = TranspilationContextForSymbols(project.Context());
  auto created = newTranspiler(context, TranspilerModeDefault);
  EXPECT_EQ(created.Err, nullptr);
  out.t = created.Transpiler;
  out.t->Scope().Push();
  out.t->Scope().MarkGlobal();
  auto object = ast::treesitter::ParseSourceAsCompilationUnit(kObjectSource);
  std::vector<std::pair<std::string, jast::Ref<jast::CompilationUnit>>> all{{"java/lang/Object.java", object.File->Content}};
  all.insert(all.end(), units.begin(), units.end());
  for (const auto& [path, unit] : all) {
    auto file = std::make_shared<model::AnalyzeFile>();
    file->File = std::make_shared<model::ProjectFile>();
    file->File->Path = path;
    auto ctx = language::NewContext(file);
    out.t->T().Contexts[file] = ctx;
    out.contexts[path] = ctx;
    EXPECT_EQ(out.t->handleCompilationUnitSignature(*ctx, unit), nullptr);
  }
  return out;
}

/// The unit of a source that must parse.
inline jast::Ref<jast::CompilationUnit> ParsedUnit(const std::string& source) {
  auto unit = ast::treesitter::ParseSourceAsCompilationUnit(source);
  EXPECT_TRUE(unit.File && unit.File->Content) << source;
  return unit.File ? unit.File->Content : nullptr;
}

/// The declarations of a class as one line each: "name modifier" for functions and
/// "name: type" for fields, in declaration order.
inline std::vector<std::string> MemberLines(const mast::Ref<mast::TypeStruct>& ts) {
  std::vector<std::string> out;
  if (!ts || !ts->Declarations) return out;
  for (const auto& d : *ts->Declarations) {
    if (auto f = mast::As<mast::Function>(d)) {
      out.push_back(f->Name + " " + std::to_string(f->Modifier.value));
    } else if (auto v = mast::As<mast::Variable>(d)) {
      out.push_back(v->Name + ": " + (v->Type ? v->Type->String() : "<nil>"));
    } else {
      out.push_back(d->DeclarationName());
    }
  }
  return out;
}

/// The members javap lists for each class file javac makes of the project (private
/// ones included), by binary class name.
inline std::map<std::string, std::vector<std::string>> JavapMembers(const Project& project) {
  TemporaryDirectory out;
  auto compiled = osutils::testing::RunShell(
      "cd " + osutils::testing::ShellQuote(project.Path()) + " && javac -g:none -d " +
      osutils::testing::ShellQuote(out.Path()) + " --patch-module java.base=. $(find . -name '*.java' | sort) 2>&1");
  EXPECT_EQ(compiled.Status, 0) << compiled.Output;
  auto listed = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(out.Path()) +
                                           " && javap -p $(find . -name '*.class' | sort)");
  std::map<std::string, std::vector<std::string>> members;
  std::string current;
  std::size_t at = 0;
  const std::string& text = listed.Output;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.empty() || line.starts_with("Compiled from") || line == "}") continue;
    if (line.back() == '{') {
      // "public class p.A$B extends p.C {": the binary name follows the kind keyword.
      for (const char* kind : {"class ", "interface ", "enum "}) {
        if (auto k = line.find(kind); k != std::string::npos) {
          std::size_t begin = k + std::string(kind).size();
          current = line.substr(begin, line.find_first_of(" <{", begin) - begin);
          break;
        }
      }
      members[current];
      continue;
    }
    std::size_t first = line.find_first_not_of(' ');
    members[current].push_back(line.substr(first, line.size() - first - (line.back() == ';' ? 1 : 0)));
  }
  return members;
}

}  // namespace kelvatrix::language::java::symbol::testing
