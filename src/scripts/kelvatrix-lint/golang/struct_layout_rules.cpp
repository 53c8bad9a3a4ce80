// The struct layout rules: embedded fields form a first group of their own,
// and field tags are raw strings.

#include <string>
#include <string_view>

#include "scripts/kelvatrix-lint/golang/rules.h"
#include "scripts/kelvatrix-lint/golang/source_lines.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

// Carried by both findings of the rule below: an embedded field after a named one, and a leading
// group with no empty line after it.
constexpr std::string_view kEmbeddedFirst =
    "Embedded structs should be placed in the first group without any other normal fields.";

// Embedded means a type without names; the type is tested too, so a field node with neither is not
// taken for one.
bool IsEmbedded(const ast::Node& field) {
  return field.Children(ast::Field::Field_Names).empty() && field.Child(ast::Field::Field_Type);
}

// Where a field starts for the empty-line test: its documentation's first line, else its own.
int StartLine(const Pass& pass, const ast::Node& field) {
  // Documentation belongs to the field it describes, so an empty line has to come before the
  // comment, not between comment and field.
  if (const ast::Node* doc = pass.File.CommentGroup(field.Number(ast::Field::Field_Doc))) {
    const auto& list = doc->Children(ast::Field::CommentGroup_List);
    if (!list.empty() && list.front()) return LineOf(pass.File, list.front()->Pos);
  }
  return LineOf(pass.File, field.Pos);
}

}  // namespace

bool EmbeddedStructsShouldBeFirstGroup(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::StructType)) return true;
  const ast::Node* list = node.Child(ast::Field::StructType_Fields);
  if (!list) return true;
  const auto& fields = list->Children(ast::Field::FieldList_List);
  // Counts the leading run of embedded fields; a null entry ends it just as a named field does.
  std::size_t group = 0;
  while (group < fields.size() && fields[group] && IsEmbedded(*fields[group])) ++group;
  // Embedded fields alone need no separating line; an empty struct leaves here as well, with 0 ==
  // 0.
  if (group == fields.size()) return true;
  const ast::Node* firstNamed = nullptr;
  bool misplaced = false;
  for (const ast::Node* field : fields) {
    if (!field) continue;
    if (!field->Children(ast::Field::Field_Names).empty()) {
      if (!firstNamed) firstNamed = field;
    } else if (firstNamed) {
      pass.Report(field->Pos, kEmbeddedFirst);
      misplaced = true;
    }
  }
  if (group > 0 && firstNamed) {
    const ast::Node& last = *fields[group - 1];
    if (StartLine(pass, *firstNamed) < LineOf(pass.File, last.Pos) + 2) {
      pass.Report(last.Pos, kEmbeddedFirst);
      return false;
    }
  }
  // False keeps the walker out of this struct's children, so structs nested in a reported one are
  // not examined.
  return !misplaced;
}

bool AttributeQuotes(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::Field)) return true;
  const ast::Node* tag = node.Child(ast::Field::Field_Tag);
  if (!tag) return true;
  std::string text = pass.File.SourceValue(*tag);
  // The source text still has its delimiters, so a raw string shows a backquote at both ends.
  if (text.size() < 2 || text.front() != '`' || text.back() != '`') {
    pass.Report(tag->Pos, "Use \"`\" quotes for defining field attributes, e.g. `json:\"nodeName\"`.");
  }
  // True even after a finding, so that tags of a struct nested in this field's type are still
  // visited.
  return true;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
