/*
 * Packs a file index, line and column into one 64-bit value and turns such values back into paths,
 * text and Go source. Both constructors check their limits and then share `Pack`, which checks
 * nothing itself. Unpacking to a path needs the same `FileSet` that gave out the index.
 */
#include "model/ast/location/compact_file_location.h"

#include "model/errors/panic.h"
#include "reflect/record.h"

namespace kelvatrix::model::ast::location {

namespace {
constexpr const char* kNoFile = "file index 0 is invalid by definition";

// Column + 1 is at most 2^24 - 1, so it never carries into the line bits.
CompactFileLocation Pack(int64_t fileIndex, int64_t line, int64_t column) {
  uint64_t high = (static_cast<uint64_t>(fileIndex) << 48) | (static_cast<uint64_t>(line) << 24);
  return CompactFileLocation(high + static_cast<uint64_t>(column + 1));
}

// A line above 24 bits would spill into the file index, so limits are enforced before packing.
// `minColumn` is 0 for new positions and -1 for raw ones.
void CheckLineAndColumn(int64_t line, int64_t column, int64_t minColumn) {
  if (line < 0 || line > kMaxCompactLine) PanicWith("too many lines");
  if (column < minColumn || column > kMaxCompactColumn) PanicWith("too many columns");
}
}  // namespace

CompactFileLocation NewCompactFileLocation(FileSet& files, const std::string& file, int64_t line,
                                           int64_t column) {
  // The path is added before line and column are checked, so it is in the set even if those panic.
  Int index = files.Add(file);
  if (index > kMaxCompactFile) PanicWith("too many files");
  CheckLineAndColumn(line, column, 0);
  return Pack(index, line, column);
}

CompactFileLocation NewCompactFileLocationRaw(int64_t fileIndex, int64_t line, int64_t column) {
  if (fileIndex < 0 || fileIndex > kMaxCompactFile) PanicWith("too many files");
  CheckLineAndColumn(line, column, -1);
  return Pack(fileIndex, line, column);
}

FileLocation CompactFileLocation::FileLocation(const FileSet& files) const {
  // A value can pass `IsValid` and still stop here: 42 is not 0, but its file index is.
  if (File() == 0) PanicWith(kNoFile);
  return {files.FileAt(File()), Line(), Column()};
}

std::string CompactFileLocation::String() const {
  return "<file index " + std::to_string(File()) + ">:" + std::to_string(Line()) + ":" + std::to_string(Column());
}

std::string CompactFileLocation::StringGo(bool) const {
  // The zero value prints with arguments 0, 0, -1, which the raw constructor accepts and packs
  // back to 0.
  return "location.NewCompactFileLocationRaw(" + std::to_string(File()) + ", " + std::to_string(Line()) + ", " +
         std::to_string(Column()) + ")";
}

const reflect::Type* CompactFileLocation::ReflectType() {
  static const reflect::Type* t = [] {
    auto* s = reflect::NewNamedScalar<CompactFileLocation>("model/ast/location", "CompactFileLocation");
    s->kind = reflect::Kind::Uint64;  // stored as its one 64-bit member
    reflect::WithStringGo<CompactFileLocation>(s, [](CompactFileLocation v, bool p) { return v.StringGo(p); });
    reflect::WithString<CompactFileLocation>(s, [](CompactFileLocation v) { return v.String(); });
    return s;
  }();
  return t;
}

FileRange CompactFileRange::FileRange(const FileSet& files) const {
  // Each end is looked up by itself, so a range with a valid start but an end of 0 panics.
  return {Start.FileLocation(files), End.FileLocation(files)};
}

std::string CompactFileRange::String() const { return Start.String() + "-" + End.String(); }

const reflect::Type* CompactFileRange::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<CompactFileRange>("model/ast/location", "CompactFileRange")
                                      .Field<&CompactFileRange::Start>("Start")
                                      .Field<&CompactFileRange::End>("End")
                                      .String([](const CompactFileRange& r) { return r.String(); })
                                      .Build();
  return t;
}

}  // namespace kelvatrix::model::ast::location
