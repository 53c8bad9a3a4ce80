#pragma once
// `File`, the typed tree of one TypeScript source, and `Error`, one problem met building it.

#include "language/treesitter/file.h"
#include "language/typescript/typescript/ast/treesitter/node.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

using kelvatrix::language::treesitter::Error;
/// Its Nodes and ExtraNodes are records only, never a null entry.
using File = kelvatrix::language::treesitter::BasicFile<Node>;

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
