// Source ranges of Go nodes: the inclusive file range, and its packed form in the
// model package's file set.

#include "language/golang/symbol/transpiler.h"
#include "model/ast/location/compact_file_location.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::golang::symbol {

std::optional<mast::location::FileRange> convertGoASTRange(const goast::File& file, const goast::Node* node) {
  if (node == nullptr) return std::nullopt;
  goast::Position start = file.PositionOf(node->Pos);
  if (start.Line < 1) return std::nullopt;
  goast::Position end = file.PositionOf(node->End);
  if (end.Line < 1) end = start;
  mast::location::FileRange r;
  r.Start = {start.Filename, start.Line, start.Column};
  // Go's end lies just behind the node; the model's end is its last character.
  r.End = {end.Filename, end.Line, end.Column - 1};
  return r;
}

mast::location::CompactFileRange Transpiler::location(const goast::Node* node) {
  if (!File || !Package) return mast::location::NoCompactFileRange;
  auto r = convertGoASTRange(*File, node);
  if (!r) return mast::location::NoCompactFileRange;
  // Line directives may name a column 0; the packed form has no column -1.
  if (r->End.Column < 0) r->End.Column = 0;
  auto packed = [&](const std::string& file, int64_t line, int64_t column) {
    if (addsFiles_) return mast::location::NewCompactFileLocation(Package->FileSet, belowDataOffset(file), line, column);
    // A worker beside others only reads the set, which its file's names are in.
    Int index = Package->FileSet.Find(belowDataOffset(file));
    if (index == 0) PanicWith("file " + file + " is not in the file set of package " + Package->Path);
    return mast::location::NewCompactFileLocationRaw(index, line, column);
  };
  mast::location::CompactFileRange out;
  out.Start = packed(r->Start.File, r->Start.Line, r->Start.Column);
  out.End = packed(r->End.File, r->End.Line, r->End.Column);
  return out;
}

}  // namespace kelvatrix::language::golang::symbol
