/*
 * Feeds hand-built interface models and recorded calls to the Mockito writer and compares the
 * printed Java with the expected text. Mock returns the mock expression with its setup and
 * follow-up statements and keeps the stubs inside the writer; PopVerifyStatements then hands out
 * the verifications and empties that store, so it has to run after Mock. The fixture supplies the
 * generator, its scope of known types, and a file handler that records imports and candidate
 * names. Each scenario builds its own fixture, so no stub or import carries over from another.
 */
#include "language/java/unittest/mock_generator_mockito.h"

#include <gtest/gtest.h>

#include "language/java/ast/generator_test_support.h"
#include "language/java/unittest/unittest_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::unittest {
namespace {

namespace jt = ast::testing;
namespace m = model::ast;
using testing::Bool;
using testing::Call;
using testing::Int;
using testing::Str;

// What follows the exclamation mark tells the two find overloads apart in the model; the expected
// Java has plain find for both.
constexpr const char* kHash1 = "!00000000000000000000000000000001";
constexpr const char* kHash2 = "!00000000000000000000000000000002";

// Members are destroyed in reverse order, so the generator goes before the writer, file handler
// and workspace whose raw pointers it was given. Moving g above them would break that order.
struct MockFixture {
  model::Workspace workspace = testing::JavaWorkspace();
  jt::FakeFileHandler file;
  std::unique_ptr<MockGeneratorMockito> mocks = NewMockGeneratorMockito();
  std::unique_ptr<ast::Generator> g;
  m::Ref<m::TypeStruct> store;

  MockFixture() {
    g = ast::NewGenerator(&workspace, &file, nullptr, mocks.get());
    g->CurrentFunction = ast::MakeNode<ast::MethodDeclaration>();
    auto abstract = m::ModifierVisibilityPublic | m::ModifierAbstract;
    const std::string s = testing::Fixture::kStore;
    // A 128-bit integer: the matcher table in the Failures test ends at 64 bits, and a call with
    // this parameter is expected to end in ErrUnsupportedTypeSize.
    auto wide = m::MakeNode<m::TypePrimitive>("int", uint8_t{128}, false);
    // The two find overloads differ only in their suffix and parameter type, and bare! carries the
    // overload mark with nothing after it.
    store = testing::Class(
        s,
        {testing::Method(s, "get", {testing::Param("key", m::TypeInteger32)}, {testing::Result(m::TypeInteger32)}, abstract),
         testing::Method(s, "name", {testing::Param("key", m::TypeInteger32)}, {testing::Result(m::TypeString32WithUCS2)},
                         abstract),
         testing::Method(s, "put", {testing::Param("key", m::TypeInteger32), testing::Param("value", m::TypeString32WithUCS2)},
                         {}, abstract),
         testing::Method(s, std::string("find") + kHash1, {testing::Param("key", m::TypeString32WithUCS2)},
                         {testing::Result(m::TypeInteger32)}, abstract),
         testing::Method(s, std::string("find") + kHash2, {testing::Param("key", testing::PointerTo(testing::Ref(s)))},
                         {testing::Result(m::TypeInteger32)}, abstract),
         testing::Method(s, "bare!", {testing::Param("on", m::TypeBoolean)}, {}, abstract),
         testing::Method(s, "wide", {testing::Param("n", wide)}, {}, abstract)},
        m::ModifierVisibilityPublic | m::ModifierInterface | m::ModifierAbstract);
    g->Scope->AddDeclaration(store);
    g->Scope->AddDeclaration(testing::Class("a/Plain", {}));
  }

  // Mocks the store as variable s and joins the parts in a fixed layout: mock expression, setup,
  // follow-up, a line of two dashes, verifications. Without calls, only the mock line and the
  // dashes are expected.
  std::string MockOf(std::vector<m::Ref<m::MockEntry>> calls, Error* err = nullptr) {
    auto got = mocks->Mock(jt::Var("s"), store, testing::StoreMockValue(std::move(calls)));
    if (err != nullptr) *err = got.Err;
    // Returns before the pop, so after a failed mock the writer's stubs are still as Mock left
    // them and a test can examine them.
    if (got.Err) return "<error " + got.Err->Text() + ">";
    return jt::Print(got.Expr) + "\n" + jt::PrintAll(got.Setup) + jt::PrintAll(got.FollowUp) + "--\n" +
           jt::PrintAll(mocks->PopVerifyStatements());
  }
};

TEST(MockGeneratorMockito, StubsAndVerifications) {
  auto nil = [] { return m::Ref<m::Expression>(m::DefaultNil()); };
  // Each want is the full text from MockOf. Calls are grouped by method and by which arguments are
  // null: put(1, nil), put(2, v), put(3, nil) gives two stubs, verified with times(2) and
  // times(1). The find overloads are called in one order and expected in the other, so stubs of
  // different methods need not follow call order. Their nulls need a cast because a bare isNull()
  // fits both overloads and Java could not choose.
  struct Case {
    std::string name;
    std::vector<m::Ref<m::MockEntry>> calls;
    std::string want;
  } cases[] = {
      {"a method without result called three times",
       {Call("put", {Int("1"), Str("a")}), Call("put", {Int("2"), Str("b")}), Call("put", {Int("3"), Str("c")})},
       "mock(com.example.Store.class)\ndoNothing().when(s).put(anyInt(), anyString());\n--\n"
       "verify(s, times(3)).put(anyInt(), anyString());\n"},
      {"three results in one stub, in call order",
       {Call("get", {Int("1")}, {Int("10")}), Call("get", {Int("2")}, {Int("20")}), Call("get", {Int("3")}, {Int("30")})},
       "mock(com.example.Store.class)\nwhen(s.get(anyInt())).thenReturn(10, 20, 30);\n--\n"
       "verify(s, times(3)).get(anyInt());\n"},
      {"a null result joins the others", {Call("name", {Int("1")}, {Str("ab")}), Call("name", {Int("2")}, {nil()})},
       "mock(com.example.Store.class)\nwhen(s.name(anyInt())).thenReturn(\"ab\", null);\n--\n"
       "verify(s, times(2)).name(anyInt());\n"},
      {"a null argument has a stub of its own",
       {Call("put", {Int("1"), nil()}), Call("put", {Int("2"), Str("v")}), Call("put", {Int("3"), nil()})},
       "mock(com.example.Store.class)\ndoNothing().when(s).put(anyInt(), isNull());\n"
       "doNothing().when(s).put(anyInt(), anyString());\n--\n"
       "verify(s, times(2)).put(anyInt(), isNull());\nverify(s, times(1)).put(anyInt(), anyString());\n"},
      {"overloads by full name, null cast to the overload's type",
       {Call(std::string("find") + kHash2, {nil()}, {Int("2")}), Call(std::string("find") + kHash1, {nil()}, {Int("1")})},
       "mock(com.example.Store.class)\nwhen(s.find((String) isNull())).thenReturn(1);\n"
       "when(s.find((com.example.Store) isNull())).thenReturn(2);\n--\n"
       "verify(s, times(1)).find((String) isNull());\nverify(s, times(1)).find((com.example.Store) isNull());\n"},
      {"a bare overload mark", {Call("bare!", {Bool(true)})},
       "mock(com.example.Store.class)\ndoNothing().when(s).bare(anyBoolean());\n--\nverify(s, times(1)).bare(anyBoolean());\n"},
      {"a method the interface does not declare", {Call("inherited", {Int("1")}, {Int("5")})},
       "mock(com.example.Store.class)\nwhen(s.inherited()).thenReturn(5);\n--\nverify(s, times(1)).inherited();\n"},
      {"no calls", {}, "mock(com.example.Store.class)\n--\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture per case keeps the exact import list and the last candidate from picking up
    // entries of an earlier case.
    MockFixture f;
    EXPECT_EQ(f.MockOf(c.calls), c.want);
    // The one static import covers mock, when, doNothing, verify, times and the matchers, and is
    // expected even for a mock without calls.
    EXPECT_EQ(f.file.Imports, std::vector<std::string>{"static org.mockito.Mockito.*"});
    EXPECT_EQ(f.file.Candidates.back(), "com.example.Store");
    // MockOf has already popped, so a second pop shows that the first one emptied the writer.
    EXPECT_TRUE(f.mocks->PopVerifyStatements().empty());
  }
}

// A generic interface (Box<T> extends Source<T>) is mocked by its raw class, whatever
// the scope binds T to; a parameter of type T matches any value, and a method the
// interface inherits through the generic super interface is stubbed with its own
// parameters.
TEST(MockGeneratorMockito, GenericInterfaces) {
  MockFixture f;
  auto abstract = m::ModifierVisibilityPublic | m::ModifierAbstract;
  auto t = [] { return testing::Ref("T"); };
  auto generic = [&](const std::string& name, std::vector<m::Ref<m::Declaration>> members) {
    auto c = testing::Class(name, std::move(members),
                            m::ModifierVisibilityPublic | m::ModifierInterface | m::ModifierAbstract);
    c->TypeParameters =
        std::vector<m::Ref<m::TypeGenericParameter>>{m::MakeNode<m::TypeGenericParameter>("T", nullptr)};
    return c;
  };
  auto source = generic("com/example/Source",
                        {testing::Method("com/example/Source", "take", {testing::Param("from", t())}, {testing::Result(t())},
                                         abstract)});
  auto box = generic("com/example/Box",
                     {testing::Method("com/example/Box", "keep", {testing::Param("item", t())}, {}, abstract)});
  // The argument T is Box's own parameter, so no concrete type reaches take and its matcher stays
  // the untyped any().
  auto instance = m::MakeNode<m::TypeGenericInstance>();
  instance->Type = testing::Ref("com/example/Source");
  instance->TypeArguments = std::vector<m::Ref<m::Type>>{t()};
  box->Inherits = std::vector<m::Ref<m::Type>>{testing::PointerTo(instance)};
  f.g->Scope->AddDeclaration(source);
  f.g->Scope->AddDeclaration(box);
  // Leaves ReturnArguments unset when there are no results, as for keep, which is expected to
  // become a doNothing() stubbing.
  auto call = [](const std::string& method, std::vector<m::Ref<m::Expression>> arguments,
                 std::vector<m::Ref<m::Expression>> results = {}) {
    auto e = m::MakeNode<m::MockEntry>();
    e->MethodName = method;
    e->Arguments = std::move(arguments);
    if (!results.empty()) e->ReturnArguments = std::move(results);
    return e;
  };
  auto mock = m::MakeNode<m::Mock>();
  mock->Type = testing::Ref("com/example/Box");
  // Method names carry the declaring interface before the double slash, so take names Source
  // although Box is the mocked type. One argument is a string and the other an integer, yet both
  // are expected as any(), since the matcher follows the parameter type and not the value.
  mock->Calls = std::vector<m::Ref<m::MockEntry>>{call("com/example/Box//keep", {Str("a")}),
                                                  call("com/example/Source//take", {Int("1")}, {Str("b")})};
  auto got = f.mocks->Mock(jt::Var("b"), box, mock);
  // gtest evaluates the streamed message only when the assertion fails, so a null Err is not
  // dereferenced here.
  ASSERT_EQ(got.Err, nullptr) << got.Err->Text();
  EXPECT_EQ(jt::Print(got.Expr), "mock(com.example.Box.class)");
  EXPECT_EQ(jt::PrintAll(got.FollowUp), "doNothing().when(b).keep(any());\nwhen(b.take(any())).thenReturn(\"b\");\n");
  EXPECT_EQ(f.g->Scope->Get("T"), nullptr) << "the interface's parameters are bound only while it is written";
}

// A repository that extends a generic interface which extends another
// (Items extends Listing<Plain, Key>, Listing<T, ID> extends Crud<T, ID>) stubs the
// method it inherits from the far end with the types the chain gives it.
TEST(MockGeneratorMockito, MethodsInheritedThroughAChainOfGenericInterfaces) {
  MockFixture f;
  auto abstract = m::ModifierVisibilityPublic | m::ModifierAbstract;
  auto generic = [&](const std::string& name, std::vector<m::Ref<m::Declaration>> members) {
    auto c = testing::Class(name, std::move(members),
                            m::ModifierVisibilityPublic | m::ModifierInterface | m::ModifierAbstract);
    c->TypeParameters = std::vector<m::Ref<m::TypeGenericParameter>>{
        m::MakeNode<m::TypeGenericParameter>("T", nullptr), m::MakeNode<m::TypeGenericParameter>("ID", nullptr)};
    return c;
  };
  auto extending = [](const std::string& of, std::vector<m::Ref<m::Type>> arguments) {
    auto instance = m::MakeNode<m::TypeGenericInstance>();
    instance->Type = testing::Ref(of);
    instance->TypeArguments = std::move(arguments);
    return std::vector<m::Ref<m::Type>>{testing::PointerTo(instance)};
  };
  auto crud = generic("com/example/Crud", {testing::Method("com/example/Crud", "existsById",
                                                           {testing::Param("id", testing::Ref("ID"))},
                                                           {testing::Result(m::TypeBoolean)}, abstract),
                                           testing::Method("com/example/Crud", "save",
                                                           {testing::Param("entity", testing::Ref("T"))},
                                                           {testing::Result(testing::Ref("T"))}, abstract)});
  auto listing = generic("com/example/Listing", {});
  listing->Inherits = extending("com/example/Crud", {testing::Ref("T"), testing::Ref("ID")});
  auto items = testing::Class("com/example/Items", {},
                              m::ModifierVisibilityPublic | m::ModifierInterface | m::ModifierAbstract);
  // T becomes a/Plain and ID becomes com/example/Key; Listing hands both on to Crud unchanged, so
  // existsById(ID) takes a Key and save(T) a Plain.
  items->Inherits = extending("com/example/Listing", {testing::Ref("a/Plain"), testing::Ref("com/example/Key")});
  for (const auto& c : {crud, listing, items}) f.g->Scope->AddDeclaration(c);
  f.g->Scope->AddDeclaration(testing::Class("com/example/Key", {}));
  auto mock = m::MakeNode<m::Mock>();
  mock->Type = testing::Ref("com/example/Items");
  auto call = m::MakeNode<m::MockEntry>();
  call->MethodName = "com/example/Crud//existsById";
  call->Arguments = std::vector<m::Ref<m::Expression>>{Str("k")};
  call->ReturnArguments = std::vector<m::Ref<m::Expression>>{Bool(true)};
  // The save call stands between two existsById calls, so those two can share a stub only if
  // grouping looks past neighbouring calls.
  auto saved = m::MakeNode<m::MockEntry>();
  saved->MethodName = "com/example/Crud//save";
  saved->Arguments = std::vector<m::Ref<m::Expression>>{Str("e")};
  saved->ReturnArguments = std::vector<m::Ref<m::Expression>>{m::MakeNode<m::Nil>()};
  auto second = m::MakeNode<m::MockEntry>();
  second->MethodName = "com/example/Crud//existsById";
  second->Arguments = std::vector<m::Ref<m::Expression>>{Str("k")};
  second->ReturnArguments = std::vector<m::Ref<m::Expression>>{Bool(false)};
  mock->Calls = std::vector<m::Ref<m::MockEntry>>{call, saved, second};
  auto got = f.mocks->Mock(jt::Var("r"), items, mock);
  ASSERT_EQ(got.Err, nullptr) << got.Err->Text();
  EXPECT_EQ(jt::Print(got.Expr), "mock(com.example.Items.class)");
  // The concrete classes give typed matchers, unlike the any() of an unbound T. The string
  // arguments k and e have no influence, and the two existsById results are joined in call order
  // as true, false.
  EXPECT_EQ(jt::PrintAll(got.FollowUp),
            "when(r.existsById(any(com.example.Key.class))).thenReturn(true, false);\n"
            "when(r.save(any(a.Plain.class))).thenReturn(null);\n");
  EXPECT_EQ(f.g->Scope->Get("ID"), nullptr) << "the chain's parameters are bound only while its methods are read";
}

TEST(MockGeneratorMockito, ReturnedObjectsAreDeclaredFirst) {
  MockFixture f;
  auto point = testing::Class("a/Point", {ast::testing::ModelVar("x", m::TypeInteger32), testing::DefaultConstructor("a/Point")});
  f.g->Scope->AddDeclaration(point);
  auto [matcher, err] = f.mocks->stubParameter(testing::PointerTo(testing::Ref("a/Point")));
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(jt::Print(matcher), "any(a.Point.class)");
  // The object with x = 3 yields two parts: the expression is just the variable name parameter,
  // and the setup holds the declaration, which must be placed before the stubbing that uses it.
  auto v = f.mocks->stubConcreteParameter(testing::Object("a/Point", {testing::Field("x", Int("3"))}), "parameter");
  ASSERT_EQ(v.Err, nullptr) << v.Err->Text();
  EXPECT_EQ(jt::Print(v.Expr), "parameter");
  EXPECT_NE(jt::PrintAll(v.Setup).find("a.Point parameter = new a.Point();"), std::string::npos) << jt::PrintAll(v.Setup);
}

TEST(MockGeneratorMockito, Failures) {
  {
    MockFixture f;
    auto got = f.mocks->Mock(jt::Var("p"), testing::Class("a/Plain", {}), testing::StoreMockValue({}));
    EXPECT_TRUE(ContainsError(got.Err, ErrNotAnInterface));
    EXPECT_TRUE(f.file.Imports.empty());
  }
  {
    MockFixture f;
    auto got = f.mocks->Mock(jt::Var("s"), f.store, Int("1"));
    EXPECT_TRUE(ContainsError(got.Err, ErrUnsupportedType));
    EXPECT_TRUE(f.file.Imports.empty());
  }
  {
    // A failed mock leaves no stub behind to verify.
    MockFixture f;
    Error err;
    // The get call would succeed alone, while wide fails on its 128-bit parameter. Together they
    // show that one bad call fails the whole mock.
    f.MockOf({Call("get", {Int("1")}, {Int("1")}), Call("wide", {Int("1")})}, &err);
    EXPECT_TRUE(ContainsError(err, ErrUnsupportedTypeSize));
    EXPECT_TRUE(f.mocks->PopVerifyStatements().empty());
  }
  {
    MockFixture f;
    // Java primitives have matchers of their own, chosen by kind and width: integers of 8, 16, 32
    // and 64 bits give anyByte, anyShort, anyInt and anyLong. The array has no such matcher and
    // gets any with its class literal.
    struct Case {
      m::Ref<m::Type> type;
      std::string want;
    } matchers[] = {
        {m::TypeInteger8, "anyByte()"},       {m::TypeInteger16, "anyShort()"},   {m::TypeInteger32, "anyInt()"},
        {m::TypeInteger64, "anyLong()"},      {m::TypeFloat32, "anyFloat()"},     {m::TypeFloat64, "anyDouble()"},
        {m::TypeBoolean, "anyBoolean()"},     {m::TypeCharacterUnsigned16, "anyChar()"},
        {m::TypeString32WithUCS2, "anyString()"}, {testing::ArrayOf(m::TypeInteger32), "any(int[].class)"},
    };
    for (const auto& c : matchers) {
      auto [matcher, err] = f.mocks->stubParameter(c.type);
      ASSERT_EQ(err, nullptr) << c.want;
      EXPECT_EQ(jt::Print(matcher), c.want);
    }
    // Java has no 16-bit float primitive, so this width is refused instead of being widened to
    // anyFloat().
    auto [none, err] = f.mocks->stubParameter(m::MakeNode<m::TypePrimitive>("float", uint8_t{16}, false));
    EXPECT_TRUE(ContainsError(err, ErrUnsupportedTypeSize));
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
