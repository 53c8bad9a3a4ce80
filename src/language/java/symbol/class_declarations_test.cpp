// Classes and interfaces as declared: inner classes with their enclosing instance,
// generic inner classes, the superclass and interface rules, the members that fail,
// and input that refers back to itself.

#include <gtest/gtest.h>

#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/symbol/declaration_test_support.h"
#include "language/java/ast/naming.h"
#include "model/ast/naming.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::Ref;

// An absent list and an empty one both give the empty string, so an expected "" accepts either.
// value_or returns by value, and the range-for keeps that temporary alive until the loop ends.
std::string TypesText(const mast::List<Ref<mast::Type>>& types) {
  std::string out;
  for (const auto& t : types.value_or(std::vector<Ref<mast::Type>>{})) out += (out.empty() ? "" : " ") + t->String();
  return out;
}

// Writes each parameter with its bound, separated by a single space, as in "T extends X U extends
// Y". A parameter without a bound reads "<nil>", so a missing bound cannot be mistaken for Object.
std::string TypeParametersText(const Ref<mast::TypeStruct>& ts) {
  std::string out;
  for (const auto& tp : ts->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{})) {
    out += (out.empty() ? "" : " ") + tp->Name + " extends " + (tp->Extends ? tp->Extends->String() : "<nil>");
  }
  return out;
}

// The enclosing instance has to show in three places that must agree: the translator's
// OuterTypeOfInnerClass map, the @@outer field and the first constructor parameter. Each case
// checks all three, either as present or as absent.
TEST(JavaClassDeclarations, InnerClassesHoldTheirEnclosingInstance) {
  Project project({{"p/Outer.java", R"(package p;

public class Outer {
  int v;
  class Inner {
    int w;
    class Deeper {}
  }
  static class Nested {
    class InNested {}
  }
  interface Shape {
    class InShape {}
  }
}
)"}});
  auto r = TranslateKeepingRecord(project);
  // gtest evaluates the streamed message only when the assertion fails, so the null Err of a good
  // run is not dereferenced here.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{});
  struct Case {
    std::string cls;
    std::string outer;  // empty: no enclosing instance
  };
  // The link goes to the directly enclosing class: Deeper holds Inner, not Outer. Nested is static
  // and has no link, yet InNested inside it is an inner class again. InShape has none because a
  // class declared in an interface is implicitly static.
  for (const Case& c : std::vector<Case>{{"p/Outer", ""},
                                         {"p/Outer//Inner", "p/Outer"},
                                         {"p/Outer//Inner//Deeper", "p/Outer//Inner"},
                                         {"p/Outer//Nested", ""},
                                         {"p/Outer//Nested//InNested", "p/Outer//Nested"},
                                         {"p/Outer//Shape//InShape", ""}}) {
    SCOPED_TRACE(c.cls);
    auto ts = FindClass(r.Packages, c.cls);
    ASSERT_TRUE(ts);
    auto outer = r.Transpiler->OuterTypeOfInnerClass.find(ts);
    // A constructor is named after the class symbol followed by the class's own last name, so
    // p/Outer//Inner is looked up as p/Outer//Inner//Inner. The sources declare no constructors,
    // so what is found here is the implicit one.
    auto constructor = FindFunction(ts, c.cls + "//" + mast::FunctionName(c.cls));
    ASSERT_TRUE(constructor);
    if (c.outer.empty()) {
      EXPECT_EQ(outer, r.Transpiler->OuterTypeOfInnerClass.end());
      EXPECT_FALSE(ts->Field(r.Transpiler->Scope(), jast::OuterIdentifier));
      // The parameter list has to be absent, not just empty.
      EXPECT_FALSE(constructor->Parameters);
      // The checks below dereference the map entry and the parameter list, which these cases do
      // not have.
      continue;
    }
    ASSERT_NE(outer, r.Transpiler->OuterTypeOfInnerClass.end());
    // The map holds the bare reference to the enclosing class, while the field below holds a
    // pointer to it.
    EXPECT_EQ(outer->second->String(), "reference(" + c.outer + ")");
    // The link comes first among the members, package-private and without Java origin.
    auto lines = MemberLines(ts);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "@@outer: pointer(reference(" + c.outer + "))");
    auto field = mast::As<mast::Variable>(ts->Declarations->front());
    EXPECT_EQ(field->Modifier.value, mast::ModifierVisibilityPackagePrivate.value);
    ASSERT_TRUE(constructor->Parameters);
    EXPECT_EQ(constructor->Parameters->front()->Name, "@@outer");
  }
}

// An inner class can use the type parameters of its enclosing class, so they become leading
// parameters of its own. A use such as Inner<Key> writes one argument for the two parameters T and
// U, and the missing leading one is filled with a reference to T.
TEST(JavaClassDeclarations, GenericInnerClassesTakeTheEnclosingParametersFirst) {
  Project project({{"p/Outer.java", R"(package p;

public class Outer<T> {
  class Inner<U> {
    T first;
    U second;
  }
  static class Nested<V> {}
  Inner<Key> keyed;
  Inner<T> same;
}
)"},
                   {"p/Key.java", "package p;\n\npublic class Key {\n}\n"}});
  auto r = TranslateKeepingRecord(project);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{});
  const std::string object = "pointer(reference(java/lang/Object))";
  EXPECT_EQ(TypeParametersText(FindClass(r.Packages, "p/Outer//Inner")),
            "T extends " + object + " U extends " + object);
  // A static nested class cannot use the outer T, so its list holds V alone.
  EXPECT_EQ(TypeParametersText(FindClass(r.Packages, "p/Outer//Nested")), "V extends " + object);
  auto outer = FindClass(r.Packages, "p/Outer");
  // Two parameters minus one written argument leaves one leading place, filled by reference(T).
  // Key follows as the argument for U, wrapped in a pointer because it resolves to a class.
  EXPECT_EQ(MemberLines(outer)[2], "keyed: pointer(genericInstance(reference(p/Outer//Inner), [reference(T), "
                                   "pointer(reference(p/Key))]))");
  // The two equal entries have different origins: the first is the filled-in T of Outer, the
  // second the T written in the source. Type parameters stay plain references without a pointer
  // around them.
  EXPECT_EQ(MemberLines(outer)[3], "same: pointer(genericInstance(reference(p/Outer//Inner), [reference(T), reference(T)]))");
}

// What a class's superclass and interfaces become, and what is refused.
TEST(JavaClassDeclarations, SuperclassesAndInterfaces) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> files;
    std::string cls;
    std::string inherits;   // the class's Inherits after the run
    // Same text form as inherits, empty when nothing is implemented.
    std::string implements;
    std::string problem;    // a problem text part, or empty for none
  };
  const std::string object = "pointer(reference(java/lang/Object))";
  // Object is accepted in either clause but does not show up among the interfaces. A cycle leaves
  // the superclass list empty. The other refused superclasses stay in the list next to their
  // problem: the final class as a pointer, the interface as a bare reference and the unknown name
  // as an unsupported type.
  std::vector<Case> cases{
      {"no extends clause", {{"p/A.java", "package p;\n\nclass A {}\n"}}, "p/A", object, "", ""},
      {"Object named", {{"p/A.java", "package p;\n\nclass A extends Object implements I {}\ninterface I {}\n"}},
       "p/A", object, "reference(p/I)", ""},
      {"Object implemented",
       {{"p/A.java", "package p;\n\nclass A implements java.lang.Object {}\n"}}, "p/A", object, "", ""},
      {"extends itself", {{"p/A.java", "package p;\n\nclass A extends A {}\n"}}, "p/A", "", "",
       "inheritance is cyclic"},
      {"extend each other", {{"p/A.java", "package p;\n\nclass A extends B {}\nclass B extends A {}\n"}}, "p/B", "",
       "", "inheritance is cyclic"},
      {"final superclass", {{"p/A.java", "package p;\n\nclass A extends B {}\nfinal class B {}\n"}}, "p/A",
       "pointer(reference(p/B))", "", "cannot inherit from final class"},
      {"unknown superclass", {{"p/A.java", "package p;\n\nclass A extends Missing {}\n"}}, "p/A",
       "unsupported(Missing)", "", "unknown type"},
      {"an interface as superclass", {{"p/A.java", "package p;\n\nclass A extends I {}\ninterface I {}\n"}}, "p/A",
       "reference(p/I)", "", "unexpected interface"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases write the same path p/A.java, so each one needs a project of its own.
    Project project({});
    for (const auto& [path, content] : c.files) project.Write(path, content);
    auto r = TranslateKeepingRecord(project);
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    if (c.problem.empty()) {
      // Cases without a problem demand an empty list. The failing ones only need one text that
      // contains the part, so additional problems do not break them.
      EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{});
    } else {
      EXPECT_TRUE(HasProblem(r.Problems, c.problem)) << ::testing::PrintToString(ProblemTexts(r.Problems));
    }
    ExpectNoScopeLeak(r.Problems);
    // Tainted classes leave the packages; their record is in the translator still.
    Ref<mast::TypeStruct> ts = FindClass(r.Packages, c.cls);
    if (!ts) {
      // The record is keyed by the declaration node and not by name, hence the scan. It runs to
      // the end, so the last struct with a matching name would be kept.
      for (const auto& [d, file] : r.Transpiler->T().FileOfDeclaration) {
        if (auto s = mast::As<mast::TypeStruct>(d); s && s->Name == c.cls) ts = s;
      }
    }
    ASSERT_TRUE(ts);
    EXPECT_EQ(TypesText(ts->Inherits), c.inherits);
    EXPECT_EQ(TypesText(ts->Implements), c.implements);
  }
}

TEST(JavaClassDeclarations, InterfacesExtendInterfaces) {
  Project project({{"p/I.java", R"(package p;

public interface I extends J, K, Object {
  int f();
}

interface J {}

interface K extends J {}

interface L {}
)"}});
  auto r = TranslateKeepingRecord(project);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{});
  auto i = FindClass(r.Packages, "p/I");
  ASSERT_TRUE(i);
  // The values are compared whole, so an additional flag fails the test just as a missing one
  // does. Abstract is set although the source does not write it.
  EXPECT_EQ(i->Modifier.value, (mast::ModifierVisibilityPublic | mast::ModifierInterface | mast::ModifierAbstract).value);
  // J and K keep their written order and Object is left out. L, which extends nothing, gets Object
  // as its parent instead.
  EXPECT_EQ(TypesText(i->Inherits), "reference(p/J) reference(p/K)");
  EXPECT_EQ(TypesText(FindClass(r.Packages, "p/L")->Inherits), "pointer(reference(java/lang/Object))");
  EXPECT_EQ(MemberLines(i), std::vector<std::string>{"p/I//f!d41d8cd98f00b204e9800998ecf8427e 1048577"});
}

// Members that fail, and where the member loop goes on.
TEST(JavaClassDeclarations, FailingMembers) {
  // In A, two unsupported members stand before kept(), which shows that the loop goes on after
  // them. In I, Bad fails on its superclass and Refused on its modifier, with a method before and
  // after the pair.
  Project project({{"p/A.java", R"(package p;

class A {
  record R(int x) {}
  @interface Ann {}
  int kept() { return 0; }
}

interface I {
  int before();
  class Bad extends Missing1 {}
  private class Refused {}
  int after();
}

final interface F {}

class R {
  R(R this) {}
}
)"}});
  auto r = TranslateKeepingRecord(project);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ExpectNoScopeLeak(r.Problems);
  auto texts = ProblemTexts(r.Problems);
  // Counts the problem texts that contain the part. A text holding it twice still counts once.
  auto count = [&](const std::string& part) {
    return std::count_if(texts.begin(), texts.end(), [&](const auto& t) { return t.find(part) != std::string::npos; });
  };
  // The record and the annotation type in A, the receiver parameter of R.
  EXPECT_EQ(count("unsupported AST node"), 3) << ::testing::PrintToString(texts);
  // One is the private class inside I, the other is final on the interface F.
  EXPECT_EQ(count("illegal modifier"), 2) << ::testing::PrintToString(texts);
  EXPECT_TRUE(FindFunction(FindClass(r.Packages, "p/A"), "p/A//kept"));
  // The refused private class ends I's members: after() is not declared.
  auto i = FindClass(r.Packages, "p/I");
  ASSERT_TRUE(i);
  EXPECT_TRUE(FindFunction(i, "p/I//before"));
  EXPECT_FALSE(FindFunction(i, "p/I//after"));
  EXPECT_FALSE(FindClass(r.Packages, "p/F"));
  // R's only constructor was refused, so R gets the implicit one.
  auto rClass = FindClass(r.Packages, "p/R");
  ASSERT_TRUE(rClass);
  EXPECT_EQ(FindFunction(rClass, "p/R//R")->Modifier.value, 0x40024u);
}

// Broken input that refers back to itself ends, with a problem of its file.
TEST(JavaClassDeclarations, SelfReferringInputEnds) {
  Project project({{"p/A.java", "package p;\n\nclass A extends A {\n  A.Missing m;\n}\n"},
                   {"p/I.java", "package p;\n\ninterface I extends J {}\n"},
                   {"p/J.java", "package p;\n\ninterface J extends I {}\n"},
                   {"p/K.java", "package p;\n\nclass K implements I {\n  K.Missing n;\n  int f() { return 0; }\n}\n"},
                   {"p/L.java", "package p;\n\nclass L extends K {\n  L.Missing n;\n}\n"},
                   {"p/Box.java", "package p;\n\nclass Box<T, T> {\n  T t;\n}\n"},
                   {"p/Pair.java", "package p;\n\nclass Pair<T extends A & I> {\n  int f() { return 0; }\n}\n"},
                   {"p/G.java", "package p;\n\nclass G {\n  <U, U> void f() {}\n}\n"}});
  // Both modes read the same sources, but each run gets a new DeclarationBodies, so nothing is
  // carried over from the first run.
  for (TranspilerMode mode : {TranspilerModeDefault, TranspilerModeStubbing}) {
    SCOPED_TRACE(mode);
    auto r = TranslateKeepingRecord(project, std::make_shared<DeclarationBodies>(), mode);
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    auto byFile = ProblemsByFile(r.Problems);
    // One part is required for each listed path. J and L are not listed, so no particular text is
    // demanded of them.
    for (const auto& [path, part] : std::vector<std::pair<std::string, std::string>>{
             {"p/A.java", "inheritance is cyclic"},
             {"p/I.java", "inheritance is cyclic"},
             {"p/K.java", "inheritance is cyclic"},
             {"p/Box.java", "name is already defined:\n\"T\""},
             {"p/G.java", "name is already defined:\n\"U\""}}) {
      EXPECT_TRUE(FileHasProblem(byFile, path, part)) << path << ": " << part << "\n"
                                                      << ::testing::PrintToString(byFile);
    }
    // Of several bounds, the methods a translated body would take are refused.
    if (mode == TranspilerModeDefault) {
      // The position counts lines and columns from 1: in "class Pair<T", the third line of the
      // file, T is the twelfth character.
      EXPECT_TRUE(FileHasProblem(byFile, "p/Pair.java", "the type parameter T has several bounds (TypeParameter at 3:12)"))
          << ::testing::PrintToString(byFile);
    }
    // A null Err does not rule out these two, because they would show up as problem texts. So the
    // texts of each file that has problems are searched.
    for (const auto& [path, texts] : byFile) {
      for (const auto& text : texts) {
        EXPECT_EQ(text.find("recovered panic"), std::string::npos) << text;
        EXPECT_EQ(text.find("scope leak"), std::string::npos) << text;
      }
    }
  }
}

// Joins the two places where a context keeps problems: analysis results first, then source
// problems without their keys. The result can be compared as a whole with an expected list.
std::vector<std::string> ContextProblems(const language::Context& ctx) {
  std::vector<Error> errors(ctx.ProblemsAnalysisResult.begin(), ctx.ProblemsAnalysisResult.end());
  for (const auto& [key, problem] : ctx.ProblemsSourceCode) errors.push_back(problem);
  return ProblemTexts(errors);
}

// Trees the grammar does not give: an initializer block in an interface and two
// superclasses. And the placeholder bounds, as the signatures leave them.
TEST(JavaClassDeclarations, ChangedTreesAndPlaceholders) {
  Project project({});
  auto interfaceUnit = ParsedUnit("package p;\n\ninterface I {\n  int before();\n  int after();\n}\n");
  auto i = jast::As<jast::ClassOrInterfaceDeclaration>((*interfaceUnit->Types)[0]);
  auto initializer = jast::MakeNode<jast::InitializerDeclaration>();
  initializer->Body = jast::MakeNode<jast::BlockStmt>(std::nullopt);
  // The block goes between before() and after(), so finding both methods later proves that the
  // member loop went on past it.
  i->Members->insert(i->Members->begin() + 1, initializer);
  auto classUnit = ParsedUnit("package p;\n\nclass A extends B {}\nclass B {}\nclass C {}\nclass Box<T extends B> {}\n");
  auto a = jast::As<jast::ClassOrInterfaceDeclaration>((*classUnit->Types)[0]);
  auto second = jast::MakeNode<jast::ClassOrInterfaceType>();
  second->Name = jast::MakeNode<jast::SimpleName>("C");
  // A now extends B and C. Both are declared in the same unit, so the refusal below concerns their
  // number and not an unknown name.
  a->ExtendedTypes->push_back(second);

  auto implementingUnit = ParsedUnit("package p;\n\ninterface J extends I {}\n");
  auto j = jast::As<jast::ClassOrInterfaceDeclaration>((*implementingUnit->Types)[0]);
  std::swap(j->ExtendedTypes, j->ImplementedTypes);

  // The trees have to be changed before this call, which declares them. Type parameter bounds are
  // still placeholders afterwards, so resolving is a separate step below.
  auto run = DeclareUnits(project, {{"p/I.java", interfaceUnit}, {"p/A.java", classUnit}, {"p/J.java", implementingUnit}});
  EXPECT_EQ(ContextProblems(*run.contexts.at("p/J.java")),
            std::vector<std::string>{"(unsupported) Internal error: unsupported AST node:\n"
                                     "\"ClassOrInterfaceDeclaration at 3:1\""});
  EXPECT_FALSE(run.t->Scope().Get("p/J"));
  // The inserted node was built by hand and has no source position, so the text names the node
  // kind without the "at line:column" part seen for J.
  EXPECT_EQ(ContextProblems(*run.contexts.at("p/I.java")),
            std::vector<std::string>{"(internal) Internal error: initializers are not allowed in interfaces:\n"
                                     "\"InitializerDeclaration\""});
  auto declared = [&](const std::string& name) -> Ref<mast::TypeStruct> {
    return mast::As<mast::TypeStruct>(run.t->Scope().Get(name));
  };
  ASSERT_TRUE(declared("p/I"));
  EXPECT_EQ(MemberLines(declared("p/I")), std::vector<std::string>{});
  // At this stage the two methods are held in TypeFunctions and have not become members of the
  // struct, which is why the member lines above are empty.
  EXPECT_EQ(run.t->TypeFunctions[declared("p/I")].size(), 2u);

  auto box = declared("p/Box");
  ASSERT_TRUE(box);
  EXPECT_EQ(TypeParametersText(box), "T extends pointer(reference(@@TemporaryForwardReferences))");
  // The placeholder must be read before this call. Resolving changes the struct in place, so the
  // same box shows the real bound afterwards.
  auto [resolvedOthers, err] = run.ResolveTypeDeclarations("p/A.java", box);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(TypeParametersText(box), "T extends pointer(reference(p/B))");

  auto [_, multiple] = run.ResolveTypeDeclarations("p/A.java", declared("p/A"));
  ASSERT_NE(multiple, nullptr);
  EXPECT_NE(multiple->Text().find("cannot inherit from multiple classes"), std::string::npos) << multiple->Text();
}

// A local class, as the statement translator declares it: local, nested classes too,
// and no implicit constructor unless asked for.
TEST(JavaClassDeclarations, LocalClassesAndTheirNestedClasses) {
  Project project({});
  auto run = DeclareUnits(project, {{"p/A.java", ParsedUnit("package p;\n\nclass A {\n  void f() {}\n}\n")}});
  auto a = mast::As<mast::TypeStruct>(run.t->Scope().Get("p/A"));
  ASSERT_TRUE(a);
  // L is parsed as a top-level class and only becomes local through the call below, which gets A
  // as its parent.
  auto local = jast::As<jast::ClassOrInterfaceDeclaration>(
      (*ParsedUnit("class L {\n  class M {}\n  int g() { return 1; }\n}\n")->Types)[0]);
  // This must be a reference: the call records problems in this context, and the last check reads
  // them from it.
  auto& ctx = *run.contexts.at("p/A.java");
  // The two flags ask for no implicit constructor and for a local class. They act differently on
  // nested classes: M becomes local like L, but still gets its constructor functions.
  auto declared = run.t->handleClassDeclarationSignature(ctx, a, local, false, true);
  ASSERT_EQ(declared.Err, nullptr) << declared.Err->Text();
  auto l = mast::As<mast::TypeStruct>(declared.Node);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Name, "p/A//L");
  EXPECT_TRUE(l->Modifier.Has(mast::ModifierLocal));
  auto m = mast::As<mast::TypeStruct>(run.t->Scope().Get("p/A//L//M"));
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->Modifier.Has(mast::ModifierLocal));
  auto names = [&](const Ref<mast::TypeStruct>& ts) {
    std::vector<std::string> out;
    for (const auto& f : run.t->TypeFunctions[ts]) out.push_back(f->Name);
    return out;
  };
  EXPECT_EQ(names(l), std::vector<std::string>{"p/A//L//g"});
  EXPECT_EQ(names(m), (std::vector<std::string>{"p/A//L//M//M", "p/A//L//M//@@constructor"}));
  EXPECT_EQ(ContextProblems(ctx), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
