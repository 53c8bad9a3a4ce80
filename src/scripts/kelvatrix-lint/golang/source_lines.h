#pragma once
// Lines of file offsets and the lines that comments cover, for the layout rules. A
// position's file name is not copied when the file has no line directives; "within a
// comment" is a binary search over the file's comment groups (a linear scan when
// directives may reorder lines). Findings that name another line than an offset's go
// through `ReportAtLine`.

#include <cstdint>
#include <string_view>

#include "scripts/kelvatrix-lint/golang/rule.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

/// The line of an offset, line directives applied; 0 when the offset has no position.
int LineOf(const ast::File& file, std::int64_t offset);

/// Whether a line lies between the first and the last line of one of the file's
/// comment groups (all of them, not only the attached ones).
bool WithinComment(const ast::File& file, int line);

/// Reports at the file of `offset` but at `line` instead of the offset's own.
void ReportAtLine(const Pass& pass, std::int64_t offset, int line, std::string_view message);

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
