/*
 * Tests a symbol's JSON form, its ordering, the dependencies it gathers, the types it reaches and
 * what it brings into a scope. Small builders make functions, variables, classes and references by
 * name, and each test assembles its own trees and scope from them, so the tests share no state.
 * Types are compared by name, in the sorted order the code under test promises.
 */
#include "model/symbol.h"

#include <gtest/gtest.h>

#include "model/ast/json.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model {
namespace {

ast::Ref<ast::Function> NewFunction(std::string name) {
  auto f = ast::MakeNode<ast::Function>();
  f->Name = std::move(name);
  return f;
}

// Stands for a class field, a parameter or a global, depending on the list it is put into.
ast::Ref<ast::Variable> NewVariable(std::string name, ast::Ref<ast::Type> type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = std::move(name);
  v->Type = std::move(type);
  return v;
}

// Pins the exact text: key order, null for unset fields, and linked files sorted although they are
// given as b.go, a.go.
TEST(SymbolJSON, NineKeysInOrder) {
  Symbol s;
  s.ProjectID = 3;
  s.ID = 4;
  s.Function = NewFunction("p/Add");
  s.LinkedFiles = {"b.go", "a.go"};
  auto r = s.MarshalJSON();
  ASSERT_EQ(r.err, nullptr);
  // The function's text comes from the node encoder, so this test fixes only the symbol's own form
  // and not that of the tree.
  std::string function = ast::MarshalNodeJSON(s.Function.raw()).bytes;
  EXPECT_EQ(r.bytes, R"({"ProjectID":3,"ID":4,"File":null,"Function":)" + function +
                         R"(,"CoverageStructure":null,"Packages":null,"GlobalUsages":null,)"
                         R"("LinkedFiles":{"a.go":{},"b.go":{}},"Metrics":null})");
  // The record's descriptor writes the same form, so symbols nested in other
  // records do too.
  EXPECT_EQ(encoding::JSONMarshal(s).bytes, r.bytes);
}

// A symbol that goes out and comes back must write the same bytes again, while the password inside
// the file's project never reaches the text.
TEST(SymbolJSON, RoundTripsAndKeepsCredentialsRedacted) {
  Symbol s;
  s.Function = NewFunction("p/T//m");
  s.File = std::make_shared<ProjectFile>();
  s.File->Path = "a/b.go";
  s.File->Project = std::make_shared<Project>();
  s.File->Project->Credential = std::make_shared<Credential>();
  s.File->Project->Credential->Kind = "basic";
  s.File->Project->Credential->Values = std::map<std::string, std::string>{{"user", "u"}, {"password", "hunter2"}};
  s.GlobalUsages.emplace({NewVariable("g", ast::TypeInteger32)});
  s.Metrics = std::make_shared<metrics::Symbol>();
  s.Metrics->Call.Solver = 7;
  s.LinkedFiles = {"x"};
  auto r = s.MarshalJSON();
  ASSERT_EQ(r.err, nullptr);
  // The search covers the whole output, so the value may not turn up under any key.
  EXPECT_EQ(r.bytes.find("hunter2"), std::string::npos);

  Symbol back;
  ASSERT_EQ(back.UnmarshalJSON(r.bytes), nullptr);
  ASSERT_TRUE(back.Function);
  EXPECT_EQ(back.Function->Name, "p/T//m");
  ASSERT_TRUE(back.File);
  EXPECT_EQ(back.File->Path, "a/b.go");
  ASSERT_TRUE(back.GlobalUsages);
  EXPECT_EQ((*back.GlobalUsages)[0]->Name, "g");
  ASSERT_TRUE(back.Metrics);
  EXPECT_EQ(back.Metrics->Call.Solver, 7);
  EXPECT_EQ(back.LinkedFiles, std::set<std::string>{"x"});
  // Comparing the second encoding with the first also covers fields that are not checked one by
  // one above.
  EXPECT_EQ(back.MarshalJSON().bytes, r.bytes);
}

// One symbol goes through a partial object, then null, then two bad inputs.
TEST(SymbolJSON, NullClearsAndAbsentKeysStay) {
  Symbol s;
  s.ID = 9;
  s.Function = NewFunction("f");
  // Only ID is present, so it changes from 9 to 10 and the function must survive.
  ASSERT_EQ(s.UnmarshalJSON(R"({"ID":10})"), nullptr);
  EXPECT_EQ(s.ID, 10u);
  ASSERT_TRUE(s.Function);
  EXPECT_EQ(s.Function->Name, "f");
  ASSERT_EQ(s.UnmarshalJSON("null"), nullptr);
  EXPECT_EQ(s.ID, 0u);
  EXPECT_FALSE(s.Function);
  // The text is valid JSON, but an identifier node is not a function, so decoding has to fail.
  EXPECT_NE(s.UnmarshalJSON(R"({"Function":{"nodeType":"Identifier","Name":"x"}})"), nullptr);
  EXPECT_NE(s.UnmarshalJSON("{"), nullptr);
}

// Covers each rule of CompareSymbol in one sort: absent symbol, absent file, path, then name.
TEST(SymbolOrder, FileThenName) {
  auto file = [](std::string path) {
    auto f = std::make_shared<ProjectFile>();
    f->Path = std::move(path);
    return f;
  };
  auto sym = [&](std::shared_ptr<ProjectFile> f, std::string name) {
    auto s = std::make_shared<Symbol>();
    s->File = std::move(f);
    s->Function = NewFunction(std::move(name));
    return s;
  };
  // Expected order: the null symbol, Z without a file, then A and B of a.go, and last A of b.go.
  // Its path puts it behind B although its name is smaller.
  std::vector<std::shared_ptr<Symbol>> v{sym(file("b.go"), "A"), sym(file("a.go"), "B"), sym(file("a.go"), "A"),
                                         sym(nullptr, "Z"), nullptr};
  SortSymbolByOrder(v);
  EXPECT_EQ(v[0], nullptr);
  EXPECT_EQ(v[1]->Function->Name, "Z");
  EXPECT_EQ(v[2]->File->Path + v[2]->Function->Name, "a.goA");
  EXPECT_EQ(v[3]->File->Path + v[3]->Function->Name, "a.goB");
  EXPECT_EQ(v[4]->File->Path, "b.go");
}

// Both packages list x@1 under the same language, and the merged set must hold it once.
TEST(SymbolDependencies, GathersPerLanguage) {
  Symbol s;
  for (auto [path, deps] : {std::pair{"a", std::vector<std::string>{"x@1", "y@2"}},
                            std::pair{"b", std::vector<std::string>{"x@1"}}}) {
    auto p = ast::MakeNode<ast::Package>();
    p->Path = path;
    p->Dependencies.emplace();
    (*p->Dependencies)["java"] = deps;
    s.Packages[path] = p;
  }
  auto d = s.Dependencies();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d["java"], (std::set<std::string>{"x@1", "y@2"}));
}

// Only names a type; the scope has to bind that name before it can be followed.
ast::Ref<ast::TypeReference> Ref(std::string name) {
  auto r = ast::MakeNode<ast::TypeReference>();
  r->Name = std::move(name);
  return r;
}

// The fields become the class's declarations, which is where the gathering looks for them.
ast::Ref<ast::TypeStruct> Class(std::string name, std::vector<ast::Ref<ast::Variable>> fields) {
  auto c = ast::MakeNode<ast::TypeStruct>();
  c->Name = std::move(name);
  c->Declarations.emplace();
  for (auto& f : fields) c->Declarations->push_back(f);
  return c;
}

// Mirrors how types are named when gathered: a string primitive by its String() form, the rest by
// type name.
std::vector<std::string> Names(const std::vector<ast::Ref<ast::Type>>& types) {
  std::vector<std::string> out;
  for (const auto& t : types) out.push_back(ast::As<ast::TypePrimitive>(t) ? t->String() : t->TypeName());
  return out;
}

// Starts from a reference to p/B, so the class has to be found through the scope first.
TEST(SymbolTypeDependencies, FieldsParentsAndOrder) {
  auto scope = ast::Scope::NewScope();
  auto stat = NewVariable("s", ast::MakeNode<ast::TypeMap>());
  stat->Modifier = ast::ModifierStatic;
  // p/B has a field of p/A, refers to itself, and a static map field that is ignored.
  scope.Add("p/B", Class("p/B", {NewVariable("a", Ref("p/A")), NewVariable("self", Ref("p/B")), stat}));
  scope.Add("p/A", Class("p/A", {NewVariable("s", ast::TypeString64WithUTF8)}));
  auto [map, err] = TypeDependencies(scope, Ref("p/B"));
  ASSERT_EQ(err, nullptr) << err->Text();
  EXPECT_EQ(Names(SortedTypeDeclarationsByTypeID(map)),
            (std::vector<std::string>{"p/A", "p/B", ast::TypeString64WithUTF8->String()}));
  // The field of p/B's own type leaves no edge, so p/A is its only direct dependency. The string
  // is reached through p/A and is listed there.
  EXPECT_EQ(map.dependencies["p/B"], std::set<std::string>{"p/A"});
  EXPECT_EQ(map.dependencies["p/A"], std::set<std::string>{ast::TypeString64WithUTF8->String()});

  // The same map type that was ignored as a static field is an error as an instance field.
  scope.Add("p/M", Class("p/M", {NewVariable("m", ast::MakeNode<ast::TypeMap>())}));
  EXPECT_TRUE(ContainsError(TypeDependencies(scope, Ref("p/M")).second, ErrUnknownTypeKind));

  // An interface yields nothing even though it has a field: the gathering stops before recording
  // the type itself.
  auto iface = Class("p/I", {NewVariable("a", Ref("p/A"))});
  iface->Modifier = ast::ModifierInterface;
  auto [none, ierr] = TypeDependencies(scope, iface);
  ASSERT_EQ(ierr, nullptr);
  EXPECT_TRUE(none.types.empty());
}

// Walking the function finds p/B through its parameter and p/A through p/B's field; the integer
// parameter adds no type.
TEST(SymbolTypeDependencies, SortedTypeDeclarationsOfAFunction) {
  auto scope = ast::Scope::NewScope();
  scope.Add("p/A", Class("p/A", {}));
  scope.Add("p/B", Class("p/B", {NewVariable("a", Ref("p/A"))}));
  Symbol s;
  s.Function = NewFunction("p/F");
  s.Function->Parameters.emplace({NewVariable("b", Ref("p/B")), NewVariable("n", ast::TypeInteger32)});
  auto [types, err] = s.SortedTypeDeclarations(scope);
  ASSERT_EQ(err, nullptr) << err->Text();
  EXPECT_EQ(Names(types), (std::vector<std::string>{"p/A", "p/B"}));
}

// Fills one scope by hand to look at its bindings, then lets Verify build its own.
TEST(SymbolScope, FillScopeAndVerify) {
  Symbol s;
  s.Function = NewFunction("p/F");
  s.Function->Body = ast::MakeNode<ast::StatementBlock>();
  s.GlobalUsages.emplace({NewVariable("g", ast::TypeInteger32)});
  auto p = ast::MakeNode<ast::Package>();
  p->Path = "p";
  p->Declarations = std::vector<ast::Ref<ast::Declaration>>{Class("p/A", {})};
  s.Packages["p"] = p;
  auto scope = ast::Scope::NewScope();
  s.FillScope(scope);
  // A global is bound to its type and not to the variable node.
  EXPECT_EQ(scope.Get("g"), ast::Ref<ast::Node>(ast::TypeInteger32));
  EXPECT_TRUE(scope.Get("p/A"));
  Error err = s.Verify(nullptr);
  EXPECT_EQ(err, nullptr) << err->Text();

  // A coverage structure left at its defaults does not pass its own check, and Verify must report
  // that.
  s.CoverageStructure = std::make_shared<ast::location::Function>();
  EXPECT_NE(s.Verify(nullptr), nullptr);
}

// Adding p/q/F creates the package p/q, which did not exist before, and puts the declaration in
// it.
TEST(SymbolPackages, AddDeclarationAndLoadNothing) {
  Symbol s;
  s.AddDeclaration("p/q/F", NewFunction("p/q/F"));
  ASSERT_EQ(s.Packages.count("p/q"), 1u);
  ASSERT_TRUE(s.Packages["p/q"]->Declarations);
  EXPECT_EQ(s.Packages["p/q"]->Declarations->size(), 1u);

  // Without dependencies the scope stays as it is.
  auto scope = ast::Scope::NewScope();
  // The cache path does not matter here: with no dependencies there is nothing to load, so the
  // call succeeds and opens no dependency level.
  auto r = s.LoadDependencies("/nonexistent-cache", scope);
  EXPECT_EQ(r.Err, nullptr);
  EXPECT_TRUE(r.Dependencies.empty());
  EXPECT_FALSE(scope.HasDependencyLevel());
}

}  // namespace
}  // namespace kelvatrix::model
