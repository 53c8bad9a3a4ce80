#pragma once
// The text between the quotes of Java string and character literals: written for
// generated literals, read back for the Java translator.

#include <string>
#include <string_view>
#include <utility>

#include "model/errors/error.h"

namespace kelvatrix::language::java::ast {

/// The Java-escaped form of a UTF-8 text (an invalid byte counts as U+FFFD):
/// printable ASCII as itself, the usual backslash escapes, everything else as
/// "\u" escapes; a character above U+FFFF as its UTF-16 surrogate pair, and a lone
/// surrogate in its three-byte form (`strconv/utf16.h`) as its own escape. Never fails.
std::pair<std::string, Error> StringLiteralEscape(std::string_view text);

/// The text a Java literal's escaped content stands for: Unicode escapes first, as
/// Java source does, then the backslash and octal escapes. An escaped surrogate
/// pair becomes its character; a lone surrogate becomes U+FFFD.
std::pair<std::string, Error> StringLiteralUnescape(std::string_view escaped);

/// The first step of `StringLiteralUnescape`: every "\u" escape not itself escaped by
/// a backslash resolved to UTF-8.
std::pair<std::string, Error> resolveUnicodeEscapes(std::string_view text);

}  // namespace kelvatrix::language::java::ast
