/*
 * Maps between Java's boxed classes, the model's primitive types and Java's type keywords, and
 * classifies types with their help. The table from boxed class to primitive is the source: the
 * reverse table is derived from it, and the constructor search takes its expected parameter type
 * from it. Each table is a function-local static held by pointer and not freed, so the returned
 * references stay valid through program exit.
 */
#include "language/java/ast/boxed_types.h"

#include "model/ast/predefined.h"

namespace kelvatrix::language::java::ast {

namespace mast = model::ast;

const std::map<std::string, mast::Ref<mast::TypePrimitive>>& JavaBoxedTypeToPrimitiveType() {
  static const auto* table = new std::map<std::string, mast::Ref<mast::TypePrimitive>>{
      {"java/lang/Boolean", mast::TypeBoolean},     {"java/lang/Byte", mast::TypeInteger8},
      {"java/lang/Character", mast::TypeCharacterUnsigned16}, {"java/lang/Double", mast::TypeFloat64},
      {"java/lang/Float", mast::TypeFloat32},       {"java/lang/Integer", mast::TypeInteger32},
      {"java/lang/Long", mast::TypeInteger64},      {"java/lang/Short", mast::TypeInteger16},
      {"java/lang/String", mast::TypeString32WithUCS2},
  };
  return *table;
}

PrimitiveTypeValue ValueOfPrimitiveType(const mast::TypePrimitive& t) {
  return {t.Kind, t.Size, t.Unsigned, t.CompactFileRange.Start.value, t.CompactFileRange.End.value};
}

// Inverts the boxed-class table by walking it in path order; emplace keeps the first class should
// two primitives give an equal key.
const std::map<PrimitiveTypeValue, std::string>& JavaPrimitiveTypeToBoxedType() {
  static const auto* table = [] {
    auto* m = new std::map<PrimitiveTypeValue, std::string>();
    for (const auto& [boxed, primitive] : JavaBoxedTypeToPrimitiveType()) m->emplace(ValueOfPrimitiveType(*primitive), boxed);
    return m;
  }();
  return *table;
}

// Unlike the boxed-class table this has no String entry, since Java has no keyword for it, so a
// lookup must allow for a miss.
const std::map<std::string, std::string>& JavaPrimitiveTypeToTypeKind() {
  static const auto* table = new std::map<std::string, std::string>{
      {"Boolean", "boolean"}, {"Byte", "byte"}, {"Character", "char"}, {"Double", "double"},
      {"Float", "float"},     {"Integer", "int"}, {"Long", "long"},    {"Short", "short"},
  };
  return *table;
}

const std::map<std::string, std::string>& ImplementationTypeForInterfaceType() {
  static const auto* table = new std::map<std::string, std::string>{{"java/util/List", "java/util/ArrayList"}};
  return *table;
}

// For java/lang/Integer the table gives TypeInteger32, so a constructor with that one parameter
// matches, while one with two parameters or another type is passed over.
mast::Ref<mast::Function> DefaultConstructorForBoxedType(const mast::Scope& scope, const mast::TypeStruct& ts) {
  auto boxed = JavaBoxedTypeToPrimitiveType().find(ts.Name);
  if (boxed == JavaBoxedTypeToPrimitiveType().end()) return nullptr;
  for (const auto& m : ts.Methods(scope)) {
    if (!m->Modifier.Has(mast::ModifierConstructor) || m->Modifier.Has(mast::ModifierVisibilityPrivate)) continue;
    if (!m->Parameters || m->Parameters->size() != 1) continue;
    const auto& parameter = (*m->Parameters)[0];
    if (parameter && mast::CompareNodes(parameter->Type.raw(), boxed->second.raw()) == 0) return m;
  }
  return nullptr;
}

// The string must be reached through a pointer: the bare named type gives false, as does a pointer
// to another named type.
bool IsPrimitiveType(const mast::Ref<mast::Type>& typ) {
  if (mast::As<mast::TypePrimitive>(typ)) return true;
  auto pointer = mast::As<mast::TypePointer>(typ);
  if (!pointer) return false;
  auto named = mast::As<mast::TypeNamed>(pointer->Type);
  return named && named->TypeName() == "java/lang/String";
}

}  // namespace kelvatrix::language::java::ast
