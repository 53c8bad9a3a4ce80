/*
 * Tests the generator's basic services, among them unique names, Java names made from model paths,
 * throws entries and scope levels, and then the Java file that collects imports, types and
 * members. Each test builds its own generator or file, so no names or imports carry over. Fakes
 * stand in for the file handler, the mock writer and the importer and record what they are given.
 * Many results are compared as printed Java.
 */
#include "language/java/ast/generator.h"

#include <gtest/gtest.h>

#include "language/java/ast/generator_test_support.h"
#include "language/java/ast/java_file.h"
#include "model/analysis.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// A null scope makes the generator create one, which starts at level 1. The link to a mock writer
// runs both ways: the generator keeps the pointer, and the writer is bound to the generator.
TEST(Generator, NewGeneratorMakesAScopeAndBindsTheMockWriter) {
  FakeFileHandler file;
  FakeMockGenerator mock;
  auto g = NewGenerator(nullptr, &file, nullptr, &mock);
  ASSERT_NE(g->Scope, nullptr);
  EXPECT_EQ(g->Scope->CurrentScopeLevel(), 1);
  EXPECT_EQ(g->Scope->GlobalIndex(), 0);
  EXPECT_FALSE(g->Scope->HasDependencyLevel());
  EXPECT_EQ(mock.Bound, g.get());
  EXPECT_EQ(g->MockGenerator, &mock);
  EXPECT_NE(g->GetterSetter, nullptr);
  EXPECT_FALSE(g->CurrentFunction);

  // A scope passed in is used itself, not copied, so it has to live as long as the generator works
  // with it.
  auto given = m::Scope::NewScope();
  auto g2 = NewGenerator(nullptr, &file, &given, nullptr);
  EXPECT_EQ(g2->Scope, &given);
  EXPECT_EQ(g2->MockGenerator, nullptr);
}

// Each base name has its own count; the first use is returned bare and the suffixes start at 2.
TEST(Generator, UniqueAndReservedNames) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(g->UniqueName("value"), "value");
  EXPECT_EQ(g->UniqueName("value"), "value2");
  EXPECT_EQ(g->UniqueName("value"), "value3");
  // A handed-out name2 is no count of its own.
  EXPECT_EQ(g->UniqueName("value2"), "value2");
  // The counts start over for a new test case, so each generated test can begin with the bare
  // names again.
  g->ResetForTestCase();
  EXPECT_EQ(g->UniqueName("value"), "value");

  // Reserving counts as the first use, so the bare name is not handed out afterwards.
  g->ReserveName("org");
  EXPECT_EQ(g->UniqueName("org"), "org2");
  g->UniqueName("x");
  g->UniqueName("x");
  // x has been handed out twice by now. Reserving it again leaves the count alone, so the next
  // name is x3 and not x4.
  g->ReserveName("x");
  EXPECT_EQ(g->UniqueName("x"), "x3");

  EXPECT_EQ(g->GetOuterName(), "outerClass");
  EXPECT_EQ(g->GetOuterName(), "outerClass2");
}

// Package parts are separated by a slash and nested classes by a double slash; both become dots.
// Only the outermost class is offered for import, since Outer.Inner can be written once Outer is
// imported.
TEST(Generator, ConvertToJavaFQNOffersTheOutermostClass) {
  struct Case {
    std::string path, want, offered;
  } cases[] = {
      {"com/example/Outer//Inner", "com.example.Outer.Inner", "com.example.Outer"},
      {"java/lang/String", "java.lang.String", "java.lang.String"},
      {"Main", "Main", "Main"},
  };
  for (const auto& c : cases) {
    // A new handler for each row keeps its list of candidates to that row's offers.
    FakeFileHandler file;
    auto g = NewGenerator(nullptr, &file, nullptr, nullptr);
    EXPECT_EQ(g->ConvertToJavaFQN(c.path), c.want);
    EXPECT_EQ(file.Candidates, std::vector<std::string>{c.offered});
  }
}

// The last part of the path is the name and everything before it the scope, with the @@ mark
// dropped from a class name. Here the whole scope is offered, nested class or package alike. A
// path of one part has no scope and offers nothing.
TEST(Generator, JavaSymbolPackageAndName) {
  struct Case {
    std::string path, scope, name;
    std::vector<std::string> offered;
  } cases[] = {
      {"com/example/Outer//@@Inner//run", "com.example.Outer.Inner", "run", {"com.example.Outer.Inner"}},
      {"com/example/Util", "com.example", "Util", {"com.example"}},
      {"main", "", "main", {}},
      {"Util//run", "Util", "run", {"Util"}},
  };
  for (const auto& c : cases) {
    FakeFileHandler file;
    auto g = NewGenerator(nullptr, &file, nullptr, nullptr);
    SymbolScopeAndName got = g->JavaSymbolPackageAndName(c.path);
    EXPECT_EQ(got.Scope ? Print(got.Scope) : "", c.scope) << c.path;
    ASSERT_TRUE(got.Name);
    EXPECT_EQ(got.Name->Identifier, c.name);
    EXPECT_EQ(file.Candidates, c.offered) << c.path;
  }
}

// A qualified name is linked from its end: the node holds the last identifier, and Qualifier leads
// to the parts on its left.
TEST(Generator, ImportDeclarations) {
  auto wildcard = NewImportDeclaration("java.util", false, true);
  ASSERT_TRUE(wildcard->Name);
  EXPECT_EQ(wildcard->Name->Identifier, "util");
  ASSERT_TRUE(wildcard->Name->Qualifier);
  EXPECT_EQ(wildcard->Name->Qualifier->Identifier, "java");
  EXPECT_FALSE(wildcard->Name->Qualifier->Qualifier);
  EXPECT_TRUE(wildcard->IsAsterisk);
  EXPECT_FALSE(wildcard->IsStatic);
  EXPECT_EQ(Print(wildcard), "import java.util.*;\n");
  EXPECT_EQ(Print(NewImportDeclaration("org.junit.Assert.assertEquals", true, false)),
            "import static org.junit.Assert.assertEquals;\n");
}

// Entries keep the order in which they were first added, and a repeated one changes nothing.
TEST(Generator, ThrowsEntriesAreNotRepeated) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  g->AddThrows("Exception");  // no method yet: nothing to do
  g->CurrentFunction = g->MainMethod("args");
  g->AddThrows("NoSuchFieldException");
  g->AddThrows("IllegalAccessException");
  g->AddThrows("NoSuchFieldException");
  ASSERT_TRUE(g->CurrentFunction->ThrownExceptions);
  ASSERT_EQ(g->CurrentFunction->ThrownExceptions->size(), 2u);
  // The free function follows the same rule for an entry given as a type node.
  AddThrowsEntry(*g->CurrentFunction, ClassType("IllegalAccessException"));
  EXPECT_EQ(g->CurrentFunction->ThrownExceptions->size(), 2u);
  EXPECT_EQ(Print(g->CurrentFunction),
            "public static void main(java.lang.String[] args) throws NoSuchFieldException, IllegalAccessException {}\n");
}

// PrepareTest opens its scope level before it can fail, and ExitTest closes one even when it
// fails. A caller therefore has to pair the two calls after an error as well, or the levels drift
// apart.
TEST(Generator, PrepareAndExitKeepTheScopeLevels) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  const int64_t before = g->Scope->CurrentScopeLevel();
  model::AnalyzeTest broken;  // no symbol: both steps fail
  EXPECT_NE(g->PrepareTest(broken), nullptr);
  EXPECT_EQ(g->Scope->CurrentScopeLevel(), before + 1);
  EXPECT_NE(g->ExitTest(broken), nullptr);
  EXPECT_EQ(g->Scope->CurrentScopeLevel(), before);
}

// Problems are handed out once: the list is empty afterwards, so they are not reported again with
// the next test.
TEST(Generator, ReturnAndClearProblems) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  g->Problems.push_back(NewError("first"));
  auto problems = g->ReturnAndClearProblems();
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_TRUE(g->Problems.empty());
}

// AddTest returns the problems its generator had noted and clears them, which is why the later
// ReturnAndClearProblems finds none. The written methods are numbered, so the second call gives
// test2.
TEST(Generator, TestWriterAndImporterDoubles) {
  FakeFileHandler file;
  FakeTestGenerator writer(&file);
  model::AnalyzeTest test;
  writer.generator->Problems.push_back(NewError("noted"));
  auto added = writer.AddTest(test);
  EXPECT_EQ(added.Err, nullptr);
  EXPECT_EQ(added.Problems.size(), 1u);
  writer.AddTest(test);
  ASSERT_EQ(file.Members.size(), 2u);
  EXPECT_EQ(Print(file.Members[1].second[0]), "void test2() {}\n");
  EXPECT_TRUE(writer.ReturnAndClearProblems().empty());
  EXPECT_EQ(writer.CursorPosition(nullptr).Start.Line, 1);

  FakeImporter importer;
  Importer& asImporter = importer;
  asImporter.AddImport("org.junit.Assert", true, true);
  EXPECT_EQ(importer.Imports, std::vector<std::string>{"static org.junit.Assert.*"});

  // Iterations stop when the visit says so.
  file.SetCurrentClass(Class(Modifiers({}), "T", {Method(Modifiers({}), MakeNode<VoidType>(), "a", Block()),
                                                   Method(Modifiers({}), MakeNode<VoidType>(), "b", Block())}));
  int visited = 0;
  // The callback returns whether to go on. On the first method visited becomes 1, the comparison
  // is false, and the second method is not reached.
  file.IterateMethods([&](const Ref<MethodDeclaration>&) { return ++visited < 1; });
  EXPECT_EQ(visited, 1);
}

// The mark starts at the exclamation mark and may have an empty digest. The 32 characters alone
// are not a mark, so a name that merely looks like a digest is kept.
TEST(Generator, StripOverloadMark) {
  const std::string digest(32, 'a');
  EXPECT_EQ(StripOverloadMark("a/B//run!"), "a/B//run");
  EXPECT_EQ(StripOverloadMark("a/B//run!" + digest), "a/B//run");
  EXPECT_EQ(StripOverloadMark("count"), "count");
  EXPECT_EQ(StripOverloadMark(digest), digest);
}

// The unit refers to the same class node as the caller, so members added through the file can be
// checked on that node directly.
Ref<CompilationUnit> UnitWithClass(Ref<ClassOrInterfaceDeclaration> cls) {
  auto unit = MakeNode<CompilationUnit>();
  unit->Types.emplace();
  unit->Types->push_back(cls);
  return unit;
}

// A static and a normal import of the same name are different imports, so three of the four calls
// leave an entry.
TEST(JavaFile, ImportsAreAddedOnceAndSorted) {
  JavaFile file;
  file.CompilationUnit = MakeNode<CompilationUnit>();
  file.AddImport("java.util.List", false, false);
  file.AddImport("java.util.List", false, false);
  file.AddImport("java.util.List", true, false);
  file.AddImport("a.B", false, false);
  ASSERT_EQ(file.CompilationUnit->Imports->size(), 3u);
  file.SortImports();
  std::string names;
  for (const auto& i : *file.CompilationUnit->Imports) names += Print(i);
  // The 16 characters cover the first import and the start of the second. The order of the two
  // java.util.List imports is left open.
  EXPECT_EQ(names.substr(0, 16), "import a.B;\nimpo");
}

// A constructor does not count as a method, so the new members land at index 2, behind the field
// and the constructor, and keep their given order.
TEST(JavaFile, MembersGoBeforeTheFirstMethod) {
  auto field = MakeNode<FieldDeclaration>();
  field->Variables.emplace({Declarator(Int(), "f")});
  auto constructor = MakeNode<ConstructorDeclaration>();
  constructor->Name = Id("C");
  constructor->Body = Block();
  auto m1 = Method(Modifiers({}), MakeNode<VoidType>(), "a", Block());
  auto m2 = Method(Modifiers({}), MakeNode<VoidType>(), "b", Block());
  auto cls = Class(Modifiers({}), "C", {field, constructor, m1, m2});
  JavaFile file;
  file.CompilationUnit = UnitWithClass(cls);
  file.SetCurrentClass(cls);
  auto n1 = Method(Modifiers({}), MakeNode<VoidType>(), "n1", Block());
  auto n2 = Method(Modifiers({}), MakeNode<VoidType>(), "n2", Block());
  file.AddMembers(InsertionModeBeforeMethods, {n1, n2});
  ASSERT_EQ(cls->Members->size(), 6u);
  EXPECT_EQ((*cls->Members)[2], n1);
  EXPECT_EQ((*cls->Members)[3], n2);
  EXPECT_EQ((*cls->Members)[4], m1);
  file.AddMembers(InsertionModeAppend, {n1});
  EXPECT_EQ(cls->Members->back(), n1);
  file.AddMembers(7, {n2});  // an unknown mode appends
  EXPECT_EQ(cls->Members->back(), n2);

  // With no method to stand before, the members go to the end.
  auto noMethods = Class(Modifiers({}), "D", {field});
  file.SetCurrentClass(noMethods);
  file.AddMembers(InsertionModeBeforeMethods, {n1});
  EXPECT_EQ(noMethods->Members->back(), n1);
}

TEST(JavaFile, PackageTypesAndFormat) {
  JavaFile file;
  file.CompilationUnit = MakeNode<CompilationUnit>();
  file.SetPackage("com.example");
  // An empty package name leaves the package set before in place, as the printed text below
  // confirms.
  file.SetPackage("");
  ASSERT_TRUE(file.CompilationUnit->PackageDeclaration);
  file.AddImport("java.util", false, true);
  auto g = NewGenerator(nullptr, &file, nullptr, nullptr);
  auto cls = Class(Modifiers({"public"}), "Main", {});
  file.AddType(cls);
  // AddMembers writes into the current class, so this has to be set before the main method is
  // added.
  file.SetCurrentClass(cls);
  file.AddMembers(InsertionModeAppend, {g->MainMethod("args")});
  FormatResult printed = file.Format();
  ASSERT_EQ(printed.Err, nullptr);
  EXPECT_EQ(printed.Text,
            "package com.example;\n\nimport java.util.*;\n\npublic class Main {\n"
            "\tpublic static void main(java.lang.String[] args) {}\n}\n");
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
