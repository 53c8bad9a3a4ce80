/*
 * Checks that AdaptTableMap of ProjectTestResult and of Symbol sets the columns of their encoded
 * fields to bytea and leaves the others as they were. Every column starts as text, so a bytea in
 * the result can only come from the call.
 */
#include "model/table_map.h"

#include <gtest/gtest.h>

#include "model/symbol.h"
#include "model/test_record.h"

namespace kelvatrix::model {
namespace {

TableMap Columns(std::vector<std::string> names) {
  TableMap t;
  for (auto& n : names) t.Columns.push_back({n, "text"});
  return t;
}

std::vector<std::string> Types(const TableMap& t) {
  std::vector<std::string> out;
  for (const auto& c : t.Columns) out.push_back(c.DataType);
  return out;
}

TEST(AdaptTableMap, MarksOnlyTheEncodedColumnsBinary) {
  TableMap result = Columns({"id", "code_coverage", "data", "problems"});
  ProjectTestResult{}.AdaptTableMap(result);
  EXPECT_EQ(Types(result), (std::vector<std::string>{"text", "bytea", "bytea", "text"}));

  TableMap symbol = Columns({"id", "throws", "returns", "packages", "receiver", "parameters", "linked_files",
                             "global_usages", "type_parameters", "coverage_structure", "name"});
  Symbol{}.AdaptTableMap(symbol);
  // Eleven columns in all: the nine between id and name must turn binary, so only the first and
  // last go back to text.
  std::vector<std::string> want(11, "bytea");
  want.front() = want.back() = "text";
  EXPECT_EQ(Types(symbol), want);
}

}  // namespace
}  // namespace kelvatrix::model
