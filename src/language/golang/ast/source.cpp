/*
 * Sends a file's bytes through the Go helper's formatter and turns a refusal into an internal
 * error whose data is the formatter's output followed by the tree dump.
 */
#include "language/golang/ast/source.h"

#include "language/golang/ast/build_context.h"
#include "language/golang/ast/readable_ast.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::ast {

std::pair<std::string, Error> Source(const File& file) {
  auto [helper, err] = DefaultGoHelper();
  if (err) return {{}, err};
  FormatResult formatted = helper->Format(file.Source());
  if (formatted.Err) return {{}, formatted.Err};
  if (formatted.FormatError.empty()) return {std::move(formatted.Output), nullptr};
  // The dump below dereferences the root, so a file without one gets an error naming it instead.
  if (file.Root() == nullptr) {
    return {{}, NewInternalError(NewError("file has no syntax tree"), file.Name())};
  }
  return {{}, NewInternalError(NewError(formatted.FormatError), formatted.Output + ReadableAST(*file.Root(), &file))};
}

}  // namespace kelvatrix::language::golang::ast
