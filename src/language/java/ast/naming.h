#pragma once
// Java names of model paths: dotted names, binary names, the names Java programmers
// read, and the source root of a Java file.

#include <string>
#include <string_view>

namespace kelvatrix::language::java::ast {

/// The member names that the Java translator makes up for code Java leaves implicit.
inline constexpr std::string_view ConstructorIdentifier = "@@constructor";
inline constexpr std::string_view OuterIdentifier = "@@outer";
inline constexpr std::string_view InitializerIdentifier = "@@init";
inline constexpr std::string_view StaticInitializerIdentifier = "@@init_static";
inline constexpr std::string_view StaticInitializerIdentifierEnum = "@@init_static_enum";

/// A dotted Java name as a model path: every "." becomes "/".
std::string ConvertJavaPackagePathToPackagePath(std::string_view name);

/// A model path as a dotted Java name: every "//" and then every "/" becomes ".".
std::string ConvertPackagePathToJavaPackagePath(std::string_view pkg);

/// A model type path as a JVM binary name: every "//" becomes "$", then every "/"
/// becomes ".".
std::string ConvertTypeNameToJVMTypeName(std::string_view typ);

/// A symbol name without its overload suffix ("!" alone or "!" and 32 digest
/// characters at the end), as a dotted Java name.
std::string ReadableSymbolName(std::string_view name);

/// The directory in which the package directories of the file `filePath` begin,
/// behind `offsetPath` ("." when empty): the file's directory with the trailing
/// `packagePath` (a model path) cut off when it ends so. The default package (empty
/// `packagePath`) gives ".".
std::string ResolvePackageSourceWithOffset(std::string_view offsetPath, std::string_view packagePath,
                                           std::string_view filePath);

}  // namespace kelvatrix::language::java::ast
