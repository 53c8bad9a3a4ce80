#pragma once
// Java's first lexical step: Unicode escapes (\uXXXX) are characters, wherever they
// stand, before the source is read as tokens.

#include <string>

namespace kelvatrix::language::java::ast::treesitter {

/// Translates the Unicode escapes of `source` outside string and character literals
/// and text blocks (whose reader decodes them itself) into UTF-8, as javac reads them
/// (an escape's backslash must follow an even number of backslashes; `\uuu0041` is an
/// escape too). Each line keeps its byte length, padded with spaces before its end, so
/// that byte offsets of later lines stay where they were. A source without "\u" is
/// returned as it is.
std::string TranslateUnicodeEscapes(std::string source);

}  // namespace kelvatrix::language::java::ast::treesitter
