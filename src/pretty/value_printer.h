#pragma once
// The state of one Go-source printing of a value: the writer chain with its column
// aligners, the records already printed (for cycles) and the nesting depth.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "pretty/tab_writer.h"
#include "reflect/type.h"

namespace kelvatrix::pretty {

/// Go's type text as the printer writes it: "[]T", "map[K]V", "*T", "[N]T" for
/// unnamed composites, package name and type name otherwise ("modelast" and
/// "modelerrors" for the two model packages that generated code imports so).
std::string GoTypeName(const reflect::Type* t);

class ValuePrinter {
 public:
  using Visited = std::map<std::pair<const void*, const reflect::Type*>, int>;

  ValuePrinter(Writer* w, TabWriter* tw, Visited* visited, bool lazy)
      : w_(w), tw_(tw), visited_(visited), lazy_(lazy) {}

  /// Prints v; `addressable`: reached through a reference, so its address
  /// identifies it for cycle detection.
  void Print(const reflect::Type* t, const void* v, bool showType, bool quote, bool addressable);

 private:
  struct Nested;

  void Write(std::string_view s) { w_->Write(s); }
  Nested Indent() const;
  ValuePrinter Deeper() const {
    ValuePrinter p = *this;
    ++p.depth_;
    return p;
  }

  void PrintStruct(const reflect::Type* t, const void* v, bool showType, bool addressable);
  void PrintList(const reflect::Type* t, const void* v, bool showType, bool addressable);
  void PrintMap(const reflect::Type* t, const void* v, bool showType);
  /// The `n` items of a block whose opening brace is written: comma-separated on one
  /// line, or one per line in a nested aligned block when `t` cannot be inlined.
  /// `item(p, i, expand)` prints item i through `p`.
  template <class PrintItem>
  void PrintItems(const reflect::Type* t, std::size_t n, PrintItem item);
  void PrintScalar(const reflect::Type* t, const std::string& text, bool showType);

  Writer* w_;
  TabWriter* tw_;
  Visited* visited_;
  int depth_ = 0;
  bool lazy_;
};

/// A nested block's own aligner and indentation, with the printer that writes
/// through them.
struct ValuePrinter::Nested {
  std::unique_ptr<TabWriter> tw;
  std::unique_ptr<IndentWriter> indent;
  ValuePrinter p;
};

}  // namespace kelvatrix::pretty
