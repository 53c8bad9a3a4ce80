#pragma once
// Printing a Java unit as source text. Nodes read from a file are placed at their
// recorded positions (moved down by the lines new code took before them) and keep
// their comments; new nodes are laid out by the printer's own rules.

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

class Formatter;

/// A setting of one printing, applied to the fresh printer state before anything is
/// printed; options apply in the order given.
using FormatOption = std::function<void(Formatter&)>;

struct FormatResult {
  std::string Text;
  Error Err;
};

/// The source text of `unit`. The unit changes in place: printed blocks, methods and
/// method names get their printed spans as ranges (columns in bytes), and sorted
/// imports replace the unit's. A failure, a crash included ("recovered panic"), gives
/// an empty text and an internal error.
FormatResult Format(const Ref<CompilationUnit>& unit, const std::vector<FormatOption>& options = {});

/// Indents new code the way `existing` is indented (tabs, or a number of spaces). The
/// text is read when the option is made.
FormatOption FormatOptionDetectIndentation(std::istream& existing);
/// Lays everything out anew, whatever positions nodes have recorded.
FormatOption FormatOptionIgnoreExistingLocations();
/// Groups and sorts the unit's imports before printing.
FormatOption FormatOptionSortImports();

}  // namespace kelvatrix::language::java::ast
