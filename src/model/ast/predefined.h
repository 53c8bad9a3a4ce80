#pragma once
// The shared predefined nodes: the primitive types, `Nil`, the boolean constants and
// the interned integer literals. They are shared by every tree and never changed.

#include <string>

#include "model/ast/nodes_gen.h"

namespace kelvatrix::model::ast {

// The predefined primitive types, each one shared `TypePrimitive` without range.
extern const Ref<TypePrimitive> TypeBoolean;
extern const Ref<TypePrimitive> TypeCharacter;
extern const Ref<TypePrimitive> TypeCharacterUnsigned8;
extern const Ref<TypePrimitive> TypeCharacterUnsigned16;
extern const Ref<TypePrimitive> TypeCharacter32;
extern const Ref<TypePrimitive> TypeFloat;
extern const Ref<TypePrimitive> TypeFloat32;
extern const Ref<TypePrimitive> TypeFloat64;
extern const Ref<TypePrimitive> TypeInteger;
extern const Ref<TypePrimitive> TypeInteger8;
extern const Ref<TypePrimitive> TypeIntegerUnsigned8;
extern const Ref<TypePrimitive> TypeInteger16;
extern const Ref<TypePrimitive> TypeIntegerUnsigned16;
extern const Ref<TypePrimitive> TypeInteger32;
extern const Ref<TypePrimitive> TypeIntegerUnsigned32;
extern const Ref<TypePrimitive> TypeInteger64;
extern const Ref<TypePrimitive> TypeIntegerUnsigned64;
extern const Ref<TypePrimitive> TypeString64WithUTF8;
extern const Ref<TypePrimitive> TypeString32WithUCS2;

/// The shared `Nil` without range.
const Ref<Nil>& DefaultNil();
/// The shared boolean literals "true" and "false" of `TypeBoolean`, without range.
const Ref<Literal>& DefaultConstantTrue();
const Ref<Literal>& DefaultConstantFalse();

/// The one integer literal per primitive type object (by identity) and value text,
/// without range. A process-wide mutex guards the cache; the type must be present.
Ref<Literal> NewLiteralInteger(const Ref<TypePrimitive>& type, const std::string& value);

/// The name of the type an `Unsupported` expression has.
inline constexpr const char* TypeUnsupportedDefaultName = "@@unsupported";

}  // namespace kelvatrix::model::ast
