/*
 * Walks a value by its type descriptor and writes it as a Go literal. Print is the centre: it
 * deals with absent values and hooks first, then picks a form by kind, and the struct, list and
 * map printers call it again for their parts. PrintItems decides between one line and an expanded
 * block, for which Indent stacks a new aligner and indenter on the current writer. Copies of the
 * printer carry their own depth but share one visited map, and together these two stop cyclic
 * data.
 */
#include "pretty/value_printer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "fmt/float_text.h"
#include "fmt/type_string.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::pretty {

namespace {

using reflect::Kind;
using reflect::Type;

// Records printed again deeper than this (and deeper than last time) are cut off.
constexpr int kCycleDepth = 40;
// References followed beyond this depth are cut off whatever they hold: cycles
// that pass through no record (an interface holding a map that holds itself) end
// here instead of exhausting the stack.
constexpr int kMaxDepth = 400;

constexpr std::string_view kCyclic = "{(CYCLIC REFERENCE)}";

bool NeverInlined(const Type* t) { return t->pkgPath == "model/metrics" && t->name == "Symbol"; }

// Tells which kinds can hold other values and so may need several lines themselves.
bool CanExpand(const Type* t) {
  switch (t->kind) {
    case Kind::Map:
    case Kind::Struct:
    case Kind::Interface:
    case Kind::Array:
    case Kind::Slice:
    case Kind::Pointer: return true;
    default: return false;
  }
}

// The choice rests on the type alone, not on the contents or their length. A map of strings to
// integers stays on one line, while a list of records gets one line per item even when each record
// is short.
bool CanInline(const Type* t) {
  if (NeverInlined(t)) return false;
  switch (t->kind) {
    case Kind::Map:
    case Kind::Array:
    case Kind::Slice: return !CanExpand(t->Elem());
    case Kind::Struct:
      for (const auto& f : t->Fields()) {
        if (CanExpand(f.FieldType())) return false;
      }
      return true;
    default: return true;
  }
}

// Kinds whose type is written when they appear as a record field. Scalars are left bare, and
// pointers need no entry because Print shows the pointed-to type anyway.
bool LabelType(const Type* t) {
  switch (t->kind) {
    case Kind::Array:
    case Kind::Interface:
    case Kind::Map:
    case Kind::Slice:
    case Kind::Struct: return true;
    default: return false;
  }
}

// Print relies on this check before it calls hooks, Deref or Dynamic, so those see a present value
// only.
bool IsAbsent(const Type* t, const void* v) {
  if (t == nullptr || v == nullptr) return true;
  switch (t->kind) {
    case Kind::Pointer:
    case Kind::Slice:
    case Kind::Map:
    case Kind::Interface: return t->IsNil(v);
    default: return false;
  }
}

std::string Hex0x(uint64_t u) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  // The loop body runs at least once, so zero gives "0x0"; 255 takes two rounds and gives "0xff".
  do {
    s.insert(s.begin(), kDigits[u & 0xF]);
    u >>= 4;
  } while (u != 0);
  return "0x" + s;
}

// The text by which map keys sort: the key's String text, a text key itself.
std::string KeyText(const Type* t, const void* k) {
  if (t->hooks.string) return t->hooks.string(k);
  if (t->kind == Kind::String) return t->GetString(k);
  return {};
}

// Must accept the same types as KeyText, which returns an empty text for the others.
bool SortsByText(const Type* t) { return t->hooks.string || t->kind == Kind::String; }

}  // namespace

// Named types are settled first, so the switch builds text for unnamed types only, recursing into
// their parts. A map from string to a list of example/p Pair gives "map[string][]p.Pair".
std::string GoTypeName(const Type* t) {
  if (t == nullptr) return "nil";
  if (!t->name.empty()) {
    if (t->pkgPath.empty()) return t->name;
    if (t->pkgPath == "model/ast") return "modelast." + t->name;
    if (t->pkgPath == "model/errors") return "modelerrors." + t->name;
    return t->pkgName + "." + t->name;
  }
  switch (t->kind) {
    case Kind::Array: return "[" + std::to_string(t->ArrayLen()) + "]" + GoTypeName(t->Elem());
    case Kind::Chan: return "chan " + GoTypeName(t->Elem());
    case Kind::Map: return "map[" + GoTypeName(t->Key()) + "]" + GoTypeName(t->Elem());
    case Kind::Pointer: return "*" + GoTypeName(t->Elem());
    case Kind::Slice: return "[]" + GoTypeName(t->Elem());
    default: return fmt::TypeString(t);
  }
}

// Text from the nested printer passes through the indenter, then the new aligner, then this
// printer's writer. The leading tab forms an empty first cell, which the aligner widens to four
// spaces. Both writers live on the heap, so the raw pointers in p stay valid when the Nested is
// moved.
ValuePrinter::Nested ValuePrinter::Indent() const {
  Nested n{std::make_unique<TabWriter>(w_, 4, 4, 1, ' '), nullptr, *this};
  n.indent = std::make_unique<IndentWriter>(n.tw.get(), "\t");
  n.p.tw_ = n.tw.get();
  n.p.w_ = n.indent.get();
  return n;
}

template <class PrintItem>
void ValuePrinter::PrintItems(const Type* t, std::size_t n, PrintItem item) {
  bool expand = !CanInline(t);
  std::optional<Nested> nested;
  ValuePrinter* pp = this;
  if (expand) {
    // This newline ends the line with the opening brace and goes to the outer writer, before the
    // nested one takes over.
    Write("\n");
    nested.emplace(Indent());
    pp = &nested->p;
  }
  for (std::size_t i = 0; i < n; ++i) {
    item(*pp, i, expand);
    // In a block the last item gets a comma too, because Go requires one when the closing brace is
    // on its own line.
    if (expand) pp->Write(",\n");
    else if (i + 1 < n) pp->Write(", ");
  }
  // The nested aligner must be emptied here, before the caller writes the closing brace to the
  // outer writer and before nested is destroyed.
  if (expand) pp->tw_->Flush();
}

void ValuePrinter::PrintScalar(const Type* t, const std::string& text, bool showType) {
  if (!showType) {
    Write(text);
    return;
  }
  Write(GoTypeName(t));
  Write("(");
  Write(text);
  Write(")");
}

// The order of checks matters: absent values end first, then a stringGo hook on the type or on the
// pointed-to type replaces all other printing, and only then do depth and kind count. The quote
// flag affects just the value passed in by the outside caller, since every nested call here passes
// true.
void ValuePrinter::Print(const Type* t, const void* v, bool showType, bool quote, bool addressable) {
  if (IsAbsent(t, v)) {
    Write("nil");
    return;
  }
  if (t->hooks.stringGo) {
    Write(t->hooks.stringGo(v, false));
    return;
  }
  if (t->kind == Kind::Pointer) {
    const Type* e = t->Elem();
    if (e != nullptr && e->hooks.stringGo) {
      Write(e->hooks.stringGo(t->Deref(v), true));
      return;
    }
  }
  // Depth grows only when a pointer or an interface is followed, so plain nesting of lists, maps
  // and records does not use up the limit.
  if (depth_ > kMaxDepth) {
    Write(fmt::TypeString(t));
    Write(kCyclic);
    return;
  }
  switch (t->kind) {
    case Kind::Bool: PrintScalar(t, t->GetBool(v) ? "true" : "false", showType); return;
    case Kind::Int:
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64: PrintScalar(t, std::to_string(t->GetInt(v)), showType); return;
    case Kind::Uint:
    case Kind::Uint8:
    case Kind::Uint16:
    case Kind::Uint32:
    case Kind::Uint64:
    case Kind::Uintptr: PrintScalar(t, Hex0x(t->GetUint(v)), showType); return;
    case Kind::UnsafePointer:
      if (showType) {
        Write("unsafe.Pointer(");
        Write(Hex0x(reinterpret_cast<uintptr_t>(t->Address(v))));
        Write(")");
      } else {
        Write(Hex0x(reinterpret_cast<uintptr_t>(t->Address(v))));
      }
      return;
    case Kind::Float32:
    // Both float kinds are formatted as 64-bit values, so a float32 shows the exact digits of its
    // widened value.
    case Kind::Float64: PrintScalar(t, fmt::FormatFloatShortest(t->GetFloat(v), 64, 21), showType); return;
    case Kind::String:
      // Strings ignore showType: a named string type is not written around the text.
      if (quote) Write(strconv::Quote(t->GetString(v)));
      else Write(t->GetString(v));
      return;
    case Kind::Struct: PrintStruct(t, v, showType, addressable); return;
    case Kind::Array:
    case Kind::Slice: PrintList(t, v, showType, addressable); return;
    case Kind::Map: PrintMap(t, v, showType); return;
    case Kind::Pointer: {
      // The deeper copy still writes to the same writer, so the "&" and the value land in
      // sequence.
      ValuePrinter pp = Deeper();
      pp.Write("&");
      pp.Print(t->Elem(), t->Deref(v), true, true, true);
      return;
    }
    case Kind::Interface: {
      const void* held = nullptr;
      const Type* ht = t->Dynamic(v, &held);
      // The held value is passed as not addressable, so a record directly inside an interface is
      // neither looked up nor entered in the visited map.
      Deeper().Print(ht, held, showType, true, false);
      return;
    }
    case Kind::Chan: {
      std::string addr = Hex0x(reinterpret_cast<uintptr_t>(t->Address(v)));
      if (showType) {
        Write("(");
        Write(GoTypeName(t));
        Write(")(");
        Write(addr);
        Write(")");
      } else {
        Write(addr);
      }
      return;
    }
    case Kind::Func:
      Write(fmt::TypeString(t));
      Write(" {...}");
      return;
    case Kind::Invalid: Write("nil"); return;
  }
}

void ValuePrinter::PrintStruct(const Type* t, const void* v, bool showType, bool addressable) {
  if (addressable) {
    // The type belongs in the key because a record and its first field can share one address.
    auto key = std::make_pair(v, t);
    auto it = visited_->find(key);
    // A repeat alone is not a cycle, since two fields may refer to the same record. The cut needs
    // an earlier visit at a smaller depth and a current depth above kCycleDepth, so shared records
    // closer to the top are printed in full each time.
    if (it != visited_->end() && it->second < depth_ && depth_ > kCycleDepth) {
      Write(fmt::TypeString(t));
      Write(kCyclic);
      return;
    }
    (*visited_)[key] = depth_;
  }
  if (showType) Write(GoTypeName(t));
  Write("{");
  // A record that is zero throughout prints as "{}" whether or not lazy_ is set.
  if (t->Nonzero(v)) {
    std::vector<const reflect::Field*> fields;
    for (const auto& f : t->Fields()) {
      if (!lazy_ || f.FieldType()->Nonzero(f.accessConst(v))) fields.push_back(&f);
    }
    PrintItems(t, fields.size(), [&](ValuePrinter& p, std::size_t i, bool expand) {
      const reflect::Field& f = *fields[i];
      p.Write(f.name);
      p.Write(expand ? ":\t" : ":");
      p.Print(f.FieldType(), f.accessConst(v), LabelType(f.FieldType()), true, addressable);
    });
  }
  Write("}");
}

void ValuePrinter::PrintList(const Type* t, const void* v, bool showType, bool addressable) {
  if (showType) Write(GoTypeName(t));
  const Type* elem = t->Elem();
  std::size_t n = t->Len(v);
  // Slice elements count as reached through a reference even when the slice itself was not; array
  // elements follow their array.
  bool elemAddressable = addressable || t->kind == Kind::Slice;
  std::string bytes;
  bool isBytes = elem->kind == Kind::Uint8;
  if (isBytes) {
    for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(elem->GetUint(t->Index(v, i)));
    // Valid UTF-8 is written as a conversion such as []uint8("abc"). Other bytes fall through to
    // the hex list, with the quoted form added in a comment after the brace.
    if (strconv::ValidString(bytes)) {
      Write("(");
      Write(strconv::Quote(bytes));
      Write(")");
      return;
    }
  }
  Write("{");
  // The list's own type already names the element type, so items repeat it only when an interface
  // hides what they hold.
  bool showElemType = elem->kind == Kind::Interface;
  PrintItems(t, n, [&](ValuePrinter& p, std::size_t i, bool) {
    p.Print(elem, t->Index(v, i), showElemType, true, elemAddressable);
  });
  Write("}");
  if (isBytes) {
    Write(" /* ");
    Write(strconv::Quote(bytes));
    Write(" */");
  }
}

void ValuePrinter::PrintMap(const Type* t, const void* v, bool showType) {
  if (showType) Write(GoTypeName(t));
  Write("{");
  struct Entry {
    // Entries point at keys and values instead of copying them, so these must stay in place until
    // printing is done.
    const void* key;
    const void* value;
    std::string text;
  };
  std::vector<Entry> entries;
  const Type* keyType = t->Key();
  t->MapEach(v, [&](const void* k, const void* val) { entries.push_back({k, val, {}}); });
  if (!entries.empty()) {
    if (SortsByText(keyType)) {
      for (auto& e : entries) e.text = KeyText(keyType, e.key);
      // Sorting makes the output independent of the map's own order, so "longer" comes before "x".
      // Keys with equal text keep the order in which MapEach gave them, as do all keys of a type
      // that has no text.
      std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.text < b.text; });
    }
    bool showValueType = t->Elem()->kind == Kind::Interface;
    PrintItems(t, entries.size(), [&](ValuePrinter& p, std::size_t i, bool expand) {
      p.Print(keyType, entries[i].key, false, true, false);
      // In a block the tab ends the key's cell, so the values line up in the nested aligner; on
      // one line no space follows the colon.
      p.Write(expand ? ":\t" : ":");
      p.Print(t->Elem(), entries[i].value, showValueType, true, false);
    });
  }
  Write("}");
}

}  // namespace kelvatrix::pretty
