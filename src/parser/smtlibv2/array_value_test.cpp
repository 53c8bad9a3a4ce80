/*
 * Feeds SMT-LIB text through the group reader and compares the interpreted array, printed as one
 * line, with the expected text. The cases cover store chains, functions named by as-array,
 * lambdas, the static size limit and the list form, along with the error for each kind of
 * malformed term. One case goes through the full output reader instead, with an answer as the
 * solver prints it.
 */
#include "parser/smtlibv2/array_value.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "parser/smtlibv2/errors.h"
#include "parser/smtlibv2/group_reader.h"
#include "parser/smtlibv2/output.h"

namespace kelvatrix::parser {
namespace {

Item parse(std::string_view text) {
  detail::GroupResult r = detail::ReadGroup(text, 0);
  EXPECT_EQ(r.err, nullptr) << text;
  return r.group;
}

// The entries come out in the map's key order, not in store order. An error is printed in place of
// the table, so a failed comparison shows its cause.
std::string show(const AssociativeArray& a) {
  if (a.err) return "error: " + a.err->Text();
  std::string s;
  for (const auto& [k, v] : a.table) s += ItemString(k) + "->" + ItemString(v) + " ";
  s += "default " + (a.defaultValue ? ItemString(*a.defaultValue) : std::string("none"));
  return s;
}

const std::map<std::string, Item> noMappings;

TEST(SMTLibv2InterpretAssociativeArray, StoreChainOuterWriteWins) {
  // The outer pair with #x07 is collected first and inserted last, so it replaces #x05. Size 1
  // passes only because the two writes share an index.
  Item data = parse(
      "(store (store ((as const (Array (_ BitVec 64) (_ BitVec 8))) #x00) #x0000000000000001 #x05) "
      "#x0000000000000001 #x07)");
  EXPECT_EQ(show(SMTLibv2InterpretAssociativeArray(data, false, 1, noMappings)),
            "#x0000000000000001->#x07 default #x00");
}

TEST(SMTLibv2InterpretAssociativeArray, AsArrayAndLambda) {
  // The definition holds the parameter list, the result sort and the body, in that order.
  std::map<std::string, Item> mappings{
      {"k!0", parse("(((x!0 (_ BitVec 64))) (_ BitVec 8) (ite (= x!0 #x0000000000000002) #x01 #x00))")}};
  EXPECT_EQ(show(SMTLibv2InterpretAssociativeArray(parse("(_ as-array k!0)"), false, 4, mappings)),
            "#x0000000000000002->#x01 default #x00");
  // A store over a function beats the function's own entry.
  EXPECT_EQ(show(SMTLibv2InterpretAssociativeArray(
                parse("(store (_ as-array k!0) #x0000000000000002 #x09)"), false, 4, mappings)),
            "#x0000000000000002->#x09 default #x00");
  // Size 0 does not matter here because the array is dynamic. The nested ite adds a second pair,
  // and the innermost #x03 becomes the default.
  EXPECT_EQ(show(SMTLibv2InterpretAssociativeArray(
                parse("(lambda ((x String)) (ite (= x \"a\") #x01 (ite (= x \"b\") #x02 #x03)))"), true, 0,
                noMappings)),
            "\"a\"->#x01 \"b\"->#x02 default #x03");
}

TEST(SMTLibv2InterpretAssociativeArray, Errors) {
  // A definition of one item, where three are required.
  std::map<std::string, Item> mappings{{"bad", parse("(x)")}};
  struct Case {
    const char* data;
    Error err;
  };
  // The first store has too few items; the second has the right count, but its inner array is a
  // bare name. Among the lambdas, one has an index width that is not accepted, one compares y
  // although its parameter is x, and one lacks a body.
  const Case cases[] = {
      {"()", ErrEmptyArrayItem},
      {"(store a 1)", ErrArrayStoreItemInvalid},
      {"(store a 1 2)", ErrArrayStoreItemInvalid},
      {"(_ as-array)", ErrInvalidArrayModel},
      {"(_ as-array missing)", ErrInvalidArrayModel},
      {"(_ as-array bad)", ErrInvalidArrayModel},
      {"(lambda ((x (_ BitVec 16))) #x00)", ErrInvalidArrayModel},
      {"(lambda ((x (_ BitVec 8))) (ite (= y #x01) #x00 #x01))", ErrInvalidArrayModel},
      {"(lambda ((x (_ BitVec 8))))", ErrInvalidLambda},
      {"(foo 1 2)", ErrUnknownCommand},
      {"((as const (Array Int Int)) 1 2)", ErrDefaultArrayItemInvalid},
  };
  for (const auto& c : cases) {
    AssociativeArray a = SMTLibv2InterpretAssociativeArray(parse(c.data), true, 4, mappings);
    // ContainsError is used because most of these errors arrive wrapped with diagnostic data.
    EXPECT_TRUE(ContainsError(a.err, c.err)) << c.data << ": " << show(a);
    // Must hold even for (store a 1 2), where a pair was collected before the failure.
    EXPECT_TRUE(a.table.empty());
  }
  // The empty item error is plain.
  EXPECT_EQ(SMTLibv2InterpretAssociativeArray(parse("()"), true, 4, mappings).err, ErrEmptyArrayItem);
}

TEST(SMTLibv2InterpretAssociativeArray, StaticSizeLimit) {
  // Three distinct indices against a size of 2: too many for a static array, accepted for a
  // dynamic one.
  Item data = parse(
      "(store (store (store ((as const (Array (_ BitVec 8) (_ BitVec 8))) #x00) #x00 #x01) #x01 #x02) #x02 #x03)");
  EXPECT_TRUE(ContainsError(SMTLibv2InterpretAssociativeArray(data, false, 2, noMappings).err,
                            ErrItemCountExceedsStaticArraySize));
  EXPECT_EQ(SMTLibv2InterpretAssociativeArray(data, true, 2, noMappings).err, nullptr);
}

TEST(SMTLibv2InterpretAssociativeArray, CompoundIndicesCompareByStructure) {
  // The two (@TP 1) keys are separate items, so the table has one entry only if they compare equal
  // by content.
  Item data = parse("(store (store ((as const (Array Any Int)) 0) (@TP 1) 5) (@TP 1) 7)");
  AssociativeArray a = SMTLibv2InterpretAssociativeArray(data, true, 0, noMappings);
  ASSERT_EQ(a.err, nullptr);
  ASSERT_EQ(a.table.size(), 1u);
  EXPECT_EQ(ItemString(a.table.begin()->second), "7");
}

TEST(SMTLibv2InterpretAssociativeArray, CapturedModels) {
  // As z3 4.8.12 printed them (testdata/array_store.out, lambda_let.out).
  SMTLibv2Output store = ParseSMTLibv2Output(
      "sat\n((a (store (store ((as const (Array (_ BitVec 64) (_ BitVec 8))) #x00)\n"
      "              #x0000000000000003\n              #x07)\n       #x0000000000000001\n       #x05)))\n");
  ASSERT_EQ(store.err, nullptr);
  // The names defined by the same answer are passed along, as an as-array term would need them.
  EXPECT_EQ(show(SMTLibv2InterpretAssociativeArray(store.values.at("a"), false, 4, store.mappings)),
            "#x0000000000000001->#x05 #x0000000000000003->#x07 default #x00");
}

// Each element is followed by a space, and "none" marks a position with neither a stored value nor
// a default.
std::string showList(const ListValues& l) {
  if (l.err) return "error: " + l.err->Text();
  std::string s;
  for (const auto& v : l.values) s += (v ? ItemString(*v) : std::string("none")) + " ";
  return s;
}

TEST(SMTLibv2InterpretListValues, Lists) {
  Item data = parse(
      "(store (store ((as const (Array (_ BitVec 64) (_ BitVec 8))) #x00) #x0000000000000001 #x05) "
      "#x0000000000000007 #x09)");
  // Index 7 lies beyond three elements and is dropped without an error.
  EXPECT_EQ(showList(SMTLibv2InterpretListValues(data, true, 3, noMappings)), "#x00 #x05 #x00 ");
  // The bare (as x) gives no default, so position 0 stays empty. The short key #x01 shows that an
  // index need not have sixteen digits.
  EXPECT_EQ(showList(SMTLibv2InterpretListValues(parse("(store (as x) #x01 #x05)"), true, 2, noMappings)),
            "none #x05 ");
  // This index fits in 64 bits but not in a signed number; it is skipped like others past the end.
  EXPECT_EQ(showList(SMTLibv2InterpretListValues(parse("(store (as x) #xffffffffffffffff #x05)"), true, 2,
                                                 noMappings)),
            "none none ");
  // Size 0 returns before the data is looked at, so an empty item will do.
  EXPECT_TRUE(SMTLibv2InterpretListValues(Item(), true, 0, noMappings).values.empty());
}

TEST(SMTLibv2InterpretListValues, Errors) {
  // Both sizes fall outside 0 to 2^24 and are refused before the data is read.
  EXPECT_TRUE(ContainsError(SMTLibv2InterpretListValues(Item(), true, -1, noMappings).err, ErrInvalidArraySize));
  EXPECT_TRUE(ContainsError(SMTLibv2InterpretListValues(Item(), true, 1LL << 40, noMappings).err,
                            ErrInvalidArraySize));
  // The key "1" is shorter than three characters and (f 1) is a list. Both give the plain error,
  // so direct equality works here.
  EXPECT_EQ(SMTLibv2InterpretListValues(parse("(store (as x) 1 #x05)"), true, 2, noMappings).err,
            ErrArrayStoreItemInvalid);
  EXPECT_EQ(SMTLibv2InterpretListValues(parse("(store (as x) (f 1) #x05)"), true, 2, noMappings).err,
            ErrArrayStoreItemInvalid);
  // Seventeen significant digits overflow 64 bits, which is an error, unlike the index of sixteen
  // f digits that is skipped.
  EXPECT_TRUE(ContainsError(SMTLibv2InterpretListValues(parse("(store (as x) #x1ffffffffffffffff #x05)"), true, 2,
                                                        noMappings).err,
                            ErrArrayStoreItemInvalid));
}

}  // namespace
}  // namespace kelvatrix::parser
