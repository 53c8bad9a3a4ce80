#pragma once
// A Java range as the model's positions, and the order of ranges.

#include <string>

#include "language/java/ast/node.h"
#include "model/ast/location/compact_file_location.h"
#include "model/ast/location/file_location.h"
#include "model/ast/location/location.h"

namespace kelvatrix::language::java::ast {

/// -1, 0 or 1 by begin line, then begin column; the ends are not looked at.
int Compare(const Range& r, const Range& s);

/// The model range with both ends copied unchanged (the end column stays inclusive).
model::ast::location::Range Location(const Range& r);
/// The model file range with `file` at both ends.
model::ast::location::FileRange FileRange(const Range& r, const std::string& file);
/// Both ends packed for `file`, which enters the file set when it is new; the packing
/// limits of the model apply.
model::ast::location::CompactFileRange CompactFileRange(const Range& r, model::ast::location::FileSet& fs,
                                                        const std::string& file);

}  // namespace kelvatrix::language::java::ast
