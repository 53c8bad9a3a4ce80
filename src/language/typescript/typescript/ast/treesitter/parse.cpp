/*
 * Binds the shared parsing frame to TypeScript: both entry points hand it the same language
 * tables, node base and generated Unmarshaller, and differ in taking a path or the text itself.
 */
#include "language/typescript/typescript/ast/treesitter/parse.h"

#include "language/typescript/typescript/ast/treesitter/unmarshal_gen.h"

// C linkage keeps the name unmangled.
extern "C" const TSLanguage* tree_sitter_typescript(void);

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

namespace frame = kelvatrix::language::treesitter;

const TSLanguage* TypeScriptLanguage() { return tree_sitter_typescript(); }

ParseFileResult ParseFile(const std::string& path) {
  return frame::ParseFileAs<Node, Unmarshaller>(TypeScriptLanguage(), path);
}

std::unique_ptr<treesitter::File> ParseSource(std::string data) {
  return frame::ParseSourceAs<Node, Unmarshaller>(TypeScriptLanguage(), std::move(data));
}

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
