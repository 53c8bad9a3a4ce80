/*
 * Creates the nodes that syntax trees share. The primitive types are built during static
 * initialisation, `Nil` and the boolean literals on the first call, and integer literals on demand
 * in a table guarded by a mutex. The fixed nodes go through `MakePermanent`, the cached integer
 * literals do not. Static initialisers in other source files must not count on the primitive
 * types, since the order between files is not fixed.
 */
#include "model/ast/predefined.h"

#include <mutex>
#include <unordered_map>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {
template <class T>
Ref<T> Permanent(Ref<T> r) {
  MakePermanent(r.get());
  return r;
}
// Each call makes a new node, so two constants are distinct objects even where they share a kind.
// `NewLiteralInteger` depends on that identity for its key.
Ref<TypePrimitive> Primitive(const char* kind, uint8_t size, bool isUnsigned) {
  return Permanent(MakeNode<TypePrimitive>(kind, size, isUnsigned));
}
}  // namespace

const Ref<TypePrimitive> TypeBoolean = Primitive("bool", 0, false);
const Ref<TypePrimitive> TypeCharacter = Primitive("char", 0, false);
const Ref<TypePrimitive> TypeCharacterUnsigned8 = Primitive("char", 8, true);
const Ref<TypePrimitive> TypeCharacterUnsigned16 = Primitive("char", 16, true);
const Ref<TypePrimitive> TypeCharacter32 = Primitive("char", 32, false);
const Ref<TypePrimitive> TypeFloat = Primitive("float", 0, false);
const Ref<TypePrimitive> TypeFloat32 = Primitive("float", 32, false);
const Ref<TypePrimitive> TypeFloat64 = Primitive("float", 64, false);
const Ref<TypePrimitive> TypeInteger = Primitive("int", 0, false);
const Ref<TypePrimitive> TypeInteger8 = Primitive("int", 8, false);
const Ref<TypePrimitive> TypeIntegerUnsigned8 = Primitive("int", 8, true);
const Ref<TypePrimitive> TypeInteger16 = Primitive("int", 16, false);
const Ref<TypePrimitive> TypeIntegerUnsigned16 = Primitive("int", 16, true);
const Ref<TypePrimitive> TypeInteger32 = Primitive("int", 32, false);
const Ref<TypePrimitive> TypeIntegerUnsigned32 = Primitive("int", 32, true);
const Ref<TypePrimitive> TypeInteger64 = Primitive("int", 64, false);
const Ref<TypePrimitive> TypeIntegerUnsigned64 = Primitive("int", 64, true);
const Ref<TypePrimitive> TypeString64WithUTF8 = Primitive("string", 0x16, false);
const Ref<TypePrimitive> TypeString32WithUCS2 = Primitive("string", 0x25, false);

// A function-local static is initialised once, even when several threads make the first call
// together.
const Ref<Nil>& DefaultNil() {
  static const Ref<Nil> n = Permanent(MakeNode<Nil>());
  return n;
}

// The boolean literals are made on first use, after the primitive types above exist
// (they are defined in this same file, so they are initialised first).
const Ref<Literal>& DefaultConstantTrue() {
  static const Ref<Literal> l = Permanent(MakeNode<Literal>(TypeBoolean, "true"));
  return l;
}

const Ref<Literal>& DefaultConstantFalse() {
  static const Ref<Literal> l = Permanent(MakeNode<Literal>(TypeBoolean, "false"));
  return l;
}

// Values are compared as text, so "1" and "01" give two literals. A missing type panics before the
// lock is taken.
Ref<Literal> NewLiteralInteger(const Ref<TypePrimitive>& type, const std::string& value) {
  if (!type) PanicWithError(NewInternalError(ErrTypeNotDefined, value));
  static std::mutex mu;
  // Allocated once and not freed, so the table stays usable while other static objects are
  // destroyed at exit.
  static auto* cache =
      new std::unordered_map<const TypePrimitive*, std::unordered_map<std::string, Ref<Literal>>>();
  // Lookup and insertion share one lock; otherwise two threads could each make a literal for the
  // same key.
  std::lock_guard lock(mu);
  auto& byValue = (*cache)[type.get()];
  auto& l = byValue[value];
  if (!l) l = MakeNode<Literal>(type, value);
  return l;
}

}  // namespace kelvatrix::model::ast
