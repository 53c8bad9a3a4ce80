/*
 * Checks the choice of injected fields and the stereotype test on small hand-built classes. The
 * helpers make pointer types, annotations and annotated fields, and reduce the result to field
 * names so that one comparison covers both selection and order.
 */
#include "language/java/springboot/injected_dependencies.h"

#include <gtest/gtest.h>

#include "model/ast/getter_setter_test_support.h"

namespace kelvatrix::language::java::springboot {
namespace {

namespace m = model::ast;
namespace gs = model::ast::testing::gettersetter;

// Class-typed fields are modelled as a pointer to a named reference, the shape the lookup has to
// resolve before it can compare names.
m::Ref<m::TypePointer> Ptr(const std::string& name) { return m::MakeNode<m::TypePointer>(m::MakeNode<m::TypeReference>(name)); }

m::Ref<m::AnnotationExpression> Annotation(const std::string& name) {
  auto a = m::MakeNode<m::AnnotationExpression>();
  a->Type = m::MakeNode<m::TypeUnsupported>(name);
  return a;
}

// Changes the variable it is given and replaces any annotations it had.
m::Ref<m::Variable> Annotated(m::Ref<m::Variable> v, const std::string& annotation) {
  v->Annotations = std::vector<m::Ref<m::Annotation>>{Annotation(annotation)};
  return v;
}

std::vector<std::string> Names(const std::vector<m::Ref<m::Variable>>& fields) {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f->Name);
  return out;
}

// A controller that takes its service and repository through its constructor, an
// Autowired clock, an injected field, a persistence context, a field set inline, a
// static one, and Java's own types.
TEST(InjectedDependencyFields, ConstructorParametersAndMarkedFields) {
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  const auto priv = m::ModifierVisibilityPrivate;
  // The constructor takes four types, but only two fields qualify through it. The field shared has
  // a matching type yet is static, prefix is a java/ type, count is primitive, and helper is
  // neither taken by the constructor nor annotated.
  auto cls = gs::ClassOf(
      "a/ShopController",
      {gs::Field("service", Ptr("a/Service"), priv | m::ModifierFinal),
       gs::Field("repository", Ptr("a/Repository"), priv), Annotated(gs::Field("clock", Ptr("a/Clock"), priv), "Autowired"),
       Annotated(gs::Field("other", Ptr("a/Other"), priv), "jakarta/inject/Inject"),
       Annotated(gs::Field("entityManager", Ptr("jakarta/persistence/EntityManager"), priv),
                 "jakarta/persistence/PersistenceContext"),
       gs::Field("helper", Ptr("a/Helper"), priv | m::ModifierFinal),
       gs::Field("shared", Ptr("a/Service"), priv | m::ModifierStatic),
       gs::Field("prefix", Ptr("java/lang/String"), priv | m::ModifierFinal), gs::Field("count", m::TypeInteger32, priv),
       gs::Constructor("a/ShopController", "ShopController",
                       {gs::Param("service", Ptr("a/Service")), gs::Param("repository", Ptr("a/Repository")),
                        gs::Param("prefix", Ptr("java/lang/String")), gs::Param("count", m::TypeInteger32)},
                       gs::Body({}))});
  cls->Annotations = std::vector<m::Ref<m::Annotation>>{Annotation("org/springframework/web/bind/annotation/RestController")};
  EXPECT_TRUE(hasSpringStereotype(*cls));
  // Comparing vectors also fixes the declaration order: constructor-injected and annotated fields
  // come out in one sequence, not grouped by kind.
  EXPECT_EQ(Names(InjectedDependencyFields(scope, *cls)),
            (std::vector<std::string>{"service", "repository", "clock", "other", "entityManager"}));
}

// Covers qualified names and a bare one without a slash, which must match as it stands.
// Configuration and Entity show that other framework annotations do not count.
TEST(InjectedDependencyFields, Stereotypes) {
  struct Case {
    std::string annotation;
    bool stereotype;
  } cases[] = {{"org/springframework/stereotype/Service", true}, {"Component", true},
               {"org/springframework/stereotype/Repository", true}, {"org/springframework/stereotype/Controller", true},
               {"org/springframework/context/annotation/Configuration", false}, {"jakarta/persistence/Entity", false}};
  for (const auto& c : cases) {
    auto cls = gs::ClassOf("a/C", {});
    cls->Annotations = std::vector<m::Ref<m::Annotation>>{Annotation(c.annotation)};
    EXPECT_EQ(hasSpringStereotype(*cls), c.stereotype) << c.annotation;
  }
  // A class with no annotations set at all must give false as well.
  EXPECT_FALSE(hasSpringStereotype(*gs::ClassOf("a/Plain", {})));
}

}  // namespace
}  // namespace kelvatrix::language::java::springboot
