#include "scripts/kelvatrix-lint/golang/source_lines.h"

#include <algorithm>

namespace kelvatrix::scripts::kelvatrix_lint::golang {

int LineOf(const ast::File& file, std::int64_t offset) {
  const ast::LineTable& table = file.Lines();
  if (!table.Infos().empty()) return file.PositionOf(offset).Line;
  // Without line directives the line is the line table's alone; this skips the
  // file name that a full position would copy, on the rules' hottest path.
  if (offset < 0 || offset > table.Size()) return 0;
  const auto& lines = table.Lines();
  return static_cast<int>(std::upper_bound(lines.begin(), lines.end(), offset) - lines.begin());
}

namespace {

int FirstLine(const ast::File& file, const ast::Node& group) {
  const auto& list = group.Children(ast::Field::CommentGroup_List);
  return list.empty() || !list.front() ? 0 : LineOf(file, list.front()->Pos);
}

int LastLine(const ast::File& file, const ast::Node& group) {
  const auto& list = group.Children(ast::Field::CommentGroup_List);
  return list.empty() || !list.back() ? 0 : LineOf(file, list.back()->End);
}

bool Covers(const ast::File& file, const ast::Node* group, int line) {
  return group && FirstLine(file, *group) <= line && line <= LastLine(file, *group);
}

}  // namespace

bool WithinComment(const ast::File& file, int line) {
  const ast::Node* root = file.Root();
  if (!root || line <= 0) return false;
  const auto& groups = root->Children(ast::Field::File_Comments);
  if (!file.Lines().Infos().empty()) {
    // Line directives may reorder lines: look at every group.
    return std::any_of(groups.begin(), groups.end(), [&](const ast::Node* g) { return Covers(file, g, line); });
  }
  // Groups come in source order and do not overlap, so their lines ascend: the
  // only candidate is the last group that starts at or before the line.
  auto after = std::upper_bound(groups.begin(), groups.end(), line, [&](int l, const ast::Node* g) {
    return g && l < FirstLine(file, *g);
  });
  return after != groups.begin() && Covers(file, *(after - 1), line);
}

void ReportAtLine(const Pass& pass, std::int64_t offset, int line, std::string_view message) {
  ast::Position pos = pass.File.PositionOf(offset);
  if (pos.Filename.empty()) return;
  pass.Out.Problems.push_back(problem::Problem{pos.Filename, line, std::string(message)});
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
