/*
 * Builds the model nodes for Go's basic type names and for the interface error, and hands out
 * references to shared instances. Each lives in a function-local static, so a table that needs
 * another one builds it on first use, and callers may ask in any order. Code elsewhere can compare
 * these nodes by pointer, as repeated calls return the same node.
 */
#include "language/golang/ast/predeclared.h"

#include "model/ast/modifier.h"
#include "model/ast/predefined.h"

namespace kelvatrix::language::golang::ast {

using namespace model::ast;

namespace {

template <class T>
Ref<T> Permanent(Ref<T> r) {
  MakePermanent(r.get());
  return r;
}

Ref<TypeReference> Reference(const char* name) {
  auto r = MakeNode<TypeReference>();
  r->Name = name;
  return Permanent(r);
}

// Receiver and result of the error method need a type but no name.
Ref<Variable> Unnamed(const Ref<Type>& type) {
  auto v = MakeNode<Variable>();
  v->Type = type;
  return v;
}

// The interface error with its one method Error() string.
Ref<TypeStruct> ErrorInterface() {
  auto method = MakeNode<Function>();
  method->Name = "error//Error";
  method->Modifier = ModifierAbstract | ModifierVisibilityPublic;
  // The receiver refers to the interface by name and not to the struct built below, so the nodes
  // form no cycle.
  method->Receiver = Unnamed(TypeError());
  method->Returns = std::vector<Ref<Variable>>{Unnamed(TypeString64WithUTF8)};
  auto error = MakeNode<TypeStruct>();
  error->Name = "error";
  error->Modifier = ModifierAbstract | ModifierInterface;
  error->Declarations = std::vector<Ref<Declaration>>{method};
  return Permanent(error);
}

Ref<TypeAlias> Alias(const char* name, const Ref<Type>& type) {
  auto a = MakeNode<TypeAlias>();
  a->Name = name;
  a->Type = type;
  return Permanent(a);
}

}  // namespace

const Ref<TypeReference>& TypeError() {
  static const Ref<TypeReference> t = Reference("error");
  return t;
}

const Ref<TypeReference>& TypeInt() {
  static const Ref<TypeReference> t = Reference("int");
  return t;
}

const Ref<TypeReference>& TypeUInt() {
  static const Ref<TypeReference> t = Reference("uint");
  return t;
}

// Returns the 64-bit primitive itself, not the named reference that TypeInt gives.
const Ref<TypePrimitive>& IndexType() { return TypeInteger64; }

const TypesByName& GoPrimitiveTypeToSymbolicType() {
  // The map is never deleted, so references to it stay valid until the process ends. Names that Go
  // treats as the same type differ here: byte is a character type and uint8 an integer type, and
  // so it is with rune and int32.
  static const TypesByName* table = new TypesByName{
      {"bool", TypeBoolean},
      {"byte", TypeCharacterUnsigned8},
      {"rune", TypeCharacter32},
      {"int", TypeInt()},
      {"int8", TypeInteger8},
      {"int16", TypeInteger16},
      {"int32", TypeInteger32},
      {"int64", TypeInteger64},
      {"uint", TypeUInt()},
      {"uint8", TypeIntegerUnsigned8},
      {"uint16", TypeIntegerUnsigned16},
      {"uint32", TypeIntegerUnsigned32},
      {"uint64", TypeIntegerUnsigned64},
      {"float32", TypeFloat32},
      {"float64", TypeFloat64},
      {"string", TypeString64WithUTF8},
  };
  return *table;
}

const TypesByName& DefaultImports() {
  static const TypesByName* table = [] {
    auto* t = new TypesByName{
        {"error", ErrorInterface()},
        {"int", Alias("int", TypeInteger64)},
        {"uint", Alias("uint", TypeIntegerUnsigned64)},
    };
    // The basic types join under their own names; int and uint keep their aliases.
    for (const auto& [name, type] : GoPrimitiveTypeToSymbolicType()) t->emplace(name, type);
    return t;
  }();
  return *table;
}

// Function-local statics are initialised once, so calling this again does nothing more.
void InitializePredeclared() {
  (void)TypeError();
  (void)TypeInt();
  (void)TypeUInt();
  (void)GoPrimitiveTypeToSymbolicType();
  (void)DefaultImports();
}

}  // namespace kelvatrix::language::golang::ast
