/*
 * Checks where generated tests go and how qualified type names in them are shortened. The naming
 * and path cases are plain tables of input and result. For the shortening, ClassUsing builds a
 * small syntax tree, SimplifyFullyQualifiedNames rewrites it in place, and TypesOf and ImportsOf
 * flatten the tree and the returned imports into strings that the table can hold.
 */
#include "language/java/unittest/test_names.h"

#include <gtest/gtest.h>

#include "language/java/ast/generator.h"
#include "language/java/ast/name_operations.h"
#include "language/java/ast/printer_test_support.h"
#include "language/java/unittest/simplify_names.h"
#include "language/java/unittest/unittest_test_support.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;

TEST(TestNames, ClassNames) {
  struct Case {
    std::string path, suffix, want;
  } files[] = {
      {"src/main/java/com/example/Calc.java", "Test", "CalcTest"},
      {"Calc.java", "KelvatrixTest", "CalcKelvatrixTest"},
      {"src/Calc", "Test", "CalcTest"},
      {"src/Calc.tar.java", "Tests", "Calc.tarTests"},
  };
  for (const auto& c : files) EXPECT_EQ(TestClassNameForFile(c.path, c.suffix), c.want) << c.path;
  // The path column holds symbol paths here. For Outer//Inner//run the outermost type names the
  // test class, so tests of nested classes share the one of Outer.
  Case symbols[] = {
      {"com/example/Calc//add", "KelvatrixTest", "CalcKelvatrixTest"},
      {"com/example/@@Color//valueOf", "Test", "ColorTest"},
      {"com/example/Outer//Inner//run", "Test", "OuterTest"},
      {"Calc//add", "Test", "CalcTest"},
  };
  for (const auto& c : symbols) EXPECT_EQ(TestClassNameForSymbol(c.path, c.suffix), c.want) << c.path;
}

// "/p" is the workspace's data path, and each expected path starts with it. The last case uses 7,
// which none of the handled locations matches: no directory is added and the file ends up right
// under /p.
TEST(TestNames, FilePaths) {
  model::ProjectFile file;
  file.Path = "src/main/java/com/example/Calc.java";
  file.Package = "com.example";
  struct Case {
    std::map<std::string, model::config::Value> settings;
    std::string want;
  } cases[] = {
      {{}, "/p/src/main/java/com/example/CalcTest.java"},
      {{{"TestGeneration.TestFileLocation", model::TestFileLocationNextToSource}}, "/p/src/main/java/com/example/CalcTest.java"},
      {{{"TestGeneration.TestFileLocation", model::TestFileLocationTestsPath}, {"TestGeneration.TestsPath", std::string("tests")}},
       "/p/tests/CalcTest.java"},
      {{{"TestGeneration.TestFileLocation", model::TestFileLocationTestsPathWithPackage},
        {"TestGeneration.TestsPath", std::string("src/test/java")}},
       "/p/src/test/java/com/example/CalcTest.java"},
      {{{"TestGeneration.TestFileLocation", model::TestFileLocation(7)}}, "/p/CalcTest.java"},
  };
  for (const auto& c : cases) EXPECT_EQ(TestFilePath(JavaWorkspace("/p", c.settings), file, "CalcTest"), c.want);
}

// A test class using the given type names, with a variable and an annotation.
ast::Ref<ast::ClassOrInterfaceDeclaration> ClassUsing(const std::vector<std::string>& types, const std::string& variable = "",
                                                     const std::string& annotation = "") {
  namespace jt = ast::testing;
  std::vector<ast::Ref<ast::Statement>> statements;
  // Each type becomes the type of a local variable in one method, named v0, v1 and so on, so the
  // walk later meets the types in the order given.
  for (const auto& t : types) {
    auto declarator = jt::Declarator(jt::ClassType(t), "v" + std::to_string(statements.size()));
    statements.push_back(jt::Stmt(ast::MakeNode<ast::VariableDeclarationExpr>(std::nullopt, std::nullopt,
                                                                         std::vector<ast::Ref<ast::VariableDeclarator>>{declarator})));
  }
  // This variable has a primitive type, so its name can clash with a class while TypesOf lists
  // nothing for it.
  if (!variable.empty()) {
    auto declarator = jt::Declarator(jt::Int(), variable);
    statements.push_back(jt::Stmt(ast::MakeNode<ast::VariableDeclarationExpr>(std::nullopt, std::nullopt,
                                                                         std::vector<ast::Ref<ast::VariableDeclarator>>{declarator})));
  }
  auto method = jt::Method(jt::Modifiers({"public"}), ast::MakeNode<ast::VoidType>(), "run", jt::Block(statements));
  if (!annotation.empty()) method->Annotations = std::vector<ast::Ref<ast::AnnotationExpr>>{
      ast::MakeNode<ast::MarkerAnnotationExpr>(ast::MakeNode<ast::Name>(nullptr, annotation))};
  return jt::Class(jt::Modifiers({"public"}), "FooTest", {method});
}

// Lists the types in the order of the walk, separated by blanks. A name that was not shortened
// shows up with its dots, because the whole qualified text sits in the one identifier.
std::string TypesOf(const ast::Ref<ast::ClassOrInterfaceDeclaration>& cls) {
  std::string out;
  cls->Walk(false, [&](ast::Node& n) {
    if (auto t = ast::As<ast::ClassOrInterfaceType>(n)) out += (out.empty() ? "" : " ") + t->Name->Identifier;
    return ast::VisitAnswer{};
  });
  return out;
}

std::string ImportsOf(const SimplifiedNames& s) {
  std::string out;
  for (const auto& i : s.Imports) out += (out.empty() ? "" : " ") + ast::FullyQualifiedName(*i->Name);
  return out;
}

TEST(TestNames, SimplifyFullyQualifiedNames) {
  struct Case {
    std::string name;
    std::set<std::string> candidates;
    std::vector<std::string> types;
    std::string variable, annotation;
    std::vector<std::string> existingImports;
    std::string wantTypes, wantImports;
  } cases[] = {
      {"own package, java.lang and another package",
       {"com.example.Foo", "java.lang.String", "org.other.Bar"},
       {"com.example.Foo", "java.lang.String", "org.other.Bar"},
       "", "", {}, "Foo String Bar", "org.other.Bar"},
      {"the first of two equal simple names wins",
       {"org.a.Item", "org.b.Item"}, {"org.a.Item", "org.b.Item", "org.a.Item"}, "", "", {},
       "Item org.b.Item Item", "org.a.Item org.a.Item"},
      {"a variable named like the class keeps it qualified, unless it is in the package",
       {"org.other.Bar", "com.example.Bar"}, {"org.other.Bar", "com.example.Bar"}, "Bar", "", {},
       "org.other.Bar Bar", ""},
      {"a nested class keeps its outer class", {"com.example.Outer"}, {"com.example.Outer.Inner"}, "", "",
       {}, "Outer.Inner", ""},
      {"the longest candidate is taken", {"org.x.Outer", "org.x.Outer.Inner"}, {"org.x.Outer.Inner"}, "", "", {},
       "Inner", "org.x.Outer.Inner"},
      {"a class named like an annotation of the test stays qualified", {"org.other.Test"}, {"org.other.Test"}, "", "Test",
       {}, "org.other.Test", ""},
      {"an imported simple name is no clash", {"org.other.Bar"}, {"org.other.Bar", "Bar"}, "", "", {"org.other.Bar"},
       "Bar Bar", "org.other.Bar"},
      {"no candidate, no change", {}, {"org.other.Bar"}, "", "", {}, "org.other.Bar", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cls = ClassUsing(c.types, c.variable, c.annotation);
    // A bare Bar in the code is taken for org.other.Bar only because this list says so; such a use
    // is no reason to keep the other one qualified.
    std::vector<ast::Ref<ast::ImportDeclaration>> imports;
    for (const auto& i : c.existingImports) imports.push_back(ast::NewImportDeclaration(i, false, false));
    SimplifiedNames got = SimplifyFullyQualifiedNames(c.candidates, imports, {cls}, "com.example");
    // The string comparisons below mean nothing after a failure, so the test stops here.
    ASSERT_EQ(got.Err, nullptr);
    EXPECT_EQ(TypesOf(cls), c.wantTypes);
    EXPECT_EQ(ImportsOf(got), c.wantImports);
  }
}

// Only direct members count: com.example.sub.Foo lies in a subpackage, and com.exampleX.Foo shares
// just the leading letters, so comparing prefixes is not enough. The package's own name is no
// member of it. With an empty package, only names without a dot belong.
TEST(TestNames, LiesInPackage) {
  struct Case {
    std::string fqn, package;
    bool want;
  } cases[] = {
      {"com.example.Foo", "com.example", true},  {"com.example.sub.Foo", "com.example", false},
      {"com.example", "com.example", false},     {"com.exampleX.Foo", "com.example", false},
      {"Foo", "", true},                         {"a.Foo", "", false},
      {"java.lang.String", "java.lang", true},
  };
  for (const auto& c : cases) EXPECT_EQ(liesInPackage(c.fqn, c.package), c.want) << c.fqn << " in " << c.package;
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
