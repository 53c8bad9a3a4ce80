// Annotation types as abstract annotation interfaces, and the annotations written on
// declarations with their member values.

#include <gtest/gtest.h>

#include "language/java/symbol/declaration_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::Ref;

// Starts from an empty project and writes the library sources before the test's own files, so that
// names from the library can be resolved in them.
std::unique_ptr<Project> WithLibrary(const std::map<std::string, std::string>& files) {
  auto project = std::make_unique<Project>(std::initializer_list<std::pair<std::string, std::string>>{});
  for (const auto& [path, content] : EnumLibrarySources()) project->Write(path, content);
  for (const auto& [path, content] : files) project->Write(path, content);
  return project;
}

// Nested, Kind and CONSTANT are there to be passed over: they must raise no problem and must not
// show up among the members, which leaves the three elements a, b and c.
TEST(JavaAnnotationTypes, ElementsAreFunctionsWithTheirDefaultsAsBodies) {
  auto project = WithLibrary({{"p/Ann.java", R"(package p;

public @interface Ann {
  int a();
  String b() default "x";
  int[] c() default {1, 2};
  class Nested {}
  enum Kind { ONE }
  int CONSTANT = 1;
}
)"}});
  auto r = TranslateKeepingRecord(*project, nullptr);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{});
  auto ann = FindClass(r.Packages, "p/Ann");
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->Modifier.value, 0x83u | mast::ModifierVisibilityPublic.value);
  ASSERT_TRUE(ann->Inherits);
  EXPECT_EQ(ann->Inherits->size(), 1u);
  EXPECT_EQ(ann->Inherits->front()->String(), "pointer(reference(java/lang/Object))");
  EXPECT_FALSE(ann->Implements);
  EXPECT_FALSE(ann->TypeParameters);
  // Only the elements are members.
  std::vector<std::string> members;
  // The declared names carry a mangled suffix; the part before it is compared, so the expectation
  // does not depend on how parameter types are encoded.
  for (const auto& d : ann->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
    members.push_back(mast::SplitMangledName(d->DeclarationName()).first);
  }
  EXPECT_EQ(members, (std::vector<std::string>{"p/Ann//a", "p/Ann//b", "p/Ann//c"}));
  auto a = FindFunction(ann, "p/Ann//a");
  // a has no default and is therefore abstract and without a body; b below has one and lacks the
  // abstract flag.
  EXPECT_EQ(a->Modifier.value, (mast::ModifierVisibilityPackagePrivate | mast::ModifierAnnotation | mast::ModifierAbstract).value);
  EXPECT_FALSE(a->Body);
  auto b = FindFunction(ann, "p/Ann//b");
  EXPECT_EQ(b->Modifier.value, (mast::ModifierVisibilityPackagePrivate | mast::ModifierAnnotation).value);
  ASSERT_TRUE(b->Body);
  EXPECT_NE(b->Body->String().find("\"x\""), std::string::npos) << b->Body->String();
  auto c = FindFunction(ann, "p/Ann//c");
  ASSERT_TRUE(c->Body);
  // The initializer `{1, 2}` states no type, so the int array seen here comes from the declared
  // return type of c.
  EXPECT_NE(c->Body->String().find("composite(array(primitive(int, 32, false), primitive(int, 32, false), 0), [1, 2])"),
            std::string::npos)
      << c->Body->String();
  // Elements are no symbols to test.
  for (const auto& [function, symbol] : r.Transpiler->T().Symbols) {
    EXPECT_FALSE(function->Modifier.Has(mast::ModifierAnnotation)) << function->Name;
  }
}

// One method for each way of writing an annotation: a single value, named pairs, a bare marker, an
// array value and a name that does not resolve.
TEST(JavaAnnotationTypes, AnnotationsOnDeclarationsKeepTheirValues) {
  auto project = WithLibrary({{"p/Ann.java", "package p;\n\n@interface Ann {\n  int value() default 0;\n  int x() default 0;\n"
                                             "  int y() default 0;\n  int[] v() default {};\n}\n"},
                              {"p/Use.java", R"(package p;

class Use {
  @Ann(5) void single() {}
  @Ann(x = 1, y = 2) void normal() {}
  @Ann void marker() {}
  @Ann(v = {1, 2}) void array() {}
  @Unknown void unresolved() {}
}
)"}});
  auto r = TranslateKeepingRecord(*project, nullptr);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  auto use = FindClass(r.Packages, "p/Use");
  ASSERT_TRUE(use);
  // Gives the first annotation of the method, or null when the method is missing or has none, so
  // that a lost annotation shows up as a failed comparison instead of a crash.
  auto annotation = [&](const std::string& method) -> Ref<mast::AnnotationExpression> {
    auto f = FindFunction(use, "p/Use//" + method);
    if (!f || !f->Annotations || f->Annotations->empty()) return nullptr;
    return mast::As<mast::AnnotationExpression>(f->Annotations->front());
  };
  // Renders an annotation as its type followed by name=value pairs in braces. The pairs come from
  // an ordered map, so they appear sorted by name and not in the order written.
  auto values = [&](const std::string& method) {
    std::string out;
    auto a = annotation(method);
    if (!a) return std::string("<none>");
    for (const auto& [name, value] : a->MemberValues.value_or(std::map<std::string, Ref<mast::Expression>>{})) {
      out += (out.empty() ? "" : " ") + name + "=" + value->String();
    }
    return (a->Type ? a->Type->String() : "<no type>") + " {" + out + "}";
  };
  // The value of `@Ann(5)` is stored under the empty name and not under "value", hence nothing
  // before the equals sign.
  EXPECT_EQ(values("single"), "reference(p/Ann) {=5}");
  EXPECT_EQ(values("normal"), "reference(p/Ann) {x=1 y=2}");
  EXPECT_EQ(values("marker"), "reference(p/Ann) {}");
  // Here the array type is inferred from the first value, 1, and not taken from the declaration of
  // v.
  EXPECT_EQ(values("array"),
            "reference(p/Ann) {v=composite(array(primitive(int, 32, false), primitive(int, 32, false), 0), [1, 2])}");
  // An annotation whose type is unknown is kept with an unsupported type instead of being dropped.
  EXPECT_EQ(values("unresolved"), "unsupported(Unknown) {}");
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
