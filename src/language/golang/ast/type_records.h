#pragma once
// What the Go type checker knows, as interned records: types and objects are
// numbered within one load, and equal numbers mean the same type or object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/golang/ast/position.h"
#include "reflect/type.h"

namespace kelvatrix::language::golang::ast {

/// Index into `TypeTables::Types`, -1 for none.
using TypeID = Int;
/// Index into `TypeTables::Objects`, -1 for none.
using ObjectID = Int;

/// A method declared on a named type.
struct MethodRecord {
  std::string Name;
  ObjectID Obj = -1;
  bool PointerReceiver = false;
  static const reflect::Type* ReflectType();
};

/// One term of a type-set union (~T or T).
struct UnionTerm {
  bool Tilde = false;
  TypeID Type = -1;
  static const reflect::Type* ReflectType();
};

/// One go/types type. `Kind` says which fields count: "basic", "named",
/// "pointer", "slice", "array", "map", "chan", "signature", "struct",
/// "interface", "tuple", "typeParam", "union".
struct TypeRecord {
  std::string Kind;
  /// The type as the type checker writes it (packages by full import path).
  std::string String;
  // basic
  std::string Name;  // also of named types and type parameters
  Int BasicKind = 0;
  bool Untyped = false;
  Int Info = 0;
  // named
  std::string Pkg, PkgName;
  ObjectID Obj = -1;  // also of type parameters
  TypeID Origin = -1;  // the generic type of an instance
  TypeID Underlying = -1;
  std::vector<TypeID> TypeArgs, TypeParams;
  std::vector<MethodRecord> Methods;
  // pointer, slice, array, map, chan
  TypeID Elem = -1, Key = -1;
  Int Len = 0;
  Int Dir = 0;
  // signature
  ObjectID Recv = -1;
  std::vector<ObjectID> Params, Results;
  bool Variadic = false;
  // struct fields, interface methods (objects), tuple variables
  std::vector<ObjectID> Fields, InterfaceMethods, Vars;
  std::vector<TypeID> Embedded;
  // type parameter
  Int Index = 0;
  TypeID Constraint = -1;
  std::vector<UnionTerm> Terms;
  static const reflect::Type* ReflectType();
};

/// One go/types object. `Kind`: "var", "func", "const", "type", "package",
/// "label", "builtin", "nil".
struct ObjectRecord {
  std::string Kind;
  std::string Name;
  std::string Pkg, PkgName;  // empty for predeclared objects
  TypeID Type = -1;
  bool Named = false;  // its type is a named type
  bool Exported = false;
  std::string ImportedPath, ImportedName;  // of a package name
  bool Field = false, Embedded = false, Alias = false;
  static const reflect::Type* ReflectType();
};

/// The types and objects of one load.
struct TypeTables {
  std::vector<TypeRecord> Types;
  std::vector<ObjectRecord> Objects;

  const TypeRecord* Type(TypeID id) const {
    return id >= 0 && id < static_cast<TypeID>(Types.size()) ? &Types[id] : nullptr;
  }
  const ObjectRecord* Object(ObjectID id) const {
    return id >= 0 && id < static_cast<ObjectID>(Objects.size()) ? &Objects[id] : nullptr;
  }
};

/// The selection a selector expression makes (go/types.Selection).
struct Selection {
  std::string Kind;  // "field", "method", "methodExpr"
  TypeID Recv = -1;
  ObjectID Obj = -1;
  TypeID Type = -1;
  std::vector<Int> Index;
  bool Indirect = false;
};

/// The instantiation of a generic function or type at an identifier.
struct Instance {
  TypeID Type = -1;
  std::vector<TypeID> TypeArgs;
};

/// Flags of `TypeFacts::Mode`, after go/types.TypeAndValue.
enum ModeFlag : int {
  ModeVoid = 1,
  ModeType = 2,
  ModeBuiltin = 4,
  ModeValue = 8,
  ModeNil = 16,
  ModeAddressable = 32,
  ModeAssignable = 64,
  ModeHasOk = 128,
  ModeConstant = 256,
};

/// What type checking recorded about one node.
struct TypeFacts {
  TypeID Type = -1;  // of an expression
  int Mode = 0;
  std::optional<std::string> Value;  // exact value of a non-string constant
  ObjectID Def = -1, Use = -1, Implicit = -1;
  // Few nodes have either: held apart, a package's facts take half the memory.
  std::unique_ptr<ast::Selection> Selection;
  std::unique_ptr<ast::Instance> Instance;
};

}  // namespace kelvatrix::language::golang::ast
