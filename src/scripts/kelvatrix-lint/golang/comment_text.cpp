/*
 * Turns a comment group into plain text in two passes. The first strips the markers from the
 * comments, leaves out directives and splits what remains into lines without trailing whitespace.
 * The second squeezes the blank lines and joins the kept lines with line breaks.
 */
#include "scripts/kelvatrix-lint/golang/comment_text.h"

#include <string_view>
#include <vector>

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

// "//line ", "//extern ", "//export " and "//[a-z0-9]+:[a-z0-9]", the slashes removed.
bool IsDirective(std::string_view c) {
  if (c.starts_with("line ") || c.starts_with("extern ") || c.starts_with("export ")) return true;
  std::size_t colon = c.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= c.size()) return false;
  // Beyond the colon only one byte is tested, so "go:embed *.txt" is a directive while "go: embed"
  // is text.
  for (std::size_t i = 0; i <= colon + 1; ++i) {
    if (i == colon) continue;
    char b = c[i];
    if (!(('a' <= b && b <= 'z') || ('0' <= b && b <= '9'))) return false;
  }
  return true;
}

std::string_view StripTrailingWhitespace(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string CommentGroupText(const ast::File& file, const ast::Node& group) {
  std::vector<std::string> lines;
  for (const ast::Node* comment : group.Children(ast::Field::CommentGroup_List)) {
    if (!comment) continue;
    std::string text = file.SourceValue(*comment);
    std::string_view c = text;
    if (c.size() < 2) continue;
    if (c[1] == '/') {
      c.remove_prefix(2);
      // A leading space settles that the comment is text: "// go:embed x" stays, "//go:embed x" is
      // dropped.
      if (!c.empty() && c[0] == ' ') {
        c.remove_prefix(1);
      } else if (!c.empty() && IsDirective(c)) {
        continue;
      }
    } else if (c[1] == '*' && c.size() >= 4) {
      c = c.substr(2, c.size() - 4);
    }
    std::size_t start = 0;
    for (;;) {
      std::size_t nl = c.find('\n', start);
      lines.emplace_back(StripTrailingWhitespace(c.substr(start, nl == std::string_view::npos ? nl : nl - start)));
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
  }
  std::vector<std::string> kept;
  for (auto& line : lines) {
    // A blank line is kept only after a non-blank one, so leading blanks vanish and runs shrink to
    // one.
    if (!line.empty() || (!kept.empty() && !kept.back().empty())) kept.push_back(std::move(line));
  }
  // The empty last entry gives the join its final line break: {"a", ""} becomes "a\n".
  if (!kept.empty() && !kept.back().empty()) kept.emplace_back();
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) out += '\n';
    out += kept[i];
  }
  return out;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
