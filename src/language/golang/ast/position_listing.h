#pragma once
// The position listing of parsed files: one line per node in walk order with the
// offsets and positions (//line directives applied, then raw) of the node and of
// its position fields, and the bytes of literal values in hex. The Go helper's
// "check" compares it with go/ast's own, which shows that the model, its walk and
// its position arithmetic agree with Go's.

#include <string>

#include "language/golang/ast/source_file.h"

namespace kelvatrix::language::golang::ast {

/// Appends the listing of `file` to `out`.
void AppendPositionListing(const File& file, std::string& out);

}  // namespace kelvatrix::language::golang::ast
