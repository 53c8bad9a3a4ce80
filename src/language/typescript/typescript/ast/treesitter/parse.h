#pragma once
// Reading TypeScript source into the typed grammar tree.

#include <memory>
#include <string>

#include "language/treesitter/parse.h"
#include "language/typescript/typescript/ast/treesitter/file.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

/// The grammar's language tables (the dialect without JSX).
const TSLanguage* TypeScriptLanguage();

using ParseFileResult = kelvatrix::language::treesitter::BasicParseFileResult<Node>;

/// Reads a regular file and parses it; a file that cannot be read, is no regular file
/// (a FIFO would block) or holds 4 GiB or more gives an internal error with the path.
ParseFileResult ParseFile(const std::string& path);

/// Parses a source; never fails: what is not valid TypeScript is in the file's Errors.
std::unique_ptr<treesitter::File> ParseSource(std::string data);

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
