// Annotation lookups (member values, request methods, annotations by type name) and
// the Go-source forms of a request mapping.

#include <gtest/gtest.h>

#include "model/ast/annotation.h"
#include "model/ast/values_test_support.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// An empty members map leaves MemberValues unset, so a test can reach the branch for an annotation
// that has no member map at all.
Ref<AnnotationExpression> Annotated(const std::string& type, std::map<std::string, Ref<Expression>> members) {
  auto a = MakeNode<AnnotationExpression>();
  a->Type = TRef(type);
  if (!members.empty()) a->MemberValues = std::move(members);
  return a;
}

TEST(AnnotationTest, GetAnnotationAttributeValueTakesTheFirstNamePresent) {
  auto value = Lit(TypeString64WithUTF8, "\"v\"");
  auto path = Lit(TypeString64WithUTF8, "\"p\"");
  // Raw pointers are compared, so the lookup has to return the very node stored in the map and not
  // an equal one.
  EXPECT_EQ(Annotated("A", {{"value", value}, {"path", path}})->GetAnnotationAttributeValue({"value", "path"}).raw(),
            value.raw());
  EXPECT_EQ(Annotated("A", {{"path", path}})->GetAnnotationAttributeValue({"value", "path"}).raw(), path.raw());
  // Here a member map exists but holds neither name, which is a different path from the missing
  // map tested next.
  EXPECT_FALSE(Annotated("A", {{"other", path}})->GetAnnotationAttributeValue({"value", "path"}));
  EXPECT_FALSE(Annotated("A", {})->GetAnnotationAttributeValue({"value"})) << "no member map";
  EXPECT_FALSE(GetAnnotationAttributeValue(nullptr, {"value"})) << "no annotation";
  EXPECT_EQ(GetAnnotationAttributeValue(Annotated("A", {{"path", path}}), {"path"}).raw(), path.raw());
}

TEST(AnnotationTest, MatchesRequestMethod) {
  auto handler = MakeNode<AnnotationRequestHandler>();
  // Methods is still unset at this point, so each of the values 0 to 7 must be refused.
  for (int m = 0; m <= 7; ++m) EXPECT_FALSE(handler->MatchesRequestMethod(static_cast<RequestMethod>(m)));
  handler->Methods = std::vector<RequestMethod>{RequestMethod::RequestMethodPost, RequestMethod::RequestMethodPut};
  EXPECT_TRUE(handler->MatchesRequestMethod(RequestMethod::RequestMethodPut));
  EXPECT_FALSE(handler->MatchesRequestMethod(RequestMethod::RequestMethodGet));
}

TEST(AnnotationTest, ContainsAnnotation) {
  auto handler = MakeNode<AnnotationRequestHandler>();
  auto simple = Annotated("RestController", {});
  auto resolved = Annotated("org/springframework/web/bind/annotation/ResponseBody", {});
  // The handler is no annotation expression and Other is flagged false, so both must be passed
  // over before simple is reached. The last entry would match too, which shows that the search
  // stops at the first hit.
  List<Ref<Annotation>> list = std::vector<Ref<Annotation>>{handler, Annotated("Other", {}), simple, resolved};
  const std::map<std::string, bool> names = {{"RestController", true},
                                             {"org/springframework/web/bind/annotation/ResponseBody", true},
                                             {"Other", false}};

  auto [found, ok] = ContainsAnnotation(list, names);
  EXPECT_TRUE(ok);
  EXPECT_EQ(found.raw(), simple.raw()) << "the first match in list order; a false flag does not match";

  auto [none, missing] = ContainsAnnotation(list, {{"Controller", true}});
  EXPECT_FALSE(missing);
  EXPECT_FALSE(none);
  // An absent list gives the same answer as a list without a match.
  EXPECT_FALSE(ContainsAnnotation(std::nullopt, names).second);
}

TEST(AnnotationTest, GoSourceFormsOfTheRequestMapping) {
  EXPECT_EQ(StringGo(MediaTypeTextPlain, false), "modelast.MediaTypeTextPlain");
  // A media type built from text prints as the constant it equals. Text that equals no constant,
  // such as ABC below, prints as a conversion of the quoted text.
  EXPECT_EQ(StringGo(MediaType("TEXT_PLAIN_VALUE"), false), "modelast.MediaTypeTextPlain");
  EXPECT_EQ(StringGo(MediaTypeApplicationXWWWFormURLEncoded, false),
            "modelast.MediaTypeApplicationXWWWFormURLEncoded");
  EXPECT_EQ(StringGo(MediaType("ABC"), false), "modelast.MediaType(\"ABC\")");

  std::string methods;
  // Joining the names into one string checks the order of AllRequestMethods as well as each
  // printed form.
  for (RequestMethod m : AllRequestMethods) methods += StringGo(m, false) + " ";
  EXPECT_EQ(methods,
            "modelast.RequestMethodGet modelast.RequestMethodHead modelast.RequestMethodPost "
            "modelast.RequestMethodPut modelast.RequestMethodPatch modelast.RequestMethodDelete "
            "modelast.RequestMethodOptions modelast.RequestMethodTrace ");
  // 8 is one past the last value, and printing it crashes with a message instead of returning some
  // text.
  EXPECT_EQ(CrashOf([] { StringGo(static_cast<RequestMethod>(8), false); }), "unknown request method");
}

}  // namespace
}  // namespace kelvatrix::model::ast
