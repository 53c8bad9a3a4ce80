/*
 * Checks the splicing of statement lists by writing each result as a line of names and comparing
 * texts. A table covers keeping and replacing at the start, middle and end, with and without
 * inserts. Bad indexes and results without statements are checked apart from the table.
 */
#include "model/ast/insert_statements.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

Ref<Statement> S(const std::string& name) { return MakeNode<Identifier>(name); }

// A null list is written as a text of its own, so it can be told from a list that is there but
// empty.
std::string Names(const List<Ref<Statement>>& l) {
  if (!l) return "<nil>";
  std::string s;
  for (const auto& st : *l) s += (s.empty() ? "" : " ") + As<Identifier>(st)->Name;
  return s;
}

TEST(InsertStatements, Cases) {
  // The same two lists serve every case, so a call that changed them would also spoil the cases
  // after it.
  List<Ref<Statement>> list{{S("s0"), S("s1"), S("s2")}};
  List<Ref<Statement>> inserts{{S("i0"), S("i1")}};
  struct Case {
    List<Ref<Statement>> inserts;
    int64_t index;
    bool replace;
    std::string want;
  };
  std::vector<Case> cases = {
      {inserts, 1, false, "s0 s1 i0 i1 s2"},
      {inserts, 1, true, "s0 i0 i1 s2"},
      {inserts, 0, false, "s0 i0 i1 s1 s2"},
      {inserts, 2, false, "s0 s1 s2 i0 i1"},
      {std::nullopt, 2, true, "s0 s1"},
      {std::nullopt, 0, false, "s0 s1 s2"},
  };
  for (const auto& c : cases) {
    auto [got, err] = InsertStatements(list, c.inserts, c.index, c.replace);
    ASSERT_EQ(err, nullptr);
    EXPECT_EQ(Names(got), c.want) << c.index << " " << c.replace;
  }
  EXPECT_EQ(Names(list), "s0 s1 s2");  // the input is never changed
  EXPECT_EQ(Names(inserts), "i0 i1");

  // With three statements, 3 is the first index past the end and -1 the first before the start.
  for (int64_t bad : {int64_t{3}, int64_t{-1}}) {
    auto [got, err] = InsertStatements(list, inserts, bad, false);
    EXPECT_TRUE(ContainsError(err, ErrMalformedData)) << bad;
    EXPECT_FALSE(got.has_value());
  }
  // Index 0 is refused too when there is no list to insert into.
  auto [got, err] = InsertStatements(std::nullopt, inserts, 0, false);
  EXPECT_TRUE(ContainsError(err, ErrMalformedData));
  // Replacing the only statement by nothing gives the null list of an empty block.
  auto [none, e] = InsertStatements(List<Ref<Statement>>{{S("s0")}}, std::nullopt, 0, true);
  EXPECT_EQ(e, nullptr);
  EXPECT_FALSE(none.has_value());
}

}  // namespace
}  // namespace kelvatrix::model::ast
