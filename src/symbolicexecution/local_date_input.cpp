/*
 * Builds the condition that a year, a month and a day form a valid date, as an expression tree
 * rather than a computed answer. One entry point applies it directly to an object's field
 * selections. The other returns a block that first reads the fields into locals and then, through
 * a callback, adds the same condition to the path's constraints.
 */
#include "symbolicexecution/local_date_input.h"

#include <initializer_list>
#include <vector>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

namespace {

using Expr = ast::Ref<ast::Expression>;

// The order matters: the callback passes the values on by position as year, month and day.
constexpr const char* kDateFields[3] = {"year", "month", "day"};

Expr Int(const char* value) { return ast::NewLiteralInteger(ast::TypeInteger32, value); }
Expr Binary(const std::string& op, const Expr& x, const Expr& y) { return ast::MakeNode<ast::ExpressionBinary>(op, x, y); }
// Joins from the left, so a, b, c become (a && b) && c; a single part is returned unchanged and an
// empty list gives null.
Expr All(std::initializer_list<Expr> parts) {
  Expr out;
  for (const auto& part : parts) out = out ? Binary("&&", out, part) : part;
  return out;
}
Expr Any(std::initializer_list<Expr> parts) {
  Expr out;
  for (const auto& part : parts) out = out ? Binary("||", out, part) : part;
  return out;
}

// LocalDate.of's own test of its three arguments.
Expr ValidDate(const Expr& year, const Expr& month, const Expr& day) {
  auto is = [](const Expr& x, const char* value) { return Binary("==", x, Int(value)); };
  // Divisibility only: the sign of the remainder does not matter.
  auto divides = [&](const char* by) { return is(Binary("rem", year, Int(by)), "0"); };
  // 2024 passes as divisible by 4 but not by 100, 2000 passes through 400, and 1900 fails both
  // alternatives.
  Expr leap = All({divides("4"), Any({Binary("!=", Binary("rem", year, Int("100")), Int("0")), divides("400")})});
  Expr longMonth = Any({is(month, "1"), is(month, "3"), is(month, "5"), is(month, "7"), is(month, "8"),
                        is(month, "10"), is(month, "12")});
  // Only upper limits are tested here. April 30 passes the second alternative and April 31 none;
  // February 29 needs the last one, so it holds in 2024 but not in 2023.
  Expr dayFits = Any({Binary("<=", day, Int("28")), All({Binary("<=", day, Int("30")), Binary("!=", month, Int("2"))}),
                      All({is(day, "31"), longMonth}), All({is(day, "29"), is(month, "2"), leap})});
  return All({Binary(">=", year, Int("-999999999")), Binary("<=", year, Int("999999999")), Binary(">=", month, Int("1")),
              Binary("<=", month, Int("12")), Binary(">=", day, Int("1")), dayFits});
}

}  // namespace

Expr ModelLocalDateInput(const std::string& className, const Expr& object) {
  if (className != "java/time/LocalDate") return nullptr;
  auto field = [&](const char* name) -> Expr { return ast::MakeNode<ast::ExpressionSelect>(object, name); };
  return ValidDate(field("year"), field("month"), field("day"));
}

ast::Ref<ast::Statement> ValidLocalDateCheck(const Expr& object, const std::string& prefix) {
  std::vector<ast::Ref<ast::Statement>> body;
  std::vector<std::string> names;
  for (const char* field : kDateFields) {
    auto read = ast::MakeNode<ast::StatementDeclaration>();
    // A prefix "d" gives the locals d_year, d_month and d_day. The callback finds them again by
    // these names.
    names.push_back(prefix + "_" + field);
    read->Name = std::vector<std::string>{names.back()};
    read->Type = std::vector<ast::Ref<ast::Type>>{ast::TypeInteger32};
    read->Value = std::vector<Expr>{ast::MakeNode<ast::ExpressionSelect>(object, field)};
    body.push_back(read);
  }
  // The locals hold the fields' values as the path read them: the condition on them
  // is one on the object.
  body.push_back(ast::MakeNode<Callback>([names](Path& path) -> Error {
    // The names are captured by copy, because the callback runs on a path after this function has
    // returned.
    std::vector<Expr> values;
    for (const auto& name : names) {
      auto value = ast::As<ast::Expression>(path.scope.Get(name));
      if (!value) return NewInternalError(ErrMalformedData, name);
      values.push_back(value);
    }
    path.AddConstraint(ValidDate(values[0], values[1], values[2]));
    return nullptr;
  }));
  // The callback comes last in the block, so the three reads have run and their locals are still
  // in scope when it looks them up.
  return ast::MakeNode<ast::StatementBlock>(std::move(body));
}

}  // namespace kelvatrix::symbolicexecution
