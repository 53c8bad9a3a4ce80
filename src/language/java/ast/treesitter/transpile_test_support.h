#pragma once
// Helpers of the transpiler's tests: a source converted through the in-memory entry
// point, and the dump of its unit or of one part of it.

#include <string>
#include <vector>

#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/ast/treesitter/java_tree_dump.h"
#include "model/analysis.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::treesitter::transpiletest {

/// A table case: a Java source and the dump it converts to.
struct Case {
  const char* Source;
  const char* Want;
};

/// The problems as "reason at l:c-l:c" lines (location "-" when absent).
inline std::vector<std::string> ProblemTexts(const std::vector<kelvatrix::Error>& problems) {
  std::vector<std::string> out;
  for (const auto& e : problems) {
    auto p = std::dynamic_pointer_cast<const model::AnalyzeProblem>(e);
    if (!p) {
      out.push_back("not a problem: " + e->Text());
      continue;
    }
    std::string where = "-";
    if (!(p->Location.Start == model::ast::location::NoFileLocation)) {
      where = std::to_string(p->Location.Start.Line) + ":" + std::to_string(p->Location.Start.Column) + "-" +
              std::to_string(p->Location.End.Line) + ":" + std::to_string(p->Location.End.Column);
    }
    std::string reason = p->Err ? p->Err->Text() : p->Message;
    // Internal errors as their wrapped reason: stack traces differ between builds.
    if (auto ie = std::dynamic_pointer_cast<const InternalError>(p->Err)) reason = "internal " + ie->Err->Text();
    out.push_back(reason + " at " + where);
  }
  return out;
}

/// The unit of a source, or the problems joined by "; " when it has none.
struct Converted {
  ast::Ref<ast::CompilationUnit> Unit;
  std::string ProblemsText;
};

inline Converted Convert(const std::string& source) {
  CompilationUnitResult r = ParseSourceAsCompilationUnit(source);
  Converted c;
  if (r.File) c.Unit = r.File->Content;
  for (const std::string& t : ProblemTexts(r.Problems)) {
    if (!c.ProblemsText.empty()) c.ProblemsText += "; ";
    c.ProblemsText += t;
  }
  return c;
}

/// The dump of the first member of class C whose body is `members`.
inline std::string FirstMember(const std::string& members, bool ranges = false) {
  Converted c = Convert("class C {\n" + members + "\n}\n");
  if (!c.Unit) return "problems: " + c.ProblemsText;
  auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[0]);
  if (!decl || !decl->Members || decl->Members->empty()) return "no member";
  return DumpJavaTree((*decl->Members)[0], ranges);
}

/// The dump of the initializer of a field written `Object f = <expression>;`.
inline std::string Expression(const std::string& expression, bool ranges = false) {
  Converted c = Convert("class C {\n  Object f = " + expression + ";\n}\n");
  if (!c.Unit) return "problems: " + c.ProblemsText;
  auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[0]);
  auto field = ast::As<ast::FieldDeclaration>((*decl->Members)[0]);
  return DumpJavaTree((*field->Variables)[0]->Initializer, ranges);
}

/// The dump of the type of a field written `<type> f;`.
inline std::string FieldType(const std::string& type, bool ranges = false) {
  Converted c = Convert("class C {\n" + type + " f;\n}\n");
  if (!c.Unit) return "problems: " + c.ProblemsText;
  auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[0]);
  auto field = ast::As<ast::FieldDeclaration>((*decl->Members)[0]);
  return DumpJavaTree((*field->Variables)[0]->Type, ranges);
}

/// The dump of the first type declared by a source.
inline std::string FirstType(const std::string& source, bool ranges = false) {
  Converted c = Convert(source);
  if (!c.Unit) return "problems: " + c.ProblemsText;
  if (!c.Unit->Types || c.Unit->Types->empty()) return "no type";
  return DumpJavaTree((*c.Unit->Types)[0], ranges);
}

/// The dump of the statements of a method body holding `statements`, one per line.
inline std::string Statements(const std::string& statements, bool ranges = false) {
  Converted c = Convert("class C {\n  void m() {\n" + statements + "\n  }\n}\n");
  if (!c.Unit) return "problems: " + c.ProblemsText;
  auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[0]);
  auto method = ast::As<ast::MethodDeclaration>((*decl->Members)[0]);
  std::string out;
  for (const auto& s : *method->Body->Statements) {
    if (!out.empty()) out += "\n";
    out += DumpJavaTree(s, ranges);
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter::transpiletest
