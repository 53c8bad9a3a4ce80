/*
 * Runs small Java sources through symbol translation and checks the resulting packages, types,
 * classes and methods, together with the problems reported. A test hands a map from path to source
 * text to a Project, translates it, and looks up declarations by names such as "p/A//m" to compare
 * their printed form with an expected string. Some tests call symbolsWithDependencies directly
 * instead, to choose the mode or to reach the transpiler itself. Err is checked before the result
 * is used, because refused Java code shows up as a problem in the result and not as Err.
 * FixedBodies stands in for the translation of method bodies.
 */
#include <gtest/gtest.h>

#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/symbol/translation_test_support.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/problem.h"
#include "model/filter.h"
#include "model/notification/notifier.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

// The text of the first parameter's type of a method of a class.
std::string ParameterType(const mast::SymbolTable& packages, const std::string& cls, const std::string& method) {
  // Names join package and class with "/" and a member with "//", so class "p/A" and method
  // "entry" give "p/A//entry".
  auto f = FindFunction(FindClass(packages, cls), cls + "//" + method);
  // The placeholder text makes a missing method fail the caller's comparison with a readable value
  // instead of dereferencing null.
  if (!f || !f->Parameters || f->Parameters->empty()) return "<no parameter>";
  return f->Parameters->front()->Type->String();
}

// Joins the printed supertypes with single spaces. A missing class gives "<no class>" and a class
// without supertypes gives "", so an expectation of "" also proves that the class exists.
std::string InheritsText(const Ref<mast::TypeStruct>& ts) {
  if (!ts) return "<no class>";
  std::string out;
  for (const auto& t : ts->Inherits.value_or(std::vector<Ref<mast::Type>>{})) out += (out.empty() ? "" : " ") + t->String();
  return out;
}

// The source lists an on-demand import before a single one, both for plain and for static imports.
// The conversion has to move the single ones to the front, because the order of this list decides
// precedence between a named import and a wildcard. Within each group the source order stays.
TEST(JavaImports, SingleImportsComeBeforeOnDemandOnes) {
  auto unit = ast::treesitter::ParseSourceAsCompilationUnit(
      "import java.util.*;\nimport java.util.List;\nimport static java.lang.Math.*;\nimport static java.lang.Math.max;\n"
      "class A {}\n");
  ASSERT_TRUE(unit.File && unit.File->Content);
  auto imports = convertJavaImportsToImportDeclarations(unit.File->Content->Imports);
  // The first flag marks a static import and the second an on-demand one. Dots turn into slashes
  // and the trailing ".*" is dropped, so "import static java.lang.Math.*" becomes
  // {"java/lang/Math", true, true}.
  EXPECT_EQ(imports, (std::vector<importDeclaration>{{"java/util/List", false, false},
                                                      {"java/lang/Math/max", true, false},
                                                      {"java/util", false, true},
                                                      {"java/lang/Math", true, true}}));
}

// The four imports of p/A.java cover a nested class, a package with sources, a single class that
// does not exist and a package that does not exist. The last two are the unresolved ones counted
// at the end.
TEST(JavaImports, ImportsResolveOrBecomePlaceholders) {
  Project project({
      {"java/util/Map.java", "package java.util;\n\npublic class Map {\n  public static class Entry {\n  }\n}\n"},
      {"java/util/List.java", "package java.util;\n\npublic class List {\n}\n"},
      {"p/List.java", "package p;\n\npublic class List {\n}\n"},
      {"p/A.java",
       "package p;\n\nimport java.util.Map.Entry;\nimport java.util.*;\nimport a.b.Missing;\nimport nowhere.*;\n\n"
       "public class A {\n  void entry(Entry e) {\n  }\n  void list(List l) {\n  }\n  void missing(Missing m) {\n  }\n}\n"},
  });
  auto r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  const auto& packages = r.Result->Packages;
  // Map is a class and not a package, so the last dot of java.util.Map.Entry becomes "//" and not
  // "/".
  EXPECT_EQ(ParameterType(packages, "p/A", "entry"), "pointer(reference(java/util/Map//Entry))");
  // The package's own List wins over the on-demand import.
  EXPECT_EQ(ParameterType(packages, "p/A", "list"), "pointer(reference(p/List))");
  // The placeholder keeps the full path from the import, a/b/Missing, and not just the name
  // written at the parameter. A name without an import keeps only its written form, as
  // unsupported(Foo) does in the class type test.
  EXPECT_EQ(ParameterType(packages, "p/A", "missing"), "unsupported(a/b/Missing)");
  int unknown = 0;
  for (const auto& p : r.Result->Problems) {
    // Other kinds of problems may be in the list as well, so only unknown imports are counted and
    // checked for category and severity.
    if (!ContainsError(p, ErrUnknownImport)) continue;
    ++unknown;
    EXPECT_EQ(dynamic_cast<const Problem*>(p.get())->Category, ProblemCategorySourceCode);
    EXPECT_EQ(dynamic_cast<const Problem*>(p.get())->Severity, ProblemSeverityError);
  }
  // One per unresolved import and file, although every walk reports it.
  EXPECT_EQ(unknown, 2);
  ExpectNoScopeLeak(r.Result->Problems);
}

// In stubbing mode an import that cannot be resolved leaves no entry in the file's declaration,
// yet the problem is still reported. The test calls symbolsWithDependencies because it needs the
// transpiler's FileDeclarations.
TEST(JavaImports, StubbingDropsUnresolvedImportsAndTaintsTheFile) {
  Project project({{"p/A.java", "package p;\n\nimport a.b.Missing;\n\npublic class A {\n}\n"}});
  auto context = TranspilationContextForSymbols(project.Context());
  auto run = symbolsWithDependencies(context, {}, false, TranspilerModeStubbing, std::make_shared<FixedBodies>());
  ASSERT_EQ(run.Err, nullptr);
  ASSERT_TRUE(run.Transpiler);
  for (const auto& [file, declaration] : run.Transpiler->FileDeclarations) {
    if (file->File->Path == "p/A.java") EXPECT_TRUE(declaration->Imports.empty());
  }
  EXPECT_TRUE(HasProblem(run.Problems, "unknown import"));
}

// Each method of p/A has one parameter whose written type is the case under test, and the method's
// name is the key into the table below. String, Number and Integer live in java.lang and resolve
// without an import.
TEST(JavaTypes, ClassTypesGenericInstancesAndTheirProblems) {
  Project project({
      {"java/lang/String.java", "package java.lang;\n\npublic final class String {\n}\n"},
      {"java/lang/Number.java", "package java.lang;\n\npublic abstract class Number {\n}\n"},
      {"java/lang/Integer.java", "package java.lang;\n\npublic final class Integer extends Number {\n}\n"},
      {"p/Box.java", "package p;\n\npublic class Box<T> {\n  void own(T t) {\n  }\n}\n"},
      {"p/Base.java", "package p;\n\npublic class Base {\n  public static class Inner {\n  }\n}\n"},
      {"p/Outer.java", "package p;\n\npublic class Outer extends Base {\n}\n"},
      {"p/A.java",
       "package p;\n\npublic class A {\n"
       "  void raw(Box b) {\n  }\n"
       "  void typed(Box<String> b) {\n  }\n"
       "  void any(Box<?> b) {\n  }\n"
       "  void lower(Box<? super Integer> b) {\n  }\n"
       "  void inherited(Outer.Inner i) {\n  }\n"
       "  void array(int[][] a) {\n  }\n"
       "  void unknown(Foo f) {\n  }\n"
       "  void unknownGeneric(Foo<Bar> f) {\n  }\n"
       "  void tooMany(Box<String, Integer> b) {\n  }\n"
       "  void primitive(Box<int> b) {\n  }\n"
       "  void lowerString(string s) {\n  }\n"
       "}\n"},
  });
  auto r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  const auto& packages = r.Result->Packages;
  struct Case {
    std::string method, type;
  };
  // Resolved classes are wrapped in a pointer, while primitives, arrays and unsupported types are
  // not. "Box<?>" has an empty lower bound and Object as upper bound; "? super Integer" fills in
  // the lower one and keeps Object above. Outer.Inner resolves to p/Base, the class that declares
  // Inner. When the argument list does not fit, as with two arguments for the single parameter of
  // Box, the base turns into unsupported(Box) but the translated arguments are kept.
  for (const auto& c : std::vector<Case>{
           {"raw", "pointer(genericInstance(reference(p/Box), []))"},
           {"typed", "pointer(genericInstance(reference(p/Box), [pointer(reference(java/lang/String))]))"},
           {"any", "pointer(genericInstance(reference(p/Box), [wildcard(, pointer(reference(java/lang/Object)))]))"},
           {"lower",
            "pointer(genericInstance(reference(p/Box), [wildcard(pointer(reference(java/lang/Integer)), "
            "pointer(reference(java/lang/Object)))]))"},
           {"inherited", "pointer(reference(p/Base//Inner))"},
           {"array", "array(array(primitive(int, 32, false), primitive(int, 32, false), 0), primitive(int, 32, false), 0)"},
           {"unknown", "unsupported(Foo)"},
           {"unknownGeneric", "genericInstance(unsupported(Foo), [unsupported(Bar)])"},
           {"tooMany", "genericInstance(unsupported(Box), [pointer(reference(java/lang/String)), pointer(reference(java/lang/Integer))])"},
           {"lowerString", "primitive(string, 37, false)"},
           {"primitive", "genericInstance(unsupported(Box), [primitive(int, 32, false)])"},
       }) {
    EXPECT_EQ(ParameterType(packages, "p/A", c.method), c.type) << c.method;
  }
  // A raw instance takes java/lang/Object for every parameter.
  auto raw = FindFunction(FindClass(packages, "p/A"), "p/A//raw");
  // The parameter type is a pointer around the instance, so both layers are unwrapped before the
  // instance's own fields can be read.
  auto instance = mast::As<mast::TypeGenericInstance>(mast::As<mast::TypePointer>(raw->Parameters->front()->Type)->Type);
  ASSERT_TRUE(instance);
  // The printed form of a raw instance shows an empty argument list, just like the diamond's, so
  // IsRaw and TypeArguments have to be checked directly to tell the two apart.
  EXPECT_TRUE(instance->IsRaw);
  EXPECT_EQ(instance->TypeArguments->front()->String(), "pointer(reference(java/lang/Object))");
  // A type parameter is a plain reference by name.
  EXPECT_EQ(ParameterType(packages, "p/Box", "own"), "reference(T)");
  EXPECT_TRUE(HasProblem(r.Result->Problems, "incorrect amount of type parameters"));
  EXPECT_TRUE(HasProblem(r.Result->Problems, "unknown type"));
  // An int type argument is refused, and the class type reported as unresolved.
  EXPECT_TRUE(HasProblem(r.Result->Problems, "unsupported type"));
  ExpectNoScopeLeak(r.Result->Problems);
}

// The same unknown type that becomes unsupported(Foo) with a problem in the default mode becomes a
// reference to Object in stubbing mode. It is a bare reference without the pointer that resolved
// class types get.
TEST(JavaTypes, StubbingFallsBackToObjectWithoutProblem) {
  Project project({{"p/A.java", "package p;\n\npublic class A {\n  void unknown(Foo f) {\n  }\n}\n"}});
  auto context = TranspilationContextForSymbols(project.Context());
  auto run = symbolsWithDependencies(context, {}, false, TranspilerModeStubbing, std::make_shared<FixedBodies>());
  ASSERT_EQ(run.Err, nullptr);
  EXPECT_EQ(ParameterType(run.Packages, "p/A", "unknown"), "reference(java/lang/Object)");
  EXPECT_FALSE(HasProblem(run.Problems, "unknown type"));
}

// Calls instantiateGenericType with a hand-built "Box<>" node, so the result depends on that node
// and the translated class p/Box and not on any expression in the source.
TEST(JavaTypes, TheDiamondIsAnInstanceWithoutArguments) {
  Project project({{"p/Box.java", "package p;\n\npublic class Box<T> {\n}\n"}});
  auto context = TranspilationContextForSymbols(project.Context());
  auto run = symbolsWithDependencies(context, {}, false, TranspilerModeDefault, std::make_shared<FixedBodies>());
  ASSERT_EQ(run.Err, nullptr);
  auto& t = *run.Transpiler;
  auto box = FindClass(run.Packages, "p/Box");
  ASSERT_TRUE(box);
  auto diamond = jast::MakeNode<jast::ClassOrInterfaceType>();
  diamond->Name = jast::MakeNode<jast::SimpleName>("Box");
  // The list must be present but empty, which is how "Box<>" differs from a plain "Box". Without
  // this line the node would stand for a raw type.
  diamond->TypeArguments.emplace();
  auto ctx = language::NewContext(nullptr);
  auto instance = t.instantiateGenericType(*ctx, diamond, box);
  ASSERT_EQ(instance.Err, nullptr);
  EXPECT_EQ(instance.Node->String(), "genericInstance(reference(p/Box), [])");
  EXPECT_FALSE(mast::As<mast::TypeGenericInstance>(instance.Node)->IsRaw);
  // The hand-built node was given no source position, so the instance has no valid range either.
  EXPECT_FALSE(instance.Node->CompactFileRange.IsValid());
}

// Each file isolates one rule, and the file name matters because a public class must carry it. A
// refused class is absent from the packages and leaves a problem, while the other classes of the
// run are still translated.
TEST(JavaClasses, DeclarationsAndWhatIsRefused) {
  Project project({
      {"p/Shop.java", "package p;\n\npublic class Shop {\n}\n"},
      {"p/Store.java", "package p;\n\npublic class Shop2 {\n}\n\nclass AnyName {\n}\n"},
      {"p/a.b.Shop.java", "package p;\n\npublic class Shop {\n}\n"},
      {"p/WithConstructor.java", "package p;\n\npublic class WithConstructor {\n  public WithConstructor(int x) {\n  }\n}\n"},
      {"p/ExplicitObject.java", "package p;\n\npublic class ExplicitObject extends Object {\n}\n"},
      {"p/UnknownBase.java", "package p;\n\npublic class UnknownBase extends Missing {\n}\n"},
      {"p/Final.java", "package p;\n\npublic final class Final {\n}\n"},
      {"p/OfFinal.java", "package p;\n\npublic class OfFinal extends Final {\n}\n"},
      {"p/CycleA.java", "package p;\n\npublic class CycleA extends CycleB {\n}\n"},
      {"p/CycleB.java", "package p;\n\npublic class CycleB extends CycleA {\n}\n"},
      {"p/StaticTop.java", "package p;\n\nstatic class StaticTop {\n}\n"},
      {"p/WithRecord.java", "package p;\n\npublic class WithRecord {\n  record R(int x) {\n  }\n  void kept() {\n  }\n}\n"},
      {"p/Bounded.java", "package p;\n\npublic class Bounded<T extends Number> {\n}\n"},
      {"java/lang/Number.java", "package java.lang;\n\npublic abstract class Number {\n}\n"},
  });
  auto r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  const auto& packages = r.Result->Packages;
  const auto& problems = r.Result->Problems;
  EXPECT_TRUE(FindClass(packages, "p/Shop"));
  // Store.java holds both classes. The public Shop2 is dropped for not being named Store, while
  // AnyName is not public and may have any name.
  EXPECT_FALSE(FindClass(packages, "p/Shop2"));
  EXPECT_TRUE(FindClass(packages, "p/AnyName"));
  EXPECT_TRUE(HasProblem(problems, "public class name does not match file name"));
  // Shop of a.b.Shop.java does not match "a.b"; Shop.java's Shop is declared once.
  EXPECT_TRUE(FindFunction(FindClass(packages, "p/Shop"), "p/Shop//Shop"));
  auto withConstructor = FindClass(packages, "p/WithConstructor");
  ASSERT_TRUE(withConstructor);
  // A constructor is a function with the name of its class. Shop declares none and still has
  // p/Shop//Shop, so a default one is added there; here the single parameter shows that the
  // declared constructor was found.
  auto declared = FindFunction(withConstructor, "p/WithConstructor//WithConstructor");
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->Parameters->size(), 1u);
  // Writing "extends Object" gives one supertype, not a second one beside the implicit Object.
  EXPECT_EQ(InheritsText(FindClass(packages, "p/ExplicitObject")), "pointer(reference(java/lang/Object))");
  // An unresolved superclass does not remove the class. It stays, with a placeholder as its
  // supertype.
  EXPECT_EQ(InheritsText(FindClass(packages, "p/UnknownBase")), "unsupported(Missing)");
  // Object is the root and must not inherit from itself. None of the sources above declares it, so
  // it comes from the Project.
  EXPECT_EQ(InheritsText(FindClass(packages, "java/lang/Object")), "");
  EXPECT_FALSE(FindClass(packages, "p/OfFinal"));
  EXPECT_TRUE(HasProblem(problems, "cannot inherit from final class"));
  // Both members of the cycle are dropped, not just the one at which it is noticed.
  EXPECT_FALSE(FindClass(packages, "p/CycleA"));
  EXPECT_FALSE(FindClass(packages, "p/CycleB"));
  EXPECT_TRUE(HasProblem(problems, "inheritance is cyclic"));
  EXPECT_FALSE(FindClass(packages, "p/StaticTop"));
  EXPECT_TRUE(HasProblem(problems, "illegal modifier"));
  auto withRecord = FindClass(packages, "p/WithRecord");
  ASSERT_TRUE(withRecord);
  // The unsupported record is reported by the name of its node kind, and the enclosing class keeps
  // its other members.
  EXPECT_TRUE(FindFunction(withRecord, "p/WithRecord//kept"));
  EXPECT_TRUE(HasProblem(problems, "RecordDeclaration"));
  auto bounded = FindClass(packages, "p/Bounded");
  ASSERT_TRUE(bounded && bounded->TypeParameters);
  EXPECT_EQ(bounded->TypeParameters->front()->String(), "genericParameter(T, [pointer(reference(java/lang/Number))])");
  ExpectNoScopeLeak(problems);
}

// The second argument keeps the Project from adding java/lang/Object, which other tests rely on
// without declaring it.
TEST(JavaClasses, WithoutJavaLangObjectTheReferenceStaysAndTheRunGoesOn) {
  Project project({{"p/A.java", "package p;\n\npublic class A {\n  void m() {\n  }\n}\n"}}, false);
  auto r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  auto a = FindClass(r.Result->Packages, "p/A");
  ASSERT_TRUE(a) << ::testing::PrintToString(ProblemTexts(r.Result->Problems));
  // The implicit supertype is a bare reference here, whereas a resolved Object is printed as a
  // pointer to the reference.
  EXPECT_EQ(InheritsText(a), "reference(java/lang/Object)");
  // The translator reports the missing class once; verification then refuses the
  // reference it could not resolve.
  int reported = 0;
  for (const auto& text : ProblemTexts(r.Result->Problems)) {
    // Searching from position 0 and comparing with 0 is a prefix test, so a later message that
    // merely mentions java/lang/Object further in is not counted.
    reported += text.rfind("(error) Internal error: unknown type:\n\"java/lang/Object\"", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(reported, 1) << ::testing::PrintToString(ProblemTexts(r.Result->Problems));
  EXPECT_FALSE(HasProblem(r.Result->Problems, "recovered panic"));
}

// Class b in package a has the path a/b, which is also the path of package a.b. The clash has to
// end as a reported problem and not as a recovered panic.
TEST(JavaClasses, AClassWhosePathIsAPackageIsReported) {
  Project project({
      {"a/b.java", "package a;\n\nclass b {\n}\n"},
      {"a/b/C.java", "package a.b;\n\nclass C {\n}\n"},
  });
  auto r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_TRUE(HasProblem(r.Result->Problems, "name is already defined"));
  EXPECT_FALSE(HasProblem(r.Result->Problems, "recovered panic"));
}

// Implementing names a class where an interface is required, which fails while its scope is
// loaded. Only that class is dropped; Fine in the same package keeps its method.
TEST(JavaClasses, ScopeLoadingThatFailsTaintsOnlyItsDeclaration) {
  Project project({
      {"p/NotAnInterface.java", "package p;\n\npublic class NotAnInterface {\n}\n"},
      {"p/Implementing.java", "package p;\n\npublic class Implementing implements NotAnInterface {\n}\n"},
      {"p/Fine.java", "package p;\n\npublic class Fine {\n  void m() {\n  }\n}\n"},
  });
  auto r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_TRUE(HasProblem(r.Result->Problems, "not an interface"));
  EXPECT_FALSE(FindClass(r.Result->Packages, "p/Implementing"));
  EXPECT_TRUE(FindFunction(FindClass(r.Result->Packages, "p/Fine"), "p/Fine//m"));
}

// Object is declared here with a native hashCode, so that a native method with a known body can be
// compared with p/Main's other, which has none.
TEST(JavaMethods, SignaturesEntryPointsNativesAndMissingBodies) {
  Project project({
      {"java/lang/Object.java", "package java.lang;\n\npublic class Object {\n  public native int hashCode();\n}\n"},
      {"java/lang/String.java", "package java.lang;\n\npublic final class String {\n}\n"},
      {"java/util/Random.java", "package java.util;\n\npublic class Random {\n  public void next() {\n  }\n}\n"},
      {"p/Main.java",
       "package p;\n\npublic class Main {\n"
       "  public static void main(String[] args) {\n  }\n"
       "  static void main(String... args) {\n  }\n"
       "  void main(String[] args, int b) {\n  }\n"
       "  void m(int a) {\n  }\n"
       "  void m(long a) {\n  }\n"
       "  native void other();\n"
       "}\n"},
      {"p/Instance.java", "package p;\n\npublic class Instance {\n  void main(String[] args) {\n  }\n}\n"},
      {"p/Shape.java", "package p;\n\npublic abstract class Shape {\n  abstract void area();\n  void missing();\n}\n"},
      {"p/Tested.java", "package p;\n\npublic class Tested {\n  @Test\n  void t() {\n  }\n}\n"},
  });
  auto r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  const auto& packages = r.Result->Packages;
  auto main = FindClass(packages, "p/Main");
  ASSERT_TRUE(main && main->Declarations);
  std::vector<std::string> entryPoints;
  for (const auto& d : *main->Declarations) {
    auto f = mast::As<mast::Function>(d);
    // The loop goes through all declarations because main is overloaded and a lookup by name
    // yields a single function. The overload with the extra int parameter must not be marked.
    if (f && f->Modifier.Has(mast::ModifierProgramEntryPoint)) entryPoints.push_back(f->Parameters->front()->Type->String());
  }
  EXPECT_EQ(entryPoints, (std::vector<std::string>{
                             "array(pointer(reference(java/lang/String)), primitive(int, 32, false), 0)",
                             "variadic(array(pointer(reference(java/lang/String)), primitive(int, 32, false), 0))"}));
  // This main has the right parameter but is not static, so it is no entry point.
  EXPECT_FALSE(FindFunction(FindClass(packages, "p/Instance"), "p/Instance//main")->Modifier.Has(
      mast::ModifierProgramEntryPoint));
  // Overloads differ in their digests only.
  std::vector<std::string> overloads;
  for (const auto& d : *main->Declarations) {
    // The "!" separates the name from the digest. Without it the prefix "p/Main//m" would match
    // the main overloads too.
    if (d->DeclarationName().rfind("p/Main//m!", 0) == 0) overloads.push_back(d->DeclarationName());
  }
  ASSERT_EQ(overloads.size(), 2u);
  EXPECT_NE(overloads[0], overloads[1]);
  // A native of the table takes its body; any other one is unsupported.
  auto hashCode = FindFunction(FindClass(packages, "java/lang/Object"), "java/lang/Object//hashCode");
  ASSERT_TRUE(hashCode && hashCode->Body);
  // Instance methods begin with the assumption that this is not nil, and the native's own
  // statements follow it.
  EXPECT_EQ(hashCode->Body->String(), "block([never_nil(this), return([addressOf(this)])])");
  auto other = FindFunction(main, "p/Main//other");
  ASSERT_TRUE(other && other->Body);
  EXPECT_EQ(other->Body->String(), "block([never_nil(this), unsupported])");
  bool nativeProblem = false;
  for (const auto& p : r.Result->Problems) {
    if (ContainsError(p, ErrUnsupportedNativeFunction)) {
      nativeProblem = true;
      // The missing native counts as unsupported and not as an error, and the method stays in its
      // class with an unsupported statement as its body.
      EXPECT_EQ(dynamic_cast<const Problem*>(p.get())->Severity, ProblemSeverityUnsupported);
    }
  }
  EXPECT_TRUE(nativeProblem);
  auto next = FindFunction(FindClass(packages, "java/util/Random"), "java/util/Random//next");
  ASSERT_TRUE(next);
  // The source of next has neither modifier in any form; the translation adds both for this method
  // of java/util/Random.
  EXPECT_TRUE(next->Modifier.Has(mast::ModifierTrusted) && next->Modifier.Has(mast::ModifierNondeterministic));
  auto shape = FindClass(packages, "p/Shape");
  // The abstract area is kept without a body. The method missing has neither a body nor the
  // abstract modifier, which is what the problem below reports.
  EXPECT_TRUE(FindFunction(shape, "p/Shape//area"));
  EXPECT_TRUE(HasProblem(r.Result->Problems, "missing body or abstract modifier"));
  // A marker @Test taints its class.
  EXPECT_FALSE(FindClass(packages, "p/Tested"));
  ExpectNoScopeLeak(r.Result->Problems);
}

// The bodies for divides and fine are supplied as nodes, and instance and shared get no entry and
// so come out empty apart from what the translator adds.
TEST(JavaMethods, AssumptionsAndRunTimeFaults) {
  Project project({{"p/A.java",
                    "package p;\n\npublic class A {\n  void instance() {\n  }\n  static void shared() {\n  }\n"
                    "  static int divides() {\n    return 1 / 0;\n  }\n  static int fine() {\n    return 1;\n  }\n}\n"}});
  auto bodies = std::make_shared<FixedBodies>();
  // Wraps an expression in a body builder that returns it. The lambda captures the node by value,
  // since the builder runs later, during Translate, when the reference parameter is gone.
  auto returning = [](const Ref<mast::Expression>& value) -> BodyBuilder {
    return [value](Transpiler&, language::Context&) -> Handled<Ref<mast::StatementBlock>> {
      return {MakeNode<mast::StatementBlock>(
                  std::vector<Ref<mast::Statement>>{MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{value})}),
              nullptr};
    };
  };
  bodies->Blocks["p/A.java:8"] = returning(MakeNode<mast::ExpressionBinary>(
      std::string("/"), MakeNode<mast::Literal>(mast::TypeInteger32, "1"), MakeNode<mast::Literal>(mast::TypeInteger32, "0")));
  bodies->Blocks["p/A.java:11"] = returning(MakeNode<mast::Literal>(mast::TypeInteger32, "1"));
  auto r = project.Translate(bodies);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  auto a = FindClass(r.Result->Packages, "p/A");
  EXPECT_EQ(FindFunction(a, "p/A//instance")->Body->String(), "block([never_nil(this)])");
  // A static method has no this, so the assumption that opens an instance method is absent.
  EXPECT_EQ(FindFunction(a, "p/A//shared")->Body->String(), "block([])");
  EXPECT_EQ(FindFunction(a, "p/A//fine")->Body->String(), "block([return([1])])");
  // A run-time fault found by folding takes the method out of its class.
  EXPECT_FALSE(FindFunction(a, "p/A//divides"));
  EXPECT_TRUE(HasProblem(r.Result->Problems, "divide by zero"));
  // Dividing by a constant zero is legal Java that fails only when run, and javac confirms that
  // the sources compile. The method is therefore dropped for its run-time fault and not for
  // invalid code.
  auto [compiles, output] = JavacCompiles(project);
  EXPECT_TRUE(compiles) << output;
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

// The notifications a translation sends about private methods.
std::vector<std::string> PrivateNotifications(const std::vector<std::string>& filterArguments) {
  Project project({{"p/A.java", "package p;\n\npublic class A {\n  private void hidden() {\n  }\n}\n"},
                   {"p/B.java", "package p;\n\npublic class B {\n}\n"}});
  auto analyze = project.Context();
  // Without arguments no filter is set and the whole project is in focus. Otherwise the arguments
  // are matched against the project directory, which has to happen before the translation consults
  // the filter.
  if (!filterArguments.empty()) {
    auto [arguments, err] = model::ParseFilterArguments(filterArguments);
    EXPECT_EQ(err, nullptr);
    analyze->Filter = std::make_shared<model::Filter>(arguments);
    EXPECT_EQ(analyze->Filter->matchDirectory(project.Path()), nullptr);
  }
  std::vector<std::string> sent;
  analyze->Notifier = std::make_shared<model::notification::Notifier>();
  // The callback refers to the local vector, so it may only be called before this function
  // returns. The cast is to a reference and throws std::bad_cast if a notification of another kind
  // arrives.
  analyze->Notifier->RegisterCallback([&](const model::notification::Notification& n) {
    const auto& code = dynamic_cast<const model::notification::CodeNotification&>(n);
    for (const auto& f : code.Functions) sent.push_back(code.File + " " + f + " " + code.NotificationMessage);
  });
  auto context = TranspilationContextForSymbols(analyze);
  auto r = SymbolsWithBodyTranslator(&context, false, std::make_shared<FixedBodies>());
  EXPECT_EQ(r.Err, nullptr);
  return sent;
}

// The private method is in p/A.java. With no filter it is notified once, with its name written
// with dots; with the focus on p/B.java the same project sends nothing.
TEST(JavaMethods, PrivateMethodsInFocusAreNotified) {
  EXPECT_EQ(PrivateNotifications({}),
            std::vector<std::string>{"p/A.java p.A.hidden function is private and therefore inaccessible for tests"});
  EXPECT_EQ(PrivateNotifications({"p/B.java"}), std::vector<std::string>{});
}

// Covers annotations on a class, a method and a parameter. None of the annotation types has a
// source here, so they all appear as placeholders.
TEST(JavaAnnotations, DeclarationsKeepTheirAnnotations) {
  Project project({{"p/A.java",
                    "package p;\n\n@RestController\npublic class A {\n  @Override\n  public void m(@Deprecated int x) {\n  }\n"
                    "  public void plain() {\n  }\n}\n"}});
  auto r = project.Translate();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  auto a = FindClass(r.Result->Packages, "p/A");
  ASSERT_TRUE(a && a->Annotations);
  // Joins the annotation types with spaces. An annotation that is not an AnnotationExpression
  // shows up as "?" instead of being skipped, so it would fail the comparison.
  auto text = [](const mast::List<Ref<mast::Annotation>>& annotations) {
    std::string out;
    for (const auto& x : annotations.value_or(std::vector<Ref<mast::Annotation>>{})) {
      auto e = mast::As<mast::AnnotationExpression>(x);
      out += (out.empty() ? "" : " ") + (e ? e->Type->String() : std::string("?"));
    }
    return out;
  };
  // Unresolved annotation types stay, by their written names.
  EXPECT_EQ(text(a->Annotations), "unsupported(RestController)");
  auto m = FindFunction(a, "p/A//m");
  ASSERT_TRUE(m);
  // ResponseBody is not written in the source. It is put before the written annotations of the
  // method and of its parameter in this RestController class, while plain, which has no
  // annotations of its own, still ends up without any.
  EXPECT_EQ(text(m->Annotations), "unsupported(ResponseBody) unsupported(Override)");
  EXPECT_EQ(text(m->Parameters->front()->Annotations), "unsupported(ResponseBody) unsupported(Deprecated)");
  EXPECT_FALSE(FindFunction(a, "p/A//plain")->Annotations);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
