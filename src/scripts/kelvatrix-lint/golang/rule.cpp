/*
 * Turns what a rule finds into entries of its task's Findings, which the const methods can change
 * because Pass holds it by reference.
 */
#include "scripts/kelvatrix-lint/golang/rule.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

void Pass::Report(std::int64_t offset, std::string_view message) const {
  ast::Position pos = File.PositionOf(offset);
  if (pos.Filename.empty()) return;
  Out.Problems.push_back(problem::Problem{pos.Filename, pos.Line, std::string(message)});
}

void Pass::Fail(Error err) const {
  if (!Out.Err) Out.Err = std::move(err);
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
