/*
 * Checks the never_nil assumptions on small class models built by hand, with no Java source
 * parsed. One test asks isTypePOJO and isTypeJavaBean directly about a table of types; the other
 * two run NeverNilObjects on a controller class and compare the statements, joined into one
 * string, with the expected text. Helpers build types, annotations and methods, and the Scope
 * fixture declares the classes that the lookups must find. Each table case gets its own Scope, so
 * no case depends on what an earlier one resolved.
 */
#include "language/java/springboot/never_nil_objects.h"

#include <gtest/gtest.h>

#include "model/ast/getter_setter_test_support.h"
#include "model/ast/predefined.h"

namespace kelvatrix::language::java::springboot {
namespace {

namespace m = model::ast;
namespace gs = model::ast::testing::gettersetter;

m::Ref<m::TypeReference> Ref(const std::string& name) { return m::MakeNode<m::TypeReference>(name); }
m::Ref<m::TypePointer> Ptr(const std::string& name) { return m::MakeNode<m::TypePointer>(Ref(name)); }

// The unsupported type stands for an annotation class the translator could not resolve, the only
// form in which NeverNilObjects accepts a controller annotation.
m::Ref<m::AnnotationExpression> Unresolved(const std::string& name) {
  auto a = m::MakeNode<m::AnnotationExpression>();
  a->Type = m::MakeNode<m::TypeUnsupported>(name);
  return a;
}

m::Ref<m::AnnotationRequestHandler> Mapping(std::vector<m::RequestMethod> methods) {
  auto a = m::MakeNode<m::AnnotationRequestHandler>();
  // An empty argument leaves Methods unset instead of holding an empty list, which gives a mapping
  // that names no request method.
  if (!methods.empty()) a->Methods = std::move(methods);
  return a;
}

m::Ref<m::TypeStruct> ClassOf(const std::string& name, std::vector<m::Ref<m::Declaration>> members,
                              std::vector<m::Ref<m::Type>> inherits = {}, std::vector<m::Ref<m::Type>> implements = {}) {
  auto c = gs::ClassOf(name, std::move(members), std::move(inherits));
  // Implements stays unset when no interface is given, so the null checks on the lists are
  // exercised too.
  if (!implements.empty()) c->Implements = std::move(implements);
  return c;
}

// The body is empty and returns nothing, which is enough because getters are recognised by name
// alone.
m::Ref<m::Function> Getter(const std::string& cls, const std::string& name) {
  return gs::Method(cls, name, {}, gs::Body({}));
}

struct Scope {
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  Scope() {
    auto priv = m::ModifierVisibilityPrivate;
    auto object = Ptr("java/lang/Object");
    scope.AddDeclaration(ClassOf("java/lang/Object", {}));
    // A private field without a getter: still a POJO, since fields play no part there, but not a
    // bean.
    scope.AddDeclaration(ClassOf("a/Foo", {gs::Field("name", m::TypeString32WithUCS2, priv)}));
    scope.AddDeclaration(ClassOf("a/FromObject", {}, {object}));
    // Having an interface rules out the POJO, and List is not Serializable, so the bean check
    // fails as well. List itself is not declared here, as interfaces are compared by name.
    scope.AddDeclaration(ClassOf("a/Listed", {}, {}, {Ref("java/util/List")}));
    scope.AddDeclaration(ClassOf("a/Base", {}, {}, {Ref("java/io/Serializable")}));
    // Passes every bean rule at once: the "@a/Base" entry is skipped, "active" is found through
    // "isActive", "list" through "getList", and "name" through "getNAME!" once the suffix is cut
    // and case ignored. Serializable comes from the parent a/Base, and that same parent keeps the
    // class from being a POJO.
    scope.AddDeclaration(ClassOf("a/Bean",
                                 {gs::Field("@a/Base", Ref("a/Base")), gs::Field("active", m::TypeBoolean, priv),
                                  gs::Field("list", m::TypeInteger32, priv), gs::Field("name", m::TypeString32WithUCS2, priv),
                                  Getter("a/Bean", "isActive"), Getter("a/Bean", "getList"), Getter("a/Bean", "getNAME!")},
                                 {Ref("a/Base")}));
    // Serializable through a/Base, so the missing getter for x is the sole reason it fails as a
    // bean.
    scope.AddDeclaration(ClassOf("a/NoGetter", {gs::Field("@a/Base", Ref("a/Base")), gs::Field("x", m::TypeInteger32, priv)},
                                 {Ref("a/Base")}));
    // Has the getter and the serializable parent; only the added final modifier makes it fail.
    scope.AddDeclaration(ClassOf("a/Frozen",
                                 {gs::Field("@a/Base", Ref("a/Base")),
                                  gs::Field("x", m::TypeInteger32, m::ModifierVisibilityPrivate | m::ModifierFinal),
                                  Getter("a/Frozen", "getX")},
                                 {Ref("a/Base")}));
    // The search for Serializable climbs from here to a/Plain and then to a/Unknown, which is not
    // declared. That must give a plain "no" and not an error.
    scope.AddDeclaration(ClassOf("a/NotSerializable", {gs::Field("@a/Plain", Ref("a/Plain"))}, {Ref("a/Plain")}));
    scope.AddDeclaration(ClassOf("a/Plain", {}, {Ref("a/Unknown")}));
    // Declared without parents or interfaces, so it would pass as a POJO if its Spring name did
    // not exclude it first.
    scope.AddDeclaration(ClassOf("org/springframework/ui/Model", {}));
  }
};

TEST(NeverNilObjects, PlainDataClassesAndBeans) {
  struct Case {
    m::Ref<m::Type> type;
    bool pojo, bean;
  } cases[] = {
      {Ptr("a/Foo"), true, false},
      {Ref("a/Foo"), true, false},
      {Ptr("a/FromObject"), true, false},
      {Ptr("a/Listed"), false, false},
      {Ptr("a/Bean"), false, true},
      {Ptr("a/NoGetter"), false, false},
      {Ptr("a/Frozen"), false, false},
      {Ptr("a/NotSerializable"), false, false},
      {Ptr("java/lang/Integer"), false, false},
      {Ptr("java/lang/String"), false, false},
      {Ptr("org/springframework/ui/Model"), false, false},
      {m::TypeInteger32, false, false},
  };
  // Both checks must return no error even for java/lang/Integer, which the fixture does not
  // declare, because its name is turned down before any lookup.
  for (const auto& c : cases) {
    Scope s;
    auto [pojo, err] = isTypePOJO(s.scope, c.type);
    ASSERT_EQ(err, nullptr) << c.type->String();
    EXPECT_EQ(pojo, c.pojo) << c.type->String();
    auto [bean, beanErr] = isTypeJavaBean(s.scope, c.type);
    ASSERT_EQ(beanErr, nullptr) << c.type->String();
    EXPECT_EQ(bean, c.bean) << c.type->String();
  }
  Scope s;
  // An undeclared class that no name rule excludes has to be resolved, so the failure comes back
  // as an error next to false.
  auto [pojo, err] = isTypePOJO(s.scope, Ptr("a/Missing"));
  EXPECT_FALSE(pojo);
  EXPECT_NE(err, nullptr);
}

// Puts one blank between statements and none in front, so the order of the parameters is checked
// along with their number; no statements give an empty string.
std::string Assumed(const NeverNilObjectsResult& r) {
  std::string out;
  for (const auto& st : r.statements) out += (out.empty() ? "" : " ") + st->String();
  return out;
}

TEST(NeverNilObjects, ControllerHandlers) {
  auto requestParam = m::MakeNode<m::AnnotationExpression>();
  requestParam->Type = Ref("org/springframework/web/bind/annotation/RequestParam");
  auto annotated = gs::Param("q", m::TypeString32WithUCS2);
  // The annotation is one that promises nothing about null, so q must be missing from the expected
  // text.
  annotated->Annotations = std::vector<m::Ref<m::Annotation>>{requestParam};
  auto handler = [&](std::vector<m::Ref<m::Annotation>> annotations, std::vector<m::Ref<m::Variable>> params) {
    auto f = gs::Method("a/Api", "handle", std::move(params), gs::Body({}));
    if (!annotations.empty()) f->Annotations = std::move(annotations);
    return f;
  };
  auto restController = Unresolved("org/springframework/web/bind/annotation/RestController");
  auto resolved = m::MakeNode<m::AnnotationExpression>();
  // Same name as the accepted annotation but held as a resolved reference, so the class is not
  // taken for a controller.
  resolved->Type = Ref("org/springframework/web/bind/annotation/RestController");
  // In the first case q drops out for its annotation and n for its boxed type, leaving foo and
  // then bean. The later cases keep the same foo parameter and vary the class annotation or the
  // mapping, so a change in the result can only come from those.
  struct Case {
    std::string name;
    m::Ref<m::Annotation> classAnnotation;
    m::Ref<m::Function> function;
    std::string want;
  } cases[] = {
      {"a GET handler", restController,
       handler({Mapping({m::RequestMethod::RequestMethodGet})},
               {annotated, gs::Param("foo", Ptr("a/Foo")), gs::Param("n", Ptr("java/lang/Integer")),
                gs::Param("bean", Ptr("a/Bean"))}),
       "never_nil(foo) never_nil(bean)"},
      {"a plain Controller", Unresolved("org/springframework/stereotype/Controller"),
       handler({Mapping({m::RequestMethod::RequestMethodPost})}, {gs::Param("foo", Ptr("a/Foo"))}),
       "never_nil(foo)"},
      {"a mapping without request method", restController, handler({Mapping({})}, {gs::Param("foo", Ptr("a/Foo"))}), ""},
      {"no mapping", restController, handler({}, {gs::Param("foo", Ptr("a/Foo"))}), ""},
      {"a resolved controller annotation", resolved,
       handler({Mapping({m::RequestMethod::RequestMethodGet})}, {gs::Param("foo", Ptr("a/Foo"))}), ""},
      {"the simple name does not count", Unresolved("RestController"),
       handler({Mapping({m::RequestMethod::RequestMethodGet})}, {gs::Param("foo", Ptr("a/Foo"))}), ""},
  };
  for (const auto& c : cases) {
    Scope s;
    // The class is handed over directly and not added to the scope; only parameter types are
    // looked up there.
    auto api = ClassOf("a/Api", {c.function});
    api->Annotations = std::vector<m::Ref<m::Annotation>>{c.classAnnotation};
    NeverNilObjectsResult got = NeverNilObjects(s.scope, api, c.function);
    ASSERT_EQ(got.err, nullptr) << c.name;
    EXPECT_EQ(Assumed(got), c.want) << c.name;
  }
  // Not a class, and a parameter whose class is unknown.
  Scope s;
  auto f = handler({Mapping({m::RequestMethod::RequestMethodGet})}, {gs::Param("x", Ptr("a/Missing"))});
  // The parent is a reference and not a class, so the call returns before it reaches the unknown
  // parameter type and reports nothing.
  EXPECT_TRUE(NeverNilObjects(s.scope, Ref("a/Api"), f).statements.empty());
  auto api = ClassOf("a/Api", {f});
  api->Annotations = std::vector<m::Ref<m::Annotation>>{restController};
  // With a real controller class the same method gets as far as a/Missing, and the failed lookup
  // must come back with no statements.
  NeverNilObjectsResult failed = NeverNilObjects(s.scope, api, f);
  EXPECT_NE(failed.err, nullptr);
  EXPECT_TRUE(failed.statements.empty());
}

// What Spring itself hands a controller's methods is never null: a model attribute, a
// required path variable, a parameter marked NotNull, an InitBinder's binder; an
// optional path variable may be.
TEST(NeverNilObjects, FrameworkSuppliedArguments) {
  auto marked = [](const std::string& name, m::Ref<m::Type> type, const std::string& annotation, bool optional = false) {
    auto p = gs::Param(name, std::move(type));
    auto a = Unresolved(annotation);
    // Without the flag the attribute is left out altogether, which tests that a path variable
    // counts as required by default.
    if (optional) {
      a->MemberValues.emplace();
      (*a->MemberValues)["required"] = m::MakeNode<m::Literal>(m::TypeBoolean, "false");
    }
    p->Annotations = std::vector<m::Ref<m::Annotation>>{a};
    return p;
  };
  const std::string web = "org/springframework/web/bind/annotation/";
  auto method = [&](m::Ref<m::Annotation> annotation, std::vector<m::Ref<m::Variable>> params) {
    auto f = gs::Method("a/Pages", "handle", std::move(params), gs::Body({}));
    f->Annotations = std::vector<m::Ref<m::Annotation>>{std::move(annotation)};
    return f;
  };
  // The item parameter has type a/Listed, neither POJO nor bean, so only its annotation can
  // explain the statement. Among the path variables, id is required, other is optional and n is a
  // primitive, so id alone is kept. The last case has a required path variable too, but its method
  // handles no request and gives nothing.
  struct Case {
    std::string name;
    m::Ref<m::Function> function;
    std::string want;
  } cases[] = {
      {"handler", method(Mapping({m::RequestMethod::RequestMethodGet}),
                         {marked("item", Ptr("a/Listed"), web + "ModelAttribute"), marked("id", Ptr("java/lang/Long"), web + "PathVariable"),
                          marked("other", Ptr("java/lang/Long"), web + "PathVariable", true),
                          marked("name", Ptr("java/lang/String"), "jakarta/validation/constraints/NotNull"),
                          marked("n", m::TypeInteger32, web + "PathVariable")}),
       "never_nil(item) never_nil(id) never_nil(name)"},
      {"init binder", method(Unresolved(web + "InitBinder"), {gs::Param("binder", Ptr("org/springframework/web/bind/WebDataBinder"))}),
       "never_nil(binder)"},
      {"neither", method(Unresolved(web + "ModelAttribute"), {marked("id", Ptr("java/lang/Long"), web + "PathVariable")}), ""},
  };
  for (const auto& c : cases) {
    Scope s;
    auto pages = ClassOf("a/Pages", {c.function});
    pages->Annotations = std::vector<m::Ref<m::Annotation>>{Unresolved("org/springframework/stereotype/Controller")};
    NeverNilObjectsResult got = NeverNilObjects(s.scope, pages, c.function);
    ASSERT_EQ(got.err, nullptr) << c.name;
    EXPECT_EQ(Assumed(got), c.want) << c.name;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::springboot
