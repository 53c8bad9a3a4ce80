// Objects, allocation and type tests explored with the real solver: a field read
// through a pointer, a negative make length, a substring out of range and the three
// outcomes of instance-of, with the override that the instance outcome runs.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

#include "language/common/adapter.h"
#include "language/registry.h"
#include "model/ast/predefined.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

ast::Ref<ast::TypeReference> Ref(const std::string& name) { return ast::MakeNode<ast::TypeReference>(name); }
ast::Ref<ast::TypePointer> PtrTo(const std::string& name) { return ast::MakeNode<ast::TypePointer>(Ref(name)); }
ast::Ref<ast::Expression> Select(ast::Ref<ast::Expression> element, const std::string& selector) {
  auto s = ast::MakeNode<ast::ExpressionSelect>();
  s->Element = std::move(element);
  s->Selector = selector;
  return s;
}

// The messages of each test's problems, one text per test ("" for none).
std::multiset<std::string> TestProblems(const types::Result& r) {
  std::multiset<std::string> out;
  for (const auto& test : r.Tests) {
    std::string p;
    if (test->Result) {
      for (const auto& problem : test->Result->Problems) p += problem->Message;
    }
    out.insert(p);
  }
  return out;
}

TEST(HandleObjectsZ3, RunTimeChecksOfSelectionsMakeAndSubstrings) {
  // type P struct { v int }; func V(p *P) int { return p.v }
  auto p = ast::MakeNode<ast::TypeStruct>();
  p->Name = "p/P";
  p->Declarations = std::vector<ast::Ref<ast::Declaration>>{Var("v", ast::TypeInteger64)};
  auto v = Function("p/V", {Var("p", PtrTo("p/P"))}, {ast::TypeInteger64}, {Return({Select(Id("p"), "v")})});
  // func M(n int) int { s := make([]int, n); return 0 }
  auto slice = ast::MakeNode<ast::TypeArray>(ast::TypeInteger64, ast::TypeInteger64, uint64_t{0});
  auto m = Function("p/M", {Var("n", ast::TypeInteger64)}, {ast::TypeInteger64},
                    {Declare("s", slice, ast::MakeNode<ast::Make>(slice, Id("n"))), Return({I64("0")})});
  // func S(s string, i, j int) string { return s[i:j] }
  auto cut = ast::MakeNode<ast::ExpressionSlice>();
  cut->Element = Id("s");
  cut->Begin = Id("i");
  cut->End = Id("j");
  auto s = Function("p/S", {Var("s", ast::TypeString64WithUTF8), Var("i", ast::TypeInteger64), Var("j", ast::TypeInteger64)},
                    {ast::TypeString64WithUTF8}, {Return({cut})});
  struct Case {
    const char* name;
    std::shared_ptr<model::AnalyzeSymbol> symbol;
    std::multiset<std::string> problems;
  } cases[] = {
      {"field through a pointer", SymbolOf(v, {p}), {"", "nil dereference"}},
      {"make of a symbolic length", SymbolOf(m), {"", "length out of range"}},
      {"substring", SymbolOf(s), {"", "index out of range"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    types::Result r = AnalyzeOK(c.symbol);
    EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
    EXPECT_EQ(TestProblems(r), c.problems);
  }
}

// class A { long M() { return 1; } } class B extends A { long M() { return 2; } }
// long F(A a) { if (a instanceof B) return a.M(); return 0; }
TEST(HandleObjectsZ3, InstanceOfSplitsNilInstanceAndOtherAndTheInstanceRunsTheOverride) {
  auto a = ast::MakeNode<ast::TypeStruct>();
  a->Name = "p/A";
  auto ma = Function("p/A//M", {}, {ast::TypeInteger64}, {Return({I64("1")})});
  ma->Receiver = Var("this", PtrTo("p/A"));
  a->Declarations = std::vector<ast::Ref<ast::Declaration>>{ma};
  auto b = ast::MakeNode<ast::TypeStruct>();
  b->Name = "p/B";
  b->Inherits = std::vector<ast::Ref<ast::Type>>{PtrTo("p/A")};
  auto mb = Function("p/B//M", {}, {ast::TypeInteger64}, {Return({I64("2")})});
  mb->Receiver = Var("this", PtrTo("p/B"));
  b->Declarations = std::vector<ast::Ref<ast::Declaration>>{mb};
  auto test = ast::MakeNode<ast::StatementIf>();
  test->Condition = ast::MakeNode<ast::ExpressionInstanceOf>(Id("a"), PtrTo("p/B"));
  auto call = ast::MakeNode<ast::Call>();
  call->Function = Select(Id("a"), "M");
  test->Body = Block({Return({call})});
  auto f = Function("p/F", {Var("a", PtrTo("p/A"))}, {ast::TypeInteger64}, {test, Return({I64("0")})});

  types::Result r = AnalyzeOK(SymbolOf(f, {a, b}));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  std::vector<std::string> results;
  for (const auto& t : r.Tests) {
    ASSERT_TRUE(t->Result && t->Result->Data.ReturnArguments);
    results.push_back(ValueText(t->Result->Data.ReturnArguments->front()));
  }
  // The nil outcome comes first; the instance runs B's method.
  EXPECT_EQ(results, (std::vector<std::string>{"0", "2"}));
}

// The literal text of the field `name` in an input object, through its parents'
// parts; "" when the object holds no such field.
std::string FieldText(const ast::Ref<ast::Expression>& value, const std::string& name) {
  ast::Ref<ast::Expression> object = value;
  if (auto address = ast::As<ast::ExpressionUnary>(object); address && address->Operator == "&") object = address->X;
  auto literal = ast::As<ast::LiteralComposite>(object);
  if (!literal || !literal->Values) return "";
  for (const auto& entry : *literal->Values) {
    auto field = ast::As<ast::ExpressionFieldValue>(entry);
    if (!field) continue;
    if (field->Field == name) return ValueText(field->Value);
    if (std::string inner = FieldText(field->Value, name); !inner.empty()) return inner;
  }
  return "";
}

// class A { long v; } class B extends A {} class C extends B {} class D extends C {}
// long F(X x) { if (x == null) return 0; if (x.v > 5) return 1; return 2; }, for X
// of one, two and three parents: the part of A read back holds the v the path needed,
// however deep it lies.
TEST(HandleObjectsZ3, AFieldOfAGrandparentsPartIsReadBackAsThePathNeedsIt) {
  auto a = ast::MakeNode<ast::TypeStruct>();
  a->Name = "p/A";
  a->Declarations = std::vector<ast::Ref<ast::Declaration>>{Var("v", ast::TypeInteger64)};
  std::vector<ast::Ref<ast::TypeStruct>> classes{a};
  for (const char* name : {"p/B", "p/C", "p/D"}) {
    auto below = ast::MakeNode<ast::TypeStruct>();
    below->Name = name;
    below->Inherits = std::vector<ast::Ref<ast::Type>>{PtrTo(classes.back()->Name)};
    classes.push_back(below);
  }
  for (std::size_t level = 1; level < classes.size(); ++level) {
    const std::string& name = classes[level]->Name;
    SCOPED_TRACE(name);
    // x.v reads through each parent's part, as the Java translator writes it.
    ast::Ref<ast::Expression> part = Id("x");
    for (std::size_t above = level; above-- > 0;) part = Select(part, "@" + classes[above]->Name);
    auto f = Function("p/F", {Var("x", PtrTo(name))}, {ast::TypeInteger64},
                      {If(Bin("==", Id("x"), ast::MakeNode<ast::Nil>()), {Return({I64("0")})}),
                       If(Bin(">", Select(part, "v"), I64("5")), {Return({I64("1")})}), Return({I64("2")})});
    std::vector<ast::Ref<ast::Declaration>> declared(classes.begin(), classes.begin() + static_cast<long>(level) + 1);
    types::Result r = AnalyzeOK(SymbolOf(f, declared));
    EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
    std::multiset<std::string> results;
    for (const auto& t : r.Tests) {
      ASSERT_TRUE(t->Data.Arguments && t->Result && t->Result->Data.ReturnArguments);
      const std::string out = ValueText(t->Result->Data.ReturnArguments->front());
      results.insert(out);
      if (out != "1") continue;
      // A part left at its zero value lists no field.
      const std::string v = FieldText(t->Data.Arguments->front(), "v");
      EXPECT_TRUE(!v.empty() && std::stoll(v) > 5) << "v: " << v;
    }
    EXPECT_EQ(results, (std::multiset<std::string>{"0", "1", "2"}));
  }
}

// A language that continues a nil dereference on its own terms: the node it answers
// runs on the error path instead of a nil-dereference test.
class NilAnsweringAdapter final : public language::common::Adapter {
 public:
  NilAnsweringAdapter()
      : Adapter("kelvatrix-test-nil", model::language::Language{"kelvatrix-test-nil"}, ".kvxnil") {}
  language::RuntimeProblemResult HandleRuntimeProblemSymbolically(ast::Scope&, const ast::Ref<ast::Node>&,
                                                                  const language::RuntimeProblem&) override {
    ++asked;
    return {Return({I64("-1")}), nullptr};
  }
  int asked = 0;
};

TEST(HandleObjectsZ3, AnAdapterNodeForANilDereferenceRunsOnTheErrorPath) {
  static auto adapter = std::make_shared<NilAnsweringAdapter>();
  static std::once_flag once;
  std::call_once(once, [] { language::RegisterAdapter(adapter); });
  // type P struct { v int }; func V(p *P) int { return p.v }
  auto p = ast::MakeNode<ast::TypeStruct>();
  p->Name = "p/P";
  p->Declarations = std::vector<ast::Ref<ast::Declaration>>{Var("v", ast::TypeInteger64)};
  auto v = Function("p/V", {Var("p", PtrTo("p/P"))}, {ast::TypeInteger64}, {Return({Select(Id("p"), "v")})});
  auto symbol = SymbolOf(v, {p});
  symbol->Symbol->File->Language = "kelvatrix-test-nil";
  symbol->Symbol->File->Path = "p/f.kvxnil";

  types::Result r = AnalyzeOK(symbol);
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  EXPECT_EQ(adapter->asked, 1);
  // No nil-dereference test: the nil path returns the adapter's -1, the other p.v.
  EXPECT_EQ(TestProblems(r), (std::multiset<std::string>{"", ""}));
  std::multiset<std::string> results;
  for (const auto& t : r.Tests) {
    ASSERT_TRUE(t->Result && t->Result->Data.ReturnArguments);
    results.insert(ValueText(t->Result->Data.ReturnArguments->front()));
  }
  EXPECT_EQ(results, (std::multiset<std::string>{"-1", "0"}));
}

// An input pointer to a pointer is refused as its type, as one to a primitive is,
// instead of failing the memory model.
TEST(HandleObjectsZ3, AnInputPointerToAPointerIsAnUnsupportedType) {
  auto intPointer = ast::MakeNode<ast::TypePointer>(ast::TypeInteger64);
  for (const auto& type : std::vector<ast::Ref<ast::Type>>{intPointer, ast::MakeNode<ast::TypePointer>(intPointer)}) {
    SCOPED_TRACE(ast::NodeText(type.raw()));
    auto f = Function("p/D", {Var("p", type)}, {ast::TypeInteger64}, {Return({I64("0")})});
    Context ctx{task::Background(), TestWorkspace(), SymbolOf(f), nullptr};
    AnalyzeOutcome out = AnalyzeTimed(ctx);
    // A path's problem or the analysis' error: the command line reports both as unsupported.
    std::string text = out.Err ? out.Err->Text() : "";
    if (out.Result) {
      for (const auto& p : ProblemTexts(*out.Result)) text += p;
    }
    EXPECT_NE(text.find("unsupported type"), std::string::npos) << text;
    EXPECT_EQ(text.find("panic"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
