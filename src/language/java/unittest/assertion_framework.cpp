#include "language/java/unittest/assertion_framework.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/unittest/node_builders.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "model/test_generation.h"

namespace kelvatrix::language::java::unittest {

namespace {

namespace m = model::ast;
using namespace ast;

class assertionFrameworkJUnit : public AssertionFramework {
 public:
  explicit assertionFrameworkJUnit(std::shared_ptr<frameworkCommons> commons) : commons(std::move(commons)) {}

  bool AllowReflectionForAssertions() override {
    return commons->configuration && commons->configuration->Bool("TestGeneration.AllowReflectionForAssertions");
  }
  Ref<MethodCallExpr> AssertBoolean(bool expected, const Ref<Expression>& actual) override {
    return callOf(nullptr, expected ? "assertTrue" : "assertFalse", {actual});
  }
  Ref<MethodCallExpr> AssertEquals(const Ref<Expression>& expected, const Ref<Expression>& actual) override {
    return callOf(nullptr, "assertEquals", {expected, actual});
  }
  Ref<MethodCallExpr> AssertEqualsArray(const Ref<Expression>& expected, const Ref<Expression>& actual) override {
    return callOf(nullptr, "assertArrayEquals", {expected, actual});
  }
  Ref<MethodCallExpr> AssertEqualsDelta(const Ref<Expression>& expected, const Ref<Expression>& actual,
                                        const std::string& delta) override {
    return callOf(nullptr, "assertEquals", {expected, actual, MakeNode<DoubleLiteralExpr>(delta)});
  }
  Ref<MethodCallExpr> AssertNull(const Ref<Expression>& actual) override { return callOf(nullptr, "assertNull", {actual}); }
  Ref<MethodCallExpr> AssertReflectionEquals(const Ref<Expression>& expected, const Ref<Expression>& actual,
                                             const std::string& reflectUpTo, const std::vector<std::string>& excluded,
                                             const std::vector<std::string>& platform) override {
    if (!AllowReflectionForAssertions()) return AssertEquals(expected, actual);
    commons->importer->AddImport("org.apache.commons.lang3.builder.EqualsBuilder", false, false);
    auto equalsBuilder = MakeNode<NameExpr>(MakeNode<SimpleName>("EqualsBuilder"));
    Ref<Expression> upTo = MakeNode<NullLiteralExpr>();
    if (!reflectUpTo.empty()) upTo = MakeNode<ClassExpr>(classType(reflectUpTo));
    std::vector<Ref<Expression>> names;
    for (const auto& field : excluded) {
      auto name = MakeNode<StringLiteralExpr>();
      name->Value = field;
      names.push_back(name);
    }
    if (platform.empty()) {
      std::vector<Ref<Expression>> arguments{expected, actual, MakeNode<BooleanLiteralExpr>(false), upTo,
                                             MakeNode<BooleanLiteralExpr>(true)};
      arguments.insert(arguments.end(), names.begin(), names.end());
      return callOf(nullptr, "assertTrue", {callOf(equalsBuilder, "reflectionEquals", arguments)});
    }
    // The builder of the static form, with the platform's classes compared by equals
    // (String among them, as by default).
    commons->importer->AddImport("java.util.Arrays", false, false);
    std::vector<Ref<Expression>> classes;
    for (const auto& name : platform) classes.push_back(MakeNode<ClassExpr>(classType(name)));
    auto builder = MakeNode<ObjectCreationExpr>();
    builder->Type = classType("EqualsBuilder");
    builder->Arguments.emplace();
    Ref<Expression> chain = callOf(builder, "setTestRecursive", {MakeNode<BooleanLiteralExpr>(true)});
    if (!reflectUpTo.empty()) chain = callOf(chain, "setReflectUpToClass", {upTo});
    if (!names.empty()) chain = callOf(chain, "setExcludeFields", names);
    chain = callOf(chain, "setBypassReflectionClasses", {callOf(MakeNode<NameExpr>(MakeNode<SimpleName>("Arrays")), "asList", classes)});
    chain = callOf(callOf(chain, "reflectionAppend", {expected, actual}), "isEquals", {});
    return callOf(nullptr, "assertTrue", {chain});
  }

 protected:
  std::shared_ptr<frameworkCommons> commons;
};

class assertionFrameworkJUnit4 final : public assertionFrameworkJUnit {
 public:
  using assertionFrameworkJUnit::assertionFrameworkJUnit;
  void AddImports() override { commons->importer->AddImport("org.junit.Assert", true, true); }
};

class assertionFrameworkJUnit5 final : public assertionFrameworkJUnit {
 public:
  using assertionFrameworkJUnit::assertionFrameworkJUnit;
  void AddImports() override { commons->importer->AddImport("org.junit.jupiter.api.Assertions", true, true); }
};

constexpr uint32_t kFollowAll = m::kAliasesPointersAndVariadic;

std::pair<bool, Error> isResolvedAs(m::Scope& scope, const m::Ref<m::Type>& type,
                                    const std::function<bool(const m::Ref<m::Type>&)>& test) {
  auto [resolved, err] = m::resolve(scope, type, m::kPointersAndVariadic);
  if (err) return {false, err};
  return {test(resolved), nullptr};
}

// The class to stop reflection at, when the class inherits from the platform: the
// platform's modules are closed to reflection (a subclass of RuntimeException cannot be
// compared at all), so only the user's own classes of the chain are compared. Empty
// when the chain ends at Object.
std::string reflectionLimit(m::Scope& scope, const m::Ref<m::TypeStruct>& cls) {
  m::Ref<m::TypeStruct> own = cls;
  // A chain that loops (broken input) ends somewhere.
  for (int depth = 0; depth < 256 && own; ++depth) {
    if (!own->Inherits || own->Inherits->empty()) return "";
    auto [super, err] = m::resolve(scope, own->Inherits->front(), kFollowAll);
    // Past a supertype the run cannot see the model knows no state, and a JDK class
    // there refuses the reflection.
    if ((err && ContainsError(err, ErrEncounteredTypeUnsupportedNode)) || (!err && super && m::IsA<m::TypeUnsupported>(*super))) {
      return ConvertPackagePathToJavaPackagePath(own->Name);
    }
    auto superClass = err ? nullptr : m::As<m::TypeStruct>(super);
    if (!superClass || superClass->Name == "java/lang/Object") return "";
    if (IsPlatformClass(superClass->Name)) return ConvertPackagePathToJavaPackagePath(own->Name);
    own = superClass;
  }
  return "";
}

// The JDK's classes behind a field type of the platform: the class itself, or for a
// collection interface the classes a program commonly holds in it (the comparison
// looks at the object's own class).
void PlatformClassesOf(const m::Ref<m::TypeStruct>& type, std::set<std::string>& out) {
  static const std::map<std::string, std::vector<std::string>> implementations{
      {"java/util/Collection", {"java/util/ArrayList", "java/util/LinkedList", "java/util/HashSet", "java/util/LinkedHashSet",
                                "java/util/TreeSet", "java/util/ArrayDeque"}},
      {"java/util/List", {"java/util/ArrayList", "java/util/LinkedList"}},
      {"java/util/Set", {"java/util/HashSet", "java/util/LinkedHashSet", "java/util/TreeSet"}},
      {"java/util/Map", {"java/util/HashMap", "java/util/LinkedHashMap", "java/util/TreeMap"}},
      {"java/util/Queue", {"java/util/ArrayDeque", "java/util/LinkedList", "java/util/PriorityQueue"}},
      {"java/util/Deque", {"java/util/ArrayDeque", "java/util/LinkedList"}},
  };
  if (auto it = implementations.find(type->Name); it != implementations.end()) {
    for (const auto& name : it->second) out.insert(ConvertPackagePathToJavaPackagePath(name));
    return;
  }
  if (type->IsInterface() || type->Modifier.IsAbstract() || type->Name == "java/lang/Object") return;
  // Strings and the wrappers are compared with equals already.
  static const std::set<std::string> byDefault{"java/lang/String",  "java/lang/Boolean", "java/lang/Byte",
                                               "java/lang/Character", "java/lang/Short", "java/lang/Integer",
                                               "java/lang/Long",    "java/lang/Float",   "java/lang/Double"};
  if (byDefault.contains(type->Name)) return;
  out.insert(ConvertPackagePathToJavaPackagePath(type->Name));
}

// The platform classes that the fields of the class, and of the project's classes its
// fields hold, are declared with: the reflection stops at them. Empty when there are
// none (then the static form does).
std::vector<std::string> PlatformFieldClasses(m::Scope& scope, const m::Ref<m::TypeStruct>& cls) {
  std::set<std::string> out;
  std::set<std::string> seen;
  std::vector<m::Ref<m::TypeStruct>> pending{cls};
  // A graph of classes that loops (or broken input) ends somewhere.
  while (!pending.empty() && seen.size() < 256) {
    auto own = pending.back();
    pending.pop_back();
    if (!own || !seen.insert(own->Name).second) continue;
    if (own->Inherits) {
      for (const auto& parent : *own->Inherits) {
        auto [super, err] = m::resolve(scope, parent, kFollowAll);
        auto superClass = err ? nullptr : m::As<m::TypeStruct>(super);
        if (superClass && !IsPlatformClass(superClass->Name)) pending.push_back(superClass);
      }
    }
    auto fields = own->Fields(scope);
    if (!fields) continue;
    for (const auto& field : *fields) {
      // The parts of the superclasses ("@...") come with their classes above.
      if (!field || field->IsStatic() || field->Name.starts_with("@")) continue;
      m::Ref<m::Type> t = m::ResolvePointer(field->Type);
      for (int depth = 0; depth < 16; ++depth) {
        auto array = m::As<m::TypeArray>(t);
        if (!array) break;
        t = m::ResolvePointer(array->Type);
      }
      if (auto instance = m::As<m::TypeGenericInstance>(t)) t = instance->Type;
      if (!t || m::IsA<m::TypeUnsupported>(*t)) continue;
      auto [resolved, err] = m::resolve(scope, t, kFollowAll);
      auto type = err ? nullptr : m::As<m::TypeStruct>(resolved);
      if (!type) continue;
      if (IsPlatformClass(type->Name)) {
        PlatformClassesOf(type, out);
      } else {
        pending.push_back(type);
      }
    }
  }
  if (out.empty()) return {};
  out.insert("java.lang.String");
  return {out.begin(), out.end()};
}

}  // namespace

NewAssertionFrameworkResult NewAssertionFramework(const std::shared_ptr<frameworkCommons>& commons) {
  std::string framework = commons->configuration ? configuredTestFramework(*commons->configuration) : "";
  if (framework == model::TestFrameworkTypeJUnit4.value) return {std::make_unique<assertionFrameworkJUnit4>(commons), nullptr};
  if (framework == model::TestFrameworkTypeJUnit5.value) return {std::make_unique<assertionFrameworkJUnit5>(commons), nullptr};
  return {nullptr, NewInternalError(ErrUnsupportedAssertionFramework, framework)};
}

std::pair<bool, Error> implementsEquals(m::Scope& scope, const m::Ref<m::TypeStruct>& cls) {
  for (const auto& method : cls->MethodsByName(scope, "equals")) {
    if (!method || !method->Modifier.IsVisibilityPublic()) continue;
    // Object's own equals is identity: no two objects a test builds are equal by it.
    if (m::PathToSymbol(method->Name) == "java/lang/Object") continue;
    if (!method->Parameters || method->Parameters->size() != 1 || !method->Returns || method->Returns->size() != 1) continue;
    auto [objectParameter, err] = isResolvedAs(scope, (*method->Parameters)[0]->Type, [](const m::Ref<m::Type>& t) {
      auto named = m::As<m::TypeNamed>(t);
      return named && named->TypeName() == "java/lang/Object";
    });
    if (err) return {false, err};
    if (!objectParameter) continue;
    auto [boolResult, resultErr] = isResolvedAs(scope, (*method->Returns)[0]->Type, [](const m::Ref<m::Type>& t) {
      auto primitive = m::As<m::TypePrimitive>(t);
      return primitive && primitive->Kind == "bool";
    });
    if (resultErr) return {false, resultErr};
    if (boolResult) return {true, nullptr};
  }
  return {false, nullptr};
}

namespace {

// The model's lists, sets and maps, whose JDK classes compare by their elements with
// equals (a set as a set, in any order).
bool ModelCollectionWithEquals(const std::string& className) {
  for (const char* name : {"java/util/ArrayList", "java/util/LinkedList", "java/util/Stack", "java/util/HashMap",
                           "java/util/LinkedHashMap", "java/util/HashSet", "java/util/LinkedHashSet"}) {
    if (className == name) return true;
  }
  return false;
}

bool ComparedByElements(const std::string& className) {
  for (const char* name : {"java/util/ArrayDeque", "java/util/PriorityQueue", "java/util/Deque", "java/util/Queue"}) {
    if (className == name) return true;
  }
  return false;
}

Ref<Expression> CallWithoutArguments(const Ref<Expression>& scope, const std::string& method) {
  auto call = MakeNode<MethodCallExpr>();
  call->Scope = scope;
  call->Name = MakeNode<SimpleName>(method);
  call->Arguments.emplace();
  return call;
}

Ref<Expression> ToArray(const Ref<Expression>& collection) { return CallWithoutArguments(collection, "toArray"); }

// What an Optional holds, with no value as null: its contents compared on their own.
Ref<Expression> OrElseNull(const Ref<Expression>& optional) {
  return callOf(optional, "orElse", {MakeNode<NullLiteralExpr>()});
}

// The type an instance of the model's Optional holds, or none for another type.
m::Ref<m::Type> OptionalContent(m::Scope& scope, const m::Ref<m::Type>& type) {
  auto [resolved, err] = m::resolve(scope, type, m::kPointersAndVariadic);
  auto instance = err ? nullptr : m::As<m::TypeGenericInstance>(resolved);
  auto named = instance ? m::As<m::TypeNamed>(instance->Type) : nullptr;
  if (!named || !IsModelOptionalClass(named->TypeName())) return nullptr;
  if (!instance->TypeArguments || instance->TypeArguments->size() != 1) return nullptr;
  return instance->TypeArguments->front();
}

m::Ref<m::LiteralComposite> ObjectOf(const m::Ref<m::Expression>& value) {
  auto address = m::As<m::ExpressionUnary>(value);
  return m::As<m::LiteralComposite>(address && address->Operator == "&" ? address->X : value);
}

// The value a model Optional holds; none when it is empty or no Optional.
m::Ref<m::Expression> OptionalHeld(m::Scope& scope, const m::Ref<m::Expression>& value) {
  auto object = ObjectOf(value);
  if (!object || !object->Type || !object->Values) return nullptr;
  auto [resolved, err] = m::resolve(scope, object->Type, m::kPointersAndVariadic);
  auto instance = err ? nullptr : m::As<m::TypeGenericInstance>(resolved);
  auto named = m::As<m::TypeNamed>(instance ? instance->Type : resolved);
  if (!named || !IsModelOptionalClass(named->TypeName())) return nullptr;
  for (const auto& v : *object->Values) {
    auto field = m::As<m::ExpressionFieldValue>(v);
    if (field && field->Field == "value" && field->Value && !m::As<m::Nil>(field->Value)) return field->Value;
  }
  return nullptr;
}

// Whether Optional's equals would compare the contents by identity: an array, or an
// object of the project's own classes without an equals of its own.
std::pair<bool, Error> ComparedByIdentity(m::Scope& scope, const m::Ref<m::Type>& content) {
  auto [resolved, err] = m::resolve(scope, content, kFollowAll);
  if (err) return {false, nullptr};
  if (auto instance = m::As<m::TypeGenericInstance>(resolved)) {
    std::tie(resolved, err) = m::resolve(scope, instance->Type, kFollowAll);
    if (err) return {false, nullptr};
  }
  if (m::As<m::TypeArray>(resolved)) return {true, nullptr};
  auto cls = m::As<m::TypeStruct>(resolved);
  if (!cls || cls->IsInterface() || IsPlatformClass(cls->Name)) return {false, nullptr};
  auto [equals, equalsErr] = implementsEquals(scope, cls);
  if (equalsErr) return {false, equalsErr};
  return {!equals, nullptr};
}

// The field, within an expected object, whose Optional holds a value Optional's
// equals compares by identity; the JDK's Optional is closed to the reflection that
// would compare it otherwise. Empty when there is none, an empty Optional among them.
std::pair<std::string, Error> PresentOptionalComparedByIdentity(m::Scope& scope, const m::Ref<m::Expression>& value,
                                                                int depth = 0) {
  auto object = ObjectOf(value);
  // Nested objects and broken input end somewhere.
  if (!object || !object->Values || depth > 64) return {"", nullptr};
  for (const auto& v : *object->Values) {
    auto field = m::As<m::ExpressionFieldValue>(v);
    const m::Ref<m::Expression>& inner = field ? field->Value : v;
    if (auto held = OptionalHeld(scope, inner)) {
      auto [type, typeErr] = m::ExpressionTypeOf(scope, held);
      if (typeErr) return {"", nullptr};
      auto [identity, err] = ComparedByIdentity(scope, type);
      if (err) return {"", err};
      if (!identity) continue;
      auto named = m::As<m::TypeNamed>(object->Type);
      if (auto instance = m::As<m::TypeGenericInstance>(object->Type)) named = m::As<m::TypeNamed>(instance->Type);
      std::string owner = named ? ReadableSymbolName(named->TypeName()) : std::string("an object");
      return {owner + "." + (field ? m::FunctionName(field->Field) : std::string("element")), nullptr};
    }
    auto [found, err] = PresentOptionalComparedByIdentity(scope, inner, depth + 1);
    if (err || !found.empty()) return {found, err};
  }
  return {"", nullptr};
}

// How the JDK's collections compare what they hold with equals: in their order (lists
// and deques, whose toArray keeps it) or as sets and maps, which leave no order to compare
// element by element.
enum class CollectionOrder { none, ordered, unordered };

CollectionOrder OrderOfCollection(const std::string& className) {
  static const std::map<std::string, CollectionOrder> orders{
      {"java/util/List", CollectionOrder::ordered},         {"java/util/ArrayList", CollectionOrder::ordered},
      {"java/util/LinkedList", CollectionOrder::ordered},   {"java/util/Stack", CollectionOrder::ordered},
      {"java/util/ArrayDeque", CollectionOrder::ordered},   {"java/util/Deque", CollectionOrder::ordered},
      {"java/util/Queue", CollectionOrder::ordered},        {"java/util/PriorityQueue", CollectionOrder::ordered},
      {"java/util/LinkedHashSet", CollectionOrder::ordered}, {"java/util/Collection", CollectionOrder::unordered},
      {"java/lang/Iterable", CollectionOrder::unordered},   {"java/util/Set", CollectionOrder::unordered},
      {"java/util/HashSet", CollectionOrder::unordered},    {"java/util/TreeSet", CollectionOrder::unordered},
      {"java/util/Map", CollectionOrder::unordered},        {"java/util/HashMap", CollectionOrder::unordered},
      {"java/util/LinkedHashMap", CollectionOrder::unordered}, {"java/util/TreeMap", CollectionOrder::unordered},
  };
  auto it = orders.find(className);
  return it == orders.end() ? CollectionOrder::none : it->second;
}

struct IdentityContents {
  // The first type argument compared by identity, deep in collections of collections.
  m::Ref<m::Type> type;
  // Whether it is held directly, rather than in a nested collection.
  bool direct = false;
};

// What in a JDK collection its equals would compare by identity; none for another type.
std::pair<IdentityContents, Error> ContentsComparedByIdentity(m::Scope& scope, const m::Ref<m::Type>& type, int depth = 0) {
  auto [resolved, err] = m::resolve(scope, type, kFollowAll);
  auto instance = err ? nullptr : m::As<m::TypeGenericInstance>(resolved);
  auto named = instance ? m::As<m::TypeNamed>(instance->Type) : nullptr;
  // Broken input that nests without end stops somewhere.
  if (!named || !instance->TypeArguments || depth > 16 || OrderOfCollection(named->TypeName()) == CollectionOrder::none) {
    return {{}, nullptr};
  }
  for (const auto& argument : *instance->TypeArguments) {
    auto [identity, identityErr] = ComparedByIdentity(scope, argument);
    if (identityErr) return {{}, identityErr};
    if (identity) return {{argument, true}, nullptr};
    auto [nested, nestedErr] = ContentsComparedByIdentity(scope, argument, depth + 1);
    if (nestedErr || nested.type) return {{nested.type, false}, nestedErr};
  }
  return {{}, nullptr};
}

// Whether a model collection holds no element: its size, or its entries' (a linked map).
bool EmptyCollection(const m::LiteralComposite& collection, int depth = 0) {
  if (!collection.Values || depth > 4) return false;
  for (const auto& v : *collection.Values) {
    auto field = m::As<m::ExpressionFieldValue>(v);
    if (!field) continue;
    if (field->Field == "size") {
      auto literal = m::As<m::Literal>(field->Value);
      return literal && literal->Value == "0";
    }
    if (field->Field == "entries") {
      auto entries = ObjectOf(field->Value);
      return entries && EmptyCollection(*entries, depth + 1);
    }
  }
  return false;
}

struct IdentityHeld {
  /// "Owner.field" of the collection; empty when there is none.
  std::string field;
  m::Ref<m::Type> collection, element;
  Error err;
};

// The field, within an expected object, whose JDK collection holds elements that its
// equals compares by identity (the objects the call made are others than the test
// builds), and the reflection that would compare them otherwise meets the JDK's walls.
// An empty collection compares alike.
IdentityHeld HeldCollectionComparedByIdentity(m::Scope& scope, const m::Ref<m::Expression>& value, int depth = 0) {
  auto object = ObjectOf(value);
  // Nested objects and broken input end somewhere.
  if (!object || !object->Values || depth > 64) return {};
  for (const auto& v : *object->Values) {
    auto field = m::As<m::ExpressionFieldValue>(v);
    const m::Ref<m::Expression>& inner = field ? field->Value : v;
    if (auto held = ObjectOf(inner); held && held->Type) {
      auto [contents, err] = ContentsComparedByIdentity(scope, held->Type);
      if (err) return {"", nullptr, nullptr, err};
      if (contents.type) {
        if (EmptyCollection(*held)) continue;
        auto named = m::As<m::TypeNamed>(object->Type);
        if (auto instance = m::As<m::TypeGenericInstance>(object->Type)) named = m::As<m::TypeNamed>(instance->Type);
        std::string owner = named ? ReadableSymbolName(named->TypeName()) : std::string("an object");
        return {owner + "." + (field ? m::FunctionName(field->Field) : std::string("element")), held->Type, contents.type,
                nullptr};
      }
    }
    IdentityHeld found = HeldCollectionComparedByIdentity(scope, inner, depth + 1);
    if (found.err || !found.field.empty()) return found;
  }
  return {};
}

std::shared_ptr<Problem> UnsupportedProblem(const std::string& reason) {
  auto refused = std::make_shared<Problem>();
  refused->Err = NewInternalError(ErrUnsupportedType, reflect::Any(reason));
  refused->Severity = ProblemSeverityUnsupported;
  refused->Category = ProblemCategoryUnitTestGeneration;
  return refused;
}

std::string ReadableTypeName(m::Scope& scope, const m::Ref<m::Type>& type) {
  auto [resolved, err] = m::resolve(scope, type, kFollowAll);
  if (!err) {
    if (auto instance = m::As<m::TypeGenericInstance>(resolved)) resolved = instance->Type;
    if (auto named = m::As<m::TypeNamed>(resolved)) return ReadableSymbolName(named->TypeName());
    if (m::As<m::TypeArray>(resolved)) return "an array";
  }
  return "a type";
}

// Objects of a class without equals of its own, compared field by field; also the
// arrays of them a list's toArray gives, whose elements the comparison takes in turn.
AssertionResult reflectiveAssertion(AssertionFramework& framework, m::Scope& scope, const m::Ref<m::TypeStruct>& cls,
                                    const Ref<Expression>& expected, const Ref<Expression>& actual,
                                    const m::Ref<m::Expression>& expectedValue) {
  auto [optionalField, optionalErr] = PresentOptionalComparedByIdentity(scope, expectedValue);
  if (optionalErr) return {nullptr, optionalErr};
  if (!optionalField.empty()) {
    // Left out on purpose: no setting of the user's would make it comparable.
    return {nullptr, UnsupportedProblem("the Optional in " + optionalField +
                                        " compares what it holds by identity, and the JDK's Optional is "
                                        "closed to the reflection that would compare it")};
  }
  IdentityHeld held = HeldCollectionComparedByIdentity(scope, expectedValue);
  if (held.err) return {nullptr, held.err};
  if (!held.field.empty()) {
    return {nullptr, UnsupportedProblem(ReadableTypeName(scope, held.element) + " compares by identity, and the " +
                                        ReadableTypeName(scope, held.collection) + " in " + held.field +
                                        " cannot be compared element by element")};
  }
  // A field of a JDK class without model is beyond the model, and the JDK's module
  // walls refuse the reflection into it.
  std::vector<std::string> excluded;
  if (auto fields = cls->Fields(scope)) {
    for (const auto& field : *fields) {
      if (!field) continue;
      m::Ref<m::Type> t = m::ResolvePointer(field->Type);
      if (auto instance = m::As<m::TypeGenericInstance>(t)) t = instance->Type;
      if (t && m::IsA<m::TypeUnsupported>(*t)) excluded.push_back(m::FunctionName(field->Name));
    }
  }
  return {framework.AssertReflectionEquals(expected, actual, reflectionLimit(scope, cls), excluded,
                                           PlatformFieldClasses(scope, cls)),
          nullptr};
}

// A JDK collection whose equals would compare what it holds by identity: a list's or
// deque's elements are compared in order, as such objects are; a set's or map's cannot
// be, nor those of collections nested in it, and the test is left out.
AssertionResult collectionAssertion(AssertionFramework& framework, m::Scope& scope, const std::string& className, const IdentityContents& contents,
                                    const Ref<Expression>& expected, const Ref<Expression>& actual,
                                    const m::Ref<m::Expression>& expectedValue) {
  if (!contents.direct || OrderOfCollection(className) != CollectionOrder::ordered) {
    return {nullptr, UnsupportedProblem(ReadableTypeName(scope, contents.type) + " compares by identity, and a " +
                                        ReadableSymbolName(className) + " holding it cannot be compared element by element")};
  }
  auto [element, err] = m::resolve(scope, contents.type, kFollowAll);
  if (auto instance = err ? nullptr : m::As<m::TypeGenericInstance>(element)) {
    std::tie(element, err) = m::resolve(scope, instance->Type, kFollowAll);
  }
  if (auto cls = err ? nullptr : m::As<m::TypeStruct>(element)) {
    return reflectiveAssertion(framework, scope, cls, ToArray(expected), ToArray(actual), expectedValue);
  }
  // Arrays: the comparison goes into them element by element.
  return {framework.AssertReflectionEquals(ToArray(expected), ToArray(actual)), nullptr};
}

}  // namespace

AssertionResult assertion(AssertionFramework& framework, m::Scope& scope, const m::Ref<m::Type>& type,
                          const Ref<Expression>& expected, const Ref<Expression>& actual,
                          const m::Ref<m::Expression>& expectedValue) {
  framework.AddImports();
  auto [resolved, err] = m::resolve(scope, type, kFollowAll);
  if (err) return {framework.AssertEquals(expected, actual), nullptr};
  if (As<NullLiteralExpr>(expected)) return {framework.AssertNull(actual), nullptr};
  bool reflection = framework.AllowReflectionForAssertions();
  if (!resolved) return {framework.AssertEquals(expected, actual), nullptr};
  if (auto array = m::As<m::TypeArray>(resolved)) {
    if (!reflection) return {framework.AssertEqualsArray(expected, actual), nullptr};
    // assertArrayEquals compares nested arrays element by element, so the innermost
    // element decides.
    auto [element, elementErr] = m::resolve(scope, array->Type, kFollowAll);
    for (int depth = 0; !elementErr && depth < 256; ++depth) {
      auto inner = m::As<m::TypeArray>(element);
      if (!inner) break;
      std::tie(element, elementErr) = m::resolve(scope, inner->Type, kFollowAll);
    }
    if (elementErr || m::As<m::TypePrimitive>(element)) return {framework.AssertEqualsArray(expected, actual), nullptr};
    if (auto cls = m::As<m::TypeStruct>(element)) {
      auto [equals, equalsErr] = implementsEquals(scope, cls);
      if (equalsErr) return {nullptr, equalsErr};
      if (equals) return {framework.AssertEqualsArray(expected, actual), nullptr};
    }
    return {framework.AssertReflectionEquals(expected, actual), nullptr};
  }
  if (auto instance = m::As<m::TypeGenericInstance>(resolved)) {
    // Optional's equals takes its contents' own, identity for an entity without one:
    // the contents are compared as any such object is.
    if (auto content = OptionalContent(scope, resolved)) {
      auto [identity, identityErr] = ComparedByIdentity(scope, content);
      if (identityErr) return {nullptr, identityErr};
      if (identity) {
        return assertion(framework, scope, content, OrElseNull(expected), OrElseNull(actual),
                         OptionalHeld(scope, expectedValue));
      }
    }
    auto named = m::As<m::TypeNamed>(instance->Type);
    if (named && reflection) {
      auto [contents, contentsErr] = ContentsComparedByIdentity(scope, resolved);
      if (contentsErr) return {nullptr, contentsErr};
      if (contents.type) {
        return collectionAssertion(framework, scope, named->TypeName(), contents, expected, actual, expectedValue);
      }
    }
    return assertion(framework, scope, instance->Type, expected, actual, expectedValue);
  }
  if (auto cls = m::As<m::TypeStruct>(resolved)) {
    // The JDK's deques and priority queues compare by identity: their elements, in
    // the order they iterate, are what a test can compare.
    if (ComparedByElements(cls->Name)) {
      return {framework.AssertEqualsArray(ToArray(expected), ToArray(actual)), nullptr};
    }
    // The JDK's StringBuilder compares by identity, and its array holds spare capacity:
    // its text is what a test can compare.
    if (IsModelStringBuilderClass(cls->Name)) {
      return {framework.AssertEquals(CallWithoutArguments(expected, "toString"), CallWithoutArguments(actual, "toString")),
              nullptr};
    }

    if (cls->IsInterface() || !reflection || ModelCollectionWithEquals(cls->Name)) {
      return {framework.AssertEquals(expected, actual), nullptr};
    }
    auto [equals, equalsErr] = implementsEquals(scope, cls);
    if (equalsErr) return {nullptr, equalsErr};
    if (equals) return {framework.AssertEquals(expected, actual), nullptr};
    return reflectiveAssertion(framework, scope, cls, expected, actual, expectedValue);
  }
  if (auto primitive = m::As<m::TypePrimitive>(resolved)) {
    if (primitive->Kind == "bool") {
      if (auto literal = As<BooleanLiteralExpr>(expected)) return {framework.AssertBoolean(literal->Value, actual), nullptr};
      return {framework.AssertEquals(expected, actual), nullptr};
    }
    if (primitive->Kind == "float") {
      return {framework.AssertEqualsDelta(expected, actual, primitive->Size == 32 ? "0.0000001F" : "0.0000001D"), nullptr};
    }
  }
  return {framework.AssertEquals(expected, actual), nullptr};
}

bool IsPlainObject(const m::Ref<m::Expression>& value) {
  auto address = m::As<m::ExpressionUnary>(value);
  auto composite = address && address->Operator == "&" ? m::As<m::LiteralComposite>(address->X) : nullptr;
  auto named = composite ? m::As<m::TypeNamed>(composite->Type) : nullptr;
  return named && named->TypeName() == "java/lang/Object";
}

Ref<MethodCallExpr> PlainObjectAssertion(AssertionFramework& framework, const Ref<Expression>& actual) {
  framework.AddImports();
  auto getClass = MakeNode<MethodCallExpr>();
  getClass->Scope = actual;
  getClass->Name = MakeNode<SimpleName>("getClass");
  getClass->Arguments.emplace();
  return framework.AssertEquals(MakeNode<ClassExpr>(classType("Object")), getClass);
}

}  // namespace kelvatrix::language::java::unittest
