/*
 * Turns a record of the type checker's tables into a model type by recursion on the record's kind.
 * The exported function starts the recursion at depth 0; arrays, slices and pointers go on through
 * Elem, while basic and named types end it. A result carries either a type or an error, and an
 * error from an element type is passed up unchanged in place of the outer type.
 */
#include "language/golang/symbol/go_type.h"

#include <algorithm>

#include "language/golang/ast/predeclared.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

namespace mast = ::kelvatrix::model::ast;
using mast::MakeNode;

namespace {

// Element types nest as deeply as the type checker's types do; a cycle cannot pass
// through arrays and pointers alone, but a malformed table must not recurse forever.
constexpr int kMaxDepth = 1000;

ConvertedType convert(const ast::TypeTables& types, ast::TypeID id, int depth) {
  const ast::TypeRecord* t = types.Type(id);
  if (t == nullptr || depth > kMaxDepth) return {nullptr, NewInternalError(ErrUnsupportedType)};
  if (t->Kind == "basic") {
    const auto& table = ast::GoPrimitiveTypeToSymbolicType();
    auto it = table.find(t->Name);
    if (it == table.end()) return {nullptr, NewInternalError(ErrUnknownTypeKind)};
    return {it->second, nullptr};
  }
  if (t->Kind == "array" || t->Kind == "slice") {
    auto element = convert(types, t->Elem, depth + 1);
    if (element.Err) return element;
    auto array = MakeNode<mast::TypeArray>();
    array->Type = element.Type;
    array->IndexType = ast::IndexType();
    // Size 0 stands for a slice, while [3]T carries its length 3.
    array->Size = t->Kind == "array" ? static_cast<uint64_t>(t->Len) : 0;
    return {array, nullptr};
  }
  // The underlying type is not visited, so a struct that holds a pointer to itself ends here
  // instead of going round.
  if (t->Kind == "named") {
    auto reference = MakeNode<mast::TypeReference>();
    reference->Name = t->String;
    std::replace(reference->Name.begin(), reference->Name.end(), '.', '/');
    return {reference, nullptr};
  }
  if (t->Kind == "pointer") {
    auto element = convert(types, t->Elem, depth + 1);
    if (element.Err) return element;
    auto pointer = MakeNode<mast::TypePointer>();
    pointer->Type = element.Type;
    return {pointer, nullptr};
  }
  // The record's text, such as map[byte]byte, goes along as the error's detail.
  return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(t->String))};
}

}  // namespace

ConvertedType ConvertGoTypeToSymbolicType(const ast::TypeTables& types, ast::TypeID type) {
  return convert(types, type, 0);
}

}  // namespace kelvatrix::language::golang::symbol
