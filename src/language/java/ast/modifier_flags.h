#pragma once
// One bit per Java modifier, in the alphabetical order of the keyword. Unions of them
// say which modifiers a declaration may carry.

#include <cstdint>

namespace kelvatrix::language::java::ast {

inline constexpr uint32_t ModifierAbstract = 1;
inline constexpr uint32_t ModifierDefault = 2;
inline constexpr uint32_t ModifierFinal = 4;
inline constexpr uint32_t ModifierNative = 8;
/// No visibility keyword at all.
inline constexpr uint32_t ModifierPackagePrivate = 16;
inline constexpr uint32_t ModifierPrivate = 32;
inline constexpr uint32_t ModifierProtected = 64;
inline constexpr uint32_t ModifierPublic = 128;
inline constexpr uint32_t ModifierStatic = 256;
inline constexpr uint32_t ModifierStrictfp = 512;
inline constexpr uint32_t ModifierSynchronized = 1024;
inline constexpr uint32_t ModifierTransient = 2048;
inline constexpr uint32_t ModifierTransitive = 4096;
inline constexpr uint32_t ModifierVolatile = 8192;

}  // namespace kelvatrix::language::java::ast
