// Reading arrays, slices and maps from solver answers: answers captured from z3
// (testdata/collections, see capture.sh there) and hand-made shapes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/ast/predefined.h"
#include "parser/smtlibv2/group_reader.h"
#include "parser/smtlibv2/output.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_expect_test_support.h"
#include "symbolicexecution/smtlibv2_expression.h"

namespace kelvatrix::symbolicexecution {
namespace {

using ast::MakeNode;
using ast::Ref;

// Checks what parseSMTLibv2Constant makes of array, slice and map values by comparing printed
// text. Input comes either from a stored solver answer, parsed whole into values and mappings, or
// from a short expression read into one item. Results and errors both pass through one printing
// helper, so a table row can expect either with a single string. Results of 511 elements are too
// long to spell out and are checked by size instead.
std::string Fixture(const std::string& name) {
  // KVX_SOURCE_DIR is a macro set outside this code, which makes the path independent of the
  // working directory. A file that cannot be opened yields an empty string here.
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/src/symbolicexecution/testdata/collections/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

parser::Item Read(const std::string& text) {
  // The added parentheses let a bare atom such as x be read like a list: either becomes the single
  // member of the outer group, which is then unwrapped.
  auto g = parser::detail::ReadGroup("(" + text + ")", 0);
  EXPECT_EQ(g.err, nullptr) << text;
  // Text holding no item or several gives a default Item rather than an index out of range.
  return g.group.Size() == 1 ? g.group[0] : parser::Item();
}

std::string Shown(const SMTLibv2ConstantResult& r) {
  if (r.err) return "error: " + r.err->Text();
  return r.value ? r.value->String() : "<none>";
}


// The text of a composite literal of `type` with the values' texts.
std::string Composite(const Ref<ast::Type>& type, const std::string& values) {
  return "composite(" + type->String() + ", [" + values + "])";
}

class SMTLibv2CollectionConstant : public ::testing::Test {
 protected:
  // Runs before each test, so no test sees state that another left in the path.
  void SetUp() override { path = Path::NewPath(testing::EngineScope()); }
  PathRef path;
  // Length 0 marks a slice, whose element count comes from the solver value. The 3 in kFixed is
  // the count itself, so a bare array without a length is enough there.
  const Ref<ast::TypeArray> kSlice = MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger64, 0);
  const Ref<ast::TypeArray> kFixed = MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger64, 3);
  const Ref<ast::TypeMap> kMap = MakeNode<ast::TypeMap>(ast::TypeInteger32, ast::TypeInteger32);
};

TEST_F(SMTLibv2CollectionConstant, CapturedAnswersReadAsCompositeLiterals) {
  auto answer = parser::ParseSMTLibv2Output(Fixture("collections.out"));
  // The streamed message is evaluated only when the assertion fails, so a null err is not
  // dereferenced.
  ASSERT_EQ(answer.err, nullptr) << answer.err->Text();
  ASSERT_TRUE(answer.sat);
  auto floats = MakeNode<ast::TypeMap>(ast::TypeInteger32, ast::TypeFloat64);
  auto bools = MakeNode<ast::TypeMap>(ast::TypeBoolean, ast::TypeInteger32);
  struct Case {
    std::string name;
    Ref<ast::Type> type;
    std::string want;
  };
  // A nil slice and an empty one must stay apart: n prints as nil, e as a composite without
  // values. Map entries are expected in ascending key order, with false before true.
  const std::vector<Case> cases = {
      {"s", kSlice, Composite(kSlice, "0, 7, 0")},
      {"n", kSlice, "nil"},
      {"e", kSlice, Composite(kSlice, "")},
      {"a", kFixed, Composite(kFixed, "5, 5, 5")},
      {"huge", kSlice, "error: out of memory for program data during test generation"},
      {"m", kMap, Composite(kMap, "keyvalue(1, 0), keyvalue(3, 10)")},
      {"f", floats, Composite(floats, "keyvalue(4, 0.0)")},
      {"b", bools, Composite(bools, "keyvalue(false, 2), keyvalue(true, 1)")},
      {"z", kMap, "nil"},
  };
  for (const auto& c : cases) {
    // Looking up an absent name with operator[] would insert an empty item, so presence is
    // asserted first.
    ASSERT_TRUE(answer.values.count(c.name)) << c.name;
    auto r = parseSMTLibv2Constant(*path, c.name, c.type, answer.values[c.name], answer.mappings);
    testing::ExpectTextOrError(Shown(r), c.want, c.name);
  }
  // The longest accepted length is checked through its size and both end elements.
  auto big = parseSMTLibv2Constant(*path, "big", kSlice, answer.values["big"], answer.mappings);
  ASSERT_EQ(big.err, nullptr) << big.err->Text();
  auto values = ast::As<ast::LiteralComposite>(big.value)->Values;
  // Values is a pointer that may be null, so it is tested before size() is called.
  ASSERT_TRUE(values);
  ASSERT_EQ(values->size(), 511u);
  EXPECT_EQ(ast::As<ast::Literal>(values->back())->Value, "2");
  EXPECT_EQ(ast::As<ast::Literal>(values->front())->Value, "0");
}

TEST_F(SMTLibv2CollectionConstant, ALambdaOverARangeIsEvaluatedAtEachIndex) {
  auto answer = parser::ParseSMTLibv2Output(Fixture("lambda.out"));
  ASSERT_EQ(answer.err, nullptr) << answer.err->Text();
  // The type gives three indices, so the lambda is worked out at 0, 1 and 2, yielding 7, 7 and 0.
  auto r = parseSMTLibv2Constant(*path, "a", kFixed, answer.values["a"], answer.mappings);
  EXPECT_EQ(Shown(r), Composite(kFixed, "7, 7, 0"));
}

TEST_F(SMTLibv2CollectionConstant, ShapesOfArraysSlicesAndMaps) {
  // A definition lists parameters, result sort and body. Here index 1 gives 9 and any other index
  // 4, so a slice of length 2 over k!0 reads 4, 9.
  const std::map<std::string, parser::Item> definitions = {
      {"k!0", Read("(((x!0 (_ BitVec 64))) (_ BitVec 32) (ite (= x!0 #x0000000000000001) #x00000009 #x00000004))")}};
  // Maps key slots to keys; a slot without a store reads as key 0.
  const std::string emptyKeys = "((as const (Array (_ BitVec 8) (_ BitVec 32))) #x00000000)";
  const std::string noEntries =
      "((as const (Array (_ BitVec 32) (@MapValue (_ BitVec 32)))) (as @MapValueUndefined (@MapValue (_ BitVec 32))))";
  const std::string constant = "((as const (Array (_ BitVec 64) (_ BitVec 32))) #x00000000)";
  struct Case {
    std::string name;
    Ref<ast::Type> type;
    std::string value;
    std::string want;
  };
  // Length 511 is accepted and 512 refused. In the row with a missing entry, slots 0 and 1 hold
  // keys 9 and 1: the result is sorted, and key 9, having no entry, gets the value 0. In the next
  // row the count 1 admits only key 1, so the stored entry for key 2 is dropped. With count 0 the
  // atoms x and y cause no error, although similar atoms do once the count is 1.
  const std::vector<Case> cases = {
      {"slice by as-array", kSlice, "(@Slice_int64_int32 (_ as-array k!0) #x0000000000000002)", Composite(kSlice, "4, 9")},
      {"fixed array by lambda", kFixed,
       "(lambda ((x!1 (_ BitVec 64))) (ite (= x!1 #x0000000000000002) #x00000001 #x00000008))", Composite(kFixed, "8, 8, 1")},
      {"slice object behind a pointer", kSlice,
       "(mkPointer true #x00000001 (@Slice_int64_int32 (store " + constant + " #x0000000000000000 #x00000003) #x0000000000000001))",
       Composite(kSlice, "3")},
      {"slice of invalidAny", kSlice, "invalidAny", "nil"},
      {"nil slice with an object", kSlice, "(mkPointer false #x00000000 (@Slice_int64_int32 " + constant + " #x0000000000000001))",
       "nil"},
      {"slice of 511", kSlice, "(@Slice_int64_int32 " + constant + " #x00000000000001FF)", ""},
      {"slice of 512", kSlice, "(@Slice_int64_int32 " + constant + " #x0000000000000200)",
       "error: out of memory for program data during test generation"},
      {"slice of a huge length", kSlice, "(@Slice_int64_int32 " + constant + " #x7FFFFFFFFFFFFFFF)",
       "error: out of memory for program data during test generation"},
      {"slice of a negative length", kSlice, "(@Slice_int64_int32 " + constant + " #xFFFFFFFFFFFFFFFF)", "error: "},
      {"slice of an atom length", kSlice, "(@Slice_int64_int32 " + constant + " x)", "error: malformed data"},
      {"slice without array", kSlice, "(@Slice_int64_int32 #x00 #x0000000000000001)", "error: invalid encoding for data"},
      {"cut slice object", kSlice, "(@Slice_int64_int32 " + constant + ")", "error: invalid encoding for data"},
      {"cut reference", kSlice, "(mkPointer true #x00000001)", "error: invalid encoding for data"},
      {"fixed array of an atom", kFixed, "x", "error: invalid encoding for data"},
      {"element of the wrong shape", kFixed, "((as const (Array (_ BitVec 64) (_ BitVec 32))) true)", "error: "},
      {"map count 0", kMap, "(@Map_int32_int32 #x00 x y)", Composite(kMap, "")},
      {"map with a missing entry", kMap,
       "(@Map_int32_int32 #x02 (store " + noEntries + " #x00000001 (@MapValue #x00000005)) (store (store " + emptyKeys +
           " #x00 #x00000009) #x01 #x00000001))",
       Composite(kMap, "keyvalue(1, 5), keyvalue(9, 0)")},
      {"entries beyond the length are not the map's", kMap,
       "(@Map_int32_int32 #x01 (store (store " + noEntries + " #x00000001 (@MapValue #x00000005)) #x00000002 (@MapValue #x00000006)) (store " +
           emptyKeys + " #x00 #x00000001))",
       Composite(kMap, "keyvalue(1, 5)")},
      {"nil map", kMap, "(mkPointer false #x00000000 invalidAny)", "nil"},
      {"map behind a pointer", kMap,
       "(mkPointer true #x00000002 (@Map_int32_int32 #x01 " + noEntries + " (store " + emptyKeys + " #x00 #x00000007)))",
       Composite(kMap, "keyvalue(7, 0)")},
      {"map of an atom", kMap, "x", "error: invalid encoding for data"},
      {"cut map object", kMap, "(@Map_int32_int32 #x01 x)", "error: invalid encoding for data"},
      {"map count of a list", kMap, "(@Map_int32_int32 (x) x y)", "error: malformed data"},
      {"map keys of an atom", kMap, "(@Map_int32_int32 #x01 " + noEntries + " k)", "error: invalid encoding for data"},
      {"map entry of an atom", kMap,
       "(@Map_int32_int32 #x01 (store " + noEntries + " #x00000007 e) (store " + emptyKeys + " #x00 #x00000007))",
       "error: invalid encoding for data"},
  };
  for (const auto& c : cases) {
    // Every row receives the same definitions, though only the as-array row refers to k!0.
    auto r = parseSMTLibv2Constant(*path, "v", c.type, Read(c.value), definitions);
    // An empty want stands for a successful read of 511 elements. Such a row must skip the text
    // comparison below, since its real text is not empty.
    if (c.want.empty()) {
      ASSERT_EQ(r.err, nullptr) << c.name << ": " << r.err->Text();
      EXPECT_EQ(ast::As<ast::LiteralComposite>(r.value)->Values->size(), 511u) << c.name;
      continue;
    }
    testing::ExpectTextOrError(Shown(r), c.want, c.name);
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
