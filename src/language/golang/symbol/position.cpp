// Source ranges of Go nodes: the inclusive file range, and its packed form in the
// model package's file set.

#include <algorithm>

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
  if (!File || !Package || node == nullptr) return mast::location::NoCompactFileRange;
  // Every node of a body asks: no names are copied, and the file set is searched
  // once per file name.
  const goast::LineTable& lines = File->Lines();
  goast::LineTable::Place start = lines.PlaceFor(node->Pos);
  if (start.Line < 1) return mast::location::NoCompactFileRange;
  goast::LineTable::Place end = lines.PlaceFor(node->End);
  if (end.Line < 1) end = start;
  // Go's end lies just behind the node; the model's end is its last character.
  // Line directives may name a column 0; the packed form has no column -1.
  int endColumn = std::max(end.Column - 1, 0);
  auto packed = [&](const std::string& file, int64_t line, int64_t column) {
    const mast::location::FileSet& set = Package->FileSet;
    LocationFile& last = locationFiles_;
    // The set's own entry confirms the index: a set may take the place of another.
    bool known = last.set == &set && last.name == file && last.index > 0 && last.index <= std::ssize(set.Files) &&
                 set.Files[static_cast<std::size_t>(last.index - 1)] == last.inSet;
    if (!known) {
      std::string name = belowDataOffset(file);
      Int index = addsFiles_ ? Package->FileSet.Add(name) : set.Find(name);
      // A worker beside others only reads the set, which its file's names are in.
      if (index == 0) PanicWith("file " + file + " is not in the file set of package " + Package->Path);
      last = {&set, file, std::move(name), index};
    }
    return mast::location::NewCompactFileLocationRaw(last.index, line, column);
  };
  mast::location::CompactFileRange out;
  out.Start = packed(*start.Filename, start.Line, start.Column);
  out.End = packed(*end.Filename, end.Line, endColumn);
  return out;
}

}  // namespace kelvatrix::language::golang::symbol
