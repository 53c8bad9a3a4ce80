#pragma once
// Reader of OpenClover's XML report into coverage data: every reported line of every
// file becomes a whole-line block.

#include <string>

#include "model/errors/error.h"
#include "symbolicexecution/coverage/data.h"

namespace kelvatrix::language::java::execute {

struct CloverCoverageResult {
  symbolicexecution::coverage::Data Data;
  Error Err;
};

/// Reads a "clover.xml" report. Each "line" element adds its "count" and "truecount"
/// under goal true and its "falsecount" under goal false to the block of that whole
/// line (columns 1 to 99999) of the file's path below a source root: the package's
/// dotted name as directories joined with the file's name, the name alone for
/// OpenClover's "default-pkg". A document that cannot be decoded is an internal error
/// carrying its text.
CloverCoverageResult ParseCoveredLinesFromCloverXML(const std::string& report);

}  // namespace kelvatrix::language::java::execute
