/*
 * Describes the type checker's records for reflection: each function lists a record's members with
 * their JSON keys and returns the finished description. It sits in a function-local static, so it
 * is built once, on the first call, even when threads race for it, and later calls return the same
 * pointer. Records refer to types and objects by index, so they make sense only together with the
 * tables of the load they came from.
 */
#include "language/golang/ast/type_records.h"

#include "reflect/record.h"

namespace kelvatrix::language::golang::ast {

namespace {
// Shared by the four descriptions below, so they all fall under the same package name.
constexpr std::string_view kPkg = "kelvatrix/language/golang/ast";
}

// `Obj` is an index into the object table, while the name and the receiver form are held here and
// can be read without following it.
const reflect::Type* MethodRecord::ReflectType() {
  // The compiler checks the member pointers, so renaming a member breaks the build here; a key is
  // plain text, and a misspelled one still compiles.
  static const reflect::Type* t = reflect::RecordBuilder<MethodRecord>(kPkg, "MethodRecord")
                                      .Field<&MethodRecord::Name>("Name", {.json = "name"})
                                      .Field<&MethodRecord::Obj>("Obj", {.json = "obj"})
                                      .Field<&MethodRecord::PointerReceiver>("PointerReceiver", {.json = "pointerReceiver"})
                                      .Build();
  return t;
}

// A union is a list of these terms: `~int | string` gives two, the first with `Tilde` true and the
// second with it false, each with its own type's index.
const reflect::Type* UnionTerm::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<UnionTerm>(kPkg, "UnionTerm")
                                      .Field<&UnionTerm::Tilde>("Tilde", {.json = "tilde"})
                                      .Field<&UnionTerm::Type>("Type", {.json = "type"})
                                      .Build();
  return t;
}

// One flat record serves all kinds of type, and members of other kinds keep their defaults:
// `map[string]int` has kind `map`, with `Key` and `Elem` holding the indexes of `string` and
// `int`. Indexes also let a type reach itself: for `type T struct { next *T }` the path from the
// named record through `Underlying`, `Fields` and the pointer's `Elem` ends at the index it began
// with.
const reflect::Type* TypeRecord::ReflectType() {
  // A member added to the record has to be added here too, as the builder is told of each one by
  // name.
  static const reflect::Type* t = reflect::RecordBuilder<TypeRecord>(kPkg, "TypeRecord")
                                      .Field<&TypeRecord::Kind>("Kind", {.json = "kind"})
                                      .Field<&TypeRecord::String>("String", {.json = "string"})
                                      .Field<&TypeRecord::Name>("Name", {.json = "name"})
                                      .Field<&TypeRecord::BasicKind>("BasicKind", {.json = "basicKind"})
                                      .Field<&TypeRecord::Untyped>("Untyped", {.json = "untyped"})
                                      .Field<&TypeRecord::Info>("Info", {.json = "info"})
                                      .Field<&TypeRecord::Pkg>("Pkg", {.json = "pkg"})
                                      .Field<&TypeRecord::PkgName>("PkgName", {.json = "pkgName"})
                                      .Field<&TypeRecord::Obj>("Obj", {.json = "obj"})
                                      .Field<&TypeRecord::Origin>("Origin", {.json = "origin"})
                                      .Field<&TypeRecord::Underlying>("Underlying", {.json = "underlying"})
                                      .Field<&TypeRecord::TypeArgs>("TypeArgs", {.json = "typeArgs"})
                                      .Field<&TypeRecord::TypeParams>("TypeParams", {.json = "typeParams"})
                                      .Field<&TypeRecord::Methods>("Methods", {.json = "methods"})
                                      .Field<&TypeRecord::Elem>("Elem", {.json = "elem"})
                                      .Field<&TypeRecord::Key>("Key", {.json = "key"})
                                      .Field<&TypeRecord::Len>("Len", {.json = "len"})
                                      .Field<&TypeRecord::Dir>("Dir", {.json = "dir"})
                                      .Field<&TypeRecord::Recv>("Recv", {.json = "recv"})
                                      .Field<&TypeRecord::Params>("Params", {.json = "params"})
                                      .Field<&TypeRecord::Results>("Results", {.json = "results"})
                                      .Field<&TypeRecord::Variadic>("Variadic", {.json = "variadic"})
                                      .Field<&TypeRecord::Fields>("Fields", {.json = "fields"})
                                      .Field<&TypeRecord::InterfaceMethods>("InterfaceMethods", {.json = "interfaceMethods"})
                                      .Field<&TypeRecord::Vars>("Vars", {.json = "vars"})
                                      .Field<&TypeRecord::Embedded>("Embedded", {.json = "embedded"})
                                      .Field<&TypeRecord::Index>("Index", {.json = "index"})
                                      .Field<&TypeRecord::Constraint>("Constraint", {.json = "constraint"})
                                      .Field<&TypeRecord::Terms>("Terms", {.json = "terms"})
                                      .Build();
  return t;
}

// `Field` and `Embedded` are plain flags here, unlike the type record's `Fields` and `Embedded`,
// which are lists of indexes. For `import f "fmt"` the object's name is `f` and its imported path
// `fmt`.
const reflect::Type* ObjectRecord::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ObjectRecord>(kPkg, "ObjectRecord")
                                      .Field<&ObjectRecord::Kind>("Kind", {.json = "kind"})
                                      .Field<&ObjectRecord::Name>("Name", {.json = "name"})
                                      .Field<&ObjectRecord::Pkg>("Pkg", {.json = "pkg"})
                                      .Field<&ObjectRecord::PkgName>("PkgName", {.json = "pkgName"})
                                      .Field<&ObjectRecord::Type>("Type", {.json = "type"})
                                      .Field<&ObjectRecord::Named>("Named", {.json = "named"})
                                      .Field<&ObjectRecord::Exported>("Exported", {.json = "exported"})
                                      .Field<&ObjectRecord::ImportedPath>("ImportedPath", {.json = "importedPath"})
                                      .Field<&ObjectRecord::ImportedName>("ImportedName", {.json = "importedName"})
                                      .Field<&ObjectRecord::Field>("Field", {.json = "field"})
                                      .Field<&ObjectRecord::Embedded>("Embedded", {.json = "embedded"})
                                      .Field<&ObjectRecord::Alias>("Alias", {.json = "alias"})
                                      .Build();
  return t;
}

}  // namespace kelvatrix::language::golang::ast
