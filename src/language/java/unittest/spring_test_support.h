/*
 * Builds, without parsing any Java, the model that the writer tests run on. The free functions
 * make single nodes: annotations, request mappings, annotated parameters and handlers. The Shop
 * constructor puts them together into classes, lists these in declarations and then indexes their
 * functions by name, and Symbol turns an indexed function into the symbol a test is written for.
 * Each Shop makes its own class nodes, so a test may add members to one Shop without changing
 * another.
 */
#pragma once
// Test support of the Spring Boot writers: the models of a small shop project (an
// entity, a JPA repository, a component, a service and a REST controller) as the Java
// translator gives them, with the annotations and request mappings built by hand.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/java/unittest/unittest_test_support.h"

namespace kelvatrix::language::java::unittest::testing {

// Without members, MemberValues stays as the new node has it instead of being set to an empty map.
inline m::Ref<m::AnnotationExpression> Annotation(const std::string& type,
                                                  std::map<std::string, m::Ref<m::Expression>> members = {}) {
  auto a = m::MakeNode<m::AnnotationExpression>();
  a->Type = Ref(type);
  if (!members.empty()) a->MemberValues = std::move(members);
  return a;
}

// Each list is set just when it has entries, so an omitted one stays as the new node has it. The
// shop's noPath handler gets its mapping without paths this way.
inline m::Ref<m::AnnotationRequestHandler> Mapping(std::vector<m::RequestMethod> methods, std::vector<std::string> paths,
                                                   std::vector<std::string> produces = {},
                                                   std::vector<std::string> consumes = {}) {
  auto h = m::MakeNode<m::AnnotationRequestHandler>();
  if (!methods.empty()) h->Methods = std::move(methods);
  if (!paths.empty()) h->Paths = std::move(paths);
  if (!produces.empty()) h->Produces = std::move(produces);
  if (!consumes.empty()) h->Consumes = std::move(consumes);
  return h;
}

// Changes the given variable itself, replacing annotations it had, and hands the same node back;
// pass a fresh one for each use.
inline m::Ref<m::Variable> Annotated(m::Ref<m::Variable> v, std::vector<m::Ref<m::Annotation>> annotations) {
  v->Annotations = std::move(annotations);
  return v;
}

inline m::Ref<m::Function> Handler(const std::string& cls, const std::string& name, std::vector<m::Ref<m::Variable>> params,
                                   std::vector<m::Ref<m::Variable>> results, std::vector<m::Ref<m::Annotation>> annotations) {
  auto f = Method(cls, name, std::move(params), std::move(results));
  f->Annotations = std::move(annotations);
  return f;
}

inline m::Ref<m::TypeGenericInstance> Generic(const std::string& base, std::vector<m::Ref<m::Type>> arguments) {
  return m::testing::Instance(Ref(base), std::move(arguments));
}

// Gives an object with hash 0 and the wrapped value, a layout the tests use for String as well as
// for Integer and Character: Boxed("java/lang/Integer", Int("5")) holds hash 0 and value 5.
inline m::Ref<m::Expression> Boxed(const std::string& cls, const m::Ref<m::Expression>& value) {
  return Object(cls, {Field("hash", Int("0")), Field("value", value)});
}

/// The shop project: com/shop/data (Foo, FooRepository), com/shop/service (FooService,
/// a component; OrderService, a service), com/shop/web (Order, OrderController).
struct Shop {
  static constexpr const char* kFoo = "com/shop/data/Foo";
  static constexpr const char* kFooRepository = "com/shop/data/FooRepository";
  static constexpr const char* kFooService = "com/shop/service/FooService";
  static constexpr const char* kOrderService = "com/shop/service/OrderService";
  static constexpr const char* kOrder = "com/shop/web/Order";
  static constexpr const char* kOrderController = "com/shop/web/OrderController";

  // The controller is kept last, because tests reach it with declarations.back() to add handlers.
  std::vector<m::Ref<m::Declaration>> declarations;
  // Keyed by simple names, as in OrderController.get; a constructor is found as
  // OrderService.OrderService. Filled once by the constructor, so a function that a test adds
  // later is not in here. Of two overloads the later one would replace the earlier.
  std::map<std::string, m::Ref<m::Function>> functions;

  // The String class by pointer, unlike the model's built-in string type that the name fields
  // below use.
  static m::Ref<m::TypePointer> String() { return PointerTo(Ref("java/lang/String")); }

  Shop() {
    using RM = m::RequestMethod;
    auto priv = m::ModifierVisibilityPrivate;
    auto i64 = m::TypeInteger64;
    auto str = m::TypeString32WithUCS2;
    auto foo = Class(kFoo, {gs::Field("id", i64, priv), gs::Field("name", str, priv), DefaultConstructor(kFoo),
                            Method(kFoo, "getId", {}, {Result(i64)}), Method(kFoo, "getName", {}, {Result(str)})});
    auto abstract = m::ModifierVisibilityPublic | m::ModifierAbstract;
    auto repository = Class(kFooRepository, {Method(kFooRepository, "findByName", {Param("name", str)},
                                                    {Result(PointerTo(Ref(kFoo)))}, abstract)},
                            m::ModifierVisibilityPublic | m::ModifierInterface | m::ModifierAbstract);
    // Inheriting JpaRepository<Foo, Long> is what marks the interface as a Spring Data repository;
    // it has no stereotype annotation.
    repository->Inherits = std::vector<m::Ref<m::Type>>{
        Generic("org/springframework/data/jpa/repository/JpaRepository", {PointerTo(Ref(kFoo)), PointerTo(Ref("java/lang/Long"))})};
    auto fooService = Class(kFooService, {gs::Field("fooRepository", PointerTo(Ref(kFooRepository)), priv),
                                          DefaultConstructor(kFooService),
                                          Method(kFooService, "size", {Param("n", m::TypeInteger32)}, {Result(m::TypeInteger32)})});
    // FooService and OrderService have the same shape and differ, apart from names, in this
    // annotation, so a different kind of test written for them comes from the stereotype.
    fooService->Annotations = std::vector<m::Ref<m::Annotation>>{Annotation("org/springframework/stereotype/Component")};
    auto orderService = Class(kOrderService, {gs::Field("fooRepository", PointerTo(Ref(kFooRepository)), priv),
                                              DefaultConstructor(kOrderService),
                                              Method(kOrderService, "twice", {Param("n", m::TypeInteger32)}, {Result(m::TypeInteger32)})});
    orderService->Annotations = std::vector<m::Ref<m::Annotation>>{Annotation("org/springframework/stereotype/Service")};
    auto order = Class(kOrder, {gs::Field("id", i64, priv), gs::Field("name", str, priv), DefaultConstructor(kOrder)});

    // Called anew for each handler, so that no two handlers share an annotation node.
    auto body = [] { return Annotation("org/springframework/web/bind/annotation/ResponseBody"); };
    auto orderResult = [] { return Result(PointerTo(Ref(kOrder))); };
    const std::string c = kOrderController;
    // Each handler stands for a case of the controller writer: get has a path variable id for a
    // parameter named orderId and a pattern to strip, search has a parameter without annotation,
    // trace and both vary the request methods, text and hal the produced types, quoted puts a
    // quote and a backslash into the path, and noPath has none.
    auto handlers = std::vector<m::Ref<m::Function>>{
        Handler(c, "get", {Annotated(Param("orderId", i64), {Annotation("org/springframework/web/bind/annotation/PathVariable",
                                                                         {{"", Str("id")}})})},
                {orderResult()}, {Mapping({RM::RequestMethodGet}, {"/orders/{id:\\d+}"}), body()}),
        Handler(c, "create", {Annotated(Param("order", PointerTo(Ref(kOrder))),
                                        {Annotation("org/springframework/web/bind/annotation/RequestBody")})},
                {orderResult()}, {Mapping({RM::RequestMethodPost}, {"/orders"}), body()}),
        Handler(c, "search", {Annotated(Param("q", String()), {Annotation("org/springframework/web/bind/annotation/RequestParam")}),
                              Param("limit", m::TypeInteger32)},
                {Result(PointerTo(Generic("java/util/List", {PointerTo(Ref(kOrder))})))},
                {Mapping({RM::RequestMethodGet}, {"/orders/search"}), body()}),
        Handler(c, "text", {}, {Result(String())}, {Mapping({RM::RequestMethodGet}, {"/orders/text"}, {"TEXT_PLAIN_VALUE"}), body()}),
        Handler(c, "hal", {}, {orderResult()}, {Mapping({RM::RequestMethodGet}, {"/orders/hal"}, {"HAL_JSON_VALUE", "APPLICATION_JSON_VALUE"}), body()}),
        Handler(c, "byName", {}, {Result(PointerTo(Generic("java/util/Map", {String(), PointerTo(Ref(kOrder))})))},
                {Mapping({RM::RequestMethodGet}, {"/orders/by-name"}), body()}),
        Handler(c, "trace", {}, {orderResult()}, {Mapping({RM::RequestMethodTrace}, {"/orders/trace"}), body()}),
        Handler(c, "both", {}, {Result(m::TypeInteger32)}, {Mapping({RM::RequestMethodGet, RM::RequestMethodPost}, {"/orders/both"}), body()}),
        Handler(c, "quoted", {Annotated(Param("word", str), {Annotation("org/springframework/web/bind/annotation/PathVariable")})},
                {Result(m::TypeInteger32)}, {Mapping({RM::RequestMethodGet}, {"/say/{word}/a\"b\\c"}), body()}),
        Handler(c, "noPath", {}, {Result(m::TypeInteger32)}, {Mapping({RM::RequestMethodGet}, {}), body()}),
    };
    std::vector<m::Ref<m::Declaration>> members = {gs::Field("orderService", PointerTo(Ref(kOrderService)), priv),
                                                   DefaultConstructor(c)};
    for (const auto& h : handlers) members.push_back(h);
    auto controller = Class(c, members);
    controller->Annotations =
        std::vector<m::Ref<m::Annotation>>{Annotation("org/springframework/web/bind/annotation/RestController")};
    // Holds the two fields that Boxed fills, so that a boxed string fits this class.
    auto string = Class("java/lang/String", {gs::Field("hash", m::TypeInteger32, priv), gs::Field("value", str, priv),
                                             DefaultConstructor("java/lang/String")});
    declarations = {string, foo, repository, fooService, orderService, order, controller};
    for (const auto& d : declarations) {
      auto cls = m::As<m::TypeStruct>(d);
      if (!cls->Declarations) continue;
      for (const auto& member : *cls->Declarations) {
        // Fields fail this cast and are skipped; constructors are functions and are indexed too.
        if (auto f = m::As<m::Function>(member)) functions[m::FunctionName(cls->Name) + "." + m::FunctionName(f->Name)] = f;
      }
    }
  }

  /// The symbol of Class.method.
  std::shared_ptr<model::Symbol> Symbol(const std::string& name) const {
    // Throws std::out_of_range for a name the index does not hold.
    const auto& f = functions.at(name);
    std::string cls = m::SymbolRootType(f->Name);
    return SymbolOf(f, "src/main/java/" + cls + ".java", m::PathToSymbol(cls), declarations);
  }
};

}  // namespace kelvatrix::language::java::unittest::testing
