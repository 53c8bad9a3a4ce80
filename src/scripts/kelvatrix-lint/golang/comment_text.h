#pragma once
// Texts of comments as go/ast gives them.

#include <string>

#include "language/golang/ast/node.h"
#include "language/golang/ast/source_file.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

namespace ast = language::golang::ast;

/// go/ast's CommentGroup.Text: the comments' lines without markers, directives
/// left out, blank lines squeezed, ending in a line break unless empty.
std::string CommentGroupText(const ast::File& file, const ast::Node& group);

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
