#pragma once
// The layout of the binary record stream, shared by its writer and reader.
//
//   stream  := magic message*
//   magic   := "KVXB" version(1)
//   message := kind(1) length(varint) payload
//   'T'     := count(varint) (id(varint) definition)*       type definitions
//   'V'     := id(varint) value                              one top-level value
//   definition := kind(1) then: struct name(str) fields(varint) (name(str) id)*;
//                 pointer/slice elem-id; array length elem-id; map key-id elem-id
//
// Scalars and interfaces have fixed ids: their kind number. Values: bool one byte;
// signed integers zig-zag varints; unsigned varints; floats little-endian IEEE; text
// length and bytes; records the field count, then the fields in definition order;
// references 0 or 1 and the value; lists and maps 0 for nil or length + 1, then the
// elements (maps: key, value; keys ascending); arrays the length, then elements;
// interfaces 0 for nil or the dynamic type's name, its id and the value. Every value
// takes at least one byte, so no count can exceed the bytes that remain.

#include <cstdint>
#include <string>
#include <string_view>

#include "reflect/type.h"

namespace kelvatrix::encoding::binarydetail {

inline constexpr std::string_view kMagic{"KVXB\x01", 5};
inline constexpr char kTypeMessage = 'T';
inline constexpr char kValueMessage = 'V';
/// Ids below this are kinds; defined types count up from it.
inline constexpr uint64_t kFirstDefinedId = 64;
inline constexpr uint64_t kInterfaceId = static_cast<uint64_t>(reflect::Kind::Interface);
/// Nesting and size limits for input from elsewhere.
inline constexpr int kMaxDepth = 10000;
inline constexpr uint64_t kMaxMessage = uint64_t(1) << 31;

inline bool IsScalarKind(reflect::Kind k) {
  return k >= reflect::Kind::Bool && k <= reflect::Kind::String;
}

/// The name under which a value's dynamic type travels behind an interface.
std::string InterfaceName(const reflect::Type* t);
/// The type for a travelling name: registered types, builtin scalars and the
/// interface types that JSON reading produces; null when unknown.
const reflect::Type* ResolveInterfaceName(std::string_view name);

void PutVarint(std::string& out, uint64_t v);

}  // namespace kelvatrix::encoding::binarydetail
