/*
 * Builds the Go text of a type by recursion: an unnamed type wraps the texts of its element and
 * key types, down to a named type or a basic kind.
 */
#include "fmt/type_string.h"

namespace kelvatrix::fmt {

std::string TypeString(const reflect::Type* t) {
  using reflect::Kind;
  if (t == nullptr) return "<nil>";
  // Tested before the kind, so a named slice or map shows its name and not its parts.
  if (!t->name.empty()) return t->pkgName.empty() ? t->name : t->pkgName + "." + t->name;
  switch (t->kind) {
    case Kind::Slice: return "[]" + TypeString(t->Elem());
    case Kind::Array: return "[" + std::to_string(t->ArrayLen()) + "]" + TypeString(t->Elem());
    case Kind::Map: return "map[" + TypeString(t->Key()) + "]" + TypeString(t->Elem());
    case Kind::Pointer: return "*" + TypeString(t->Elem());
    case Kind::Chan: return "chan " + TypeString(t->Elem());
    case Kind::Interface: return "interface {}";
    case Kind::Func: return "func()";
    case Kind::Struct: return "struct {...}";
    default: return std::string(reflect::KindName(t->kind));
  }
}

}  // namespace kelvatrix::fmt
