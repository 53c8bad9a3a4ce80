#pragma once
// `File`, the typed tree of one Java source, and `Error`, one problem met building it.

#include "language/java/ast/treesitter/node.h"
#include "language/treesitter/file.h"

namespace kelvatrix::language::java::ast::treesitter {

using kelvatrix::language::treesitter::Error;
/// Its Nodes keep a null entry for an error node and a named kind without a record.
using File = kelvatrix::language::treesitter::BasicFile<Node>;

}  // namespace kelvatrix::language::java::ast::treesitter
