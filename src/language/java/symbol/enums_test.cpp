// Java enums: the enum type and its companion class, the generated members with their
// bodies, the shims of the companion's methods, and the enums refused or warned about.

#include <gtest/gtest.h>

#include "language/java/symbol/declaration_test_support.h"
#include "language/java/ast/model_classes.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::Ref;

// Expected after the "!" in the mangled names of several generated members, such as values and
// ordinal.
const std::string kEmptyHash = "d41d8cd98f00b204e9800998ecf8427e";

// A project with the enum library classes and the given files.
std::unique_ptr<Project> EnumProject(const std::map<std::string, std::string>& files) {
  auto project = std::make_unique<Project>(std::initializer_list<std::pair<std::string, std::string>>{});
  for (const auto& [path, content] : EnumLibrarySources()) project->Write(path, content);
  for (const auto& [path, content] : files) project->Write(path, content);
  return project;
}

// Searches the package named by the front part of the name, going down through classes and
// companions. Enums need no descent, because their nested types are declared in the companion:
// p/@@Holder//F is found inside p/@@Holder. An unknown package or name gives null.
Ref<mast::TypeEnum> FindEnum(const mast::SymbolTable& packages, const std::string& name) {
  // A std::function, because the lambda has to call itself by name.
  std::function<Ref<mast::TypeEnum>(const std::vector<Ref<mast::Declaration>>&)> search =
      [&](const std::vector<Ref<mast::Declaration>>& ds) -> Ref<mast::TypeEnum> {
    for (const auto& d : ds) {
      if (auto e = mast::As<mast::TypeEnum>(d); e && e->Name == name) return e;
      if (auto ts = mast::As<mast::TypeStruct>(d); ts && ts->Declarations) {
        if (auto inner = search(*ts->Declarations)) return inner;
      }
    }
    return nullptr;
  };
  auto found = packages.find(mast::SymbolPackage(name));
  return found == packages.end() ? nullptr : search(found->second->Declarations.value_or(std::vector<Ref<mast::Declaration>>{}));
}

// Bodies that return null where a method's body has one statement: what the
// fixtures' methods do.
std::shared_ptr<DeclarationBodies> ReturningNull() {
  auto bodies = std::make_shared<DeclarationBodies>();
  bodies->Blocks["p/Color.java:6"] = [](Transpiler&, language::Context&) -> Handled<Ref<mast::StatementBlock>> {
    return {mast::MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{
                mast::MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{mast::DefaultNil()})}),
            nullptr};
  };
  return bodies;
}

const char* kColor = R"(package p;

public enum Color {
  RED, GREEN;

  public Registry label(int n) {
    return null;
  }
}
)";

TEST(JavaEnums, TheCompanionHoldsTheGeneratedMembers) {
  auto project = EnumProject({{"p/Color.java", kColor}, {"p/Registry.java", "package p;\n\npublic class Registry {\n}\n"}});
  // The enum is translated with a body given for label alone; what the other functions contain is
  // generated.
  auto r = TranslateKeepingRecord(*project, ReturningNull());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ExpectNoScopeLeak(r.Problems);
  auto color = FindEnum(r.Packages, "p/Color");
  ASSERT_TRUE(color);
  ASSERT_TRUE(color->Enumerators);
  EXPECT_EQ(color->Enumerators->size(), 2u);
  auto companion = FindClass(r.Packages, "p/@@Color");
  ASSERT_TRUE(companion);
  // The enum stands first in its package, the companion beside it.
  const auto& declarations = *r.Packages.at("p")->Declarations;
  // The positions are fixed on purpose: the companion has to follow its enum directly, ahead of
  // Registry.
  EXPECT_EQ(declarations[0]->DeclarationName(), "p/Color");
  EXPECT_EQ(declarations[1]->DeclarationName(), "p/@@Color");
  ASSERT_TRUE(companion->Inherits);
  EXPECT_EQ(companion->Inherits->front()->String(),
            "pointer(genericInstance(reference(java/lang/Enum), [pointer(reference(p/@@Color))]))");
  // Compares the full list in order, with the modifier value after each function. The shim stands
  // before its method and shares its hash, as @@label and label do with
  // 82a13d2b9378b45b5451d30242dc1218. No shim is expected for the generated methods, so an extra
  // @@name or @@ordinal would fail here.
  EXPECT_EQ(MemberLines(companion), (std::vector<std::string>{
                                        "@@value: reference(p/Color)",
                                        "p/@@Color//RED: pointer(reference(p/@@Color))",
                                        "p/@@Color//GREEN: pointer(reference(p/@@Color))",
                                        "p/@@Color//@@label!82a13d2b9378b45b5451d30242dc1218 1052672",
                                        "p/@@Color//label!82a13d2b9378b45b5451d30242dc1218 1056800",
                                        "p/@@Color//@@Color!49c67bd88e5c649c9b1aa4d3b9b9bf75 524324",
                                        "p/@@Color//@@constructor!49c67bd88e5c649c9b1aa4d3b9b9bf75 524320",
                                        "p/@@Color//@@init_static_enum!" + kEmptyHash + " 16480",
                                        "p/@@Color//@@box!125f5d44e25c214ecdf8540afbceb418 16416",
                                        "p/@@Color//valueOf!efbb7192f0412fb225b1065a0117385c 16416",
                                        "p/@@Color//values!" + kEmptyHash + " 16416",
                                        "p/@@Color//compareTo!" + kEmptyHash + " 32",
                                        "p/@@Color//equals!" + kEmptyHash + " 32",
                                        "p/@@Color//name!" + kEmptyHash + " 32",
                                        "p/@@Color//ordinal!" + kEmptyHash + " 32",
                                        "p/@@Color//toString!" + kEmptyHash + " 32",
                                        "p/@@Color//@@internalToString!125f5d44e25c214ecdf8540afbceb418 32",
                                    }));
  for (const auto& d : *companion->Declarations) {
    auto v = mast::As<mast::Variable>(d);
    // The hidden @@value field carries no modifier at all, while the constants RED and GREEN share
    // one value.
    if (v) EXPECT_EQ(v->Modifier.value, v->Name == "@@value" ? 0u : 540680u) << v->Name;
  }
  EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{});
  // The bodies of the generated functions and of the shim.
  std::string bodies;
  for (const auto& d : *companion->Declarations) {
    auto f = mast::As<mast::Function>(d);
    // A function without a body is written out as such, so a body that goes missing shows as a
    // difference in the golden file instead of vanishing from it.
    if (f) bodies += f->Name + "\n  " + (f->Body ? f->Body->String() : "<no body>") + "\n";
  }
  ExpectDeclarationsGolden("enum_color_bodies.txt", bodies);
}

TEST(JavaEnums, DeclaredConstructorsAndMethodsOfTheEnum) {
  // The enum mixes the cases that matter for shims and constants: a constructor with a parameter,
  // a public method that replaces a generated one, a private method and a static one.
  auto project = EnumProject({{"p/Tone.java", R"(package p;

enum Tone {
  LOW(1), HIGH(2);

  int rgb;

  Tone(int rgb) {
  }

  public String toString() {
    return null;
  }

  private int secret() {
    return 0;
  }

  static int count() {
    return 0;
  }
}
)"},
                              {"p/Registry.java", "package p;\n\npublic class Registry {\n}\n"}});
  auto bodies = std::make_shared<DeclarationBodies>();
  auto returning = [](Ref<mast::Expression> value) -> BodyBuilder {
    // The value is captured by copy, since the builder runs long after returning has ended.
    return [value](Transpiler&, language::Context&) -> Handled<Ref<mast::StatementBlock>> {
      return {mast::MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{
                  mast::MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{value})}),
              nullptr};
    };
  };
  bodies->Blocks["p/Tone.java:11"] = returning(mast::DefaultNil());
  bodies->Blocks["p/Tone.java:15"] = returning(mast::NewLiteralInteger(mast::TypeInteger32, "0"));
  bodies->Blocks["p/Tone.java:19"] = returning(mast::NewLiteralInteger(mast::TypeInteger32, "0"));
  auto r = TranslateKeepingRecord(*project, bodies);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{});
  auto companion = FindClass(r.Packages, "p/@@Tone");
  ASSERT_TRUE(companion);
  // The declared constructor is private and takes the enum's hidden parameters first;
  // no constructor is generated.
  std::vector<std::string> constructors;
  for (const auto& d : *companion->Declarations) {
    auto f = mast::As<mast::Function>(d);
    // Collects the constructor and its shadow form, two functions for the one constructor written
    // in the source. A generated constructor would add further lines and fail the comparison.
    if (!f || !(f->Modifier.Has(mast::ModifierConstructor) || jast::IsShadowConstructor(*f))) continue;
    std::string line = mast::SplitMangledName(f->Name).first + "(";
    // The comma is left out right after the opening bracket, that is, before the first parameter.
    for (const auto& p : *f->Parameters) line += (line.back() == '(' ? "" : ", ") + p->Name;
    constructors.push_back(line + ") " + (f->Modifier.Has(mast::ModifierVisibilityPrivate) ? "private" : "not private"));
  }
  // The written parameter rgb comes last, after @@value, @@ordinal and @@name; the arguments
  // checked at the end of this test follow the same order.
  EXPECT_EQ(constructors, (std::vector<std::string>{"p/@@Tone//@@Tone(@@value, @@ordinal, @@name, rgb) private",
                                                    "p/@@Tone//@@constructor(@@value, @@ordinal, @@name, rgb) private"}));
  // The own toString stays, and no other is generated; private and static methods
  // have no shim.
  int toStrings = 0;
  for (const auto& line : MemberLines(companion)) {
    if (line.find("//toString!") != std::string::npos) ++toStrings;
    // The search is for the shim names alone: the methods secret and count themselves have no "@@"
    // directly before their names and may be listed.
    EXPECT_EQ(line.find("@@secret"), std::string::npos);
    EXPECT_EQ(line.find("@@count"), std::string::npos);
  }
  EXPECT_EQ(toStrings, 1);
  // The declared toString is an instance method that is not private, so it has a shim like any
  // other such method.
  EXPECT_TRUE(FindFunction(companion, "p/@@Tone//@@toString"));
  auto own = FindFunction(companion, "p/@@Tone//toString");
  ASSERT_TRUE(own);
  // The builder supplied just the return; the check of the receiver is put in front of it during
  // translation.
  EXPECT_EQ(own->Body->String(), "block([never_nil(this), return([nil])])");
  // The constants are made by the declared constructor with their arguments.
  auto init = FindFunction(companion, "p/@@Tone//@@init_static_enum");
  ASSERT_TRUE(init && init->Body && init->Body->List);
  // One assignment for each constant, LOW and then HIGH, and nothing else, as the enum has no
  // static code of its own.
  ASSERT_EQ(init->Body->List->size(), 2u);
  const std::string constructor = FindFunction(companion, "p/@@Tone//@@Tone")->Name;
  // Traced for HIGH(2): the enum value wraps "HIGH", the ordinal is 1 because HIGH is the second
  // constant, the name is "HIGH", and the written argument 2 lands in rgb.
  EXPECT_EQ((*init->Body->List)[1]->String(),
            "=(p/@@Tone//HIGH, call(" + constructor + ", [composite(reference(p/Tone), [\"HIGH\"]), 1, \"HIGH\", 2]))");
}

// The enums the translator refuses or warns about, and where enums are declared.
TEST(JavaEnums, RefusedWarnedAndNestedEnums) {
  // Each file holds its own case, and the problems are later told apart by file. They share one
  // project, so the test also shows that a refused enum does not keep the others from being
  // translated.
  auto project = EnumProject({
      {"p/Empty.java", R"(package p;

enum Empty {
  ;
  int field;
  static int shared;
  Empty() {
  }
  void method() {
  }
  static void helper() {
  }
}
)"},
      {"p/Bodies.java", "package p;\n\nenum Bodies {\n  A {\n    int f() {\n      return 1;\n    }\n  };\n}\n"},
      {"p/Twice.java", "package p;\n\nenum Twice {\n  A, A;\n}\n"},
      {"p/Holder.java", R"(package p;

enum Holder {
  A;

  class Refused {
  }

  interface Declared {
  }

  enum F {
    B
  }
}
)"},
      {"p/Outer.java", "package p;\n\nclass Outer {\n  enum InClass { X }\n  interface I {\n    enum InInterface { Y }\n  }\n}\n"},
      {"p/User.java", "package p;\n\nimport static p.Holder.A;\n\nclass User {\n}\n"},
      {"p/Static.java", "package p;\n\nstatic enum Static { Z }\n"},
  });
  // Both modes run over the same sources, because stubbing is more lenient about constants with
  // bodies and leaves visibility uncapped; the trace names the mode in a failure.
  for (TranspilerMode mode : {TranspilerModeDefault, TranspilerModeStubbing}) {
    SCOPED_TRACE(mode);
    auto r = TranslateKeepingRecord(*project, std::make_shared<DeclarationBodies>(), mode);
    // Refused enums show up as problems in the result, not as an error of the whole run.
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    ExpectNoScopeLeak(r.Problems);
    auto byFile = ProblemsByFile(r.Problems);
    // Three warnings for the members an enum without constants could never use.
    int warnings = 0;
    for (const auto& p : r.Problems) {
      // Other kinds of problem give a null pointer here and are not counted.
      auto analysis = std::dynamic_pointer_cast<const model::AnalyzeProblem>(p);
      if (analysis && analysis->Severity == ProblemSeverityWarning) ++warnings;
    }
    // The three are the instance field, the constructor and the instance method of Empty.
    // Constructor and method share one message, so the text checks below could not tell that one
    // of them was missing; the count does.
    EXPECT_EQ(warnings, 3) << ::testing::PrintToString(byFile);
    EXPECT_TRUE(FileHasProblem(byFile, "p/Empty.java", "method can never be called because receiver cannot be instantiated"));
    EXPECT_TRUE(FileHasProblem(byFile, "p/Empty.java", "field can never be used because type cannot be instantiated"));
    auto empty = FindClass(r.Packages, "p/@@Empty");
    ASSERT_TRUE(empty);
    // The static method survives in an enum without constants, whereas the instance method is gone
    // and no box function is generated.
    EXPECT_TRUE(FindFunction(empty, "p/@@Empty//helper"));
    EXPECT_FALSE(FindFunction(empty, "p/@@Empty//method"));
    EXPECT_FALSE(FindFunction(empty, "p/@@Empty//@@box"));
    // This constructor is a generated one: the declared constructor was dropped with a warning.
    EXPECT_TRUE(FindFunction(empty, "p/@@Empty//@@Empty"));

    // A constant with a body is refused, but ignored when stubs are made; the refused
    // enum keeps its companion without members.
    EXPECT_EQ(FileHasProblem(byFile, "p/Bodies.java", "unsupported AST node"), mode == TranspilerModeDefault);
    auto bodies = FindClass(r.Packages, "p/@@Bodies");
    ASSERT_TRUE(bodies);
    // valueOf is among the generated members, which are added at the very end of the signature
    // phase. In the default mode the constant's body ends that phase early, so its absence shows
    // that the companion stayed empty.
    EXPECT_EQ(FindFunction(bodies, "p/@@Bodies//valueOf") != nullptr, mode == TranspilerModeStubbing);
    // Expected in both modes, as the check for a repeated constant does not depend on stubbing.
    EXPECT_TRUE(FileHasProblem(byFile, "p/Twice.java", "name is already defined"));

    // Nested classes are refused, nested interfaces and enums declared in the companion.
    EXPECT_TRUE(FileHasProblem(byFile, "p/Holder.java", "unsupported AST node:\n\"ClassOrInterfaceDeclaration at 6:3\""));
    EXPECT_TRUE(FindClass(r.Packages, "p/@@Holder//Declared"));
    EXPECT_TRUE(FindEnum(r.Packages, "p/@@Holder//F"));
    // A nested enum brings its own companion, placed beside it inside the outer companion.
    EXPECT_TRUE(FindClass(r.Packages, "p/@@Holder//@@F"));
    // No modifier is written on InClass; static comes from the default for enums inside a class.
    EXPECT_EQ(FindEnum(r.Packages, "p/Outer//InClass")->Modifier.value,
              (mast::ModifierVisibilityPackagePrivate | mast::ModifierStatic).value);
    // Public in an interface, unless the enclosing package-private types cap it (stubs
    // keep the written visibility).
    EXPECT_EQ(FindEnum(r.Packages, "p/Outer//I//InInterface")->Modifier.value,
              ((mode == TranspilerModeStubbing ? mast::ModifierVisibilityPublic : mast::ModifierVisibilityPackagePrivate) |
               mast::ModifierStatic)
                  .value);
    // In a package the static keyword is not among the allowed modifiers, though an enum inside a
    // class is static by default.
    EXPECT_TRUE(FileHasProblem(byFile, "p/Static.java", "illegal modifier"));
    // The static import of a constant resolves in the companion.
    EXPECT_EQ(byFile.count("p/User.java"), 0u) << ::testing::PrintToString(byFile);
  }
}

// A method of an enum removed for a fault in its body takes its shim along, and the
// member after both is still handled.
TEST(JavaEnums, ARemovedMethodTakesItsShim) {
  auto project = EnumProject({{"p/Color.java", R"(package p;

enum Color {
  RED;

  int broken() {
    return 0;
  }

  int kept() {
    return 0;
  }
}
)"}});
  auto bodies = std::make_shared<DeclarationBodies>();
  // The keys 6 and 10 are the lines on which broken and kept start in Color.java.
  bodies->Blocks["p/Color.java:6"] = [](Transpiler&, language::Context&) -> Handled<Ref<mast::StatementBlock>> {
    // The builder itself reports no error; it hands over 1 / 0 as a normal expression, and the
    // fault comes to light when the translator handles the finished body.
    auto fault = mast::MakeNode<mast::ExpressionBinary>(std::string("/"), mast::NewLiteralInteger(mast::TypeInteger32, "1"),
                                                        mast::NewLiteralInteger(mast::TypeInteger32, "0"));
    return {mast::MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{
                mast::MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{fault})}),
            nullptr};
  };
  bodies->Blocks["p/Color.java:10"] = [](Transpiler&, language::Context&) -> Handled<Ref<mast::StatementBlock>> {
    // Returns 1 where the source says 0, so the body checked below can be recognised as the one
    // supplied here.
    return {mast::MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{mast::MakeNode<mast::StatementReturn>(
                std::vector<Ref<mast::Expression>>{mast::NewLiteralInteger(mast::TypeInteger32, "1")})}),
            nullptr};
  };
  auto r = TranslateKeepingRecord(*project, bodies);
  // A fault inside one body costs that method and is listed as a problem; the run as a whole still
  // succeeds.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  auto companion = FindClass(r.Packages, "p/@@Color");
  ASSERT_TRUE(companion);
  EXPECT_FALSE(FindFunction(companion, "p/@@Color//broken"));
  // Were the shim left behind, it would call a method that no longer exists.
  EXPECT_FALSE(FindFunction(companion, "p/@@Color//@@broken"));
  auto kept = FindFunction(companion, "p/@@Color//kept");
  ASSERT_TRUE(kept);
  // kept comes after the removed pair in the companion, so its finished body shows that the
  // removal did not make the walk over the members skip it.
  EXPECT_EQ(kept->Body->String(), "block([never_nil(this), return([1])])");
  auto shim = FindFunction(companion, "p/@@Color//@@kept");
  ASSERT_TRUE(shim && shim->Body);
  // The text stops at the "!" because the hash follows; it shows that the shim calls the mangled
  // method on the boxed local @@r.
  EXPECT_NE(shim->Body->String().find("select(@@r, kept!"), std::string::npos);
  EXPECT_TRUE(FileHasProblem(ProblemsByFile(r.Problems), "p/Color.java", "divide by zero"));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
