/*
 * Pins the observable contract of AST nodes: their text forms, their order, their sharing and
 * lifetime, and their declaration lists. Small builders at the top make leaf nodes; the larger
 * tests set further fields by hand and drive tables of cases through String or through Cmp, which
 * also takes absent nodes. The order is checked in two ways, by exact results for chosen pairs and
 * as a law over samples of all node kinds. Failures come in two shapes: a returned Error for a
 * refused declaration, and a thrown Panic for a literal without a type or an unknown operator.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "model/ast/node_list.h"
#include "model/ast/nodes.h"
#include "model/ast/test_leaves.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {
namespace {

Ref<Identifier> Id(const std::string& n) { return MakeNode<Identifier>(n); }
Ref<TypeReference> Reference(const std::string& n) { return MakeNode<TypeReference>(n); }
Ref<Literal> Int32(const std::string& v) { return MakeNode<Literal>(TypeInteger32, v); }
// The type may be null; several comparison cases use a variable without one.
Ref<Variable> Var(const std::string& name, Ref<Type> type) {
  auto v = MakeNode<Variable>();
  v->Name = name;
  v->Type = std::move(type);
  return v;
}
// T is named at the call, so that references to different node classes convert to one family and
// null can stand among them.
template <class T>
List<Ref<T>> ListOf(std::initializer_list<Ref<T>> l) {
  return std::vector<Ref<T>>(l);
}
// A range that starts and ends at the same position, for tests where just the presence or the line
// of a range matters.
location::CompactFileRange At(int64_t line) {
  location::FileSet files;
  auto p = location::NewCompactFileLocation(files, "a.go", line, 1);
  return {p, p};
}

TEST(NodeTest, TextForms) {
  auto cls = MakeNode<TypeStruct>();
  cls->Name = "p/A";
  cls->Inherits = ListOf<Type>({Reference("p/B")});
  auto entry = MakeNode<MockEntry>("pkg/I//m", ListOf<Expression>({Int32("1")}), ListOf<Expression>({Int32("2")}));
  auto mock = MakeNode<Mock>(Reference("pkg/I"), ListOf<MockEntry>({entry}));
  auto wildcard = MakeNode<TypeWildcard>(nullptr, Reference("a/B"));
  auto instance = MakeNode<TypeGenericInstance>(Reference("java/util/List"),
                                                ListOf<Type>({Reference("java/lang/String")}), false);
  // The flag set to true makes the text leave out the type arguments: q/T is held but the expected
  // form ends in "[]". The comparison still reads them, as the raw pair in ComparisonCases shows.
  auto raw = MakeNode<TypeGenericInstance>(Reference("p/Box"), ListOf<Type>({Reference("q/T")}), true);
  auto decl = MakeNode<StatementDeclaration>();
  decl->Name = std::vector<std::string>{"a", "b"};
  // Absence has several spellings in the expected texts: a null list element prints as "nil", the
  // missing first operand of the wildcard as nothing at all, and the unset parts of the function
  // as "<nil>".
  decl->Type = ListOf<Type>({TypeInteger32, nullptr});
  decl->Value = ListOf<Expression>({Int32("1"), Id("c")});
  // The combined flags print as one decimal number: 1048576 + 16384 = 1064960.
  decl->Modifier = ModifierStatic | ModifierVisibilityPublic;
  auto fn = MakeNode<Function>();
  fn->Name = "p/f";
  fn->Parameters = ListOf<Variable>({Var("x", TypeInteger64)});
  auto catchClause = MakeNode<Catch>(Var("e", Reference("java/lang/Exception")),
                                     ListOf<Type>({Reference("java/lang/Exception")}),
                                     MakeNode<StatementBlock>(std::nullopt));
  auto enumType = MakeNode<TypeEnum>();
  enumType->Name = "p/E";
  // Entries print in key order, not in the order written here, so A comes first, with "nil" for
  // its absent value.
  enumType->Enumerators = std::map<std::string, Ref<Expression>>{{"B", Int32("2")}, {"A", nullptr}};

  struct Case {
    Ref<Node> node;
    std::string text;
  } cases[] = {
      {cls, "struct(p/A, [], [reference(p/B)], [])"},
      {mock, "mock(mockEntry(pkg/I//m, [1], [2]))"},
      {wildcard, "wildcard(, reference(a/B))"},
      {MakeNode<New>(Reference("a/B")), "new(reference(a/B))"},
      {instance, "genericInstance(reference(java/util/List), [reference(java/lang/String)])"},
      {raw, "genericInstance(reference(p/Box), [])"},
      {decl, "declaration([a, b], [primitive(int, 32, false), nil], [1, c], Modifier(1064960))"},
      {fn, "function(<nil>, p/f, [variable(x, primitive(int, 64, false))], [], <nil>)"},
      {catchClause, "catch([reference(java/lang/Exception)], e , block([]))"},
      {enumType, "enum(p/E, {A: nil, B: 2})"},
      {MakeNode<ExpressionBinary>("=", Id("x"), Int32("1")), "=(x, 1)"},
      {MakeNode<Literal>(TypeString64WithUTF8, "say \"hi\"\n"), "\"say \\\"hi\\\"\\n\""},
      {MakeNode<Literal>(TypeBoolean, "true"), "true"},
      {MakeNode<ExpressionConditional>(Id("c"), Id("t"), Id("e")), "conditional(c, [t, e])"},
      {MakeNode<Unsupported>(), "unsupported"},
      {MakeNode<ExpressionPartialPath>(), "partialPath"},
      {MakeNode<TypeArray>(TypeInteger8, TypeInteger64, uint64_t{4}),
       "array(primitive(int, 8, false), primitive(int, 64, false), 4)"},
      {MakeNode<TypeUnsupported>("x/Y"), "unsupported(x/Y)"},
      {MakeNode<StatementSwitch>(Id("x"), ListOf<ClauseCase>({MakeNode<ClauseCase>(std::nullopt, nullptr)})),
       "switch([case([], <nil>)])"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.node->String(), c.text);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((Expressions{Id("a"), Int32("2")}).String(), "[a, 2]");
  EXPECT_EQ(Expressions{}.String(), "[]");

  // An annotation's text is that of its range, so the expected value is taken from the range and
  // not spelled out.
  auto annotation = MakeNode<AnnotationExpression>();
  annotation->CompactFileRange = At(3);
  EXPECT_EQ(annotation->String(), annotation->CompactFileRange.String());
}

TEST(NodeTest, TextOfLiteralWithoutTypeCrashes) {
  auto l = MakeNode<Literal>(nullptr, "1");
  try {
    (void)l->String();
    // FAIL returns from the test and does not throw, so the handler below sees nothing but a panic
    // raised by String.
    FAIL() << "no crash";
  } catch (const Panic& p) {
    auto* err = p.Value().As<Error>();
    // Fatal, because the next line dereferences the pointer, which is null if the panic carries
    // something other than an Error.
    ASSERT_NE(err, nullptr);
    EXPECT_TRUE(ContainsError(*err, ErrTypeNotDefined));
  }
}

// Passes raw pointers, so that an absent reference reaches CompareNodes as null and can be ordered
// like the rest.
int Cmp(const Ref<Node>& a, const Ref<Node>& b) { return CompareNodes(a.raw(), b.raw()); }

// Each pair differs in one chosen respect, and the expected sign tells whether the comparison
// reads it. A zero is as binding as the other results: it fixes that two nodes with different
// contents count as equal, which sorting relies on.
TEST(NodeTest, ComparisonCases) {
  // Names are equal and there are no members, so TypeStruct::CompareFields gets as far as the
  // paddings. There one entry against two gives -1 by length, before any value is looked at.
  auto unionA = MakeNode<TypeStruct>();
  unionA->Name = "p/A";
  unionA->Paddings = std::vector<int64_t>{1};
  auto unionB = MakeNode<TypeStruct>();
  unionB->Name = "p/A";
  unionB->Paddings = std::vector<int64_t>{1, 2};
  auto mod1 = Var("x", TypeInteger32);
  mod1->Modifier = ModifierStatic;
  auto alias1 = MakeNode<TypeAlias>("p/T", TypeInteger32, ListOf<Function>({MakeNode<Function>()}));
  auto alias2 = MakeNode<TypeAlias>("p/T", TypeInteger32, std::nullopt);
  auto enum1 = MakeNode<TypeEnum>();
  enum1->Name = "p/E";
  auto enum2 = MakeNode<TypeEnum>();
  enum2->Name = "p/E";
  enum2->Enumerators = std::map<std::string, Ref<Expression>>{{"A", Int32("1")}};
  // Function::CompareFields reads the name, the parameter types and the result types. f1 and f2
  // agree in these and differ in receiver and modifier, hence 0.
  auto f1 = MakeNode<Function>();
  f1->Name = "p/f";
  f1->Receiver = Var("r", Reference("p/A"));
  auto f2 = MakeNode<Function>();
  f2->Name = "p/f";
  f2->Modifier = ModifierStatic;
  // One parameter against none would put g after f1, but the name is compared first and "p/a"
  // precedes "p/f", so the result is -1.
  auto g = MakeNode<Function>();
  g->Name = "p/a";
  g->Parameters = ListOf<Variable>({Var("x", TypeInteger32)});
  auto entry1 = MakeNode<MockEntry>("p/I//m", ListOf<Expression>({Int32("1")}), std::nullopt);
  auto entry2 = MakeNode<MockEntry>("p/I//n", ListOf<Expression>({Int32("1")}), std::nullopt);
  auto handler1 = MakeNode<AnnotationRequestHandler>();
  handler1->Produces = std::vector<MediaType>{"TEXT_PLAIN_VALUE"};
  auto handler2 = MakeNode<AnnotationRequestHandler>();
  // The same two members are inserted in opposite orders below. The map keeps them by key, so both
  // annotations are walked as a, b and compare equal.
  auto ann1 = MakeNode<AnnotationExpression>(Reference("p/A"), std::map<std::string, Ref<Expression>>{});
  auto ann2 = MakeNode<AnnotationExpression>(Reference("p/A"), std::map<std::string, Ref<Expression>>{});
  (*ann1->MemberValues)["a"] = Int32("1");
  (*ann1->MemberValues)["b"] = Int32("2");
  (*ann2->MemberValues)["b"] = Int32("2");
  (*ann2->MemberValues)["a"] = Int32("1");
  auto declAB = MakeNode<StatementDeclaration>();
  declAB->Name = std::vector<std::string>{"a", "b"};
  auto declAC = MakeNode<StatementDeclaration>();
  declAC->Name = std::vector<std::string>{"a", "c"};
  // Holds the single name "z". Against the two names a, b it still orders first, because the
  // number of names is compared before their text.
  auto declA = MakeNode<StatementDeclaration>();
  declA->Name = std::vector<std::string>{"z"};
  auto positioned = Id("x");
  positioned->CompactFileRange = At(7);
  auto raw = MakeNode<TypeGenericInstance>(Reference("p/Box"), ListOf<Type>({Reference("q/T")}), true);
  auto raw2 = MakeNode<TypeGenericInstance>(Reference("p/Box"), ListOf<Type>({Reference("q/U")}), true);
  // TypeVariadicParameter::NodeOrder passes on the order of the array it holds, so this node ties
  // with a plain array on order and the kind has to decide.
  auto variadic = MakeNode<TypeVariadicParameter>(MakeNode<TypeArray>(TypeInteger32, TypeInteger32, uint64_t{0}));

  // The results are exact, -1, 0 or 1, not merely a sign.
  struct Case {
    const char* name;
    Ref<Node> a, b;
    int want;
  } cases[] = {
      {"literal after variable", Int32("1"), Var("x", nullptr), 1},
      {"variable before literal", Var("x", nullptr), Int32("1"), -1},
      {"absent pair", nullptr, nullptr, 0},
      {"absent first", nullptr, Id("x"), -1},
      {"ranges do not count", positioned, Id("x"), 0},
      {"unsupported type after primitive", MakeNode<TypeUnsupported>("a"), TypeInteger32, 1},
      {"primitive before unsupported type", TypeInteger32, MakeNode<TypeUnsupported>("a"), -1},
      {"unsupported types are equal", MakeNode<TypeUnsupported>("a"), MakeNode<TypeUnsupported>("b"), 0},
      {"padding shorter first", unionA, unionB, -1},
      {"modifiers of variables do not count", mod1, Var("x", TypeInteger32), 0},
      {"variable without type first", Var("x", nullptr), Var("x", TypeInteger32), -1},
      {"functions of aliases do not count", alias1, alias2, 0},
      {"enumerators do not count", enum1, enum2, 0},
      {"receivers and modifiers do not count", f1, f2, 0},
      {"function name first", g, f1, -1},
      {"method names of entries do not count", entry1, entry2, 0},
      {"media types do not count", handler1, handler2, 0},
      {"member values in any order", ann1, ann2, 0},
      {"declaration names", declAB, declAC, -1},
      {"fewer names first", declA, declAB, -1},
      {"raw instances compare by arguments", raw, raw2, -1},
      {"signed before unsigned", TypeInteger32, TypeIntegerUnsigned32, -1},
      {"variadic after array at the same order", variadic, MakeNode<TypeArray>(), 1},
      {"array before variadic at the same order", MakeNode<TypeArray>(), variadic, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Cmp(c.a, c.b), c.want) << c.name;

  EXPECT_EQ(variadic->NodeOrder(), NodeOrderTypeArray);
  // Length outranks content: two z's come before three a's. The next check asks the same of the
  // list class's own Compare.
  EXPECT_EQ(CompareSlicesNode(ListOf<Expression>({Id("z"), Id("z")}), ListOf<Expression>({Id("a"), Id("a"), Id("a")})),
            -1);
  EXPECT_EQ((Expressions{Id("z")}).Compare(Expressions{Id("a"), Id("a")}), -1);
}

// Both classes have the same name and one member each, so the result rests on comparing a function
// with a variable. Which one comes first is left open; what matters is that swapping the operands
// flips the sign.
TEST(NodeTest, ClassDeclarationsOfDifferentKindsStayOrdered) {
  auto withFunction = MakeNode<TypeStruct>();
  withFunction->Name = "p/A";
  auto f = MakeNode<Function>();
  f->Name = "p/A//f";
  withFunction->Declarations = ListOf<Declaration>({f});
  auto withField = MakeNode<TypeStruct>();
  withField->Name = "p/A";
  withField->Declarations = ListOf<Declaration>({Var("f", TypeInteger32)});
  int ab = Cmp(withFunction, withField), ba = Cmp(withField, withFunction);
  // Needed beside the next check, which would also hold if both directions gave 0.
  EXPECT_NE(ab, 0);
  EXPECT_EQ(ab, -ba);
}

// Every node type's sample and a few variants: the comparison is a strict total order
// and sorting gives one order whatever the input order.
TEST(NodeTest, ComparisonIsAStrictTotalOrder) {
  testing::Leaves leaves;
  std::vector<Ref<Node>> nodes;
  for (int k = 0; k < kNodeKindCount; ++k) {
    nodes.push_back(NewSample(static_cast<NodeKind>(k), leaves.Maker()));
    // Adds an equal array on each round, so the set holds many ties between distinct nodes as well
    // as one sample per kind.
    nodes.push_back(MakeNode<TypeArray>());
  }
  // A variadic parameter takes the order of the type it holds. These entries therefore put it
  // level with a primitive and, when it holds an array, level with an array, where order alone
  // cannot separate the two kinds.
  for (auto* t : {&TypeInteger8, &TypeInteger32, &TypeBoolean, &TypeString64WithUTF8}) {
    nodes.push_back(*t);
    nodes.push_back(MakeNode<TypeVariadicParameter>(*t));
    nodes.push_back(MakeNode<TypeVariadicParameter>(MakeNode<TypeArray>(*t, TypeInteger32, uint64_t{0})));
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    for (std::size_t j = 0; j < nodes.size(); ++j) {
      int ij = Cmp(nodes[i], nodes[j]);
      // With i equal to j this also demands that a node compares as 0 with itself, since only 0 is
      // its own negation.
      ASSERT_EQ(ij, -Cmp(nodes[j], nodes[i])) << nodes[i]->String() << " vs " << nodes[j]->String();
      for (std::size_t k = 0; k < nodes.size(); ++k) {
        // Transitivity, ties included: if i is not after j and j is not after k, then i must not
        // be after k. The three nested loops grow with the cube of the node count, so added nodes
        // cost accordingly.
        if (ij <= 0 && Cmp(nodes[j], nodes[k]) <= 0) {
          ASSERT_LE(Cmp(nodes[i], nodes[k]), 0)
              << nodes[i]->String() << " / " << nodes[j]->String() << " / " << nodes[k]->String();
        }
      }
    }
  }
  Expressions a, b;
  for (auto& n : nodes) {
    if (auto e = As<Expression>(n)) a.push_back(e);
  }
  // The same references in reverse, so that the two sorts start from opposite orders.
  b.assign(a.rbegin(), a.rend());
  a.Sort();
  b.Sort();
  // Fatal, because the loop below indexes b by the length of a.
  ASSERT_EQ(a.Len(), b.Len());
  for (std::size_t i = 0; i < a.Len(); ++i) {
    // Compares by node order and not by identity: the sort is stable, so nodes that tie stay in
    // input order and may sit swapped between a and b.
    EXPECT_EQ(a[i]->Compare(b[i].raw()), 0);
    if (i > 0) {
      // Asks that no element is less than the one before it; equal neighbours are allowed.
      EXPECT_FALSE(a.Less(i, i - 1));
    }
  }
}

TEST(NodeTest, SharedAndInternedNodes) {
  // Asking twice for the same type and text gives references that are equal to each other.
  EXPECT_EQ(NewLiteralInteger(TypeInteger32, "5"), NewLiteralInteger(TypeInteger32, "5"));
  auto other = MakeNode<TypePrimitive>("int", uint8_t{32}, false);
  EXPECT_EQ(other->Compare(TypeInteger32.raw()), 0);
  // The type built by hand compares as 0 with the shared one, yet yields a different literal.
  // Equality of references is thus stricter than node comparison, and code that needs equivalence
  // must use Compare.
  EXPECT_FALSE(NewLiteralInteger(other, "5") == NewLiteralInteger(TypeInteger32, "5"));
  EXPECT_EQ(DefaultConstantTrue()->String(), "true");
  EXPECT_EQ(DefaultConstantFalse()->Type, TypeBoolean);
  EXPECT_EQ(DefaultNil()->String(), "nil");
  EXPECT_EQ(TypeString32WithUCS2->Size, 37);
}

// Threads take and drop references to a permanent node and to a counted one at once:
// the permanent node outlives the references taken before it was made permanent, and
// the counted one lives on while the test holds it.
TEST(NodeTest, PermanentNodesOutliveEveryReference) {
  Ref<Literal> permanent = MakeNode<Literal>(TypeInteger32, "7");
  // A second reference taken before the node is made permanent; dropping it later must not free
  // the node.
  Ref<Literal> before = permanent;
  MakePermanent(permanent.raw());
  // After the two resets below, this plain pointer is the test's sole way to the node, so what
  // follows depends on the node being permanent.
  Node* raw = permanent.raw();
  permanent = nullptr;
  before = nullptr;
  Ref<Literal> counted = Int32("8");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        // Each round takes and drops one reference to both nodes: 4 threads by 10000 rounds make
        // 40000 pairs of count changes per node.
        Ref<Node> a = Ref<Node>::FromNode(raw);
        Ref<Node> b = counted;
      }
    });
  }
  // The threads capture raw and counted by reference, so they must end before the values are read
  // and before the locals go out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(As<Literal>(Ref<Node>::FromNode(raw))->Value, "7");
  EXPECT_EQ(counted->Value, "8");
}

TEST(NodeTest, FamiliesAndConversions) {
  Ref<Node> fn = MakeNode<Function>();
  // A function belongs to four families at once, while As gives null for a family the node is not
  // in. A mock entry, below, is likewise refused as a statement.
  EXPECT_TRUE(As<Expression>(fn));
  EXPECT_TRUE(As<Statement>(fn));
  EXPECT_TRUE(As<Type>(fn));
  EXPECT_TRUE(As<Declaration>(fn));
  EXPECT_FALSE(As<TypeNamed>(fn));
  EXPECT_FALSE(As<Statement>(Ref<Node>(MakeNode<MockEntry>())));
  Ref<TypeWithMethods> s = MakeNode<TypeStruct>();
  Ref<Type> t = s;  // a class with methods is a type
  EXPECT_EQ(t->KindOf(), NodeKind::TypeStruct);
  EXPECT_EQ(NodeKindName(NodeKind::AnnotationExpression), "AnnotationExpression");
  // With no field set, an annotation takes the order of a marker annotation.
  EXPECT_EQ(MakeNode<AnnotationExpression>()->NodeOrder(), NodeOrderAnnotationMarker);
}

TEST(NodeTest, ComposedDeclarations) {
  auto pkg = MakeNode<Package>();
  pkg->Path = "p";
  auto f = [](const std::string& name) {
    auto fn = MakeNode<Function>();
    fn->Name = name;
    return fn;
  };
  EXPECT_EQ(pkg->AddDeclaration(f("p/f")), nullptr);
  EXPECT_TRUE(ContainsError(pkg->AddDeclaration(f("p/f")), ErrNameAlreadyDefined));
  // The refused function was not appended: AppendDeclaration checks the name before it touches the
  // list.
  EXPECT_EQ(pkg->Declarations->size(), 1u);
  auto cls = MakeNode<TypeStruct>();
  // StatementDeclaration::DeclarationName panics, since such a group can hold several names. The
  // class starts with one in its list to show that the clash check gets past it without asking for
  // a name.
  cls->Declarations = ListOf<Declaration>({MakeNode<StatementDeclaration>()});
  EXPECT_EQ(cls->AddDeclaration(Var("x", TypeInteger32)), nullptr);
  // The type differs, 64 bits against 32, but the name alone decides a clash.
  EXPECT_TRUE(ContainsError(cls->AddDeclaration(Var("x", TypeInteger64)), ErrNameAlreadyDefined));
  auto alias = MakeNode<TypeAlias>("p/T", TypeInteger32, std::nullopt);
  // An alias takes functions and nothing else. The name check passes first, as there are no
  // functions yet, and the variable is then refused for its kind.
  EXPECT_TRUE(ContainsError(alias->AddDeclaration(Var("x", nullptr)), ErrUnsupportedType));
  EXPECT_EQ(alias->AddDeclaration(f("p/T//m")), nullptr);
  std::vector<std::string> names;
  alias->IterateDeclarations([&](const Ref<Declaration>& d) { names.push_back(d->DeclarationName()); });
  // One name, so the refused variable left no trace in the alias.
  EXPECT_EQ(names, std::vector<std::string>{"p/T//m"});
}

// The names of a long list of members are indexed for the clash check; the check stays
// exact when the list is replaced, shortened or a member renamed behind its back, and
// in a copy of the class.
TEST(NodeTest, DeclarationClashesWhateverChangedTheList) {
  auto cls = MakeNode<TypeStruct>();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(cls->AddDeclaration(Var("f" + std::to_string(i), TypeInteger32)), nullptr);
  EXPECT_TRUE(ContainsError(cls->AddDeclaration(Var("f50", TypeInteger32)), ErrNameAlreadyDefined));
  // Erased: the name is free again.
  cls->Declarations->erase(cls->Declarations->begin() + 50);
  EXPECT_EQ(cls->AddDeclaration(Var("f50", TypeInteger32)), nullptr);
  EXPECT_TRUE(ContainsError(cls->AddDeclaration(Var("f50", TypeInteger32)), ErrNameAlreadyDefined));
  // Replaced by another list of the same length.
  std::vector<Ref<Declaration>> others;
  for (int i = 0; i < 100; ++i) others.push_back(Var("g" + std::to_string(i), TypeInteger32));
  // The new list has 100 elements, as the old one had after the erase and the add, so its length
  // alone does not reveal the change. That f1 is accepted next and g7 refused shows that the new
  // names are in force.
  cls->Declarations = others;
  EXPECT_EQ(cls->AddDeclaration(Var("f1", TypeInteger32)), nullptr);
  EXPECT_TRUE(ContainsError(cls->AddDeclaration(Var("g7", TypeInteger32)), ErrNameAlreadyDefined));
  // Renamed after it was added: its old name is free.
  As<Variable>((*cls->Declarations)[7])->Name = "g7!";
  EXPECT_EQ(cls->AddDeclaration(Var("g7", TypeInteger32)), nullptr);
  // A copy checks against its own list.
  auto copy = cls->Clone();
  // The last element is the g7 added just above. Removing it from the copy frees the name there,
  // while the original still refuses it.
  copy->Declarations->pop_back();
  EXPECT_EQ(copy->AddDeclaration(Var("g7", TypeInteger32)), nullptr);
  EXPECT_TRUE(ContainsError(cls->AddDeclaration(Var("g7", TypeInteger32)), ErrNameAlreadyDefined));
  // The original went from 100 to 102 by f1 and the second g7, its refused adds changing nothing.
  // The copy started at 102, lost one and gained one.
  EXPECT_EQ(cls->Declarations->size(), 102u);
  EXPECT_EQ(copy->Declarations->size(), 102u);
  // A class freed leaves no index for another at its address.
  cls = nullptr;
  // The allocator may or may not reuse the freed address, and the test does not check which. If it
  // does, a leftover index would wrongly refuse g7 below.
  auto fresh = MakeNode<TypeStruct>();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(fresh->AddDeclaration(Var("h" + std::to_string(i), TypeInteger32)), nullptr);
  EXPECT_EQ(fresh->AddDeclaration(Var("g7", TypeInteger32)), nullptr);
}

TEST(NodeTest, OperatorKinds) {
  // Fixed counts: adding or removing an operator kind must be matched here.
  EXPECT_EQ(AllExpressionBinaryOperatorKinds().size(), 36u);
  EXPECT_EQ(AllExpressionUnaryOperatorKinds().size(), 18u);
  EXPECT_EQ(ExpressionBinaryOperatorKindFromString("/"), "/");
  EXPECT_EQ(ExpressionUnaryOperatorKindFromString("&"), "&");
  EXPECT_EQ(ExpressionUnaryOperatorKindFromString("sqrt"), "sqrt");
  // Matching is exact: a leading space, upper case and the empty text are refused, and "%" is no
  // spelling of the operator accepted below as "mod".
  for (const char* bad : {"%", " +", "MOD", ""}) {
    try {
      (void)ExpressionBinaryOperatorKindFromString(bad);
      // Unlike FAIL, this records the failure and goes on, so the remaining spellings are still
      // tried.
      ADD_FAILURE() << bad;
    } catch (const Panic& p) {
      EXPECT_TRUE(ContainsError(*p.Value().As<Error>(), ErrUnknownOperator)) << bad;
    }
  }
  // Null operands will do, because the queries look at the operator alone.
  auto b = [](const char* op) { return MakeNode<ExpressionBinary>(op, nullptr, nullptr); };
  // The groups overlap and do not follow C++ usage: "<<" is both logical and a shift, while "&&"
  // is not logical.
  EXPECT_TRUE(b("<<")->IsLogical());
  EXPECT_TRUE(b("<<")->IsShift());
  EXPECT_FALSE(b("&&")->IsLogical());
  EXPECT_TRUE(b("!=")->IsComparison());
  EXPECT_TRUE(b("mod")->IsArithmetic());
}

TEST(NodeTest, Descriptors) {
  auto id = Id("x");
  const reflect::Type* t = reflect::TypeOf<Ref<Expression>>();
  EXPECT_EQ(t->kind, reflect::Kind::Interface);
  EXPECT_EQ(t->FullName(), "model/ast.Expression");
  Ref<Expression> e = id;
  const void* v = nullptr;
  // A family reference is described as an interface. Dynamic resolves it to what it holds now: a
  // pointer type to the concrete class, with the node's address written to v.
  const reflect::Type* dyn = t->Dynamic(&e, &v);
  ASSERT_NE(dyn, nullptr);
  EXPECT_EQ(dyn->kind, reflect::Kind::Pointer);
  EXPECT_EQ(dyn->Elem()->FullName(), "model/ast.Identifier");
  EXPECT_EQ(v, id.get());
  const auto* rec = Identifier::ReflectType();
  // The embedded range counts as a field and comes first, under the JSON key "range"; the class's
  // own Name follows.
  ASSERT_EQ(rec->Fields().size(), 2u);
  EXPECT_EQ(rec->Fields()[0].JsonKey(), "range");
  EXPECT_EQ(rec->Fields()[1].name, "Name");
  // A reference to a concrete class is described as a pointer, not as an interface. DataNode in
  // the test support relies on this difference when it unpacks the node an error carries.
  const auto* lit = reflect::TypeOf<Ref<TypePrimitive>>();
  EXPECT_EQ(lit->kind, reflect::Kind::Pointer);
  EXPECT_EQ(lit->Elem()->FullName(), "model/ast.TypePrimitive");
}

}  // namespace
}  // namespace kelvatrix::model::ast
