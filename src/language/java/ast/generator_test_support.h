/*
 * Stands in for the collaborators a generator talks to, so that a test can run it without a real
 * source file, mock library or test writer. The fakes append what they are given to plain vectors
 * or counters, which the test reads after the call under test. The builders make small model
 * values to feed in, and Print and PrintAll turn the resulting Java nodes into text that can be
 * compared with a literal. The fakes check nothing themselves, so a wrong request shows up only
 * where a test looks at the recorded state.
 */
#pragma once
// Test doubles of the Java code generator: a file handler and a mock writer that
// record what they are asked, builders of model values, and printing of results.

#include <string>
#include <utility>
#include <vector>

#include "language/java/ast/generator.h"
#include "language/java/ast/printer_test_support.h"
#include "model/ast/predefined.h"

namespace kelvatrix::language::java::ast::testing {

namespace m = model::ast;

// Declared ahead of its definition because FakeMockGenerator::Mock already calls it.
std::string Print(const Ref<Node>& node);

/// Records every call; iterations run over the current class's members.
struct FakeFileHandler : TestFileHandler {
  // Kept in call order with repeats, so a test can check both the order and how often a name was
  // offered.
  std::vector<std::string> Candidates;
  std::vector<std::string> Imports;
  // Each AddMembers call keeps its own entry, so the grouping of members and the mode of each
  // group stay visible.
  std::vector<std::pair<InsertionMode, std::vector<Ref<BodyDeclaration>>>> Members;
  std::vector<Ref<TypeDeclaration>> Types;
  std::vector<Ref<AnnotationExpr>> Annotations;
  std::vector<Ref<MethodDeclaration>> TestMethods;
  // Null until SetCurrentClass is called; until then the field and method iterations visit
  // nothing.
  Ref<ClassOrInterfaceDeclaration> CurrentClass;

  void AddFQNSimplificationCandidate(const std::string& name) override { Candidates.push_back(name); }
  void AddImport(const std::string& name, bool isStatic, bool isWildcard) override {
    // Folds both flags into one string: "a.B" with both set is recorded as "static a.B.*", with
    // neither as "a.B".
    Imports.push_back(std::string(isStatic ? "static " : "") + name + (isWildcard ? ".*" : ""));
  }
  // Only records the members. They do not enter CurrentClass->Members, so IterateFields and
  // IterateMethods will not see them unless the test puts them there.
  void AddMembers(InsertionMode mode, const std::vector<Ref<BodyDeclaration>>& members) override {
    Members.emplace_back(mode, members);
  }
  void AddType(const Ref<TypeDeclaration>& declaration) override { Types.push_back(declaration); }
  void SetCurrentClass(const Ref<ClassOrInterfaceDeclaration>& cls) override { CurrentClass = cls; }
  void AddAnnotation(const Ref<AnnotationExpr>& annotation) override { Annotations.push_back(annotation); }
  void AddTestMethod(const Ref<MethodDeclaration>& method) override { TestMethods.push_back(method); }
  // Runs over the annotations recorded by AddAnnotation, not over those of the current class. A
  // visitor that returns false ends the walk.
  void IterateAnnotations(const std::function<bool(const Ref<AnnotationExpr>&)>& visit) override {
    for (const auto& a : Annotations) {
      if (!visit(a)) return;
    }
  }
  void IterateFields(const std::function<bool(const Ref<FieldDeclaration>&)>& visit) override {
    if (!CurrentClass || !CurrentClass->Members) return;
    for (const auto& d : *CurrentClass->Members) {
      // Members of another kind are skipped without ending the loop; only a visitor returning
      // false for a field stops it.
      if (auto f = As<FieldDeclaration>(d); f && !visit(f)) return;
    }
  }
  void IterateMethods(const std::function<bool(const Ref<MethodDeclaration>&)>& visit) override {
    if (!CurrentClass || !CurrentClass->Members) return;
    for (const auto& d : *CurrentClass->Members) {
      if (auto f = As<MethodDeclaration>(d); f && !visit(f)) return;
    }
  }
};

/// Answers every mock with the variable "mock" (or the target), after a set-up
/// statement naming the interface.
struct FakeMockGenerator : MockGenerator {
  // Not owned; null until SetGenerator is called.
  Generator* Bound = nullptr;
  std::vector<std::string> Mocked;
  int Pops = 0;

  GeneratedValue Mock(const Ref<Expression>& target, const m::Ref<m::TypeStruct>& cls,
                      const m::Ref<m::Expression>&) override {
    // The class is dereferenced without a check, so callers must pass a non-null one.
    Mocked.push_back(cls->Name);
    GeneratedValue v;
    // The line comment makes the request visible in printed output: class a/B with no target gives
    // "mock of a/B for none".
    v.Setup.push_back(MakeNode<LineComment>("mock of " + cls->Name + " for " + (target ? Print(target) : "none")));
    // The result is the name mock whatever the target is; the target shows up only in the set-up
    // comment.
    v.Expr = MakeNode<NameExpr>(Id("mock"));
    return v;
  }
  std::vector<Ref<Statement>> PopVerifyStatements() override {
    // No statements are ever handed back, so the counter is the only trace of a call.
    ++Pops;
    return {};
  }
  void SetGenerator(Generator* generator) override { Bound = generator; }
};

/// Records the imports that framework code asks for.
struct FakeImporter : Importer {
  std::vector<std::string> Imports;
  void AddImport(const std::string& name, bool isStatic, bool isWildcard) override {
    Imports.push_back(std::string(isStatic ? "static " : "") + name + (isWildcard ? ".*" : ""));
  }
};

/// A test writer over an embedded generator: each test becomes an empty method named
/// after the test's count, placed at a cursor on line 1.
struct FakeTestGenerator : TestGenerator {
  // The embedded generator gets the file handler alone and null for its other collaborators. The
  // handler is not owned and has to outlive this object.
  explicit FakeTestGenerator(FileHandler* file) : generator(NewGenerator(nullptr, file, nullptr, nullptr)) {}
  std::unique_ptr<Generator> generator;
  int Count = 0;

  AddTestResult AddTest(const model::AnalyzeTest&) override {
    auto method = MakeNode<MethodDeclaration>();
    method->Type = MakeNode<VoidType>();
    // The name comes from the generator's UniqueName, so repeated tests do not depend on Count for
    // distinct names.
    method->Name = Id(generator->UniqueName("test"));
    method->Body = Block();
    // The handler is dereferenced here, so a generator built with a null file cannot take AddTest.
    generator->FileHandler->AddMembers(InsertionModeAppend, {method});
    ++Count;
    // Takes the problems out of the generator, so a later ReturnAndClearProblems reports only what
    // came after this test.
    return {generator->ReturnAndClearProblems(), nullptr};
  }
  model::ast::location::Range CursorPosition(const Ref<MethodDeclaration>&) override {
    model::ast::location::Range r;
    r.Start.Line = 1;
    r.Start.Column = 1;
    r.End = r.Start;
    return r;
  }
  std::vector<Error> ReturnAndClearProblems() override { return generator->ReturnAndClearProblems(); }
};

inline m::Ref<m::Literal> Lit(const m::Ref<m::TypePrimitive>& type, std::string value) {
  return m::MakeNode<m::Literal>(type, std::move(value));
}
inline m::Ref<m::Literal> Str(std::string value) { return Lit(m::TypeString32WithUCS2, std::move(value)); }
// The values are not checked against the type, so a test can also build a composite that does not
// fit.
inline m::Ref<m::LiteralComposite> Composite(const m::Ref<m::Type>& type, std::vector<m::Ref<m::Expression>> values) {
  return m::MakeNode<m::LiteralComposite>(type, m::List<m::Ref<m::Expression>>(std::move(values)));
}
inline m::Ref<m::ExpressionFieldValue> FieldValue(std::string field, const m::Ref<m::Expression>& value) {
  return m::MakeNode<m::ExpressionFieldValue>(std::move(field), value);
}
inline m::Ref<m::ExpressionUnary> AddressOf(const m::Ref<m::Expression>& x) {
  return m::MakeNode<m::ExpressionUnary>("&", x);
}
inline m::Ref<m::TypeArray> ArrayOf(const m::Ref<m::Type>& element) {
  auto a = m::MakeNode<m::TypeArray>();
  a->Type = element;
  return a;
}
inline m::Ref<m::TypeReference> TypeRef(std::string name) { return m::MakeNode<m::TypeReference>(std::move(name)); }
inline m::Ref<m::TypePointer> PointerTo(const m::Ref<m::Type>& t) { return m::MakeNode<m::TypePointer>(t); }
inline m::Ref<m::TypeStruct> ModelClass(std::string name, std::vector<m::Ref<m::Declaration>> declarations = {},
                                        m::Modifier modifier = m::ModifierVisibilityPublic) {
  auto s = m::MakeNode<m::TypeStruct>();
  s->Name = std::move(name);
  s->Modifier = modifier;
  // An empty list leaves Declarations as the new node has it instead of assigning an empty vector.
  if (!declarations.empty()) s->Declarations = std::move(declarations);
  return s;
}
inline m::Ref<m::Variable> ModelVar(std::string name, const m::Ref<m::Type>& type,
                                    m::Modifier modifier = m::ModifierVisibilityPublic) {
  auto v = m::MakeNode<m::Variable>();
  v->Name = std::move(name);
  v->Type = type;
  v->Modifier = modifier;
  return v;
}

/// The printed node, or "<crash: ...>".
inline std::string Print(const Ref<Node>& node) {
  // Null and crashes become marker text instead of failures, so a comparison in a test shows what
  // went wrong in its own message.
  if (!node) return "<none>";
  PrintedFragment p = PrintFragment(node);
  if (p.Crashed) return "<crash: " + (p.Err ? p.Err->Text() : std::string()) + ">";
  return p.Text;
}
inline std::string PrintAll(const std::vector<Ref<Statement>>& statements) {
  std::string out;
  // Adds no separator; the line breaks come from the printed statements, as in "int a = 1;\n".
  for (const auto& s : statements) out += Print(s);
  return out;
}

}  // namespace kelvatrix::language::java::ast::testing
