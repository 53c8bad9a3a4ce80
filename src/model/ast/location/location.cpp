/*
 * Orders, checks and combines line and column positions and the ranges built from them. Everything
 * rests on Location::Compare: range order, containment, merging, overlap and the sort of a range
 * list all go through it, so a change there changes them all.
 */
#include "model/ast/location/location.h"

#include <algorithm>

#include "model/ast/location/errors.h"
#include "reflect/record.h"

namespace kelvatrix::model::ast::location {

namespace {
template <class T>
int Sign(T a, T b) {
  // Compares rather than subtracts, since the difference of two int64_t values can overflow or not
  // fit an int.
  return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace

int Location::Compare(const Location& o) const {
  if (int c = Sign(Line, o.Line)) return c;
  return Sign(Column, o.Column);
}

Error Location::Verify() const {
  if (Line == 0 || Column == 0) return ErrEmptyLineOrColumn;
  return nullptr;
}

std::string Location::String() const { return std::to_string(Line) + ":" + std::to_string(Column); }

const reflect::Type* Location::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Location>("model/ast/location", "Location")
                                      .Field<&Location::Line>("Line", {.json = "line"})
                                      .Field<&Location::Column>("Column", {.json = "column"})
                                      .String([](const Location& v) { return v.String(); })
                                      .Build();
  return t;
}

std::string Range::String() const { return Start.String() + "-" + End.String(); }

int Range::Compare(const Range& o) const {
  if (int c = Start.Compare(o.Start)) return c;
  return End.Compare(o.End);
}

Error Range::Verify() const {
  // A bad start is reported without looking at the end.
  if (auto err = Start.Verify()) return err;
  return End.Verify();
}

bool Range::Inside(const Location& l) const { return Start.Compare(l) <= 0 && l.Compare(End) <= 0; }

// Ranges that do not touch are joined across the gap: 1:1-1:5 merged with 3:1-3:2 becomes 1:1-3:2.
// Both need real positions, because an unset range would pull the start down to 0:0.
void Range::Merge(const Range& o) {
  if (o.Start.Compare(Start) < 0) Start = o.Start;
  if (o.End.Compare(End) > 0) End = o.End;
}

// Each range must start no later than the other ends. Equality counts, so 1:1-2:5 and 2:5-3:1
// overlap in 2:5.
bool Range::Overlap(const Range& o) const { return Start.Compare(o.End) <= 0 && End.Compare(o.Start) >= 0; }

const reflect::Type* Range::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Range>("model/ast/location", "Range")
                                      .Field<&Range::Start>("Start", {.json = "start"})
                                      .Field<&Range::End>("End", {.json = "end"})
                                      .String([](const Range& v) { return v.String(); })
                                      .Build();
  return t;
}

void RangeByOrder::Sort() {
  std::stable_sort(begin(), end(), [](const Range& a, const Range& b) { return a.Compare(b) < 0; });
}

const reflect::Type* RangeByOrder::ReflectType() {
  static const reflect::Type* t = [] {
    // A list has no fields to register, so its descriptor is filled in by hand. It is allocated
    // once and kept for the life of the process.
    auto* s = new reflect::detail::SliceType<RangeByOrder, Range, false>();
    reflect::SplitPackagePath(s, "model/ast/location");
    s->name = "RangeByOrder";
    return s;
  }();
  return t;
}

}  // namespace kelvatrix::model::ast::location
