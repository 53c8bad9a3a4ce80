// The terms of composite literals, element access, collection building and map
// operands, with their additional constraints.

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/smtlib/term.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_expect_test_support.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_type_id.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {
namespace {

using ast::MakeNode;
using ast::Ref;

// `v` is the literal's source text: characters keep their quotes, so `'a'` encodes as #x61, while
// strings such as `Red` are given without any.
Ref<ast::Literal> Lit(const Ref<ast::TypePrimitive>& t, const std::string& v) { return MakeNode<ast::Literal>(t, v); }
Ref<ast::Literal> I32(const std::string& v) { return Lit(ast::TypeInteger32, v); }
// The node carries its own type, so a test can use it without declaring it in the path. The name
// goes into the script as it stands, which is why the tests write versioned names such as `m_1`.
Ref<ast::Variable> Var(const std::string& name, const Ref<ast::Type>& t) {
  auto v = MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = t;
  return v;
}
// Struct fields are declared as variables; the separate name only tells the two uses apart.
Ref<ast::Variable> Field(const std::string& name, const Ref<ast::Type>& t) { return Var(name, t); }
// Size 0 stands for a slice, any other size for a fixed array. The difference decides the
// encoding: a fixed array is a plain solver array, a slice is an object that holds an array and a
// length.
Ref<ast::TypeArray> Array(const Ref<ast::Type>& element, const Ref<ast::TypePrimitive>& index, uint64_t size) {
  return MakeNode<ast::TypeArray>(element, index, size);
}
Ref<ast::TypeMap> Map(const Ref<ast::Type>& key, const Ref<ast::Type>& value) { return MakeNode<ast::TypeMap>(key, value); }
// `type` may also be a reference by name or a pointer. For a map each value has to be a key-value
// node, and for a struct the values are either positional or field values.
Ref<ast::LiteralComposite> Composite(const Ref<ast::Type>& type, std::vector<Ref<ast::Expression>> values) {
  auto l = MakeNode<ast::LiteralComposite>();
  l->Type = type;
  l->Values = std::move(values);
  return l;
}
Ref<ast::Expression> KV(const Ref<ast::Expression>& k, const Ref<ast::Expression>& v) {
  return MakeNode<ast::ExpressionKeyValue>(k, v);
}
Ref<ast::Expression> Un(const std::string& op, const Ref<ast::Expression>& x) {
  return MakeNode<ast::ExpressionUnary>(op, x);
}

// Commands on one line: every run of white space becomes one space.
std::string OneLine(const std::string& commands) {
  std::string out;
  for (char c : commands) {
    const bool space = c == ' ' || c == '\n';
    // Leading white space is dropped, but a run at the end still leaves one space: "(a)\n  (b)\n"
    // becomes "(a) (b) ". Expected texts that end in constraints therefore end in a space.
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

// The one-line term, then " | " and the constraints when there are any.
std::string Text(const SMTLibv2ExpressionResult& r) {
  // An error takes the place of the term, so one string comparison can check success and failure
  // alike.
  if (r.err) return "error: " + r.err->Text();
  std::string out = model::smtlib::StringOneLine(r.term);
  // The separator appears only when there are constraints, so comparing the whole text with a bare
  // term also proves that none were added.
  if (!r.constraints.Empty()) out += " | " + OneLine(r.constraints.Text());
  return out;
}

// GoogleTest makes a new fixture for each test, so the address count, the registered types and the
// record of constrained maps start afresh. Within one test they are shared by all encodings on
// `path`, and the order of the calls matters.
class SMTLibv2Collections : public ::testing::Test {
 protected:
  void SetUp() override {
    path = Path::NewPath(testing::EngineScope());
    // The record starts empty: the first `len` of a map variable in a test emits the distinct-key
    // constraints, and later operands on the same map find them recorded and emit nothing.
    path->SetStash(kStashEnsuredDistinctKeysForMaps, EnsuredDistinctKeysForMaps{});
    node = MakeNode<ast::TypeStruct>();
    node->Name = "pkg/Node";
    // The order of the declarations is the order of the constructor's arguments, `value` and then
    // `next`. The type refers to itself by name, so the field can be built before the struct is
    // added to the scope.
    node->Declarations = std::vector<Ref<ast::Declaration>>{Field("value", ast::TypeInteger32),
                                                            Field("next", MakeNode<ast::TypePointer>(nodeRef()))};
    path->scope.Add("pkg/Node", node);
    auto bag = MakeNode<ast::TypeStruct>();
    bag->Name = "pkg/Bag";
    // The only struct with a slice field; the append cases use it to show that such a field is
    // read through `*`.
    bag->Declarations = std::vector<Ref<ast::Declaration>>{Field("items", Array(ast::TypeInteger32, ast::TypeInteger64, 0))};
    path->scope.Add("pkg/Bag", bag);
    shape = MakeNode<ast::TypeStruct>();
    shape->Name = "pkg/Shape";
    // The modifier turns the struct into an interface: a literal of it is an error, and a
    // selection goes through `*` even though the variable's type is no pointer.
    shape->Modifier = ast::ModifierInterface;
    path->scope.Add("pkg/Shape", shape);
    color = MakeNode<ast::TypeEnum>();
    color->Name = "pkg/Color";
    // An enum literal holds the enumerator's value, here the text "Red", and encodes as the
    // constant `@Epkg/Color@eRed` inside the enum's constructor.
    color->Enumerators = std::map<std::string, Ref<ast::Expression>>{{"Red", Lit(ast::TypeString32WithUCS2, "Red")}};
    path->scope.Add("pkg/Color", color);
  }
  // A reference by name, which the encoder has to resolve through the scope filled in SetUp.
  static Ref<ast::TypeReference> nodeRef() { return MakeNode<ast::TypeReference>("pkg/Node"); }
  // Encodes on the shared path, so addresses taken and types registered by one call are still
  // there for the next.
  std::string Encode(const Ref<ast::Node>& n) { return Text(smtLibv2Expression(*path, n)); }

  PathRef path;
  Ref<ast::TypeStruct> node, shape;
  Ref<ast::TypeEnum> color;
};

// Encodes one node per case and compares the one-line term or the error. The expected texts are
// put together from the few fragments below, so that a case spells out only what is particular to
// it.
TEST_F(SMTLibv2Collections, TermsOfCollectionExpressions) {
  const auto i64 = ast::TypeInteger64;
  // `make` of this type yields the all-zero array whatever size is asked for; the case passes 9
  // although the type has 3 elements.
  auto fixed = Array(ast::TypeInteger32, i64, 3);
  auto slice = Array(ast::TypeInteger32, i64, 0);
  auto map = Map(ast::TypeInteger32, ast::TypeInteger32);
  // In the script `s_1` and `m_1` are pointers, so their parts are read through `*`, as in `(*
  // s_1)`. The fixed array `a_1` is the array itself and is selected from directly.
  auto s = Var("s_1", slice), a = Var("a_1", fixed), m = Var("m_1", map);
  // Offsets into strings are bit-vectors in the program but integers in the solver's string
  // theory, hence the `bv2int` around each of them. The substring from 2 to 5 passes the
  // difference 5 - 2 as its last argument, because `str.substr` takes a length and not an end.
  auto str = Var("t", ast::TypeString64WithUTF8);
  // The index-of result has the width of the string's length type: 32 bits here, 64 bits for `t`.
  // A search in `t` that finds nothing gives 64 one bits, which is -1.
  auto ucs = Var("u", ast::TypeString32WithUCS2);
  // The type names are computed rather than written out, so the cases check how a type is used and
  // not how its name is formed.
  const std::string S = smtLibv2TypeIDString(slice), M = smtLibv2TypeIDString(map);
  // An array from 64-bit indices to 32-bit elements that is zero everywhere. Literals store into
  // it, `make` returns it, and an append to a nil slice starts from it.
  const std::string constant = "((as const (Array (_ BitVec 64) (_ BitVec 32))) #x00000000)";
  // A call's result is neither a variable nor a field, so appending to it is refused as an
  // unsupported node.
  auto callOfF = MakeNode<ast::Call>();
  callOfF->Function = MakeNode<ast::Identifier>("f");
  // The entries of a map without keys: every 32-bit key leads to the undefined map value. Storing
  // a key asks whether its entry equals this value; only then does the length grow by one and the
  // key go into the key array at the old length. Overwriting an existing key leaves both as they
  // were.
  const std::string emptyEntries =
      "((as const (Array (_ BitVec 32) (@MapValue (_ BitVec 32)))) (as @MapValueUndefined (@MapValue (_ BitVec 32))))";
  // The keys in order of insertion, at 8-bit positions. The map length is 8 bits wide too, so a
  // literal of 255 entries is the largest that fits and 256 entries are refused. `len` widens the
  // length by 24 bits to reach 32.
  const std::string emptyKeys = "((as const (Array (_ BitVec 8) (_ BitVec 32))) #x00000000)";
  // The elements 1, 2, 3 at the indices 0, 1, 2. The fixed array literal is exactly this term; the
  // slice literal wraps it together with the length 3.
  const std::string stores123 = "(store (store (store " + constant +
                                " #x0000000000000000 #x00000001) #x0000000000000001 #x00000002) #x0000000000000002 #x00000003)";
  // Positional values fill the fields in declaration order; named ones may come in any order, and
  // a field left out gets its zero value, as `value` becomes #x00000000.
  auto point = [&](std::vector<Ref<ast::Expression>> values) { return Composite(nodeRef(), std::move(values)); };
  auto fv = [](const std::string& f, const Ref<ast::Expression>& v) { return MakeNode<ast::ExpressionFieldValue>(f, v); };
  struct Case {
    std::string name;
    Ref<ast::Node> node;
    // The text in the form that Text() produces, so a failure begins with "error: ".
    std::string want;
  };
  // Some limits and choices behind the cases: an 8-bit signed index type allows lengths up to 127,
  // so 128 elements are refused. Replacing needs the literal count -1; a count of 1 or a variable
  // is an unsupported operand. Appending three values to a slice of length n stores at n, n + 1
  // and n + 2 and returns the length n + 3, where a nil slice counts as the zero array with n = 0.
  const std::vector<Case> cases = {
      // Composite literals.
      {"array literal", Composite(fixed, {I32("1"), I32("2"), I32("3")}), stores123},
      {"slice literal", Composite(slice, {I32("1"), I32("2"), I32("3")}),
       "((as " + S + " Any) " + stores123 + " #x0000000000000003)"},
      {"empty slice literal", Composite(slice, {}), "((as " + S + " Any) " + constant + " #x0000000000000000)"},
      {"slice literal beyond its index type", Composite(Array(ast::TypeInteger32, ast::TypeInteger8, 0),
                                                        std::vector<Ref<ast::Expression>>(128, I32("1"))),
       "error: invalid array size"},
      {"struct by position", point({I32("4"), ast::DefaultNil()}), "(@Tpkg/Node #x00000004 nil-pointer)"},
      {"struct by name in another order", point({fv("next", ast::DefaultNil()), fv("value", I32("7"))}),
       "(@Tpkg/Node #x00000007 nil-pointer)"},
      {"struct leaving a field out", point({fv("next", ast::DefaultNil())}), "(@Tpkg/Node #x00000000 nil-pointer)"},
      {"struct naming no field", point({fv("other", I32("1"))}), "error: malformed data"},
      {"struct without values", point({}), "@Tpkg/Node"},
      {"interface literal", Composite(MakeNode<ast::TypeReference>("pkg/Shape"), {I32("1")}), "error: unsupported type"},
      {"enum literal", Composite(color, {Lit(ast::TypeString32WithUCS2, "Red")}), "(@Tpkg/Color @Epkg/Color@eRed)"},
      {"pointer to an enum literal",
       Composite(MakeNode<ast::TypePointer>(MakeNode<ast::TypeReference>("pkg/Color")), {Lit(ast::TypeString32WithUCS2, "Red")}),
       "(mkPointer true #x00000001 (@Tpkg/Color @Epkg/Color@eRed))"},
      {"enum literal without a value", Composite(color, {}), "error: malformed data"},
      {"map literal", Composite(map, {KV(I32("1"), I32("10")), KV(I32("2"), I32("20"))}),
       "(" + M + " #x02 (store (store " + emptyEntries + " #x00000001 (@MapValue #x0000000A)) #x00000002 (@MapValue #x00000014)) "
       "(store (store " + emptyKeys + " #x00 #x00000001) #x01 #x00000002))"},
      {"empty map literal", Composite(map, {}), "(" + M + " #x00 " + emptyEntries + " " + emptyKeys + ")"},
      {"map literal of 256 entries", Composite(map, std::vector<Ref<ast::Expression>>(256, KV(I32("1"), I32("1")))),
       "error: invalid array size"},
      {"map entry without key", Composite(map, {I32("1")}), "error: not a key-value expression"},
      {"literal of a primitive type", Composite(ast::TypeInteger32, {I32("1")}), "error: unsupported type kind"},
      // Element access.
      {"index of fixed array", MakeNode<ast::ExpressionIndex>(a, Lit(i64, "1")), "(select a_1 #x0000000000000001)"},
      {"index of slice variable", MakeNode<ast::ExpressionIndex>(s, Lit(i64, "1")),
       "(select (" + S + ".array (* s_1)) #x0000000000000001)"},
      {"index of slice literal", MakeNode<ast::ExpressionIndex>(Composite(slice, {}), Lit(i64, "0")),
       "(select (" + S + ".array ((as " + S + " Any) " + constant + " #x0000000000000000)) #x0000000000000000)"},
      {"index of string", MakeNode<ast::ExpressionIndex>(str, Lit(i64, "2")),
       "((_ int2bv 8) (str.to_code (str.at t ((_ bv2int 64) #x0000000000000002))))"},
      {"index of map variable", MakeNode<ast::ExpressionIndex>(m, I32("5")),
       "(value ((as @MapValue (@MapValue (_ BitVec 32))) (value (select (" + M + ".entries (* m_1)) #x00000005))))"},
      {"index of map literal", MakeNode<ast::ExpressionIndex>(Composite(map, {}), I32("5")),
       "(value ((as @MapValue (@MapValue (_ BitVec 32))) (value (select (" + M + ".entries (" + M + " #x00 " +
           emptyEntries + " " + emptyKeys + ")) #x00000005))))"},
      {"index of bool", MakeNode<ast::ExpressionIndex>(Var("b", ast::TypeBoolean), I32("0")), "error: "},
      {"index of struct", MakeNode<ast::ExpressionIndex>(Var("n", nodeRef()), I32("0")), "error: unsupported type"},
      {"index-of a string", MakeNode<ast::ExpressionIndexOf>(str, Lit(ast::TypeString64WithUTF8, "a"), Lit(i64, "1")),
       "(ite (< (str.indexof t \"a\" ((_ bv2int 64) #x0000000000000001)) 0) #b" + std::string(64, '1') +
           " ((_ int2bv 64) (str.indexof t \"a\" ((_ bv2int 64) #x0000000000000001))))"},
      {"index-of a character without offset",
       MakeNode<ast::ExpressionIndexOf>(ucs, Lit(ast::TypeCharacterUnsigned8, "'a'"), nullptr),
       "((_ int2bv 32) (str.indexof u (str.from_code ((_ bv2int 32) #x61)) 0))"},
      {"index-of an integer", MakeNode<ast::ExpressionIndexOf>(str, Lit(ast::TypeBoolean, "true"), nullptr),
       "error: unsupported type"},
      {"index-of in a slice", MakeNode<ast::ExpressionIndexOf>(s, Lit(ast::TypeString64WithUTF8, "a"), nullptr),
       "error: unsupported type"},
      {"replace every occurrence",
       MakeNode<ast::ExpressionReplace>(str, Lit(ast::TypeCharacterUnsigned8, "'a'"), Lit(ast::TypeCharacterUnsigned8, "'b'"),
                                        Lit(ast::TypeInteger64, "-1")),
       "(replace-all-characters-in-string t ((_ extract 7 0) #x61) ((_ extract 7 0) #x62))"},
      {"replace every occurrence of a text",
       MakeNode<ast::ExpressionReplace>(str, Lit(ast::TypeString64WithUTF8, "ab"), Lit(ast::TypeString64WithUTF8, ""),
                                        Lit(ast::TypeInteger64, "-1")),
       "(replace-all-texts-in-string t \"ab\" \"\")"},
      {"replace once", MakeNode<ast::ExpressionReplace>(str, Lit(ast::TypeCharacterUnsigned8, "'a'"),
                                                        Lit(ast::TypeCharacterUnsigned8, "'b'"), Lit(ast::TypeInteger64, "1")),
       "error: unsupported operand"},
      {"replace a counted variable", MakeNode<ast::ExpressionReplace>(str, Lit(ast::TypeCharacterUnsigned8, "'a'"),
                                                                      Lit(ast::TypeCharacterUnsigned8, "'b'"), Var("k", i64)),
       "error: unsupported operand"},
      {"select of class value", MakeNode<ast::ExpressionSelect>(Var("n", nodeRef()), "next"), "(@Tpkg/Node.next n)"},
      {"select through pointer", MakeNode<ast::ExpressionSelect>(Var("p", MakeNode<ast::TypePointer>(nodeRef())), "next"),
       "(@Tpkg/Node.next (* p))"},
      {"select of interface", MakeNode<ast::ExpressionSelect>(Var("i", MakeNode<ast::TypeReference>("pkg/Shape")), "area"),
       "(@Tpkg/Shape.area (* i))"},
      {"select of integer", MakeNode<ast::ExpressionSelect>(Var("x", ast::TypeInteger32), "f"), "error: not a named type"},
      {"substring", MakeNode<ast::ExpressionSlice>(str, Lit(i64, "2"), Lit(i64, "5")),
       "(str.substr t ((_ bv2int 64) #x0000000000000002) ((_ bv2int 64) (bvsub #x0000000000000005 #x0000000000000002)))"},
      {"slice of a slice", MakeNode<ast::ExpressionSlice>(s, Lit(i64, "2"), Lit(i64, "5")), "error: unsupported type"},
      // Building collections.
      {"make fixed array", MakeNode<ast::Make>(fixed, Lit(i64, "9")), constant},
      {"make slice", MakeNode<ast::Make>(slice, Var("n", i64)), "(" + S + " " + constant + " n)"},
      {"make map", MakeNode<ast::Make>(map, Var("n", i64)), "error: unsupported type kind"},
      {"store into fixed array", MakeNode<ArrayStore>(a, Lit(i64, "1"), I32("7")), "(store a_1 #x0000000000000001 #x00000007)"},
      {"store into slice", MakeNode<ArrayStore>(s, Lit(i64, "1"), I32("7")),
       "(" + S + " (store (" + S + ".array (* s_1)) #x0000000000000001 #x00000007) (" + S + ".slice-length (* s_1)))"},
      {"store into map",
       MakeNode<ArrayStore>(m, I32("1"), I32("7")),
       "(" + M + " (ite (= (select (" + M + ".entries (* m_1)) #x00000001) (as @MapValueUndefined (@MapValue (_ BitVec 32)))) "
       "(bvadd (" + M + ".map-length (* m_1)) #x01) (" + M + ".map-length (* m_1))) (store (" + M +
           ".entries (* m_1)) #x00000001 (@MapValue #x00000007)) (ite (= (select (" + M +
           ".entries (* m_1)) #x00000001) (as @MapValueUndefined (@MapValue (_ BitVec 32)))) (store (" + M +
           ".keys (* m_1)) (" + M + ".map-length (* m_1)) #x00000001) (" + M + ".keys (* m_1))))"},
      {"store into variable reference", MakeNode<ArrayStore>(MakeNode<VariableReference>("a", fixed, "@m_2", 0), Lit(i64, "0"), I32("1")),
       "(store @m_2 #x0000000000000000 #x00000001)"},
      {"store into string", MakeNode<ArrayStore>(str, Lit(i64, "0"), I32("1")), "error: unsupported node"},
      {"store without collection", MakeNode<ArrayStore>(nullptr, Lit(i64, "0"), I32("1")), "error: unsupported node"},
      {"append three", MakeNode<ast::Append>(s, std::vector<Ref<ast::Expression>>{I32("1"), I32("2"), I32("3")}),
       "(" + S + " (store (store (store (ite (not (has-object s_1)) " + constant + " (" + S + ".array (* s_1))) "
       "(ite (not (has-object s_1)) #x0000000000000000 (" + S + ".slice-length (* s_1))) #x00000001) "
       "(bvadd (ite (not (has-object s_1)) #x0000000000000000 (" + S + ".slice-length (* s_1))) #x0000000000000001) #x00000002) "
       "(bvadd (ite (not (has-object s_1)) #x0000000000000000 (" + S + ".slice-length (* s_1))) #x0000000000000002) #x00000003) "
       "(bvadd (ite (not (has-object s_1)) #x0000000000000000 (" + S + ".slice-length (* s_1))) #x0000000000000003))"},
      // A slice field is a pointer to its slice, as a slice variable is.
      {"append to a slice field", MakeNode<ast::Append>(MakeNode<ast::ExpressionSelect>(Var("b", MakeNode<ast::TypeReference>("pkg/Bag")), "items"),
                                                        std::vector<Ref<ast::Expression>>{I32("1")}),
       "(" + S + " (store (ite (not (has-object (@Tpkg/Bag.items b))) " + constant + " (" + S +
           ".array (* (@Tpkg/Bag.items b)))) (ite (not (has-object (@Tpkg/Bag.items b))) #x0000000000000000 (" + S +
           ".slice-length (* (@Tpkg/Bag.items b)))) #x00000001) (bvadd (ite (not (has-object (@Tpkg/Bag.items b))) "
           "#x0000000000000000 (" + S + ".slice-length (* (@Tpkg/Bag.items b)))) #x0000000000000001))"},
      {"append to an integer field", MakeNode<ast::Append>(MakeNode<ast::ExpressionSelect>(Var("n", nodeRef()), "value"),
                                                           std::vector<Ref<ast::Expression>>{I32("1")}),
       "error: unsupported node"},
      {"append to a call's result", MakeNode<ast::Append>(callOfF,
                                                          std::vector<Ref<ast::Expression>>{I32("1")}),
       "error: unsupported node"},
      {"append to a fixed array", MakeNode<ast::Append>(a, std::vector<Ref<ast::Expression>>{I32("1")}), "error: unsupported node"},
      {"append of an unknown name", MakeNode<ast::Append>(s, std::vector<Ref<ast::Expression>>{MakeNode<ast::Identifier>("nowhere")}),
       "error: "},
      {"store of an unknown name", MakeNode<ArrayStore>(s, Lit(i64, "0"), MakeNode<ast::Identifier>("nowhere")), "error: "},
      {"slice literal of an unknown name", Composite(slice, {MakeNode<ast::Identifier>("nowhere")}), "error: "},
      {"append nothing", MakeNode<ast::Append>(s, std::vector<Ref<ast::Expression>>{}), "error: unsupported node"},
      // Map operands without distinct keys.
      {"len of map literal", Un("len", Composite(map, {})),
       "((_ sign_extend 24) (" + M + ".map-length (" + M + " #x00 " + emptyEntries + " " + emptyKeys + ")))"},
      {"is_nil of map literal", Un("is_nil", Composite(map, {})), "error: unsupported operand"},
      {"keys of map literal", Un("keys", Composite(map, {})),
       "(" + smtLibv2TypeIDString(Array(ast::TypeInteger32, ast::TypeInteger8, 0)) + " (" + M + ".keys (" + M + " #x00 " +
           emptyEntries + " " + emptyKeys + ")) (" + M + ".map-length (" + M + " #x00 " + emptyEntries + " " + emptyKeys + ")))"},
      {"x++ of map literal", Un("x++", Composite(map, {})), "error: unknown operator"},
  };
  for (const auto& c : cases) {
    // Restarts the addresses, so a case that makes a pointer expects #x00000001 wherever it stands
    // in the table. Without this, a new case that takes an address would shift the expectations
    // after it.
    path->memoryObjectCount = 0;
    testing::ExpectTextOrError(Encode(c.node), c.want, c.name);
  }
  // Checked once after the table: the encoding itself has to leave the type names in the path's
  // set of types.
  EXPECT_TRUE(path->Types().count(S)) << "slice literals register their type";
  EXPECT_TRUE(path->Types().count(M)) << "map literals register their type";
}

// A literal of a named map type is the map object itself, so index, `len` and `exists-key` use it
// without `*`, just as for the unnamed type. A variable of the named type is a pointer and does
// need `*`.
TEST_F(SMTLibv2Collections, LiteralsOfNamedCollectionTypesAreObjects) {
  auto map = Map(ast::TypeInteger32, ast::TypeInteger32);
  auto alias = MakeNode<ast::TypeAlias>();
  alias->Name = "pkg/M";
  alias->Type = map;
  // The reference "pkg/M" can be resolved to the map type only once the alias is in the scope.
  path->scope.Add("pkg/M", alias);
  const std::string M = smtLibv2TypeIDString(map);
  // One entry, which makes the length byte in the expected prefixes #x01.
  auto literal = Composite(MakeNode<ast::TypeReference>("pkg/M"), {KV(I32("1"), I32("2"))});
  std::string got = Encode(MakeNode<ast::ExpressionIndex>(literal, I32("1")));
  // Only the beginning is compared, up to the length; the stores that follow have their own case
  // in the table above.
  EXPECT_TRUE(got.starts_with("(value ((as @MapValue (@MapValue (_ BitVec 32))) (value (select (" + M + ".entries (" + M +
                              " #x01"))
      << got;
  EXPECT_TRUE(Encode(Un("len", literal)).starts_with("((_ sign_extend 24) (" + M + ".map-length (" + M + " #x01")) << got;
  got = Encode(MakeNode<ast::ExpressionBinary>("exists-key", literal, I32("1")));
  EXPECT_TRUE(got.starts_with("(exists-key-in-map-rec #x00000001 (" + M + " #x01")) << got;
  // A variable of the named type is a pointer to its object.
  got = Encode(MakeNode<ast::ExpressionIndex>(Var("m_1", MakeNode<ast::TypeReference>("pkg/M")), I32("1")));
  EXPECT_NE(got.find("(* m_1)"), std::string::npos) << got;
}

// An element of a string type brings an assertion on the selected term itself, so the whole
// `select` appears a second time inside `type-constraints-string22`. The integer slices of the
// table get no such assertion.
TEST_F(SMTLibv2Collections, IndexingASliceOfStringsAddsTheElementConstraintsAfterTheOperands) {
  auto slice = Array(ast::TypeString64WithUTF8, ast::TypeInteger64, 0);
  auto r = smtLibv2Expression(*path, MakeNode<ast::ExpressionIndex>(Var("s_1", slice), Lit(ast::TypeInteger64, "0")));
  ASSERT_EQ(r.err, nullptr) << r.err->Text();
  EXPECT_EQ(Text(r), "(select (@Slice_int64_string22.array (* s_1)) #x0000000000000000) | (assert (type-constraints-string22 "
                     "(select (@Slice_int64_string22.array (* s_1)) #x0000000000000000))) ");
}

// Walks through the record of constrained maps on one path: the first operand emits the
// constraints, repeats and later versions of the variable emit none, and a map reached through a
// field is recorded separately. The calls depend on this order.
TEST_F(SMTLibv2Collections, MapVariablesGetTheirDistinctKeysOncePerScript) {
  auto map = Map(ast::TypeInteger32, ast::TypeInteger32);
  const std::string M = smtLibv2TypeIDString(map);
  auto first = smtLibv2Expression(*path, Un("len", Var("m_1", map)));
  ASSERT_EQ(first.err, nullptr) << first.err->Text();
  // A nil map has length 0. Otherwise the 8-bit length is sign-extended by 24 bits, which keeps
  // its value because the constraints bound it by 32.
  EXPECT_EQ(model::smtlib::StringOneLine(first.term),
            "(ite (not (has-object m_1)) #x00000000 ((_ sign_extend 24) (" + M + ".map-length (* m_1))))");
  const std::string commands = OneLine(first.constraints.Text());
  // Only the prefix is compared, since the rest of the spare array's name is not fixed by this
  // test.
  EXPECT_TRUE(commands.starts_with("(declare-const @t_spare-keys_")) << commands;
  // #x1F is 31. With a length of 32 the condition holds and the map's own keys are used; with a
  // length of 31 or less the spare array takes their place.
  EXPECT_NE(commands.find("(ite (bvult #x1F (" + M + ".map-length (* m_1))) (" + M + ".keys (* m_1)) @t_spare-keys_"),
            std::string::npos)
      << commands;
  // #x20 is 32, the largest length that a map variable with 32-bit keys may have here.
  EXPECT_NE(commands.find("(bvule (" + M + ".map-length (* m_1)) #x20)"), std::string::npos) << commands;
  // Again, and for a later version of the same variable: nothing more.
  EXPECT_TRUE(smtLibv2Expression(*path, Un("is_nil", Var("m_1", map))).constraints.Empty());
  EXPECT_TRUE(smtLibv2Expression(*path, Un("keys", Var("m_2", map))).constraints.Empty());
  // A map that is no script variable is recorded by its term.
  auto owner = MakeNode<ast::TypeStruct>();
  owner->Name = "pkg/Owner";
  owner->Declarations = std::vector<Ref<ast::Declaration>>{Field("m", map)};
  path->scope.Add("pkg/Owner", owner);
  // The map is now a field of `o_1`, so there is no variable name to record it by.
  auto field = MakeNode<ast::ExpressionSelect>(Var("o_1", MakeNode<ast::TypeReference>("pkg/Owner")), "m");
  auto viaField = smtLibv2Expression(*path, Un("len", field));
  ASSERT_EQ(viaField.err, nullptr) << viaField.err->Text();
  EXPECT_NE(OneLine(viaField.constraints.Text()).find("(* (@Tpkg/Owner.m o_1))"), std::string::npos) << viaField.constraints.Text();
  // The same field again yields the same term, which is found in the record.
  EXPECT_TRUE(smtLibv2Expression(*path, Un("len", field)).constraints.Empty());
  // "keys" of a variable makes a pointer of its own.
  path->memoryObjectCount = 0;
  // The count was reset to 0, so the pointer made for the key slice gets the address 1.
  auto keys = smtLibv2Expression(*path, Un("keys", Var("k_1", map)));
  // A nil map gives the nil pointer instead of a new object. For a map literal, by contrast,
  // `keys` is the bare slice value without a pointer, as the table shows.
  EXPECT_NE(model::smtlib::StringOneLine(keys.term).find("(ite (not (has-object k_1)) nil-pointer (mkPointer true #x00000001"),
            std::string::npos)
      << model::smtlib::StringOneLine(keys.term);
}

// A map can have no more distinct keys than its key type has values. For bool that is two, so the
// bound drops from 32 to #x02.
TEST_F(SMTLibv2Collections, BoolKeyedMapsBoundTheirLengthByTheKeys) {
  auto map = Map(ast::TypeBoolean, ast::TypeInteger32);
  auto r = smtLibv2Expression(*path, Un("len", Var("m_1", map)));
  ASSERT_EQ(r.err, nullptr) << r.err->Text();
  const std::string commands = OneLine(r.constraints.Text());
  EXPECT_NE(commands.find("#x02)"), std::string::npos) << commands;
  // In the 32-bit case a position is followed by the map's length, as in `#x1F (`. With two keys
  // only the positions 0 and 1 exist, so `#x02` may appear as the bound but not in that form.
  EXPECT_EQ(commands.find("#x02 ("), std::string::npos) << "two keys only: " << commands;
}

// The lookup is a recursive function that takes the key, the map and a start position. Besides the
// term, the encoding has to emit constraints and mark the map type on the path.
TEST_F(SMTLibv2Collections, ExistsKeyTiesTheLookupToTheEntries) {
  auto map = Map(ast::TypeInteger32, ast::TypeInteger32);
  const std::string M = smtLibv2TypeIDString(map);
  auto r = smtLibv2Expression(*path, MakeNode<ast::ExpressionBinary>("exists-key", Var("m_1", map), I32("3")));
  ASSERT_EQ(r.err, nullptr) << r.err->Text();
  // The search for key 3 starts at position #x00 of the dereferenced map.
  EXPECT_EQ(model::smtlib::StringOneLine(r.term), "(exists-key-in-map-rec #x00000003 (* m_1) #x00)");
  EXPECT_EQ(r.constraints.Commands().size(), 2u);
  // SMT-LIB leaves a selector open when it is applied to a value of another constructor, so the
  // solver could pick any number as the `value` of an undefined entry. The assertion ties it to
  // zero.
  EXPECT_NE(OneLine(r.constraints.Text()).find("(= (value (as @MapValueUndefined (@MapValue (_ BitVec 32)))) #x00000000)"),
            std::string::npos)
      << r.constraints.Text();
  // The mark is kept per map type, under the type's name, and not per variable.
  EXPECT_TRUE(path->requiresExistsKey.count(M));
  // A literal is passed as the map object itself, here with length #x00, and not through `*`.
  auto literal = smtLibv2Expression(*path, MakeNode<ast::ExpressionBinary>("exists-key", Composite(map, {}), I32("3")));
  ASSERT_EQ(literal.err, nullptr);
  EXPECT_TRUE(model::smtlib::StringOneLine(literal.term).starts_with("(exists-key-in-map-rec #x00000003 (" + M + " #x00"));
}

// The count 0 is refused, yet the flag has to be set by then: callers that read the flags see them
// even after a failed encoding. Character and text replacement are each checked against a flag of
// their own.
TEST_F(SMTLibv2Collections, ReplaceMarksThePathEvenWhenItFails) {
  auto str = Var("t", ast::TypeString64WithUTF8);
  auto c = Lit(ast::TypeCharacterUnsigned8, "'a'");
  EXPECT_NE(smtLibv2Expression(*path, MakeNode<ast::ExpressionReplace>(str, c, c, Lit(ast::TypeInteger64, "0"))).err, nullptr);
  EXPECT_TRUE(path->hasReplaceConstraint);
  // A string literal instead of a character leads to the text form of the replacement.
  auto text = Lit(ast::TypeString64WithUTF8, "a");
  EXPECT_NE(smtLibv2Expression(*path, MakeNode<ast::ExpressionReplace>(str, text, text, Lit(ast::TypeInteger64, "0"))).err,
            nullptr);
  EXPECT_TRUE(path->hasTextReplaceConstraint);
}

// Encoding the same node twice must give two distinct objects, so the address is taken anew on
// each call and not remembered with the node. Addresses start at 1 because 0 is the nil address.
TEST_F(SMTLibv2Collections, EachPointerToAnEnumLiteralTakesTheNextAddress) {
  auto literal = Composite(MakeNode<ast::TypePointer>(MakeNode<ast::TypeReference>("pkg/Color")),
                           {Lit(ast::TypeString32WithUCS2, "Red")});
  EXPECT_EQ(Encode(literal), "(mkPointer true #x00000001 (@Tpkg/Color @Epkg/Color@eRed))");
  EXPECT_EQ(Encode(literal), "(mkPointer true #x00000002 (@Tpkg/Color @Epkg/Color@eRed))");
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
