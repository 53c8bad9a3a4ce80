/*
 * Walks a file's syntax tree and appends plain text to the caller's string: a line with the file
 * name, then one line for each visited node. Spaces separate the entries of a node, and the output
 * depends on the order of the walk and of the field definitions.
 */
#include "language/golang/ast/position_listing.h"

namespace kelvatrix::language::golang::ast {
namespace {

void AppendPos(const File& f, std::int64_t off, std::string& out) {
  if (off < 0 || off > f.Lines().Size()) {
    out += '-';
    return;
  }
  Position a = f.PositionOf(off, true), r = f.PositionOf(off, false);
  out += std::to_string(a.Offset) + "@" + a.Filename + ":" + std::to_string(a.Line) + ":" + std::to_string(a.Column) +
         "/" + std::to_string(r.Line) + ":" + std::to_string(r.Column);
}

// Hex keeps line breaks and spaces inside literals from splitting a line of the listing.
void AppendHex(std::string_view bytes, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes from 0x80 on.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
}

}  // namespace

void AppendPositionListing(const File& file, std::string& out) {
  out += "file " + file.Name() + "\n";
  Inspect(file.Root(), [&](const Node& n) {
    out += n.TypeName();
    out += ' ';
    AppendPos(file, n.Pos, out);
    out += ' ';
    AppendPos(file, n.End, out);
    for (const auto& def : n.Definition().fields) {
      if (def.kind == FieldKind::Pos) {
        out += " " + std::string(def.name) + "=";
        AppendPos(file, n.Number(def.id), out);
      } else if (def.kind == FieldKind::Source) {
        out += " " + std::string(def.name) + "=";
        AppendHex(file.SourceValue(n), out);
      }
    }
    out += '\n';
    return true;
  });
}

}  // namespace kelvatrix::language::golang::ast
