/*
 * Implements the flag set's queries, its visibility rules and its two text forms. The kModifiers
 * table is the shared source: the sorted list copies its values, and String and StringGo take
 * names from it, so its order is also the order of printed flags. SetVisibility and Verify deal
 * with the visibility bits alone. ReflectType passes the text forms on to the reflection layer
 * through hooks.
 */
#include "model/ast/modifier.h"

#include <array>
#include <string_view>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {
struct Named {
  Modifier m;
  std::string_view name;
};
// The one table of flag names, in ascending order.
constexpr std::array<Named, 23> kModifiers{{
    {ModifierNone, "ModifierNone"},
    {ModifierAbstract, "ModifierAbstract"},
    {ModifierAnnotation, "ModifierAnnotation"},
    {ModifierConstructor, "ModifierConstructor"},
    {ModifierFinal, "ModifierFinal"},
    {ModifierFunctionType, "ModifierFunctionType"},
    {ModifierImplicit, "ModifierImplicit"},
    {ModifierInitializer, "ModifierInitializer"},
    {ModifierInterface, "ModifierInterface"},
    {ModifierLocal, "ModifierLocal"},
    {ModifierNative, "ModifierNative"},
    {ModifierNondeterministic, "ModifierNondeterministic"},
    {ModifierProgramEntryPoint, "ModifierProgramEntryPoint"},
    {ModifierShim, "ModifierShim"},
    {ModifierShimmed, "ModifierShimmed"},
    {ModifierStatic, "ModifierStatic"},
    {ModifierTransient, "ModifierTransient"},
    {ModifierTrusted, "ModifierTrusted"},
    {ModifierVisibilityInherited, "ModifierVisibilityInherited"},
    {ModifierVisibilityPackagePrivate, "ModifierVisibilityPackagePrivate"},
    {ModifierVisibilityPrivate, "ModifierVisibilityPrivate"},
    {ModifierVisibilityPublic, "ModifierVisibilityPublic"},
    {ModifierVolatile, "ModifierVolatile"},
}};
// Bits 0 to 21, or 4194303. The table has 23 rows because ModifierNone adds a row but no bit. A
// new flag needs a wider mask here as well as a row, or StringGo panics on it.
constexpr uint32_t kAllFlags = (1u << 22) - 1;
constexpr Modifier kVisibility = ModifierVisibilityInherited | ModifierVisibilityPackagePrivate |
                                 ModifierVisibilityPrivate | ModifierVisibilityPublic;

// Filled on the first call and kept for the rest of the program, so the span from
// AllModifiersSorted stays valid. The values are copied, not sorted: the ascending order comes
// from the table.
const std::array<Modifier, 23>& Sorted() {
  static const std::array<Modifier, 23> a = [] {
    std::array<Modifier, 23> r{};
    for (std::size_t i = 0; i < kModifiers.size(); ++i) r[i] = kModifiers[i].m;
    return r;
  }();
  return a;
}
}  // namespace

std::span<const Modifier> AllModifiersSorted() { return Sorted(); }

// Each query tests a single bit, so a combined set can answer true to several of them.
bool Modifier::IsAbstract() const { return Has(ModifierAbstract); }
bool Modifier::IsAnnotation() const { return Has(ModifierAnnotation); }
bool Modifier::IsConstructor() const { return Has(ModifierConstructor); }
bool Modifier::IsFinal() const { return Has(ModifierFinal); }
bool Modifier::IsFunctionType() const { return Has(ModifierFunctionType); }
bool Modifier::IsImplicit() const { return Has(ModifierImplicit); }
bool Modifier::IsInitializer() const { return Has(ModifierInitializer); }
bool Modifier::IsInterface() const { return Has(ModifierInterface); }
bool Modifier::IsLocal() const { return Has(ModifierLocal); }
bool Modifier::IsNative() const { return Has(ModifierNative); }
bool Modifier::IsNondeterministic() const { return Has(ModifierNondeterministic); }
bool Modifier::IsProgramEntryPoint() const { return Has(ModifierProgramEntryPoint); }
bool Modifier::IsShim() const { return Has(ModifierShim); }
bool Modifier::IsShimmed() const { return Has(ModifierShimmed); }
bool Modifier::IsStatic() const { return Has(ModifierStatic); }
bool Modifier::IsTransient() const { return Has(ModifierTransient); }
bool Modifier::IsTrusted() const { return Has(ModifierTrusted); }
bool Modifier::IsVisibilityInherited() const { return Has(ModifierVisibilityInherited); }
bool Modifier::IsVisibilityPackagePrivate() const { return Has(ModifierVisibilityPackagePrivate); }
bool Modifier::IsVisibilityPrivate() const { return Has(ModifierVisibilityPrivate); }
bool Modifier::IsVisibilityPublic() const { return Has(ModifierVisibilityPublic); }
bool Modifier::IsVolatile() const { return Has(ModifierVolatile); }

// When `v` holds several visibilities the first match wins: private, then package-private, then
// public. Private with public therefore gives private.
void Modifier::SetVisibility(Modifier v) {
  Modifier set;
  if (v.IsVisibilityPrivate()) {
    set = ModifierVisibilityPrivate;
  } else if (v.IsVisibilityPackagePrivate()) {
    // Inherited is carried over only together with package-private.
    set = v.IsVisibilityInherited() ? ModifierVisibilityPackagePrivate | ModifierVisibilityInherited
                                    : ModifierVisibilityPackagePrivate;
  } else if (v.IsVisibilityPublic()) {
    set = ModifierVisibilityPublic;
  } else {
    // With none of the three in `v`, even if inherited is set, the old visibility stays, because
    // this returns before any bit is cleared.
    return;
  }
  // Clears all four visibility bits before setting the new ones, so no old one survives. Static
  // with public (0x104000) set to private becomes 0x84000.
  value = (value & ~kVisibility.value) | set.value;
}

Error Modifier::Verify() const {
  // The bools add up as 0 or 1. Inherited is not counted, so package-private with inherited, which
  // SetVisibility can produce, passes.
  int n = IsVisibilityPublic() + IsVisibilityPrivate() + IsVisibilityPackagePrivate();
  if (n > 1) return NewInternalError(ErrModifierCantHaveMultipleVisibilityModifiers, *this);
  return nullptr;
}

std::string Modifier::String() const {
  for (const auto& m : kModifiers) {
    // Needs an exact match, so combinations fall through to the number: final with static is 8 +
    // 16384 and gives "Modifier(16392)".
    if (m.m == *this) return std::string(m.name);
  }
  return "Modifier(" + std::to_string(value) + ")";
}

std::string Modifier::StringGo(bool) const {
  // Checked before any text is built, so an unknown bit is not silently dropped. String, by
  // contrast, prints such a value as a number.
  if ((value & ~kAllFlags) != 0) PanicWith("unknown modifier");
  std::string s;
  for (const auto& m : kModifiers) {
    // Follows table order, whatever order the flags were joined in: static with final gives
    // "modelast.ModifierFinal|modelast.ModifierStatic".
    if (m.m.value != 0 && Has(m.m)) {
      if (!s.empty()) s += "|";
      s += "modelast.";
      s += m.name;
    }
  }
  return s;
}

const reflect::Type* Modifier::ReflectType() {
  // Built once, on the first call, so every caller gets the same descriptor pointer. The hooks
  // receive an untyped pointer, which has to point to a Modifier.
  static const reflect::Type* t = [] {
    auto* m = reflect::NewNamedScalar<Modifier>("model/ast", "Modifier");
    m->kind = reflect::Kind::Uint32;  // stored as its one 32-bit number
    m->hooks.stringGo = [](const void* v, bool p) { return static_cast<const Modifier*>(v)->StringGo(p); };
    m->hooks.string = [](const void* v) { return static_cast<const Modifier*>(v)->String(); };
    return m;
  }();
  return t;
}

}  // namespace kelvatrix::model::ast
