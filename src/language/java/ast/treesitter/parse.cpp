/*
 * Turns Java source, from a file or from memory, into a typed tree. Unicode escapes are translated
 * before parsing, as Java does before it splits source into tokens.
 */
#include "language/java/ast/treesitter/parse.h"

#include "language/java/ast/treesitter/unicode_escapes.h"
#include "language/java/ast/treesitter/unmarshal_gen.h"

extern "C" const TSLanguage* tree_sitter_java(void);

namespace kelvatrix::language::java::ast::treesitter {

namespace frame = kelvatrix::language::treesitter;

const TSLanguage* JavaLanguage() { return tree_sitter_java(); }

ParseFileResult ParseFile(const std::string& path) {
  std::string data;
  if (kelvatrix::Error err = frame::ReadSourceFile(path, data)) return {nullptr, err};
  auto file = ParseSource(std::move(data));
  // ParseSource knows no path, so it is filled in here.
  file->Path = path;
  return {std::move(file), nullptr};
}

std::unique_ptr<treesitter::File> ParseSource(std::string data) {
  return frame::ParseSourceAs<Node, Unmarshaller>(JavaLanguage(), TranslateUnicodeEscapes(std::move(data)));
}

}  // namespace kelvatrix::language::java::ast::treesitter
