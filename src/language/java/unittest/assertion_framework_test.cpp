/*
 * Checks which JUnit assertion is generated for a model type and an expected value, by comparing
 * the printed Java text and the recorded imports; no Java is compiled or run. Commons supplies the
 * settings and a fake importer, from which NewAssertionFramework makes the framework, while Types
 * supplies a scope of small model classes. Both meet in assertion(), which returns either a call
 * or an error. One large table covers the calls that are made, two further tests cover the values
 * and types that are refused, and the last two cover JUnit 4, an unknown framework and a failing
 * equals lookup.
 */
#include "language/java/unittest/assertion_framework.h"

#include <gtest/gtest.h>

#include "language/java/ast/generator_test_support.h"
#include "language/java/unittest/unittest_test_support.h"
#include "model/ast/class_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/problem.h"
#include "model/test_generation.h"

namespace kelvatrix::language::java::unittest {
namespace {

namespace jt = ast::testing;
namespace m = model::ast;
namespace gs = model::ast::testing::gettersetter;
using testing::Class;
using testing::Method;
using testing::Param;
using testing::PointerTo;
using testing::Ref;
using testing::Result;

// Builds just enough of the commons for NewAssertionFramework: the two settings that the choice of
// assertion depends on, and the importer whose record the tests read back.
std::shared_ptr<frameworkCommons> Commons(const std::string& framework, jt::FakeImporter& importer, bool reflection) {
  auto c = std::make_shared<frameworkCommons>();
  // The settings below go into a clone, because the workspace's own configuration is reached
  // through a common accessor and one test's framework or reflection flag would otherwise show up
  // in the next.
  c->configuration = model::config::CloneStore(*testing::JavaWorkspace().Project->Configuration);
  // The name is not checked here: "TestNG" is stored as readily as "JUnit5", and
  // NewAssertionFramework is the one to refuse it.
  c->configuration->Set("TestGeneration.TestFramework", model::TestFrameworkType{framework});
  c->configuration->Set("TestGeneration.AllowReflectionForAssertions", reflection);
  // Only the address is stored, so the importer must outlive the framework. Callers declare it
  // before the framework, which makes it the later of the two to be destroyed.
  c->importer = &importer;
  return c;
}

// The classes known to the assertion choice, each shaped to reach one branch of it. The names
// a/Unknown and a/Missing have to stay undeclared, as cases below depend on their not being found.
struct Types {
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  Types() {
    // Object has to be in the scope for the equals of a/Valued to be recognised: a parameter type
    // that cannot be resolved makes implementsEquals report an error, as the last test shows.
    scope.AddDeclaration(Class("java/lang/Object", {}));
    scope.AddDeclaration(Class("a/Plain", {}));
    scope.AddDeclaration(Class("a/Valued", {Method("a/Valued", "equals", {Param("o", PointerTo(Ref("java/lang/Object")))},
                                                   {Result(m::TypeBoolean)})}));
    // equals of another shape does not count.
    scope.AddDeclaration(Class("a/Odd", {Method("a/Odd", "equals", {Param("o", PointerTo(Ref("a/Odd")))},
                                                {Result(m::TypeBoolean)})}));
    // Like a/Plain this declares no equals, but the interface modifier changes the outcome: the
    // table expects assertEquals here and reflection for a/Plain.
    scope.AddDeclaration(Class("a/Shape", {}, m::ModifierVisibilityPublic | m::ModifierInterface));
    // Chains through the user's own classes and into the platform's.
    auto extending = [&](const std::string& name, const std::string& super) {
      auto c = Class(name, {});
      c->Inherits.emplace(std::vector<m::Ref<m::Type>>{PointerTo(Ref(super))});
      scope.AddDeclaration(c);
    };
    // These chains decide where reflection stops. The chain of a/Child ends in a/Plain without
    // meeting a platform class, so the limit argument is null. That of a/Failure meets
    // RuntimeException one step up, so the limit is a.Failure.class.
    extending("a/Child", "a/Plain");
    extending("java/lang/RuntimeException", "java/lang/Object");
    extending("a/Failure", "java/lang/RuntimeException");
    // Going up from here passes a/Failure before RuntimeException, so the limit is the topmost
    // user class, a.Failure.class, and not a.DeepFailure.class. The fields of both user classes
    // are then still compared.
    extending("a/DeepFailure", "a/Failure");
    // An entity with a platform value, a set, a string and an object of its own.
    scope.AddDeclaration(Class("java/time/LocalDate", {}));
    // Declared without equals, yet an Optional or a list of strings is expected to use
    // assertEquals, so the absence of a declared equals does not by itself lead to reflection for
    // this class.
    scope.AddDeclaration(Class("java/lang/String", {}));
    scope.AddDeclaration(Class("java/util/Set", {}, m::ModifierVisibilityPublic | m::ModifierInterface));
    // The date field forces the longer builder form with its bypass list. That list replaces
    // EqualsBuilder's default one, which holds String, so the expected text has to name
    // java.lang.String.class again.
    scope.AddDeclaration(Class("a/Visit", {gs::Field("date", PointerTo(Ref("java/time/LocalDate"))),
                                          gs::Field("note", PointerTo(Ref("java/lang/String")))}));
    // Collecting the bypass classes has to go through the nested visit: String comes from name,
    // LocalDate only from a/Visit, and the set field adds HashSet, LinkedHashSet and TreeSet. The
    // builder matches runtime classes, so naming java.util.Set itself would have no effect.
    scope.AddDeclaration(Class("a/Pet", {gs::Field("tags", PointerTo(m::testing::Instance(Ref("java/util/Set"), {PointerTo(Ref("java/lang/String"))}))),
                                        gs::Field("visit", PointerTo(Ref("a/Visit"))), gs::Field("name", PointerTo(Ref("java/lang/String")))}));
    // A string is the only platform value here, and EqualsBuilder bypasses String by default, so
    // the short reflectionEquals form is enough.
    scope.AddDeclaration(Class("a/Named", {gs::Field("name", PointerTo(Ref("java/lang/String")))}));
    // Optionals of an object compared by identity and of one with equals, in fields.
    scope.AddDeclaration(Class("java/util/Optional", {Method("java/util/Optional", "equals",
                                                             {Param("o", PointerTo(Ref("java/lang/Object")))},
                                                             {Result(m::TypeBoolean)})}));
    // The field's type allows an a/Plain inside an Optional, but whether a comparison is refused
    // depends on the value: an empty top is accepted, a filled one is not.
    scope.AddDeclaration(Class("a/Shelf", {gs::Field("top", OptionalOf("a/Plain"))}));
    scope.AddDeclaration(Class("a/Room", {gs::Field("shelf", PointerTo(Ref("a/Shelf")))}));
    // Both held classes compare by equals, so Optional itself can join the bypass list and the
    // object is still comparable, unlike a filled a/Shelf.
    scope.AddDeclaration(Class("a/Box", {gs::Field("label", OptionalOf("java/lang/String")),
                                        gs::Field("worth", OptionalOf("a/Valued"))}));
    scope.AddDeclaration(Class("java/util/List", {}, m::ModifierVisibilityPublic | m::ModifierInterface));
    scope.AddDeclaration(Class("java/util/Map", {}, m::ModifierVisibilityPublic | m::ModifierInterface));
    // Unlike a list, an ArrayDeque inherits Object's identity equals. Even elements with a proper
    // equals therefore need toArray() on both sides, which gives assertArrayEquals instead of
    // assertEquals.
    scope.AddDeclaration(Class("java/util/ArrayDeque", {}));
  }

  static m::Ref<m::Type> OptionalOf(const std::string& held) {
    return PointerTo(m::testing::Instance(Ref("java/util/Optional"), {PointerTo(Ref(held))}));
  }

  // Takes a vector because the number of type arguments varies: one for a list, set or deque, two
  // for a map, with the key first and the value second.
  static m::Ref<m::Type> CollectionOf(const std::string& collection, std::vector<m::Ref<m::Type>> held) {
    return PointerTo(m::testing::Instance(Ref(collection), std::move(held)));
  }
};

// The assertion the JUnit 5 writer with reflection makes of expected and actual.
AssertionResult ReflectiveAssertion(const m::Ref<m::Type>& type, const m::Ref<m::Expression>& value = nullptr) {
  Types t;
  jt::FakeImporter importer;
  auto made = NewAssertionFramework(Commons("JUnit5", importer, true));
  // GoogleTest's ASSERT_ macros need a function returning void, so a failure to make the framework
  // is handed back in Err for the caller's checks to report.
  if (made.Err) return {nullptr, made.Err};
  return assertion(*made.Framework, t.scope, type, jt::Var("expected"), jt::Var("actual"), value);
}

// A test left out on purpose, for the reason given.
void ExpectUnsupported(const AssertionResult& got, const std::string& reason) {
  EXPECT_EQ(got.Call, nullptr) << jt::Print(got.Call);
  // Fatal because the lines below dereference the error. A failed ASSERT_ leaves only this helper,
  // so the calling loop still goes on to its next case.
  ASSERT_TRUE(got.Err);
  EXPECT_TRUE(ContainsError(got.Err, ErrUnsupportedType));
  const Problem* problem = AsProblem(got.Err);
  ASSERT_TRUE(problem);
  // The severity matters as well as the error kind: it marks the test as left out because the type
  // is unsupported.
  EXPECT_EQ(problem->Severity, ProblemSeverityUnsupported);
  // The reason need only occur somewhere in the text, so wording added around it does not break
  // the callers.
  EXPECT_NE(got.Err->Text().find(reason), std::string::npos) << got.Err->Text();
}

// Runs every row through assertion() and compares the printed call. The expected expression counts
// as well as the type: a null literal gives assertNull even for an array, and a false literal
// gives assertFalse where a boolean variable gives assertEquals.
TEST(Assertions, ChosenByTypeAndExpectedValue) {
  auto exp = jt::Var("expected");
  auto act = jt::Var("actual");
  auto boolFalse = ast::MakeNode<ast::BooleanLiteralExpr>(false);
  auto null = ast::MakeNode<ast::NullLiteralExpr>();
  // The arguments after the two objects are: transient fields not compared, no class to stop at,
  // and recursion into nested objects switched on. Without the last, fields holding objects that
  // lack equals would compare by identity.
  const std::string reflective = "assertTrue(EqualsBuilder.reflectionEquals(expected, actual, false, null, true))";
  // The want text serves twice: it is matched against the printed call, and the import checks at
  // the end of the loop are derived from it.
  struct Case {
    std::string name;
    m::Ref<m::Type> type;
    ast::Ref<ast::Expression> expected;
    bool reflection;
    std::string want;
  } cases[] = {
      {"null expected on an object", PointerTo(Ref("a/Valued")), null, true, "assertNull(actual)"},
      {"null expected on an array", testing::ArrayOf(m::TypeInteger32), null, true, "assertNull(actual)"},
      {"a false literal", m::TypeBoolean, boolFalse, true, "assertFalse(actual)"},
      {"a boolean variable", m::TypeBoolean, exp, true, "assertEquals(expected, actual)"},
      {"float", m::TypeFloat32, exp, true, "assertEquals(expected, actual, 0.0000001F)"},
      {"double", m::TypeFloat64, exp, true, "assertEquals(expected, actual, 0.0000001D)"},
      {"int", m::TypeInteger32, exp, true, "assertEquals(expected, actual)"},
      {"int array", testing::ArrayOf(m::TypeInteger32), exp, true, "assertArrayEquals(expected, actual)"},
      {"array of a class without equals", testing::ArrayOf(PointerTo(Ref("a/Plain"))), exp, true, reflective},
      {"the same without reflection", testing::ArrayOf(PointerTo(Ref("a/Plain"))), exp, false,
       "assertArrayEquals(expected, actual)"},
      {"array of a class with equals", testing::ArrayOf(PointerTo(Ref("a/Valued"))), exp, true,
       "assertArrayEquals(expected, actual)"},
      // assertArrayEquals compares nested arrays deeply: the innermost element decides.
      {"array of arrays of int", testing::ArrayOf(testing::ArrayOf(m::TypeInteger32)), exp, true,
       "assertArrayEquals(expected, actual)"},
      {"three levels of a class with equals", testing::ArrayOf(testing::ArrayOf(testing::ArrayOf(PointerTo(Ref("a/Valued"))))),
       exp, true, "assertArrayEquals(expected, actual)"},
      {"array of arrays of a class without equals", testing::ArrayOf(testing::ArrayOf(PointerTo(Ref("a/Plain")))), exp,
       true, reflective},
      {"a class without equals", PointerTo(Ref("a/Plain")), exp, true, reflective},
      {"the same without reflection", PointerTo(Ref("a/Plain")), exp, false, "assertEquals(expected, actual)"},
      {"a class with equals(Object)", PointerTo(Ref("a/Valued")), exp, true, "assertEquals(expected, actual)"},
      {"equals of another parameter", PointerTo(Ref("a/Odd")), exp, true, reflective},
      {"an interface", PointerTo(Ref("a/Shape")), exp, true, "assertEquals(expected, actual)"},
      {"a generic instance", m::testing::Instance(Ref("a/Plain"), {m::TypeInteger32}), exp, true, reflective},
      {"an unknown class", PointerTo(Ref("a/Unknown")), exp, true, "assertEquals(expected, actual)"},
      {"a subclass of the user's class", PointerTo(Ref("a/Child")), exp, true, reflective},
      // The platform's fields are closed to reflection on current JDKs.
      {"a subclass of a platform class", PointerTo(Ref("a/Failure")), exp, true,
       "assertTrue(EqualsBuilder.reflectionEquals(expected, actual, false, a.Failure.class, true))"},
      {"deeper below a platform class", PointerTo(Ref("a/DeepFailure")), exp, true,
       "assertTrue(EqualsBuilder.reflectionEquals(expected, actual, false, a.Failure.class, true))"},
      // Values of the platform's classes compare with their equals, also in the user's
      // objects that a field holds; a set by the classes that commonly hold one.
      {"a platform value in a field", PointerTo(Ref("a/Visit")), exp, true,
       "assertTrue(new EqualsBuilder().setTestRecursive(true).setBypassReflectionClasses(Arrays.asList(java.lang.String.class, "
       "java.time.LocalDate.class)).reflectionAppend(expected, actual).isEquals())"},
      {"a set and a nested object", PointerTo(Ref("a/Pet")), exp, true,
       "assertTrue(new EqualsBuilder().setTestRecursive(true).setBypassReflectionClasses(Arrays.asList(java.lang.String.class, "
       "java.time.LocalDate.class, java.util.HashSet.class, java.util.LinkedHashSet.class, java.util.TreeSet.class))"
       ".reflectionAppend(expected, actual).isEquals())"},
      {"only strings", PointerTo(Ref("a/Named")), exp, true, reflective},
      // Optional's equals takes its contents': an object without one compares by what
      // it holds.
      {"an Optional of a class without equals", Types::OptionalOf("a/Plain"), exp, true,
       "assertTrue(EqualsBuilder.reflectionEquals(expected.orElse(null), actual.orElse(null), false, null, true))"},
      {"an Optional of a class with equals", Types::OptionalOf("a/Valued"), exp, true, "assertEquals(expected, actual)"},
      {"an Optional of a string", Types::OptionalOf("java/lang/String"), exp, true, "assertEquals(expected, actual)"},
      {"an Optional of an interface", Types::OptionalOf("a/Shape"), exp, true, "assertEquals(expected, actual)"},
      {"Optionals with equals in fields", PointerTo(Ref("a/Box")), exp, true,
       "assertTrue(new EqualsBuilder().setTestRecursive(true).setBypassReflectionClasses(Arrays.asList(java.lang.String.class, "
       "java.util.Optional.class)).reflectionAppend(expected, actual).isEquals())"},
      // A list's equals takes its elements': those without one compare in order as
      // such objects do; a list of mocks compares by identity, as Mockito's equals does.
      {"a list of a class without equals", Types::CollectionOf("java/util/List", {PointerTo(Ref("a/Plain"))}), exp, true,
       "assertTrue(EqualsBuilder.reflectionEquals(expected.toArray(), actual.toArray(), false, null, true))"},
      {"the same without reflection", Types::CollectionOf("java/util/List", {PointerTo(Ref("a/Plain"))}), exp, false,
       "assertEquals(expected, actual)"},
      {"a list of a class with a platform value", Types::CollectionOf("java/util/List", {PointerTo(Ref("a/Visit"))}), exp,
       true,
       "assertTrue(new EqualsBuilder().setTestRecursive(true).setBypassReflectionClasses(Arrays.asList(java.lang.String.class, "
       "java.time.LocalDate.class)).reflectionAppend(expected.toArray(), actual.toArray()).isEquals())"},
      {"a list of arrays", Types::CollectionOf("java/util/List", {testing::ArrayOf(m::TypeInteger32)}), exp, true,
       "assertTrue(EqualsBuilder.reflectionEquals(expected.toArray(), actual.toArray(), false, null, true))"},
      {"a deque of a class without equals", Types::CollectionOf("java/util/ArrayDeque", {PointerTo(Ref("a/Plain"))}), exp,
       true, "assertTrue(EqualsBuilder.reflectionEquals(expected.toArray(), actual.toArray(), false, null, true))"},
      {"a deque of a class with equals", Types::CollectionOf("java/util/ArrayDeque", {PointerTo(Ref("a/Valued"))}), exp,
       true, "assertArrayEquals(expected.toArray(), actual.toArray())"},
      {"a list of a class with equals", Types::CollectionOf("java/util/List", {PointerTo(Ref("a/Valued"))}), exp, true,
       "assertEquals(expected, actual)"},
      {"a list of strings", Types::CollectionOf("java/util/List", {PointerTo(Ref("java/lang/String"))}), exp, true,
       "assertEquals(expected, actual)"},
      {"a list of an interface", Types::CollectionOf("java/util/List", {PointerTo(Ref("a/Shape"))}), exp, true,
       "assertEquals(expected, actual)"},
      {"a map of values with equals",
       Types::CollectionOf("java/util/Map", {PointerTo(Ref("java/lang/String")), PointerTo(Ref("a/Valued"))}), exp, true,
       "assertEquals(expected, actual)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scope and importer for each row keep imports from an earlier row out of the count
    // below.
    Types t;
    jt::FakeImporter importer;
    auto made = NewAssertionFramework(Commons("JUnit5", importer, c.reflection));
    ASSERT_EQ(made.Err, nullptr);
    // No model value is passed, so rows here are judged by type and expected expression alone;
    // refusals that depend on the value have their own test.
    AssertionResult got = assertion(*made.Framework, t.scope, c.type, c.expected, act);
    // The streamed message is evaluated only when the check fails, so the null Err of a passing
    // row is not dereferenced.
    ASSERT_EQ(got.Err, nullptr) << got.Err->Text();
    EXPECT_EQ(jt::Print(got.Call), c.want);
    // Guards the index below. The loop does not call AddImports itself, yet the static import has
    // to be there, and first.
    ASSERT_FALSE(importer.Imports.empty());
    EXPECT_EQ(importer.Imports[0], "static org.junit.jupiter.api.Assertions.*");
    // Repetitions are dropped when the file is put together.
    std::set<std::string> imports(importer.Imports.begin(), importer.Imports.end());
    bool reflects = c.want.find("EqualsBuilder") != std::string::npos;
    EXPECT_EQ(imports.contains("org.apache.commons.lang3.builder.EqualsBuilder"), reflects);
    bool bypasses = c.want.find("Arrays.asList") != std::string::npos;
    EXPECT_EQ(imports.contains("java.util.Arrays"), bypasses);
    // The static import is one, EqualsBuilder makes two, and Arrays makes three, occurring only
    // together with EqualsBuilder. The bypassed classes are written with full names, so
    // java.time.LocalDate.class adds nothing to the count.
    EXPECT_EQ(imports.size(), reflects ? (bypasses ? 3u : 2u) : 1u);
  }
}

// The JDK's Optional is closed to the reflection, and its equals would compare an
// object without one by identity: an expected object whose Optional holds such an
// object, also deeper down, cannot be compared; an empty one, or one of a value with
// equals, can.
TEST(Assertions, AnObjectHoldingAnOptionalOfAnObjectWithoutEqualsIsRefused) {
  auto optional = [](const std::string& held, m::Ref<m::Expression> value) {
    // An absent value becomes a Nil in the field "value", which is how an empty Optional looks in
    // the model. The explicit Ref type gives both branches of the conditional the same type.
    std::vector<m::Ref<m::Expression>> fields{jt::FieldValue("value", value ? value : m::Ref<m::Expression>(m::MakeNode<m::Nil>()))};
    return jt::AddressOf(jt::Composite(m::testing::Instance(Ref("java/util/Optional"), {PointerTo(Ref(held))}), fields));
  };
  auto object = [](const std::string& cls, std::vector<m::Ref<m::Expression>> fields) {
    return jt::AddressOf(jt::Composite(Ref(cls), std::move(fields)));
  };
  auto plain = object("a/Plain", {});
  auto shelf = [&](m::Ref<m::Expression> held) { return object("a/Shelf", {jt::FieldValue("top", optional("a/Plain", held))}); };
  // The first and third rows share the type a/Shelf and differ only in what top holds, so they
  // show that the value, not the type, brings about the refusal.
  struct Case {
    const char* name;
    const char* type;
    m::Ref<m::Expression> value;
    bool refused;
  } cases[] = {
      {"a present Optional of an object without equals", "a/Shelf", shelf(plain), true},
      {"the same one level down", "a/Room", object("a/Room", {jt::FieldValue("shelf", shelf(plain))}), true},
      {"an empty Optional", "a/Shelf", shelf(nullptr), false},
      {"Optionals of a string and of an object with equals", "a/Box",
       object("a/Box", {jt::FieldValue("label", optional("java/lang/String", jt::Str("x"))),
                        jt::FieldValue("worth", optional("a/Valued", object("a/Valued", {})))}),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AssertionResult got = ReflectiveAssertion(PointerTo(Ref(c.type)), c.value);
    // For accepted values it is enough that a call comes back; the exact text for a/Box is already
    // pinned in the table above.
    if (!c.refused) {
      EXPECT_NE(got.Call, nullptr);
      EXPECT_EQ(got.Err, nullptr) << got.Err->Text();
      continue;
    }
    // The message names the class declaring the field, so the a/Room row also expects a.Shelf.top
    // and not a path starting at a.Room.
    ExpectUnsupported(got, "the Optional in a.Shelf.top compares what it holds by identity");
  }
}

// Sets and maps leave no order to compare their contents in, and their equals would
// compare objects without one by identity: such a collection, also one nesting them
// in another, cannot be compared.
TEST(Assertions, AnUnorderedOrNestedCollectionOfObjectsWithoutEqualsIsRefused) {
  auto plain = PointerTo(Ref("a/Plain"));
  auto string = PointerTo(Ref("java/lang/String"));
  // These refusals follow from the type alone, without a model value. A map is refused whether the
  // class without equals is its key or its value, and a list only once it is nested in another,
  // since a flat one can be compared through toArray().
  struct Case {
    const char* name;
    m::Ref<m::Type> type;
    const char* reason;
  } cases[] = {
      {"a set", Types::CollectionOf("java/util/Set", {plain}), "a java.util.Set holding it"},
      {"a map's values", Types::CollectionOf("java/util/Map", {string, plain}), "a java.util.Map holding it"},
      {"a map's keys", Types::CollectionOf("java/util/Map", {plain, string}), "a java.util.Map holding it"},
      {"a list of lists", Types::CollectionOf("java/util/List", {Types::CollectionOf("java/util/List", {plain})}),
       "a java.util.List holding it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For the first row this gives "a.Plain compares by identity, and a java.util.Set holding it
    // cannot be compared element by element".
    ExpectUnsupported(ReflectiveAssertion(c.type),
                      std::string("a.Plain compares by identity, and ") + c.reason + " cannot be compared element by element");
  }
}

TEST(Assertions, JUnit4ImportAndUnsupportedFramework) {
  jt::FakeImporter importer;
  auto made = NewAssertionFramework(Commons("JUnit4", importer, true));
  ASSERT_EQ(made.Err, nullptr);
  made.Framework->AddImports();
  // Comparing the whole vector also shows that making the framework and calling AddImports once
  // records a single import.
  EXPECT_EQ(importer.Imports, std::vector<std::string>{"static org.junit.Assert.*"});
  // An unknown framework is reported through Err, so callers have to check it before using
  // Framework.
  auto bad = NewAssertionFramework(Commons("TestNG", importer, true));
  EXPECT_TRUE(ContainsError(bad.Err, ErrUnsupportedAssertionFramework));
}

TEST(Assertions, EqualsCheckFailsOnAnUnresolvableParameter) {
  Types t;
  // The name and the boolean result fit, which leaves the parameter type to decide, and a/Missing
  // is not in the scope.
  auto broken = Class("a/Broken", {Method("a/Broken", "equals", {Param("o", Ref("a/Missing"))}, {Result(m::TypeBoolean)})});
  t.scope.AddDeclaration(broken);
  auto [equals, err] = implementsEquals(t.scope, broken);
  // A failed lookup has to stay distinguishable from a plain no: a/Odd, whose parameter resolves
  // to another class, is reflected into without an error, while here the error must come through
  // along with false.
  EXPECT_FALSE(equals);
  EXPECT_NE(err, nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
