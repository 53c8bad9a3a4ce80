#pragma once
// Turning the errors of Go's parser, type checker and loader into problems.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/golang/ast/source_file.h"
#include "model/errors/error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::golang::ast {

/// A problem of severity error and category "source code" about a file.
std::shared_ptr<Problem> NewSourceCodeProblem(std::string file);
/// The range of both ends at a position; no range without one.
model::ast::location::FileRange RangeAt(const std::optional<Position>& pos);

/// A syntax or type error becomes an analysis problem of severity error and category
/// "source code" at the error's position (//line directives applied), with the
/// position's file as its file; any other error is the error itself.
Error ConvertGoErrorToProblem(const SourceError& err);
std::vector<Error> ConvertGoErrorToProblems(const std::vector<SourceError>& errs);
/// The errors with the scanner's encoding errors of each file (one per byte of a
/// Latin-1 file) as one that says the file is not UTF-8.
std::vector<SourceError> OneEncodingErrorPerFile(const std::vector<SourceError>& errs);

/// Whether the error's text says that an import could not be loaded.
bool IsUnknownImport(std::string_view text);
/// Errors that loading drops: failed imports and the loader's summary of packages
/// with errors.
bool IgnoreError(std::string_view text);

}  // namespace kelvatrix::language::golang::ast
