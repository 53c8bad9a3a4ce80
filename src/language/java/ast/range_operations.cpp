/*
 * Orders Java syntax-tree ranges by where they begin and converts them into the model's range
 * types, keeping the positions as they are.
 */
#include "language/java/ast/range_operations.h"

namespace kelvatrix::language::java::ast {

namespace location = model::ast::location;

int Compare(const Range& r, const Range& s) {
  // Lines decide before columns: 2:9 against 3:1 gives -1. Two ranges that begin together compare
  // as 0 even when one ends later.
  if (r.BeginLine != s.BeginLine) return r.BeginLine < s.BeginLine ? -1 : 1;
  if (r.BeginColumn != s.BeginColumn) return r.BeginColumn < s.BeginColumn ? -1 : 1;
  return 0;
}

location::Range Location(const Range& r) { return {{r.BeginLine, r.BeginColumn}, {r.EndLine, r.EndColumn}}; }

location::FileRange FileRange(const Range& r, const std::string& file) {
  return {{file, r.BeginLine, r.BeginColumn}, {file, r.EndLine, r.EndColumn}};
}

location::CompactFileRange CompactFileRange(const Range& r, location::FileSet& fs, const std::string& file) {
  return {location::NewCompactFileLocation(fs, file, r.BeginLine, r.BeginColumn),
          location::NewCompactFileLocation(fs, file, r.EndLine, r.EndColumn)};
}

}  // namespace kelvatrix::language::java::ast
