#pragma once
// Names of declarations: symbol paths and the overload suffix of mangled names.
// Paths are plain text: a package is "a/b", a package-level declaration "a/b/T", a
// member of a type "a/b/T//m", and an overloaded function "a/b/T//m!" followed by a
// 32-digit digest. None of these functions checks a path or fails.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ast/ref.h"

namespace kelvatrix::model::ast {

/// Digits of an overload digest.
inline constexpr std::size_t ManglingHashLength = 32;

/// The part after the last "/" (the suffix of a mangled name kept).
std::string FunctionName(std::string_view fqn);
/// The part before the last "//"; empty when there is none.
std::string SymbolDeclaringType(std::string_view fqn);
/// The part before the first "//"; the whole path when there is none.
std::string SymbolRootType(std::string_view fqn);
/// The package path and the root type's name of a path.
std::pair<std::string, std::string> SymbolPackageAndRootTypeName(std::string_view fqn);
/// The path without its last name and without trailing "/".
std::string PathToSymbol(std::string_view fqn);
/// Whether the path names a package-level declaration (holds no "//").
bool DeclaredInPackageScope(std::string_view fqn);
/// The last directory of an import path.
std::string PackageName(std::string_view packagePath);
/// The directories of an import path, in order.
std::vector<std::string> PackagePathDirectories(std::string_view packagePath);
/// The path without its package part.
std::string SymbolName(std::string_view fqn);
/// The package part of a path; empty when it has none.
std::string SymbolPackage(std::string_view fqn);
/// The package part and the rest of a path.
std::pair<std::string, std::string> SymbolPackageAndName(std::string_view fqn);
/// "path/identifier", or the identifier alone without a path.
std::string JoinPackageAndIdentifier(std::string_view packagePath, std::string_view identifier);
/// "symbol//identifier", or the identifier alone without a symbol.
std::string JoinSymbolAndIdentifier(std::string_view symbolPath, std::string_view identifier);
/// The path of a member named `identifier` of `parent` ("/" below a package, "//"
/// below any other declaration).
std::string JoinDeclarationAndIdentifier(const Ref<Declaration>& parent, std::string_view identifier);

/// The MD5 digest of `in` in lower-case hexadecimal: the overload suffix.
std::string ManglingHash(std::string_view in);
/// `fqn`, "!" and `hash`.
std::string MangledName(std::string_view fqn, std::string_view hash);
/// Splits an overloaded function's name into the name without its suffix and the
/// digest: a trailing "!" is dropped (empty digest); a name of at least 33 characters
/// whose 33rd character from the end is "!" is cut there; other names stay whole.
std::pair<std::string, std::string> SplitMangledName(std::string_view name);
/// Whether `mangledName` is `name` or `name` with an overload suffix.
bool IsOverloadOf(std::string_view mangledName, std::string_view name);

}  // namespace kelvatrix::model::ast
