#pragma once
// Java names of model paths: dotted names and the names Java programmers read.

#include <string>
#include <string_view>

namespace kelvatrix::language::java::ast {

/// A model path as a dotted Java name: every "//" and then every "/" becomes ".".
std::string ConvertPackagePathToJavaPackagePath(std::string_view pkg);

/// A symbol name without its overload suffix ("!" alone or "!" and 32 digest
/// characters at the end), as a dotted Java name.
std::string ReadableSymbolName(std::string_view name);

}  // namespace kelvatrix::language::java::ast
