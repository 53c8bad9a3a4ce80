/*
 * Pins down the JSON text of syntax-tree nodes and checks that nodes survive being written and
 * read back, in JSON and in the binary encoding. `Marshal` gives the text, which is compared with
 * literal strings, with a Go-made corpus, or with a second writing of the node that was read back.
 * The round trips take their nodes from `FullSample`, which builds a node of a given kind with
 * children from `Leaf`. Later tests feed hand-written JSON to the readers to fix which input is
 * accepted, which error comes back, when a shared node is handed out and how deep nesting may go.
 */
#include "model/ast/json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "encoding/encoding.h"
#include "model/ast/node_sample.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

// Declared outside the unnamed namespace below, because there it would name a different function,
// local to this source, and the link would fail.
void FillSampleValues(Node& node);  // sample_gen.cpp

namespace {

// A writer error is reported as a non-fatal failure, so the caller still gets the bytes and its
// own comparison runs too.
std::string Marshal(const Node* n) {
  encoding::EncodeResult r = MarshalNodeJSON(n);
  EXPECT_EQ(r.err, nullptr) << (r.err ? r.err->Text() : "");
  return r.bytes;
}

Ref<TypePrimitive> Primitive(std::string kind, uint8_t size) {
  return MakeNode<TypePrimitive>(std::move(kind), size, false);
}

// The texts are compared byte for byte: no spaces, and members in byte order of their names, which
// puts capitalised names before `nodeKind`, `nodeType` and `range`.
TEST(NodeJSON, ByteExamples) {
  EXPECT_EQ(Marshal(MakeNode<Nil>().get()), R"({"nodeType":"Nil","range":{"Start":0,"End":0}})");
  EXPECT_EQ(Marshal(MakeNode<ExpressionPartialPath>().get()),
            R"({"nodeKind":"PartialPath","nodeType":"Expression","range":{"Start":0,"End":0}})");
  auto boom = MakeNode<Literal>(Primitive("string", 22), "boom");
  EXPECT_EQ(Marshal(boom.get()),
            R"({"Type":{"Kind":"string","Size":22,"Unsigned":false,"nodeKind":"Primitive","nodeType":"Type",)"
            R"("range":{"Start":0,"End":0}},"Value":"boom","nodeType":"Literal","range":{"Start":0,"End":0}})");

  auto f = MakeNode<Function>();
  f->Name = "f";
  // A list that is present but empty is written as `[]`, while members left unset, such as
  // `Returns`, come out as null.
  f->Parameters = std::vector<Ref<Variable>>{};
  EXPECT_EQ(Marshal(f.get()),
            R"({"Annotations":null,"Body":null,"Modifier":0,"Name":"f","Parameters":[],"Receiver":null,)"
            R"("Returns":null,"Throws":null,"TypeParameters":null,"nodeType":"Function","range":{"Start":0,"End":0}})");

  auto bin = MakeNode<ExpressionBinary>("+", MakeNode<Identifier>("a"), nullptr);
  bin->CompactFileRange.Start = location::CompactFileLocation(281474993487874);
  EXPECT_EQ(Marshal(bin.get()),
            R"({"Operator":"+","X":{"Name":"a","nodeType":"Identifier","range":{"Start":0,"End":0}},"Y":null,)"
            R"("nodeKind":"Binary","nodeType":"Expression","range":{"Start":281474993487874,"End":0}})");
  // The first path added to an empty set gets index 1, since 0 stands for no file, so packing must
  // arrive at the number written out above.
  location::FileSet files;
  EXPECT_EQ(location::NewCompactFileLocation(files, "a.go", 1, 1).value, 281474993487874u);
}

// Every map of a node, the node maps and the plain-valued ones alike.
TEST(NodeJSON, MapKeysInEscapedOrder) {
  // The closing quote takes part in the order. After the common `a` come a space (0x20), the quote
  // (0x22) or `b` (0x62), so `a b` stands before `a`, and `a` before `ab`. Plain string order
  // would put `a` before `a b`.
  auto e = MakeNode<TypeEnum>();
  e->Enumerators = std::map<std::string, Ref<Expression>>{{"a", nullptr}, {"a b", nullptr}, {"ab", nullptr}, {"B", nullptr}};
  auto files = MakeNode<Package>();
  for (const char* k : {"a", "a b", "aZ", "a<"}) files->FileSet.Add(k);
  auto deps = MakeNode<Package>();
  // The empty vector under `a b` is written as null, unlike an empty list of nodes, which gives
  // `[]`.
  deps->Dependencies = std::map<std::string, std::vector<std::string>>{{"a", {"1"}}, {"a b", {}}, {"aZ", {"3"}}, {"a<", {"4"}}};
  struct Case {
    Ref<Node> node;
    std::string want;
  } cases[] = {
      {e, R"("Enumerators":{"B":null,"a b":null,"a":null,"ab":null})"},
      {files, R"("FileSet":{"Files":["a","a b","aZ","a\u003c"],"Set":{"a b":2,"a":1,"aZ":3,"a\u003c":4}})"},
      {deps, R"("Dependencies":{"a b":null,"a":["1"],"aZ":["3"],"a\u003c":["4"]})"},
  };
  for (const auto& c : cases) {
    std::string s = Marshal(c.node.get());
    // Only the map's part of the text is searched for, so the node's other members don't matter to
    // these cases.
    EXPECT_NE(s.find(c.want), std::string::npos) << s;
  }
}

// Go's escaping, on the corpus that tests/golden/encoding/main.go prints with Go.
TEST(NodeJSON, StringEscapingMatchesGo) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/tests/golden/encoding/json_golden.txt");
  ASSERT_TRUE(in);
  // Turns two hex digits into one byte, so `6122` gives `a` and a double quote. Hex keeps tabs and
  // line ends inside a sample from breaking the tab-separated rows.
  auto unhex = [](const std::string& h) {
    std::string s;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) s.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return s;
  };
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, input, want;
    // A row holds its kind, the input and the expected JSON; rows of other kinds are skipped and
    // not counted.
    if (!std::getline(fields, kind, '\t') || kind != "string") continue;
    std::getline(fields, input, '\t');
    std::getline(fields, want, '\t');
    auto lit = MakeNode<Literal>(nullptr, unhex(input));
    std::string got = Marshal(lit.get());
    // The expected text brings its own quotes, so it is spliced in after `"Value":` without adding
    // them.
    EXPECT_EQ(got, R"({"Type":null,"Value":)" + unhex(want) + R"(,"nodeType":"Literal","range":{"Start":0,"End":0}})")
        << input;
    auto back = UnmarshalJSON(got);
    ASSERT_EQ(back.err, nullptr);
    ++rows;
  }
  // Without this, a corpus that holds no `string` rows would pass with nothing compared.
  EXPECT_GT(rows, 10);
}

// Callback that `FullSample` hands to `NewSample`. It picks a concrete node by the name of the
// declared type, because a family such as `Expression` needs some member to stand for it, and puts
// `label` into a text member in the branches that use it. A name with no branch fails the test and
// gives null, so a new declared type needs its own branch here.
Ref<Node> Leaf(std::string_view declared, const std::string& label) {
  auto withRange = [](Ref<Node> n) {
    n->CompactFileRange.Start = location::CompactFileLocation(42);
    return n;
  };
  if (declared == "Expression" || declared == "Statement") return withRange(MakeNode<Identifier>(label));
  if (declared == "Type" || declared == "TypeNamed" || declared == "TypeReference") {
    return withRange(MakeNode<TypeReference>(label));
  }
  if (declared == "Annotation") {
    auto a = MakeNode<AnnotationRequestHandler>();
    a->Paths = std::vector<std::string>{label};
    return a;
  }
  if (declared == "Declaration" || declared == "Variable") {
    auto v = MakeNode<Variable>();
    v->Name = label;
    return v;
  }
  if (declared == "TypePrimitive") return Primitive("int", 32);
  if (declared == "StatementBlock") return MakeNode<StatementBlock>();
  if (declared == "Catch") return MakeNode<Catch>();
  if (declared == "ClauseCase") return MakeNode<ClauseCase>();
  if (declared == "MockEntry") return MakeNode<MockEntry>();
  if (declared == "TypeGenericParameter") return MakeNode<TypeGenericParameter>(label, nullptr);
  if (declared == "Function") {
    auto f = MakeNode<Function>();
    f->Name = label;
    return f;
  }
  ADD_FAILURE() << "no leaf for " << declared;
  return nullptr;
}

Ref<Node> FullSample(NodeKind k) {
  Ref<Node> n = NewSample(k, Leaf);
  // Runs after the node is built, since it takes a reference and so needs an existing node.
  FillSampleValues(*n);
  return n;
}

TEST(NodeJSON, EveryNodeTypeRoundTrips) {
  // Goes through the numeric values of `NodeKind` from 0, so a new kind is covered without a
  // change here as long as the values have no gaps.
  for (int i = 0; i < kNodeKindCount; ++i) {
    auto kind = static_cast<NodeKind>(i);
    SCOPED_TRACE(std::string(NodeKindName(kind)));
    Ref<Node> n = FullSample(kind);
    std::string text = Marshal(n.get());
    auto back = UnmarshalJSON(text);
    // The streamed message is evaluated only when the check fails, so a null `err` is not
    // dereferenced on success. A failed ASSERT ends the whole test, and the trace names the kind
    // it stopped at.
    ASSERT_EQ(back.err, nullptr) << back.err->Text() << "\n" << text;
    ASSERT_TRUE(back.value);
    EXPECT_EQ(back.value->KindOf(), kind);
    EXPECT_EQ(n->Compare(back.value.get()), 0);
    EXPECT_EQ(Marshal(back.value.get()), text);  // every field, ranges and concrete types
  }
}

TEST(NodeJSON, EveryNodeTypeRoundTripsThroughTheBinaryEncoding) {
  RegisterNodeTypes();
  for (int i = 0; i < kNodeKindCount; ++i) {
    auto kind = static_cast<NodeKind>(i);
    SCOPED_TRACE(std::string(NodeKindName(kind)));
    Ref<Node> n = FullSample(kind);
    // Encoded through the base `Ref<Node>`, so the concrete type has to travel in the bytes for
    // `KindOf` to match after decoding.
    encoding::EncodeResult bytes = encoding::Binary().EncodeBytes(n);
    ASSERT_EQ(bytes.err, nullptr) << bytes.err->Text();
    Ref<Node> back;
    Error err = encoding::Binary().DecodeBytes(bytes.bytes, &back);
    ASSERT_EQ(err, nullptr) << err->Text();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->KindOf(), kind);
    EXPECT_EQ(n->Compare(back.get()), 0);
    EXPECT_EQ(Marshal(back.get()), Marshal(n.get()));
  }
}

TEST(NodeJSON, BinaryKeepsConcreteTypesInLists) {
  List<Ref<Expression>> list = std::vector<Ref<Expression>>{MakeNode<Nil>(), MakeNode<ExpressionPartialPath>(),
                                                            MakeNode<Unsupported>()};
  encoding::EncodeResult bytes = encoding::Binary().EncodeBytes(list);
  ASSERT_EQ(bytes.err, nullptr) << bytes.err->Text();
  List<Ref<Expression>> back;
  ASSERT_EQ(encoding::Binary().DecodeBytes(bytes.bytes, &back), nullptr);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), 3u);
  EXPECT_EQ((*back)[0]->KindOf(), NodeKind::Nil);
  EXPECT_EQ((*back)[1]->KindOf(), NodeKind::ExpressionPartialPath);
  EXPECT_EQ((*back)[2]->KindOf(), NodeKind::Unsupported);
}

// A stored statement cannot come back in a place that holds only expressions.
TEST(NodeJSON, BinaryRefusesNodesOutsideTheFamily) {
  // Held as `Ref<Node>`, the branch statement encodes without error; only the narrower target type
  // makes decoding fail, and the target must then stay empty.
  Ref<Node> n = MakeNode<StatementBranch>("break");
  encoding::EncodeResult bytes = encoding::Binary().EncodeBytes(n);
  ASSERT_EQ(bytes.err, nullptr);
  Ref<Expression> e;
  EXPECT_NE(encoding::Binary().DecodeBytes(bytes.bytes, &e), nullptr);
  EXPECT_FALSE(e);
}

TEST(NodeJSON, SharedNodesWithoutPosition) {
  // `raw()` compares addresses: an equal copy of the shared node would not pass.
  EXPECT_EQ(UnmarshalJSON(R"({"nodeType":"Nil"})").value.raw(), DefaultNil().raw());
  // Only the start decides whether a node has a position, so an end of 5 with a start of 0 still
  // gives the shared node. With a start of 3, as below, a separate node is made and keeps its end.
  EXPECT_EQ(UnmarshalJSON(R"({"nodeType":"Nil","range":{"Start":0,"End":5}})").value.raw(), DefaultNil().raw());
  auto placed = UnmarshalJSON(R"({"nodeType":"Nil","range":{"Start":3,"End":5}})").value;
  ASSERT_TRUE(placed);
  EXPECT_NE(placed.raw(), DefaultNil().raw());
  EXPECT_EQ(placed->CompactFileRange.End.value, 5u);

  std::string boolType = R"({"nodeType":"Type","nodeKind":"Primitive","Kind":"bool","Size":8,"Unsigned":false})";
  EXPECT_EQ(UnmarshalJSON(R"({"nodeType":"Literal","Value":"true","Type":)" + boolType + "}").value.raw(),
            DefaultConstantTrue().raw());
  EXPECT_EQ(UnmarshalJSON(R"({"nodeType":"Literal","Value":"false","Type":)" + boolType + "}").value.raw(),
            DefaultConstantFalse().raw());
  // A literal of type bool must hold `true` or `false`; other text is an error rather than an
  // ordinary literal.
  auto yes = UnmarshalJSON(R"({"nodeType":"Literal","Value":"yes","Type":)" + boolType + "}");
  ASSERT_NE(yes.err, nullptr);
  EXPECT_TRUE(ContainsError(yes.err, ErrNotABooleanValue));

  // This text has no position, so it stands for the shared constant. Reading it into an existing
  // object must fill that object on its own, or the change below would reach each user of the
  // constant.
  Literal receiver;
  ASSERT_EQ(receiver.UnmarshalJSON(R"({"nodeType":"Literal","Value":"true","Type":)" + boolType + "}"), nullptr);
  receiver.Value = "changed";
  EXPECT_EQ(DefaultConstantTrue()->Value, "true");
}

TEST(NodeJSON, ListsKeepEmptyApartFromNull) {
  auto read = [](std::string args) {
    auto d = UnmarshalJSON(R"({"nodeType":"Call","Function":null)" + args + "}");
    EXPECT_EQ(d.err, nullptr);
    return As<Call>(d.value);
  };
  // A missing member and an explicit null both give a list without a value, `[]` gives a list of
  // no items, and `[null]` gives one item that is an empty reference.
  EXPECT_FALSE(read("")->Arguments.has_value());
  EXPECT_FALSE(read(R"(,"Arguments":null)")->Arguments.has_value());
  ASSERT_TRUE(read(R"(,"Arguments":[])")->Arguments.has_value());
  EXPECT_TRUE(read(R"(,"Arguments":[])")->Arguments->empty());
  auto one = read(R"(,"Arguments":[null])");
  ASSERT_TRUE(one->Arguments.has_value());
  ASSERT_EQ(one->Arguments->size(), 1u);
  EXPECT_FALSE((*one->Arguments)[0]);
}

TEST(NodeJSON, ReaderErrors) {
  struct Case {
    const char* json;
    Error want;  // null: any error that is not one of the named ones
  };
  // Keys are matched exactly, so `nodetype` counts as missing, and a kind is looked up within its
  // family, so `Binary` is unknown under `Type`. A node of the wrong family in a child's place
  // gives the error of that place, as with the `If` statement given as the `Function` of a call.
  const Case cases[] = {
      {"{}", nullptr},
      {"[1]", nullptr},
      {"{", nullptr},
      {R"({"nodeType":null})", ErrUnknownTypeKind},
      {R"({"nodeType":"expression","nodeKind":"Binary"})", ErrUnknownTypeKind},
      {R"({"nodeType":"Bogus"})", ErrUnknownTypeKind},
      {R"({"nodeType":"Type","nodeKind":"Binary"})", ErrUnknownKind},
      {R"({"nodeType":"Expression","nodeKind":null})", ErrUnknownKind},
      {R"({"nodeType":"Expression","nodeKind":"Binary","X":null,"Y":null})", ErrUnknownOperator},
      {R"({"nodeType":"Expression","nodeKind":"Binary","Operator":"**","X":null,"Y":null})", ErrUnknownOperator},
      {R"({"nodeType":"Expression","nodeKind":"Unary","Operator":"?","X":null})", ErrUnknownOperator},
      {R"({"nodeType":"Statement","nodeKind":"Branch","Kind":"goto"})", ErrUnknownKind},
      {R"({"nodeType":"Type","nodeKind":"Primitive","Kind":"double","Size":8,"Unsigned":false})", ErrUnknownKind},
      {R"({"nodeType":"Type","nodeKind":"Primitive","Kind":"int","Size":300,"Unsigned":false})", nullptr},
      {R"({"nodeType":"Nil","range":{"Start":-1}})", nullptr},
      {R"({"nodeType":"Identifier"})", nullptr},
      {R"({"nodetype":"Nil"})", nullptr},
      {R"({"nodeType":"Literal","Value":5})", nullptr},
      {R"({"nodeType":"Package","Path":"p","Declarations":null,"FileSet":{"Files":7}})", nullptr},
      {R"({"nodeType":"Call","Function":{"nodeType":"Statement","nodeKind":"If","Condition":null,"Body":null,"Else":null}})",
       ErrNotAnExpression},
      {R"({"nodeType":"Mock","Type":{"nodeType":"Identifier","Name":"x"},"Calls":null})", ErrNotATypeReference},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto d = UnmarshalJSON(c.json);
    ASSERT_NE(d.err, nullptr);
    EXPECT_FALSE(d.value);
    // Where `want` is null, it is enough that an error came back without a value.
    if (c.want) {
      EXPECT_TRUE(ContainsError(d.err, c.want)) << d.err->Text();
    }
  }
}

TEST(NodeJSON, AcceptedReadings) {
  EXPECT_EQ(UnmarshalJSON("null").err, nullptr);
  // A null `Name` reads as the empty string, although leaving `Name` out is an error in
  // `ReaderErrors`. The unknown member `Foo` and a `nodeKind` on a type that is no family are
  // ignored.
  auto id = UnmarshalJSON(R"({"nodeType":"Identifier","Name":null,"Foo":1,"nodeKind":"x"})");
  ASSERT_EQ(id.err, nullptr);
  EXPECT_EQ(As<Identifier>(id.value)->Name, "");
  auto u = UnmarshalJSON(R"({"nodeType":"Unsupported"})");
  EXPECT_TRUE(As<Unsupported>(u.value));
  auto tu = UnmarshalJSON(R"({"nodeType":"Type","nodeKind":"Unsupported","Name":"x"})");
  EXPECT_TRUE(As<TypeUnsupported>(tu.value));
  auto m = UnmarshalJSON(R"({"nodeType":"AnnotationExpression","Type":null,"MemberValues":{"a":{"nodeType":"Nil"},"b":null}})");
  ASSERT_EQ(m.err, nullptr);
  auto a = As<AnnotationExpression>(m.value);
  ASSERT_TRUE(a->MemberValues.has_value());
  EXPECT_EQ(a->MemberValues->at("a").raw(), DefaultNil().raw());
  EXPECT_FALSE(a->MemberValues->at("b"));
  // Method numbers and media names are not checked against a known set: 99 comes back as 99.
  auto rh = UnmarshalJSON(R"({"nodeType":"AnnotationRequestHandler","Methods":[99],"Paths":null,"Produces":["FOO"],"Consumes":null})");
  ASSERT_EQ(rh.err, nullptr);
  EXPECT_EQ(static_cast<int>((*As<AnnotationRequestHandler>(rh.value)->Methods)[0]), 99);
  // A function stands where a type, an expression or a declaration is expected.
  auto f = R"({"nodeType":"Function","Name":"f","Parameters":null,"Returns":null,"Receiver":null,"Body":null})";
  EXPECT_EQ(UnmarshalJSONType(f).err, nullptr);
  EXPECT_EQ(UnmarshalJSONExpression(f).err, nullptr);
  EXPECT_EQ(UnmarshalJSONDeclaration(f).err, nullptr);
}

TEST(NodeJSON, PerTypeReading) {
  Literal lit;
  // Marks the receiver, so that the checks below can tell a refused read from one that had already
  // overwritten members.
  lit.Value = "keep";
  Error err = lit.UnmarshalJSON(R"({"nodeType":"Identifier","Name":"x"})");
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(ContainsError(err, ErrFormatTypeCastOfUnexpectedType));
  EXPECT_EQ(lit.Value, "keep");
  // For a given type null is a cast error, while the general `UnmarshalJSON` accepts null and
  // gives no node.
  EXPECT_TRUE(ContainsError(lit.UnmarshalJSON("null"), ErrFormatTypeCastOfUnexpectedType));
  EXPECT_NE(lit.UnmarshalJSON("not json"), nullptr);
  EXPECT_EQ(lit.Value, "keep");
}

TEST(NodeJSON, DeepNestingIsAnError) {
  std::string text;
  // Ten levels past the limit. The braces are balanced and the innermost value is null, so the
  // text is well formed and the nesting itself is what must be refused.
  const int depth = kMaxJSONNodeDepth + 10;
  for (int i = 0; i < depth; ++i) text += R"({"nodeType":"Throw","Expression":)";
  text += "null";
  for (int i = 0; i < depth; ++i) text += "}";
  auto d = UnmarshalJSON(text);
  EXPECT_NE(d.err, nullptr);
  EXPECT_FALSE(d.value);
}

// A chain as deep as the reader allows reads back level for level; that each
// level's text is read once (linear time) is BM_NodeJSONDepth's to show.
TEST(NodeJSON, ReadsChainsAsDeepAsTheLimit) {
  // The identifier at the bottom is one more level, so the longer chain nests `kMaxJSONNodeDepth`
  // - 9 nodes, still within the limit.
  for (int depth : {kMaxJSONNodeDepth / 4 - 10, kMaxJSONNodeDepth - 10}) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"nodeType":"Expression","nodeKind":"Unary","Operator":"!","X":)";
    text += R"({"nodeType":"Identifier","Name":"x"})";
    text += std::string(depth, '}');
    auto d = UnmarshalJSON(text);
    // The message is cut to 300 characters because reader errors carry the raw text that failed,
    // which is very long here.
    ASSERT_EQ(d.err, nullptr) << d.err->Text().substr(0, 300);
    int levels = 0;
    // Follows `X` downwards until the cast gives an empty reference, which happens at the
    // identifier; `depth` unary nodes must have been passed by then.
    for (Ref<Node> n = d.value; As<ExpressionUnary>(n); n = As<ExpressionUnary>(n)->X) ++levels;
    EXPECT_EQ(levels, depth);
  }
}

TEST(NodeJSON, RecordsHoldingNodesUseTheNodeForm) {
  // Goes through the general JSON functions instead of the node ones, which reach the node form by
  // way of the hooks in the type's descriptor.
  Ref<Expression> e = MakeNode<Identifier>("x");
  encoding::EncodeResult r = encoding::JSONMarshal(e);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(r.bytes, R"({"Name":"x","nodeType":"Identifier","range":{"Start":0,"End":0}})");

  std::vector<Ref<Expression>> read;
  ASSERT_EQ(encoding::JSONUnmarshal("[" + r.bytes + R"(,null,{"nodeType":"Nil"}])", &read), nullptr);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0]->Compare(e.get()), 0);
  EXPECT_FALSE(read[1]);
  EXPECT_EQ(read[2].raw(), DefaultNil().raw());
  // The static type of the reference is enforced here as well: a statement is refused where an
  // expression is wanted.
  Ref<Expression> wrong;
  EXPECT_NE(encoding::JSONUnmarshal(R"({"nodeType":"Statement","nodeKind":"Branch","Kind":"break"})", &wrong), nullptr);
  Ref<Variable> v;
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"nodeType":"Variable","Name":"v","Type":null})", &v), nullptr);
  EXPECT_EQ(v->Name, "v");
}

}  // namespace
}  // namespace kelvatrix::model::ast
