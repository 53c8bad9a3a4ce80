#pragma once
// Writing a library type's stub source where the Java compiler looks for it, leaving
// a stub that is already there alone.

#include <string>
#include <string_view>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast::stub {

/// "at most one type is supported": a stub unit holds exactly one type.
extern const Error ErrNotExactlyOneType;

/// Writes the unit `d`, which must hold exactly one class, interface, enum or
/// annotation type, to
/// rootPath/package/directories/Name.java unless a file is already there. Package
/// and type names that are empty, "." or "..", or hold a "/", are refused.
Error WriteStubToPathIfNotExists(const std::string& rootPath, const Ref<CompilationUnit>& d,
                                 std::string_view headerComment);

}  // namespace kelvatrix::language::java::ast::stub
