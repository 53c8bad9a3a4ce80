#pragma once
// Reading the Go helper's answers: JSON lines whose syntax trees become `Node`s
// and whose literal bytes are read from the files themselves.

#include <map>
#include <string>
#include <string_view>

#include "language/golang/ast/gohelper.h"

namespace kelvatrix::language::golang::ast {

/// Bytes of files that were handed over in the request, by name; every other
/// file is read from disk.
using GivenSources = std::map<std::string, std::string, std::less<>>;

/// Reads a "parse" answer.
ParseResult ReadParseAnswer(std::string_view line, const GivenSources& given);
/// Reads a "load" answer.
LoadResult ReadLoadAnswer(std::string_view line);
/// Reads a "lint" answer.
LintLoadResult ReadLintAnswer(std::string_view line);
/// Reads a "packages" answer.
PackagesResult ReadPackagesAnswer(std::string_view line);
/// Reads an "edit" answer.
EditResult ReadEditAnswer(std::string_view line);
/// Reads a "format" answer.
FormatResult ReadFormatAnswer(std::string_view line);
/// Reads a "check" answer.
CheckResult ReadCheckAnswer(std::string_view line);

}  // namespace kelvatrix::language::golang::ast
