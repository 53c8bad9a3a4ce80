#pragma once
// Declaration modifiers: the flag set that variables, functions, classes, enums and
// declaration statements carry.

#include <cstdint>
#include <span>
#include <string>

#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::model::ast {

/// A set of declaration flags (an unsigned 32-bit number; bits 22 to 31 carry none).
struct Modifier {
  uint32_t value = 0;

  constexpr Modifier() = default;
  constexpr explicit Modifier(uint32_t v) : value(v) {}

  constexpr bool Has(Modifier flag) const { return (value & flag.value) != 0; }
  constexpr bool IsNone() const { return value == 0; }
  bool IsAbstract() const;
  bool IsAnnotation() const;
  bool IsConstructor() const;
  bool IsFinal() const;
  bool IsFunctionType() const;
  bool IsImplicit() const;
  bool IsInitializer() const;
  bool IsInterface() const;
  bool IsLocal() const;
  bool IsNative() const;
  bool IsNondeterministic() const;
  bool IsProgramEntryPoint() const;
  bool IsShim() const;
  bool IsShimmed() const;
  bool IsStatic() const;
  bool IsTransient() const;
  bool IsTrusted() const;
  bool IsVisibilityInherited() const;
  bool IsVisibilityPackagePrivate() const;
  bool IsVisibilityPrivate() const;
  bool IsVisibilityPublic() const;
  bool IsVolatile() const;
  /// Whether members with this modifier are visible in child types.
  bool IsVisibleInChildTypes() const { return IsVisibilityInherited(); }

  /// Replaces the visibility flags by those that `v` asks for; other flags stay.
  void SetVisibility(Modifier v);
  /// Refuses more than one of public, private and package-private.
  Error Verify() const;
  /// The constant's name for a single table value, else "Modifier(N)".
  std::string String() const;
  /// Go source text: the set flags as "modelast.X" joined by "|"; empty for none.
  /// A bit outside the table is a programming error ("unknown modifier").
  std::string StringGo(bool viaPointer) const;

  constexpr Modifier operator|(Modifier o) const { return Modifier(value | o.value); }
  constexpr Modifier& operator|=(Modifier o) {
    value |= o.value;
    return *this;
  }
  constexpr bool operator==(const Modifier&) const = default;

  static const reflect::Type* ReflectType();
};

inline constexpr Modifier ModifierNone{0};
inline constexpr Modifier ModifierAbstract{1u << 0};
inline constexpr Modifier ModifierAnnotation{1u << 1};
inline constexpr Modifier ModifierConstructor{1u << 2};
inline constexpr Modifier ModifierFinal{1u << 3};
inline constexpr Modifier ModifierFunctionType{1u << 4};
inline constexpr Modifier ModifierImplicit{1u << 5};
inline constexpr Modifier ModifierInitializer{1u << 6};
inline constexpr Modifier ModifierInterface{1u << 7};
inline constexpr Modifier ModifierLocal{1u << 8};
inline constexpr Modifier ModifierNative{1u << 9};
inline constexpr Modifier ModifierNondeterministic{1u << 10};
inline constexpr Modifier ModifierProgramEntryPoint{1u << 11};
inline constexpr Modifier ModifierShim{1u << 12};
inline constexpr Modifier ModifierShimmed{1u << 13};
inline constexpr Modifier ModifierStatic{1u << 14};
inline constexpr Modifier ModifierTransient{1u << 15};
inline constexpr Modifier ModifierTrusted{1u << 16};
inline constexpr Modifier ModifierVisibilityInherited{1u << 17};
inline constexpr Modifier ModifierVisibilityPackagePrivate{1u << 18};
inline constexpr Modifier ModifierVisibilityPrivate{1u << 19};
inline constexpr Modifier ModifierVisibilityPublic{1u << 20};
inline constexpr Modifier ModifierVolatile{1u << 21};

/// The 23 table values in ascending order, `ModifierNone` first.
std::span<const Modifier> AllModifiersSorted();

}  // namespace kelvatrix::model::ast
