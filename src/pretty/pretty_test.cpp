/*
 * Pins the exact text that the printer produces, from single scalars up to nested blocks, cyclic
 * values and custom hooks. Most checks go through Src, which shows types and quotes strings, while
 * others use the Sprintf family to cover the path through Formatter and fmt. The local records
 * exist to reach particular layout and cycle rules, so changing their package, name or fields
 * changes what is tested.
 */
#include "pretty/pretty.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "model/errors/error.h"
#include "pretty/test_records_test.h"
#include "reflect/record.h"

namespace kelvatrix::pretty {
namespace {

using testing::Pair;
using testing::Src;
using testing::Tree;

// The Next pointer lets a node refer to itself, and as a pointer field it also forces every node
// into an expanded block.
struct Node {
  Int Value = 0;
  std::shared_ptr<Node> Next;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Node>("example/p", "Node")
                                        .Field<&Node::Value>("Value")
                                        .Field<&Node::Next>("Next")
                                        .Build();
    return t;
  }
};

// Two scalar fields would normally fit on one line, but this package path and name match the
// printer's exception, so the record is printed as a block.
struct Symbol {
  std::string Name;
  Int Line = 0;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<Symbol>("model/metrics", "Symbol")
                                        .Field<&Symbol::Name>("Name")
                                        .Field<&Symbol::Line>("Line")
                                        .Build();
    return t;
  }
};

TEST(PrettyTest, ScalarsAndReferences) {
  std::shared_ptr<Pair> none;
  auto p = std::make_shared<Pair>(Pair{1, "x"});
  EXPECT_EQ(Sprintf("%# v", none), "nil");
  EXPECT_EQ(Sprintf("%# v", p), "&p.Pair{A:1, B:\"x\"}");
  EXPECT_EQ(Src(uint8_t{255}), "uint8(0xff)");
  EXPECT_EQ(Src(Int{-5}), "int(-5)");
  EXPECT_EQ(Src(true), "bool(true)");
  EXPECT_EQ(Src(1.0), "float64(1)");
  EXPECT_EQ(Src(0.5), "float64(0.5)");
  EXPECT_EQ(Src(1e-5), "float64(1e-05)");
  // Plain digits are used up to 1e20, and the exponent form starts at 1e21.
  EXPECT_EQ(Src(1e20), "float64(100000000000000000000)");
  EXPECT_EQ(Src(1e21), "float64(1e+21)");
  // A float32 is widened and printed with 64-bit precision, which exposes the digits that 0.1f
  // really holds.
  EXPECT_EQ(Src(0.1f), "float32(0.10000000149011612)");
  EXPECT_EQ(Src(std::string("a\nb")), "\"a\\nb\"");
  // A null value pointer prints as nil whatever the type, before quoting is considered.
  EXPECT_EQ(GoSource(reflect::TypeOf<std::string>(), nullptr, true, false), "nil");
  std::string s = "plain";
  EXPECT_EQ(GoSource(reflect::TypeOf<std::string>(), &s, false, false), "plain");
}

TEST(PrettyTest, LazyLeavesOutZeroFields) {
  Pair half{7, ""};
  Pair zero{};
  EXPECT_EQ(Src(half, true), "p.Pair{A:7}");
  EXPECT_EQ(Src(half, false), "p.Pair{A:7, B:\"\"}");
  EXPECT_EQ(Src(zero, true), "p.Pair{}");
  // A record that is zero as a whole prints empty braces even with lazy off; only a partly filled
  // record shows its zero fields.
  EXPECT_EQ(Src(zero, false), "p.Pair{}");
  // The formatter passed in keeps its own lazy flag, although plain Sprintf wraps other arguments
  // with lazy off.
  EXPECT_EQ(Sprintf("%# v", LazyFormatter(half)), "p.Pair{A:7}");
  EXPECT_EQ(LazySprintf("%# v", half), "p.Pair{A:7}");
}

TEST(PrettyTest, BytesListsAndMaps) {
  std::vector<uint8_t> abc{'a', 'b', 'c'};
  std::vector<uint8_t> bad{0xff, 0xfe};
  std::map<std::string, Int> m{{"b", 2}, {"a", 1}};
  std::vector<Int> nums{1, 2, 3};
  std::vector<Int> nil;
  std::optional<std::vector<Int>> empty = std::vector<Int>{};
  EXPECT_EQ(Src(abc), "[]uint8(\"abc\")");
  // These bytes are not valid UTF-8, so they are listed in hex with the quoted text added as a
  // comment.
  EXPECT_EQ(Src(bad), "[]uint8{0xff, 0xfe} /* \"\\xff\\xfe\" */");
  EXPECT_EQ(Src(m), "map[string]int{\"a\":1, \"b\":2}");
  EXPECT_EQ(Src(nums), "[]int{1, 2, 3}");
  EXPECT_EQ(Src(nil), "nil");
  // An optional that holds an empty vector is an empty list, whereas the bare empty vector above
  // counts as nil.
  EXPECT_EQ(Src(empty), "[]int{}");
  std::array<Int, 2> arr{4, 5};
  EXPECT_EQ(Src(arr), "[2]int{4, 5}");
}

TEST(PrettyTest, ExpandedBlocksAlignValues) {
  // Items holds records and therefore takes one line per item, while Counts holds integers and
  // stays on one line. The item lines have no name column, so they split the alignment: Name and
  // Items share a width of 7, Counts and Extra a width of 8.
  Tree t{"root", {{1, "one"}, {22, ""}}, {{"x", 1}, {"longer", 2}}, reflect::Any(Int{3})};
  EXPECT_EQ(Src(t),
            "modelast.Tree{\n"
            "    Name:  \"root\",\n"
            "    Items: []p.Pair{\n"
            "        {A:1, B:\"one\"},\n"
            "        {A:22, B:\"\"},\n"
            "    },\n"
            "    Counts: map[string]int{\"longer\":2, \"x\":1},\n"
            "    Extra:  int(3),\n"
            "}");
  Symbol sym{"f", 3};
  EXPECT_EQ(Src(sym), "metrics.Symbol{\n    Name: \"f\",\n    Line: 3,\n}");
}

TEST(PrettyTest, SelfReferenceIsCutOff) {
  auto n = std::make_shared<Node>();
  n->Value = 1;
  n->Next = n;
  std::string out = Src(n);
  EXPECT_NE(out.find("p.Node{(CYCLIC REFERENCE)}"), std::string::npos);
  // One "&p.Node{" block per level printed before the cut.
  std::size_t levels = 0;
  for (std::size_t at = out.find("&p.Node{\n"); at != std::string::npos; at = out.find("&p.Node{\n", at + 1)) ++levels;
  // The first node is printed at depth 1 and the cut needs a depth above 40, so depths 1 to 40
  // give full blocks and depth 41 gives the marker.
  EXPECT_EQ(levels, 40u);
  n->Next.reset();  // break the cycle so the node is freed
}

TEST(PrettyTest, InterfaceCycleWithoutRecordsEnds) {
  // No record lies on this cycle, so only the general depth limit can end it. Each round follows
  // one pointer and one interface and so adds two to the depth.
  auto m = std::make_shared<std::map<std::string, reflect::Any>>();
  (*m)["self"] = reflect::Any(m);
  std::string out = Src(m);
  EXPECT_NE(out.find("(CYCLIC REFERENCE)"), std::string::npos);
  m->clear();
}

TEST(PrettyTest, StringGoHookIsWrittenUnchanged) {
  // This is a second descriptor for Pair, so the hook does not affect the one that
  // Pair::ReflectType returns.
  static const reflect::Type* t = [] {
    auto* r = reflect::RecordBuilder<Pair>("model/errors", "Custom").Field<&Pair::A>("A").Build();
    r->hooks.stringGo = [](const void* v, bool viaPointer) {
      return std::string(viaPointer ? "&" : "") + "custom(" + std::to_string(static_cast<const Pair*>(v)->A) + ")";
    };
    return r;
  }();
  Pair p{9, ""};
  EXPECT_EQ(GoSource(t, &p, true, false), "custom(9)");
}

TEST(PrettyTest, ErrorsPrintAsTheirRecord) {
  Error e = NewError("boom");
  EXPECT_EQ(Src(e), "&errors.errorString{s:\"boom\"}");
  Error none;
  EXPECT_EQ(Src(none), "nil");
}

TEST(PrettyTest, OtherDirectivesPrintThePlainValue) {
  Pair p{1, "x"};
  Int n = 42;
  EXPECT_EQ(Sprintf("%v", p), "{1 x}");
  EXPECT_EQ(Sprintf("%+v|%5d|%x|%s", p, n, n, "s"), "{A:1 B:x}|   42|2a|s");
  // Without the space flag the directive goes to fmt and not to the Go source printer.
  EXPECT_EQ(Sprintf("%#v", p), "p.Pair{A:1, B:\"x\"}");
  EXPECT_EQ((Formatter{reflect::TypeOf<Int>(), &n}).String(), "42");
  Formatter forced{reflect::TypeOf<Int>(), &n, true, false, false};
  // The force flag acts inside the type's format hook, so it works through plain fmt::Sprintf and
  // with any verb.
  EXPECT_EQ(fmt::Sprintf("%v", forced), "int(42)");
}

TEST(PrettyTest, NonzeroFollowsGo) {
  std::optional<std::vector<Int>> empty = std::vector<Int>{};
  std::optional<std::vector<Int>> absent;
  Pair zero{};
  Pair some{0, "x"};
  // An empty list that is present differs from the zero value, which is the absent list checked
  // next.
  EXPECT_TRUE(Nonzero(reflect::TypeOf<decltype(empty)>(), &empty));
  EXPECT_FALSE(Nonzero(reflect::TypeOf<decltype(absent)>(), &absent));
  EXPECT_FALSE(Nonzero(reflect::TypeOf<Pair>(), &zero));
  EXPECT_TRUE(Nonzero(reflect::TypeOf<Pair>(), &some));
  EXPECT_TRUE(Nonzero(nullptr, nullptr));
}

}  // namespace
}  // namespace kelvatrix::pretty
