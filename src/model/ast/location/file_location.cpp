/*
 * Prints and orders positions and ranges that carry their file path, and describes them to
 * reflection. A range does no work of its own: its text and order are put together from those of
 * its two ends, and the descriptors print through the same String methods.
 */
#include "model/ast/location/file_location.h"

#include "reflect/record.h"

namespace kelvatrix::model::ast::location {

std::string FileLocation::String() const {
  // A line of 0 hides the column as well: {"a.go", 0, 7} prints as "a.go".
  if (Line == 0) return File;
  if (Column == 0) return File + ":" + std::to_string(Line);
  return File + ":" + std::to_string(Line) + ":" + std::to_string(Column);
}

int FileLocation::Compare(const FileLocation& o) const {
  // The library's compare may return any negative or positive number, so it is reduced to -1 or 1
  // here.
  if (int c = File.compare(o.File)) return c < 0 ? -1 : 1;
  if (Line != o.Line) return Line < o.Line ? -1 : 1;
  if (Column != o.Column) return Column < o.Column ? -1 : 1;
  return 0;
}

const reflect::Type* FileLocation::ReflectType() {
  // Built on the first call and then shared; the static initializer runs once even when threads
  // arrive together.
  static const reflect::Type* t = reflect::RecordBuilder<FileLocation>("model/ast/location", "FileLocation")
                                      .Field<&FileLocation::File>("File", {.json = "file"})
                                      .Field<&FileLocation::Line>("Line", {.json = "line"})
                                      .Field<&FileLocation::Column>("Column", {.json = "column"})
                                      .String([](const FileLocation& v) { return v.String(); })
                                      .Build();
  return t;
}

std::string FileRange::String() const { return Start.String() + "-" + End.String(); }

int FileRange::Compare(const FileRange& o) const {
  // The ends are compared only when the starts are equal.
  if (int c = Start.Compare(o.Start)) return c;
  return End.Compare(o.End);
}

const reflect::Type* FileRange::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<FileRange>("model/ast/location", "FileRange")
                                      .Field<&FileRange::Start>("Start", {.json = "start"})
                                      .Field<&FileRange::End>("End", {.json = "end"})
                                      .String([](const FileRange& v) { return v.String(); })
                                      .Build();
  return t;
}

}  // namespace kelvatrix::model::ast::location
